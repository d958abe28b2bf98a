#include "core/passwords/password_list.h"

#include <algorithm>

#include "core/base/error.h"

namespace rokuza::passwords {

PasswordList::PasswordList(std::vector<std::string> entries) : entries_(std::move(entries)) {
  if (entries_.size() > static_cast<std::size_t>(kMaxPasswords))
    throw UserError("パスワードの数が多すぎます");
  for (const auto& e : entries_)
    if (e.empty()) throw UserError("空のパスワードは登録できません");
}

const std::string& PasswordList::current() const {
  if (entries_.empty()) throw UserError("パスワードが設定されていません");
  return entries_.back();
}

std::vector<std::string> PasswordList::history() const {
  if (entries_.empty()) return {};
  return {entries_.begin(), entries_.end() - 1};
}

bool PasswordList::known(std::string_view recorded) const {
  return recorded.empty() || contains(recorded);
}

bool PasswordList::contains(std::string_view v) const {
  return std::find(entries_.begin(), entries_.end(), v) != entries_.end();
}

bool PasswordList::isCurrent(std::string_view v) const {
  return !entries_.empty() && entries_.back() == v;
}

void PasswordList::setFirst(std::string verifier) {
  if (verifier.empty()) throw UserError("空のパスワードは登録できません");
  entries_.assign(1, std::move(verifier));
}

void PasswordList::changeTo(std::string verifier) {
  if (verifier.empty()) throw UserError("空のパスワードは登録できません");
  if (entries_.empty()) {
    entries_.push_back(std::move(verifier));
    return;
  }
  auto it = std::find(entries_.begin(), entries_.end(), verifier);
  if (it != entries_.end()) {
    // An earlier password comes back: it changes places with the current one.
    std::iter_swap(it, entries_.end() - 1);
    return;
  }
  if (full()) throw UserError(kHistoryLimitMessage);
  entries_.push_back(std::move(verifier));
}

void PasswordList::deleteHistory(const std::vector<std::size_t>& historyIndices) {
  if (entries_.empty()) return;
  std::vector<std::string> kept;
  std::size_t historyLen = entries_.size() - 1;
  for (std::size_t i = 0; i < historyLen; ++i)
    if (std::find(historyIndices.begin(), historyIndices.end(), i) == historyIndices.end())
      kept.push_back(std::move(entries_[i]));
  kept.push_back(std::move(entries_.back()));
  entries_ = std::move(kept);
}

}  // namespace rokuza::passwords
