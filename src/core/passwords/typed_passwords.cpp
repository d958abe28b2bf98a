#include "core/passwords/typed_passwords.h"

#include <algorithm>

#include "core/base/error.h"
#include "core/passwords/verifier.h"

namespace rokuza::passwords {

namespace {

// What two verifiers of one form and one parameter set share.
std::string formKey(std::string_view v) {
  return std::string(v.substr(0, v.rfind('$') + 1));
}

}  // namespace

void TypedPasswords::add(std::string_view pw) {
  {
    std::lock_guard lock(m_);
    bool known = false;
    for (const GuardedSecret& p : passwords_)
      known = known || p.read([&](std::string_view b) { return b == pw; });
    if (!known) {
      passwords_.emplace_back(pw);
      derived_.clear();  // made again, with the new password too, when met
    }
    if (expected_ > 0) --expected_;
  }
  cv_.notify_all();
}

void TypedPasswords::expectOne() {
  std::lock_guard lock(m_);
  ++expected_;
}

void TypedPasswords::forgetExpected() {
  {
    std::lock_guard lock(m_);
    if (expected_ > 0) --expected_;
  }
  cv_.notify_all();
}

void TypedPasswords::clear() {
  std::lock_guard lock(m_);
  passwords_.clear();
  derived_.clear();
}

bool TypedPasswords::empty() const {
  std::lock_guard lock(m_);
  return passwords_.empty();
}

bool TypedPasswords::matches(std::string_view recorded) {
  if (!isVerifier(recorded)) return false;
  std::unique_lock lock(m_);
  cv_.wait(lock, [&] { return expected_ == 0; });
  if (passwords_.empty()) return false;
  const std::string key = formKey(recorded);
  auto it = derived_.find(key);
  if (it == derived_.end()) {
    if (derived_.size() >= static_cast<std::size_t>(kMaxForms)) return false;
    std::vector<std::string> made;
    try {
      for (const GuardedSecret& p : passwords_) {
        std::optional<std::string> v =
            p.read([&](std::string_view b) { return verifierLike(b, recorded); });
        if (!v) break;  // limits outside the accepted range: never matched
        made.push_back(std::move(*v));
      }
    } catch (const UserError&) {
      made.clear();  // no memory for it now: not matched, tried again next time
      return false;
    }
    it = derived_.emplace(key, std::move(made)).first;
  }
  return std::find(it->second.begin(), it->second.end(), recorded) != it->second.end();
}

}  // namespace rokuza::passwords
