#pragma once
// The trailing password record of a decoded body: 0xFF, password, 0xFF.
// This system never writes one; it is looked for only in files that have no
// header segment, so a body that merely ends in 0xFF stays as it is.
#include <string>

#include "core/base/translation.h"
#include "core/passwords/password_list.h"

namespace rokuza::secfile {

struct TailCheckResult {
  bool ok = true;          // no record, or its password is empty or known
  bool hadRecord = false;  // a record was cut off the text
  std::string password;    // the record's password when hadRecord
};

TailCheckResult SecTailPassChk(std::string& plain, const passwords::PasswordList& list,
                               bool fileHadHeader);

inline constexpr const char* kTailMismatchMessage =
    base::translatable("パスワード不一致のため、このファイルは開けません");

}  // namespace rokuza::secfile
