/*
 * Keeps the verifiers and their dates in two parallel vectors, where position carries meaning: the
 * last entry is the current password. Methods that add, move or drop an entry treat its date the
 * same way, so index i names the same password in both. PasswordState runs these methods twice for
 * a change, first on the list in memory and later on the one read from the store.
 */
#include "core/passwords/password_list.h"

#include <algorithm>
#include <cstdio>
#include <ctime>

#include "core/base/error.h"
#include "core/base/translation.h"
#include "core/passwords/typed_passwords.h"

namespace rokuza::passwords {

SetTime SetTime::now() {
  std::time_t t = std::time(nullptr);
  std::tm tm{};
  localtime_r(&t, &tm);
  return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min};
}

std::optional<SetTime> SetTime::fromDigits(std::string_view d) {
  if (d.size() != 12 || d.find_first_not_of("0123456789") != std::string_view::npos)
    return std::nullopt;
  auto num = [&](std::size_t at, std::size_t len) {
    int v = 0;
    for (std::size_t i = at; i < at + len; ++i) v = v * 10 + (d[i] - '0');
    return v;
  };
  // "202612201015" gives 2026, 12, 20, 10 and 15. The digit test above rules out signs, so hour
  // and minute need an upper limit only.
  SetTime t{num(0, 4), num(4, 2), num(6, 2), num(8, 2), num(10, 2)};
  if (t.month < 1 || t.month > 12 || t.day < 1 || t.day > 31 || t.hour > 23 || t.minute > 59)
    return std::nullopt;
  return t;
}

std::string SetTime::digits() const {
  char buf[32];
  // The remainder holds the year to four places, which keeps the text at the twelve digits
  // fromDigits() asks for.
  std::snprintf(buf, sizeof buf, "%04d%02d%02d%02d%02d", year % 10000, month, day, hour, minute);
  return buf;
}

std::string SetTime::text() const {
  char buf[40];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d", year % 10000, month, day, hour,
                minute);
  return buf;
}

PasswordList::PasswordList(std::vector<std::string> entries,
                           std::vector<std::optional<SetTime>> setAt)
    : entries_(std::move(entries)), setAt_(std::move(setAt)) {
  if (entries_.size() > static_cast<std::size_t>(kMaxPasswords))
    throw UserError(base::translate("パスワードの数が多すぎます"));
  // No dates given means one nullopt per entry, so the size test below then passes.
  if (setAt_.empty()) setAt_.resize(entries_.size());
  if (setAt_.size() != entries_.size())
    throw UserError(base::translate("パスワードの日付の数が合いません"));
  for (const auto& e : entries_)
    if (e.empty()) throw UserError(base::translate("空のパスワードは登録できません"));
}

const std::string& PasswordList::current() const {
  if (entries_.empty()) throw UserError(base::translate("パスワードが設定されていません"));
  return entries_.back();
}

std::vector<std::string> PasswordList::history() const {
  if (entries_.empty()) return {};
  return {entries_.begin(), entries_.end() - 1};
}

std::optional<SetTime> PasswordList::setAt(std::size_t i) const {
  return i < setAt_.size() ? setAt_[i] : std::nullopt;
}

bool PasswordList::known(std::string_view recorded) const {
  // typed_ is asked last, only when no entry matches, and may be null in a list that was never
  // given one.
  return recorded.empty() || contains(recorded) || (typed_ && typed_->matches(recorded));
}

bool PasswordList::contains(std::string_view v) const {
  return std::find(entries_.begin(), entries_.end(), v) != entries_.end();
}

bool PasswordList::isCurrent(std::string_view v) const {
  return !entries_.empty() && entries_.back() == v;
}

void PasswordList::setFirst(std::string verifier, SetTime when) {
  if (verifier.empty()) throw UserError(base::translate("空のパスワードは登録できません"));
  entries_.assign(1, std::move(verifier));
  setAt_.assign(1, when);
}

void PasswordList::changeTo(std::string verifier, SetTime when) {
  if (verifier.empty()) throw UserError(base::translate("空のパスワードは登録できません"));
  // Searched before the full() test, so going back to an old password works even with 20 entries.
  auto it = std::find(entries_.begin(), entries_.end(), verifier);
  if (it != entries_.end()) {
    // An earlier password comes back: it changes places with the current one.
    const auto i = static_cast<std::size_t>(it - entries_.begin());
    // With A, B, C and A chosen, the list becomes C, B, A, and C takes its date along to the
    // front.
    std::iter_swap(it, entries_.end() - 1);
    std::swap(setAt_[i], setAt_.back());
    // Choosing the password that is already current leaves its date as it was.
    if (i + 1 != entries_.size()) setAt_.back() = when;
    return;
  }
  if (full()) throw UserError(base::translate(kHistoryLimitMessage));
  entries_.push_back(std::move(verifier));
  setAt_.push_back(when);
}

void PasswordList::upgradeCurrent(std::string_view firstForm, std::string verifier) {
  if (!isCurrent(firstForm) || verifier.empty()) return;
  if (full()) {
    // setAt_ is not touched here, so the new form inherits the date in the same slot.
    entries_.back() = std::move(verifier);
    return;
  }
  entries_.push_back(std::move(verifier));
  setAt_.push_back(setAt_.back());
}

void PasswordList::deleteHistory(const std::vector<std::size_t>& historyIndices) {
  if (entries_.empty()) return;
  std::vector<std::string> kept;
  std::vector<std::optional<SetTime>> keptAt;
  std::size_t historyLen = entries_.size() - 1;
  // Looks each position up in the given indices, so these may repeat, come in any order or lie
  // past the history. With A, B, C, D and indices 0 and 2, B and D remain.
  for (std::size_t i = 0; i < historyLen; ++i)
    if (std::find(historyIndices.begin(), historyIndices.end(), i) == historyIndices.end()) {
      kept.push_back(std::move(entries_[i]));
      keptAt.push_back(setAt_[i]);
    }
  kept.push_back(std::move(entries_.back()));
  keptAt.push_back(setAt_.back());
  entries_ = std::move(kept);
  setAt_ = std::move(keptAt);
}

void PasswordList::deleteHistoryEntries(const std::vector<std::string>& verifiers) {
  std::vector<std::size_t> at;
  // i + 1 leaves the current entry out even when its value is listed, and does not wrap on an
  // empty list as size() - 1 would.
  for (std::size_t i = 0; i + 1 < entries_.size(); ++i)
    if (std::find(verifiers.begin(), verifiers.end(), entries_[i]) != verifiers.end())
      at.push_back(i);
  deleteHistory(at);
}

}  // namespace rokuza::passwords
