/*
 * Validates the input and output names of a file-pair operation and words the result for the user.
 * The mode selects a set of captions, and sideMessage puts them into shared message patterns, so
 * one pattern serves several modes. checkFilePair stops at the first failing check; if none fails,
 * it decides whether the output needs a question before it is overwritten. The one-sided checks
 * reuse the same helpers and patterns when only one name is known. The file system is only queried
 * here, and nothing is created or changed.
 */
#include "core/fileops/pair_checks.h"

#include <sys/stat.h>

#include "core/base/translation.h"
#include "core/fileops/file_copy.h"
#include "core/fileops/posix_file.h"
#include "core/text/filename.h"

namespace rokuza::fileops {

namespace {

// A file as the dialog knew it: something that exists and is not a directory.
bool fileExists(const std::string& name) {
  // stat follows symbolic links, so a link that leads nowhere counts as missing and a link to a
  // directory counts as a directory. Any stat failure also gives false.
  struct stat st {};
  return ::stat(name.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

bool isSec(std::string_view name) {
  return text::isEncryptedFileName(name);
}

std::string companion(std::string_view name) {
  return text::changeExtension(name, text::kZeroListExt);
}

// lstat looks at the name itself, so a link is recognised even when its target is gone.
bool isLink(const std::string& name) {
  struct stat st {};
  return ::lstat(name.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

// The checks' messages: %1 is the input field's caption, %2 the output's,
// %3 a name the message quotes.  The Japanese begins with the caption the
// field shows; the English says "source" and "destination" in its own words.
using base::translatable;
constexpr const char* kInputNotGiven = translatable("%1ファイルを指定してください");
constexpr const char* kOutputNotGiven = translatable("%2ファイルを指定してください");
constexpr const char* kInputMissing = translatable("%1ファイルが存在しません");
constexpr const char* kInputNotSec = translatable("%1が暗号化ファイルではありません");
constexpr const char* kOutputNotSec = translatable("%2が暗号化ファイルではありません");
constexpr const char* kInputIsSec = translatable("%1が暗号化ファイルです");
constexpr const char* kOutputIsSec = translatable("%2が暗号化ファイルです");

// The arguments keep fixed positions, so a pattern may use %2 without %1. The pattern is
// translated at each call, which is why the constants above hold untranslated text.
std::string sideMessage(const PairCaptions& c, const char* pattern, std::string_view name = {}) {
  return base::formatText(base::translate(pattern), {c.label2, c.label3, name});
}

// Here %1 is the file's name, not a caption, so this does not go through sideMessage.
std::string overwriteQuestion(const std::string& out) {
  return base::formatText(base::translate("%1 はすでに存在します。上書きしてもいいですか？"),
                          {out});
}

}  // namespace

PairCaptions pairCaptions(PairMode mode) {
  switch (mode) {
    case PairMode::Encrypt:
      return {base::translate("一般ファイル　→　暗号化ファイル"),
              base::translate("変換元、変換先のファイルを指定してください"),
              base::translate("変換元"), base::translate("変換先")};
    case PairMode::Decrypt:
      return {base::translate("暗号化ファイル　→　一般ファイル"),
              base::translate("変換元、変換先のファイルを指定してください"),
              base::translate("変換元"), base::translate("変換先")};
    case PairMode::Copy:
      return {base::translate("ファイル複写"),
              base::translate("複写元、複写先のファイルを指定してください"),
              base::translate("複写元"), base::translate("複写先")};
    case PairMode::Move:
      return {base::translate("ファイル移動"),
              base::translate("移動元、移動先のファイルを指定してください"),
              base::translate("移動元"), base::translate("移動先")};
  }
  // Reached only by a value outside the enumerators, such as 2 cast to PairMode. Empty strings
  // rather than null pointers keep the captions usable as text.
  return {"", "", "", ""};
}

std::string proposeOutputName(PairMode mode, std::string_view input) {
  if (input.empty()) return {};
  if (mode == PairMode::Encrypt) return text::changeExtension(input, text::kSecExt);
  if (mode == PairMode::Decrypt) return text::changeExtension(input, text::kTextExt);
  return {};
}

PairCheck checkFilePair(PairMode mode, std::string_view inView, std::string_view outView) {
  const PairCaptions c = pairCaptions(mode);
  const std::string in(inView), out(outView);
  const bool copyOrMove = mode == PairMode::Copy || mode == PairMode::Move;
  PairCheck r;
  // Every call comes before the output fields of r are set, so a result with an error never
  // carries a question too.
  auto fail = [&](const char* pattern, std::string_view name = {}) {
    r.error = sideMessage(c, pattern, name);
    return r;
  };
  if (in.empty()) return fail(kInputNotGiven);
  if (out.empty()) return fail(kOutputNotGiven);
  if (!fileExists(in)) return fail(kInputMissing);
  if (mode == PairMode::Encrypt && !isSec(out)) return fail(kOutputNotSec);
  if (mode == PairMode::Decrypt && !isSec(in)) return fail(kInputNotSec);
  if (mode == PairMode::Decrypt && isSec(out)) return fail(kOutputIsSec);
  if (mode == PairMode::Encrypt && isSec(in)) return fail(kInputIsSec);
  // Copy and move do not convert: "a.SEC" to "b.TXT" is refused here, and "a.TXT" to "b.SEC" by
  // the next check. Past both, the two names are of the same kind.
  if (copyOrMove && isSec(in) && !isSec(out))
    return fail(translatable("%2の拡張子を SEC にしてください"));
  if (copyOrMove && !isSec(in) && isSec(out))
    return fail(translatable("%2の拡張子を SEC 以外にしてください"));
  if (samePlace(in, out)) return fail(translatable("%1と%2に同じファイルが指定されています"));
  // Encrypting "a.SCX" to "a.SEC" would make the input the output's own list, which is replaced or
  // removed with the output.
  if (mode == PairMode::Encrypt && samePlace(in, companion(out)))
    return fail(translatable("%2のゼロバイト一覧ファイル(.SCX)が%1と同じファイルです"));
  // The reverse case: decrypting "a.SEC" to "a.SCX" would overwrite the list that belongs to the
  // input.
  if (mode == PairMode::Decrypt && samePlace(out, companion(in)))
    return fail(translatable("%2が%1のゼロバイト一覧ファイル(.SCX)と同じファイルです"));
  // The list beside a ".SEC" output is written or removed with it.
  const bool listGoesWithOutput = mode == PairMode::Encrypt || (copyOrMove && isSec(out));
  if (listGoesWithOutput && isLink(companion(out)))
    return fail(translatable("%2のゼロバイト一覧ファイル %3 がシンボリックリンクです。"
                             "リンク先を変えないよう、処理を中止します"),
                companion(out));
  // Must come before fileExists, which follows links: a link leading nowhere would pass as a free
  // name, and one leading to a file would get the ordinary question.
  if (isLink(out)) {
    // Another user's link is refused before anything is asked.
    if (const std::string why = base::untrustedLinkReason(out); !why.empty())
      return fail(translatable("%3。リンク先には書き込みません"), why);
    r.outputExists = true;
    r.outputIsLink = true;
    r.linkTarget = writeTarget(out);
    r.overwriteQuestion = base::formatText(
        base::translate("%1 はシンボリックリンクです。リンク先 %2 に書き込んでもいいですか？"),
        {out, r.linkTarget});
  } else if (fileExists(out)) {
    r.outputExists = true;
    r.overwriteQuestion = overwriteQuestion(out);
  }
  // ok() is also true while a question is pending, so the caller must look at outputExists before
  // writing.
  return r;
}

// Copy and move check only that the input is given and exists, since their extension rule compares
// two names.
PairCheck checkPairInput(PairMode mode, std::string_view inView) {
  const PairCaptions c = pairCaptions(mode);
  const std::string in(inView);
  PairCheck r;
  if (in.empty())
    r.error = sideMessage(c, kInputNotGiven);
  else if (!fileExists(in))
    r.error = sideMessage(c, kInputMissing);
  else if (mode == PairMode::Decrypt && !isSec(in))
    r.error = sideMessage(c, kInputNotSec);
  else if (mode == PairMode::Encrypt && isSec(in))
    r.error = sideMessage(c, kInputIsSec);
  return r;
}

// The extension is checked before existence, so the overwrite question arises only for a name the
// mode accepts.
PairCheck checkPairOutput(PairMode mode, std::string_view outView) {
  const PairCaptions c = pairCaptions(mode);
  const std::string out(outView);
  PairCheck r;
  if (out.empty())
    r.error = sideMessage(c, kOutputNotGiven);
  else if (mode == PairMode::Encrypt && !isSec(out))
    r.error = sideMessage(c, kOutputNotSec);
  else if (mode == PairMode::Decrypt && isSec(out))
    r.error = sideMessage(c, kOutputIsSec);
  else if (fileExists(out)) {
    r.outputExists = true;
    r.overwriteQuestion = overwriteQuestion(out);
  }
  return r;
}

}  // namespace rokuza::fileops
