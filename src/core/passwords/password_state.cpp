/*
 * Carries the password list through a run and merges its changes into the store. Each change is
 * made in list at once and queued in pending; saveIfDirty() then replays the queue, oldest first,
 * on the list read from disk under the lock, so the queue must tell the same story as list. The
 * free functions at the end decide whether the start-up check asks for a password and whether a
 * typed one matches.
 */
#include "core/passwords/password_state.h"

#include <map>

#include "core/base/error.h"
#include "core/base/translation.h"
#include "core/passwords/password_strength.h"
#include "core/passwords/verifier.h"
#include "core/text/cp932.h"

namespace rokuza::passwords {

StoreLoadResult PasswordState::load(const std::filesystem::path& path) {
  StartPassChecked = true;
  pending.clear();
  StoreLoadResult r = PassStoreLoad(path);
  if (r.status == StoreStatus::Loaded) {
    list = r.list;
    PassStoreDirty = false;
  } else {
    list = PasswordList();
    PassStoreDirty = true;
  }
  // The list was just replaced, so the typed passwords must be attached again for known() to find
  // them.
  list.setTypedPasswords(typed);
  return r;
}

void PasswordState::saveIfDirty(const std::filesystem::path& path) {
  if (!PassStoreDirty) return;
  // The lines after this call run only when it returns, so a throw leaves list, pending and the
  // dirty flag ready for another try.
  list = updateStore(path, [&](std::optional<PasswordList> onDisk) {
    if (!onDisk) return list;
    PasswordList next = std::move(*onDisk);
    for (const PasswordChange& c : pending) {
      switch (c.kind) {
        case PasswordChange::Kind::First:
          if (!c.joinExisting)
            throw UserError(base::translate("パスワードは既に設定されています: ") + path.string());
          // changeTo() instead of setFirst(), so the entries already in the store are kept.
          next.changeTo(c.verifier, c.when);
          break;
        case PasswordChange::Kind::To:
          // Compared with next as the earlier changes left it: for A to B to C in one run, the
          // second step expects B, which the first has just made current. An empty replaces means
          // there was no current entry to compare.
          if (!c.replaces.empty() && (next.empty() || next.current() != c.replaces))
            throw UserError(base::translate(kChangedMeanwhileMessage));
          next.changeTo(c.verifier, c.when);
          break;
        case PasswordChange::Kind::DeleteHistory:
          next.deleteHistoryEntries(c.deleted);
          break;
        case PasswordChange::Kind::Upgrade:
          // Only while the entry it upgrades is still the current one.
          if (!c.deleted.empty()) next.upgradeCurrent(c.deleted.front(), c.verifier);
          break;
      }
    }
    return next;
  });
  list.setTypedPasswords(typed);
  pending.clear();
  PassStoreDirty = false;
}

void PasswordState::setFirstPassword(std::string verifier, bool joinExisting) {
  const SetTime now = SetTime::now();
  list.setFirst(verifier, now);
  // Drops the changes queued earlier, since the list they were made on is gone.
  pending.assign(1, {PasswordChange::Kind::First, std::move(verifier), {}, now, joinExisting, {}});
  PassStoreDirty = true;
  StartPassChecked = true;
}

void PasswordState::changeTo(std::string verifier) {
  const SetTime now = SetTime::now();
  std::string replaces = list.empty() ? std::string() : list.current();
  // Throws at the history limit before anything is queued. replaces is read above, while the old
  // entry is still current.
  list.changeTo(verifier, now);
  pending.push_back(
      {PasswordChange::Kind::To, std::move(verifier), {}, now, true, std::move(replaces)});
  PassStoreDirty = true;
}

void PasswordState::deleteHistory(const std::vector<std::size_t>& historyIndices) {
  // Taken before the deletion and queued by value, because the same index may name another entry
  // in the store at saving time.
  const std::vector<std::string> history = list.history();
  PasswordChange c{PasswordChange::Kind::DeleteHistory, {}, {}, SetTime::now(), true, {}};
  for (std::size_t i : historyIndices)
    if (i < history.size()) c.deleted.push_back(history[i]);
  list.deleteHistory(historyIndices);
  pending.push_back(std::move(c));
  PassStoreDirty = true;
}

bool PasswordState::acceptCurrentPassword(std::string_view pw) {
  if (!startupPasswordMatches(list, pw)) return false;
  typed->add(pw);
  // A copy, because upgradeCurrent() changes the vector that current() refers into.
  const std::string current = list.current();
  if (isFirstFormVerifier(current)) {
    std::string upgraded = newVerifier(pw);
    list.upgradeCurrent(current, upgraded);
    pending.push_back(
        {PasswordChange::Kind::Upgrade, std::move(upgraded), {current}, SetTime::now(), true, {}});
    PassStoreDirty = true;
  }
  return true;
}

VerifierParams PasswordState::installationParams() {
  for (const std::string& e : list.entries())
    if (std::optional<VerifierParams> p = verifierParams(e)) return *p;
  // Kept for the run, so repeated calls agree while no entry supplies parameters.
  if (!freshParams_) freshParams_ = newInstallationParams();
  return *freshParams_;
}

bool PasswordState::weakKeyNoticeDue(const GuardedSecret& current) {
  if (weakKeyNoticed_ || current.empty() || passwordStrength(current) != Strength::Weak)
    return false;
  weakKeyNoticed_ = true;
  return true;
}

std::string PasswordState::newVerifier(std::string_view pw) {
  return makeVerifier(pw, installationParams());
}

namespace {

// Characters, not bytes: arguments arrive as UTF-8 (bytes when they are not).
std::size_t characterCount(const std::string& s) {
  if (!text::isValidUtf8(s)) return s.size();
  std::size_t n = 0;
  // Bytes of the form 10xxxxxx continue a character, so the 6 bytes of "あい" count as 2.
  for (unsigned char c : s)
    if ((c & 0xC0) != 0x80) ++n;
  return n;
}

}  // namespace

bool startupCheckAsksPassword(const std::vector<std::string>& args) {
  if (args.empty()) return true;
  const std::string& first = args.front();
  if (characterCount(first) < 3) return true;
  return first.find(".SEC") != std::string::npos || first.find(".sec") != std::string::npos;
}

bool startupPasswordMatches(const PasswordList& list, std::string_view typedCp932) {
  if (list.empty()) return false;
  std::optional<std::string> v = verifierLike(typedCp932, list.current());
  return v && list.isCurrent(*v);
}

bool listHoldsPassword(const PasswordList& list, std::string_view typedCp932) {
  std::map<std::string, std::string> made;  // form key -> verifier of the typed password
  for (const std::string& e : list.entries()) {
    // The key runs through the last '$'; without one it is empty, as npos + 1 wraps to 0. Entries
    // with the same key share one derivation, and a failed one is remembered as an empty string,
    // which matches nothing.
    const std::string key = e.substr(0, e.rfind('$') + 1);
    auto it = made.find(key);
    if (it == made.end())
      it = made.emplace(key, verifierLike(typedCp932, e).value_or(std::string())).first;
    if (!it->second.empty() && it->second == e) return true;
  }
  return false;
}

}  // namespace rokuza::passwords
