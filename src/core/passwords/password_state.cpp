#include "core/passwords/password_state.h"

#include "core/passwords/verifier.h"
#include "core/text/cp932.h"

namespace rokuza::passwords {

StoreLoadResult PasswordState::load(const std::filesystem::path& path) {
  StartPassChecked = true;
  StoreLoadResult r = PassStoreLoad(path);
  if (r.status == StoreStatus::Loaded) {
    list = r.list;
    PassStoreDirty = false;
  } else {
    list = PasswordList();
    PassStoreDirty = true;
  }
  return r;
}

void PasswordState::saveIfDirty(const std::filesystem::path& path) {
  if (!PassStoreDirty) return;
  PassStoreSave(list, path);
  PassStoreDirty = false;
}

void PasswordState::setFirstPassword(std::string verifier) {
  list.setFirst(std::move(verifier));
  PassStoreDirty = true;
  StartPassChecked = true;
}

void PasswordState::changeTo(std::string verifier) {
  list.changeTo(std::move(verifier));
  PassStoreDirty = true;
}

void PasswordState::deleteHistory(const std::vector<std::size_t>& historyIndices) {
  list.deleteHistory(historyIndices);
  PassStoreDirty = true;
}

namespace {

// Characters, not bytes: arguments arrive as UTF-8 (bytes when they are not).
std::size_t characterCount(const std::string& s) {
  if (!text::isValidUtf8(s)) return s.size();
  std::size_t n = 0;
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
  return list.isCurrent(makeVerifier(typedCp932));
}

}  // namespace rokuza::passwords
