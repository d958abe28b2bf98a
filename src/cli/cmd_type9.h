#pragma once
// rokuza-cli's Type9 conversions, called by encrypt and decrypt once the
// file pair passed its checks.
#include <string>

#include "cli/cli_args.h"
#include "cli/password_input.h"
#include "core/base/translation.h"

namespace rokuza::cli {

// sourceName and description: CP932, ready for the header.  "-" as in
// (encrypt) or out (decrypt): standard input or output.
int encryptType9(const ArgList& a, const PasswordOptions& popts, const std::string& in,
                 const std::string& out, const std::string& sourceName,
                 const std::string& description);
int decryptType9(const ArgList& a, const PasswordOptions& popts, const std::string& in,
                 const std::string& out);

// Deletion of the input was asked for, but its name now leads to another or
// a changed file: it was kept.
void printInputKept(const std::string& in);

// "Type9 (パスワード鍵)" for type 9, the type's name otherwise.
std::string typeCaption(int type);
// info's password line of a Type9 file.
inline constexpr const char* kType9PasswordLine =
    base::translatable("  パスワード: 鍵として使用(ヘッダーには記録なし)");

}  // namespace rokuza::cli
