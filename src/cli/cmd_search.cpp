// rokuza-cli search: the encrypted file search with the results grid's four
// columns, as tab-separated rows or as JSON.
#include <unistd.h>

#include <algorithm>
#include <future>
#include <iostream>

#include "cli/cli.h"
#include "cli/cli_args.h"
#include "cli/password_input.h"
#include "cli/program_password.h"
#include "cli/terminal_text.h"
#include "cli/usage_text.h"
#include "core/base/translation.h"
#include "core/fileops/sec_search.h"
#include "core/passwords/password_state.h"
#include "core/text/cp932.h"

namespace rokuza::cli {

namespace {

// Every text taken from a file or its path passes through here or through escapedText directly,
// with the JSON style chosen by the flag, since each output form needs its own escaping.
std::string printable(std::string_view bytes, bool json) {
  return escapedText(bytes, json ? TextStyle::Json : TextStyle::Terminal);
}

// A header field (CP932) for the terminal: UTF-8, or its bytes escaped.
std::string field(const std::string& cp932, bool json) {
  // If the bytes do not convert as CP932, the original bytes go to the escaping instead, so the
  // field is still shown.
  auto u = text::fromCp932(cp932);
  return printable(u ? *u : cp932, json);
}

// These words are output values of --json and are not translated, so scripts can compare them in
// any language.
const char* stateName(fileops::HitState s) {
  switch (s) {
    case fileops::HitState::Plain:
      return "plain";
    case fileops::HitState::Header:
      return "header";
    case fileops::HitState::Mismatch:
      return "mismatch";
    case fileops::HitState::Damaged:
      return "damaged";
    case fileops::HitState::Unreadable:
      return "unreadable";
  }
  // Reached only by a value outside the listed enumerators; without a default label, compilers can
  // warn when a new state is not handled here.
  return "";
}

const char* contentName(fileops::ContentState s) {
  switch (s) {
    case fileops::ContentState::Found:
      return "found";
    case fileops::ContentState::NotFound:
      return "not-found";
    case fileops::ContentState::OtherPassword:
      return "other-password";
    case fileops::ContentState::Mismatch:
      return "mismatch";
    case fileops::ContentState::Damaged:
      return "damaged";
    case fileops::ContentState::Unreadable:
      return "unreadable";
    // A file that was not searched and one whose search was cancelled share one word in the
    // output.
    case fileops::ContentState::NotSearched:
    case fileops::ContentState::Cancelled:
      break;
  }
  return "not-searched";
}

// The fifth column: the line of the first hit, or why the file was not read.
std::string contentColumn(const fileops::SearchHit& h, bool json) {
  using fileops::ContentState;
  switch (h.content.state) {
    case ContentState::Found: {
      const fileops::ContentHit& c = h.content.hit;
      // hitAt and hitBytes count bytes of the stored line, so the line is cut first and each piece
      // converted afterwards; after conversion the positions would no longer fit. With "abcdef",
      // hitAt 2 and hitBytes 3, the pieces are "ab", "cde" and "f".
      auto part = [&](const std::string& bytes) {
        return c.utf8 ? printable(bytes, json) : field(bytes, json);
      };
      std::string line = c.cutBefore ? "…" : "";
      line += part(c.lineText.substr(0, c.hitAt));
      // On a terminal the hit stands out (reverse video); elsewhere it is
      // plain text.
      const bool mark = !json && ::isatty(STDOUT_FILENO);
      // The terminal codes are added between pieces that are already escaped. Put into the text
      // before printable(), they would be escaped along with it.
      if (mark) line += "\x1b[7m";
      line += part(c.lineText.substr(c.hitAt, c.hitBytes));
      if (mark) line += "\x1b[0m";
      // A hit that reaches the end of the line leaves an empty piece here, since substr accepts a
      // start equal to the size; a start beyond it would throw.
      line += part(c.lineText.substr(c.hitAt + c.hitBytes));
      if (c.cutAfter) line += "…";
      return line;
    }
    case ContentState::OtherPassword:
      return base::translate(fileops::kOtherPasswordMark);
    case ContentState::Mismatch:
      return base::translate(fileops::kMismatchMark);
    case ContentState::Damaged:
    case ContentState::Unreadable:
      return printable(h.content.message, json);
    default:
      return {};
  }
}

// The number of characters of a CP932 text (for the hit's place in its line).
std::size_t charCount(const std::string& bytes, bool utf8) {
  // Counting is done on UTF-8 by leaving out continuation bytes (10xxxxxx): "あb" is E3 81 82 62,
  // of which E3 and 62 count, giving 2. Bytes that do not convert from CP932 are counted raw by
  // the same test.
  auto u = utf8 ? std::optional<std::string>(bytes) : text::fromCp932(bytes);
  const std::string& s = u ? *u : bytes;
  std::size_t n = 0;
  for (unsigned char c : s)
    if ((c & 0xC0) != 0x80) ++n;
  return n;
}

// Between begin() and end() (or its end) messages are made in Japanese,
// whatever the chosen language.
class JapaneseMessages {
 public:
  JapaneseMessages() = default;
  ~JapaneseMessages() { end(); }
  JapaneseMessages(const JapaneseMessages&) = delete;
  JapaneseMessages& operator=(const JapaneseMessages&) = delete;
  void begin() {
    // A second begin() must not store Japanese as the chosen language, or end() would have nothing
    // to restore.
    if (held_) return;
    chosen_ = base::currentLanguage();
    held_ = true;
    base::setLanguage(base::Language::Japanese);
  }
  void end() {
    // Makes end() harmless to repeat, so callers may end early on some paths and leave the others
    // to the destructor.
    if (!held_) return;
    held_ = false;
    if (chosen_ != base::Language::Japanese) base::setLanguage(chosen_);
  }

 private:
  bool held_ = false;
  base::Language chosen_ = base::Language::Japanese;
};

// search --contains: the walk and the headers, then the content of every
// file found; only files that hold the text (and those that could not be
// read, with why) are listed.
int contentSearch(const ArgList& a, const PasswordOptions& popts, const std::string& pattern,
                  bool json) {
  // Dereferenced without a test: searchCmd comes here only when --contains has a value.
  const fileops::ContentQuery query =
      fileops::contentQueryFromUtf8(*a.value("--contains"), a.has("--match-case"));
  ProgramPassword session(popts);
  // The task refers to a and pattern, which the caller owns. A future from std::async waits in its
  // destructor, so even an early return cannot leave the thread running with dangling references.
  auto startWalk = [&] {
    return std::async(std::launch::async, [&] {
      return fileops::searchBeforePasswordCheck(a.operands()[0], pattern, !a.has("--no-subdirs"));
    });
  };
  // The "reason" of --json is the same in every language, as scripts read
  // it: with --json the files are read once the password check has spoken
  // in the user's language, and their reasons are made in Japanese.
  JapaneseMessages japanese;
  // Declared after japanese and so destroyed before it: on an early exit the walk has finished
  // before the chosen language is restored.
  std::future<fileops::SearchOutcome> walk;
  bool checked = true;
  if (json) {
    if (!session.check()) return kFailed;
    japanese.begin();
    walk = startWalk();
  } else {
    // Without --json the walk starts first and runs while the user is typing the password.
    walk = startWalk();
    checked = session.check();
  }
  fileops::SearchOutcome r;
  try {
    // Collected even if the password check failed, as the task has to finish anyway; get()
    // rethrows whatever the walk threw.
    r = walk.get();
  } catch (...) {
    // A failed check outranks an error of the walk, so nothing about the directory is reported to
    // someone without the password.
    if (!checked) return kFailed;
    throw;
  }
  if (!checked) return kFailed;
  if (!r.directoryExists) {
    // The language is restored first, so that this message appears in the user's own language.
    japanese.end();
    printError(base::translate(fileops::kNoDirectoryMessage));
    return kFailed;
  }
  // The order counts: header states are settled against the password list, then the contents are
  // read with the keyring, and only then are the rows without a result dropped. From here on
  // r.hits holds just the rows to be listed.
  fileops::checkHitPasswords(r.hits, session.state().list);
  fileops::ContentKeyring keys(session.state().list, &session.password());
  fileops::searchHitContents(r.hits, query, keys);
  fileops::keepContentRows(r.hits);
  japanese.end();
  // Reported on stderr in both output forms, so a file that could not be read is noticed even when
  // stdout goes to a script.
  for (const auto& h : r.hits)
    if (h.content.state == fileops::ContentState::Damaged ||
        h.content.state == fileops::ContentState::Unreadable)
      printError(printable(h.path, false) + ": " + escapedText(h.content.message));
  if (json) {
    std::cout << "[";
    for (std::size_t i = 0; i < r.hits.size(); ++i) {
      const auto& h = r.hits[i];
      const fileops::ContentHit& c = h.content.hit;
      std::cout << (i ? ",\n " : "\n ") << "{\"path\": \"" << printable(h.path, true)
                << "\", \"source\": \"" << field(h.sourceName, true) << "\", \"description\": \""
                << field(h.description, true) << "\", \"date\": \"" << field(h.date, true)
                << "\", \"state\": \"" << stateName(h.state) << "\", \"content\": \""
                << contentName(h.content.state) << "\"";
      // line_hit is a start and a length in characters, not bytes: for the UTF-8 line "あいう" with
      // hitAt 3 and hitBytes 3 it is [1, 1]. line and column are stored from 0 and written from 1,
      // while offset is written as it is stored.
      if (h.content.state == fileops::ContentState::Found)
        std::cout << ", \"line\": \""
                  << (c.utf8 ? printable(c.lineText, true) : field(c.lineText, true))
                  << "\", \"line_hit\": [" << charCount(c.lineText.substr(0, c.hitAt), c.utf8)
                  << ", " << charCount(c.lineText.substr(c.hitAt, c.hitBytes), c.utf8)
                  << "], \"offset\": " << c.offset << ", \"line_number\": " << c.line + 1
                  << ", \"column\": " << c.column + 1;
      else if (!h.content.message.empty())
        std::cout << ", \"reason\": \"" << printable(h.content.message, true) << "\"";
      std::cout << "}";
    }
    // An empty result closes as "[]" on one line, and both endings give valid JSON.
    std::cout << (r.hits.empty() ? "]\n" : "\n]\n");
  } else if (!r.hits.empty()) {
    const auto& c = fileops::kHitColumnCaptions;
    std::cout << base::translate(c[0]) << "\t" << base::translate(c[1]) << "\t"
              << base::translate(c[2]) << "\t" << base::translate(c[3]) << "\t"
              << base::translate(fileops::kContentColumnCaption) << "\n";
    for (const auto& h : r.hits)
      std::cout << printable(h.path, false) << "\t" << field(h.sourceName, false) << "\t"
                << field(h.description, false) << "\t" << field(h.date, false) << "\t"
                << contentColumn(h, false) << "\n";
  }
  // The rows can consist entirely of files that could not be read, so a non-empty list does not
  // prove a match; without one Found row the command fails.
  const bool anyFound = std::any_of(r.hits.begin(), r.hits.end(), [](const auto& h) {
    return h.content.state == fileops::ContentState::Found;
  });
  if (!anyFound) {
    printError(base::translate(fileops::kNoContentMatchMessage));
    return kFailed;
  }
  return kOk;
}

// Only the plain search runs in this function; --contains branches off before any password is
// asked for, because contentSearch opens its own session and decides itself when the walk starts.
int searchCmd(const std::vector<std::string>& argsIn) {
  std::vector<std::string> args = argsIn;
  PasswordOptions popts = takePasswordOptions(args);
  ArgList a(args, {"--no-subdirs", "--json", "--match-case"}, {"--pattern", "--contains"});
  a.expectOperands(1, base::translate("検索ディレクトリ"));
  const std::string pattern = a.value("--pattern").value_or("*.SEC");
  const bool json = a.has("--json");
  if (a.value("--contains")) return contentSearch(a, popts, pattern, json);

  PasswordInput input(popts);
  passwords::PasswordState state;
  // The walk and the header reads need no password: they run while the
  // password is checked, and nothing is shown unless the check passes.
  auto walk = std::async(std::launch::async, [&] {
    return fileops::searchBeforePasswordCheck(a.operands()[0], pattern, !a.has("--no-subdirs"));
  });
  // The result is kept rather than acted on at once, because the walk is collected first and its
  // own error has to give way to a failed check.
  const bool checked = cliStartupCheck(input, state);
  fileops::SearchOutcome r;
  try {
    r = walk.get();
  } catch (...) {
    if (!checked) return kFailed;
    throw;
  }
  if (!checked) return kFailed;
  // Run before the hits are read below, so the messages and the status column reflect the password
  // list.
  fileops::checkHitPasswords(r.hits, state.list);
  if (!r.directoryExists) {
    printError(base::translate(fileops::kNoDirectoryMessage));
    return kFailed;
  }
  for (const auto& h : r.hits)
    if (h.state == fileops::HitState::Damaged)
      printError(printable(h.path, false) + ": " + escapedText(h.message));
    else if (h.state == fileops::HitState::Unreadable)
      printError(escapedText(h.message));
  if (json) {
    std::cout << "[";
    for (std::size_t i = 0; i < r.hits.size(); ++i) {
      const auto& h = r.hits[i];
      // The fields hold the header's data only; how the file fared is in "status".
      const bool fields = h.state == fileops::HitState::Header;
      std::cout << (i ? ",\n " : "\n ") << "{\"path\": \"" << printable(h.path, true)
                << "\", \"type\": ";
      // The type is known even where the fields are withheld: a mismatch hit of type 5 prints 5
      // with empty source, description and date. A plain file, or a type of 0 or less, gives null.
      if (h.type > 0 && h.state != fileops::HitState::Plain)
        std::cout << h.type;
      else
        std::cout << "null";
      std::cout << ", \"source\": \"" << (fields ? field(h.sourceName, true) : "")
                << "\", \"description\": \"" << (fields ? field(h.description, true) : "")
                << "\", \"date\": \"" << (fields ? field(h.date, true) : "") << "\", \"status\": \""
                << stateName(h.state) << "\"}";
    }
    std::cout << (r.hits.empty() ? "]\n" : "\n]\n");
  } else if (!r.hits.empty()) {
    const auto& c = fileops::kHitColumnCaptions;
    std::cout << base::translate(c[0]) << "\t" << base::translate(c[1]) << "\t"
              << base::translate(c[2]) << "\t" << base::translate(c[3]) << "\n";
    // The text rows print the three fields as the hit holds them in every state, unlike the JSON
    // rows, which blank them unless the state is Header.
    for (const auto& h : r.hits)
      std::cout << printable(h.path, false) << "\t" << field(h.sourceName, false) << "\t"
                << field(h.description, false) << "\t" << field(h.date, false) << "\n";
  }
  // Finding nothing is a failure for the exit status, but with --json the empty array has already
  // been written, so the output still parses.
  if (r.hits.empty()) {
    printError(base::translate(fileops::kNoMatchMessage));
    return kFailed;
  }
  return kOk;
}

const bool registered = registerCommand(
    {"search",
     usageEntry(
         std::string(
             "  rokuza-cli search [--pattern P] [--no-subdirs] [--contains TEXT [--match-case]]"
             " [--json] ") +
             kPasswordOptionsSynopsis + " DIR",
         base::translatable(
             "暗号化ファイルを検索し、ファイル・元のファイル・タイトル・暗号化日付を一覧します\n"
             "(P は DOS のワイルドカード、既定値 *.SEC)\n"
             "--contains: 内容に TEXT を含むファイルだけを、最初に一致した行とともに一覧します\n"
             "(暗号化ファイルはメモリ上で解読し、ディスクには何も書きません。Type9 は\n"
             "プログラムのパスワードで開けるものだけを読み、ほかは (別のパスワード) と示します)")),
     searchCmd});

}  // namespace

}  // namespace rokuza::cli
