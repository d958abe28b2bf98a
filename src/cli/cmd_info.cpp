// rokuza-cli info FILE...: the header of each encrypted file.
#include <cstdio>
#include <iostream>

#include "cli/cli.h"
#include "cli/cmd_type9.h"
#include "cli/password_input.h"
#include "cli/terminal_text.h"
#include "core/base/error.h"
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
    char buf[5];
    std::snprintf(buf, sizeof buf, "\\x%02X", c);
    out += buf;
  };
  std::size_t i = 0;
  while (i < cp932.size()) {
    auto c = static_cast<unsigned char>(cp932[i]);
    if (c < 0x20 || c == 0x7F || c == '\\') {
      if (c == '\\')
        out += "\\\\";
      else
        hex(c);
      ++i;
      continue;
    }
    std::size_t len = ((c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC)) ? 2 : 1;
    if (i + len > cp932.size()) len = 1;
    if (auto u = text::fromCp932(cp932.substr(i, len))) {
      out += escapedText(*u);
    } else {
      for (std::size_t k = 0; k < len; ++k) hex(static_cast<unsigned char>(cp932[i + k]));
    }
    i += len;
  }
  return out;
}

std::string displayPath(const std::string& p) {
  return escapedText(p);
}

bool showOne(const std::string& path, const passwords::PasswordList& list) {
  secfile::HeaderReadResult r;
  try {
    r = secfile::SecTitleReadFile(path, list);
  } catch (const UserError& e) {
    printError(e.what());
    return false;
  }
  if (r.status == secfile::HeaderStatus::BadType || r.status == secfile::HeaderStatus::Damaged) {
    printError(displayPath(path) + ": " + r.message);
    return false;
  }
  std::cout << "ファイル: " << displayPath(path) << "\n";
  std::cout << "  暗号化ﾀｲﾌﾟ: " << typeCaption(r.type) << "\n";
  if (r.status == secfile::HeaderStatus::NoHeader) {
    std::cout << "  ヘッダー: なし\n";
    return true;
  }
  const auto& f = r.fields;
  if (f.sourceName.empty())
    std::cout << "  元ﾌｧｲﾙなし\n";
  else
    std::cout << "  元ﾌｧｲﾙ: " << printable(f.sourceName) << "\n";
  std::cout << "  説明: " << printable(f.description) << "\n";
  std::cout << "  日付: " << printable(f.date) << "\n";
  const char* pw = f.password.empty() ? "記録なし"
                   : r.status == secfile::HeaderStatus::Ok
                       ? "一覧にあります"
                       : "一覧にありません(このファイルは開けません)";
  if (r.type == cipher::kKeyedType) {
    std::cout << kType9PasswordLine << "\n";
    return true;
  }
  std::cout << "  パスワード: " << pw << "\n";
  std::cout << "  整合性情報: "
            << (f.integrity ? "あり(解凍時に内容の長さとチェックサムを確認します)" : "なし")
            << "\n";
  return true;
}

int infoCmd(const std::vector<std::string>& argsIn) {
  std::vector<std::string> args = argsIn;
  PasswordOptions opts = takePasswordOptions(args);
  std::vector<std::string> files;
  bool onlyFiles = false;
  for (const auto& a : args) {
    if (!onlyFiles && a == "--") {
      onlyFiles = true;
    } else if (!onlyFiles && a.starts_with("--")) {
      throw UsageError{"不明なオプションです: " + a};
    } else {
      files.push_back(a);
    }
  }
  args = std::move(files);
  if (args.empty()) throw UsageError{"ファイル名を指定してください"};
  PasswordInput input(opts);
  passwords::PasswordState state;
  if (!cliStartupCheck(input, state)) return kFailed;
  bool allOk = true;
  for (const auto& path : args) allOk = showOne(path, state.list) && allOk;
  return allOk ? kOk : kFailed;
}

const bool registered = registerCommand(
    {"info",
     std::string("  rokuza-cli info ") + kPasswordOptionsSynopsis +
         " FILE...\n      "
         "暗号化ファイルのタイプ、元ﾌｧｲﾙ、説明、日付、記録パスワードと整合性情報の有無を表示します",
     infoCmd});

}  // namespace

}  // namespace rokuza::cli
