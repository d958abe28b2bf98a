// rokuza-cli info FILE...: the header of each encrypted file.
#include <cstdio>
#include <iostream>

#include "cli/cli.h"
#include "cli/cmd_type9.h"
#include "cli/password_input.h"
#include "cli/terminal_text.h"
#include "cli/usage_text.h"
#include "core/base/error.h"
#include "core/base/translation.h"
#include "core/cipher/cipher.h"
#include "core/passwords/password_state.h"
#include "core/secfile/title_read.h"
#include "core/text/cp932.h"

namespace rokuza::cli {

namespace {

// A header field for the terminal: CP932 as UTF-8, with control characters
// and bytes that are not CP932 shown as \xNN, so a file cannot send escape
// sequences to the terminal.
std::string printable(std::string_view cp932) {
  std::string out;
  auto hex = [&](unsigned char c) {
    // Four visible characters and the terminating NUL: byte 0x1B gives "\x1B", and an unsigned
    // char never needs more than two hex digits.
    char buf[5];
    std::snprintf(buf, sizeof buf, "\\x%02X", c);
    out += buf;
  };
  std::size_t i = 0;
  while (i < cp932.size()) {
    // Plain char may be signed; without the cast, byte 0x81 would be negative, pass the "below
    // 0x20" test and never be seen as a lead byte.
    auto c = static_cast<unsigned char>(cp932[i]);
    // A backslash is doubled so that text which really contains "\x1B" can be told from an escaped
    // control byte.
    if (c < 0x20 || c == 0x7F || c == '\\') {
      if (c == '\\')
        out += "\\\\";
      else
        hex(c);
      ++i;
      continue;
    }
    // Lead bytes 0x81-0x9F and 0xE0-0xFC take the next byte with them; others, such as half-width
    // katakana 0xB1, stand alone. Taking the pair whole matters because a second byte can be 0x5C:
    // in 0x95 0x5C (表) it must not be treated as a backslash.
    std::size_t len = ((c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC)) ? 2 : 1;
    // A lead byte at the very end has no partner. In a 3-byte field with i = 2 the length drops to
    // 1, which keeps the hex loop below inside the field.
    if (i + len > cp932.size()) len = 1;
    if (auto u = text::fromCp932(cp932.substr(i, len))) {
      out += escapedText(*u);
    } else {
      // A rejected pair is shown and skipped as a whole: if 0x81 0x20 does not convert, it appears
      // as \x81\x20.
      for (std::size_t k = 0; k < len; ++k) hex(static_cast<unsigned char>(cp932[i + k]));
    }
    i += len;
  }
  return out;
}

std::string displayPath(const std::string& p) {
  return escapedText(p);
}

// The field is converted in one piece, so a single bad sequence sends all its raw bytes to the
// escaping; printable() instead falls back character by character.
std::string jsonText(std::string_view cp932) {
  auto u = text::fromCp932(cp932);
  return escapedText(u ? *u : cp932, TextStyle::Json);
}

// One file for --json: the header's data, and how the file fared in "status".
void printJson(bool first, const std::string& path, const secfile::HeaderReadResult* r,
               const char* status) {
  // The separator comes before each object, not after it, so no trailing comma can arise. It
  // relies on infoCmd writing the brackets and passing first only for index 0.
  std::cout << (first ? "\n " : ",\n ") << "{\"path\": \"" << escapedText(path, TextStyle::Json)
            << "\", \"type\": ";
  // A null r stands for a file that could not be read; its type is then null, its header false and
  // its text fields empty, while all the keys stay present.
  const bool typed = r && r->status != secfile::HeaderStatus::BadType && r->type > 0;
  if (typed)
    std::cout << r->type;
  else
    std::cout << "null";
  const bool fields = r && r->hasHeader();
  // The order of the tests matters: a keyed type reports "key" whatever its password field holds,
  // and only a non-empty password is told apart as listed or unlisted.
  const char* pw = !fields                                  ? "none"
                   : r->type == cipher::kKeyedType          ? "key"
                   : r->fields.password.empty()             ? "none"
                   : r->status == secfile::HeaderStatus::Ok ? "listed"
                                                            : "unlisted";
  std::cout << ", \"header\": " << (fields ? "true" : "false") << ", \"source\": \""
            << (fields ? jsonText(r->fields.sourceName) : "") << "\", \"description\": \""
            << (fields ? jsonText(r->fields.description) : "") << "\", \"date\": \""
            << (fields ? jsonText(r->fields.date) : "") << "\", \"password\": \"" << pw
            << "\", \"integrity\": " << (fields && r->fields.integrity ? "true" : "false")
            << ", \"status\": \"" << status << "\"}";
}

// The exit status of this file: kOk when its header could be shown.
int showOne(const std::string& path, const passwords::PasswordList& list, bool json, bool first) {
  secfile::HeaderReadResult r;
  try {
    r = secfile::SecTitleReadFile(path, list);
  } catch (const UserError& e) {
    // Caught here so that one unreadable file does not stop the rest, and with --json it still
    // gets its object.
    printError(e.what());
    if (json) printJson(first, path, nullptr, "unreadable");
    return exitStatusOf(e.kind());
  }
  // Both are failures of the file itself, with the message on stderr even for --json, so stdout
  // holds only the array.
  if (r.status == secfile::HeaderStatus::BadType || r.status == secfile::HeaderStatus::Damaged) {
    printError(displayPath(path) + ": " + r.message);
    const bool damaged = r.status == secfile::HeaderStatus::Damaged;
    if (json) printJson(first, path, &r, damaged ? "damaged" : "bad-type");
    return damaged ? kDamaged : kFailed;
  }
  // A missing header or an unlisted password is a result to report, not a failure: the exit status
  // stays kOk.
  if (json) {
    printJson(first, path, &r,
              r.status == secfile::HeaderStatus::NoHeader          ? "no-header"
              : r.status == secfile::HeaderStatus::UnknownPassword ? "password-mismatch"
                                                                   : "ok");
    return kOk;
  }
  std::cout << base::translate("ファイル: ") << displayPath(path) << "\n";
  std::cout << base::translate("  暗号化ﾀｲﾌﾟ: ") << typeCaption(r.type) << "\n";
  if (r.status == secfile::HeaderStatus::NoHeader) {
    std::cout << base::translate("  ヘッダー: なし") << "\n";
    return kOk;
  }
  const auto& f = r.fields;
  if (f.sourceName.empty())
    std::cout << base::translate("  元ﾌｧｲﾙなし") << "\n";
  else
    std::cout << base::translate("  元ﾌｧｲﾙ: ") << printable(f.sourceName) << "\n";
  std::cout << base::translate("  説明: ") << printable(f.description) << "\n";
  std::cout << base::translate("  日付: ") << printable(f.date) << "\n";
  const char* pw = f.password.empty() ? base::translate("記録なし")
                   : r.status == secfile::HeaderStatus::Ok
                       ? base::translate("一覧にあります")
                       : base::translate("一覧にありません(このファイルは開けません)");
  // Keyed files get their own password line and end here, without using pw or showing the
  // integrity line.
  if (r.type == cipher::kKeyedType) {
    std::cout << base::translate(kType9PasswordLine) << "\n";
    return kOk;
  }
  std::cout << base::translate("  パスワード: ") << pw << "\n";
  std::cout << base::translate("  整合性情報: ")
            << (f.integrity ? base::translate("あり(解凍時に内容の長さとチェックサムを確認します)")
                            : base::translate("なし"))
            << "\n";
  return kOk;
}

int infoCmd(const std::vector<std::string>& argsIn) {
  std::vector<std::string> args = argsIn;
  PasswordOptions opts = takePasswordOptions(args);
  std::vector<std::string> files;
  bool onlyFiles = false, json = false;
  // After the first "--" everything is a file name, so "-- --json" asks about a file called
  // --json. A word with one dash, such as "-x", is a file name in either case.
  for (const auto& a : args) {
    if (!onlyFiles && a == "--") {
      onlyFiles = true;
    } else if (!onlyFiles && a == "--json") {
      json = true;
    } else if (!onlyFiles && a.starts_with("--")) {
      throw UsageError{base::translate("不明なオプションです: ") + a};
    } else {
      files.push_back(a);
    }
  }
  args = std::move(files);
  if (args.empty()) throw UsageError{base::translate("ファイル名を指定してください")};
  PasswordInput input(opts);
  passwords::PasswordState state;
  // Done before the opening bracket is written, so a failed password check leaves no half-written
  // array on stdout.
  if (!cliStartupCheck(input, state)) return kFailed;
  // The first failure's status, the others' files still shown.
  int status = kOk;
  if (json) std::cout << "[";
  for (std::size_t i = 0; i < args.size(); ++i) {
    const int one = showOne(args[i], state.list, json, i == 0);
    // Statuses kOk, kDamaged, kFailed in that order give kDamaged: once a failure is stored, later
    // ones do not replace it.
    if (status == kOk) status = one;
  }
  if (json) std::cout << "\n]\n";
  return status;
}

const bool registered = registerCommand(
    {"info",
     usageEntry(std::string("  rokuza-cli info [--json] ") + kPasswordOptionsSynopsis + " FILE...",
                base::translatable("暗号化ファイルのタイプ、元ﾌｧｲﾙ、説明、日付、"
                                   "記録パスワードと整合性情報の有無を表示します\n"
                                   "(--json: ファイルごとに一つの JSON "
                                   "オブジェクトの配列で書きます)")),
     infoCmd});

}  // namespace

}  // namespace rokuza::cli
