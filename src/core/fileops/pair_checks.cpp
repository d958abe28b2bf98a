#include "core/fileops/pair_checks.h"

#include <sys/stat.h>

#include "core/fileops/file_copy.h"
#include "core/fileops/posix_file.h"
#include "core/text/filename.h"

namespace rokuza::fileops {

namespace {

// A file as the dialog knew it: something that exists and is not a directory.
bool fileExists(const std::string& name) {
  struct stat st {};
  return ::stat(name.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

bool isSec(std::string_view name) {
  return text::isEncryptedFileName(name);
}

std::string companion(std::string_view name) {
  return text::changeExtension(name, text::kZeroListExt);
}

bool isLink(const std::string& name) {
  struct stat st {};
  return ::lstat(name.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

}  // namespace

PairCaptions pairCaptions(PairMode mode) {
  switch (mode) {
    case PairMode::Encrypt:
      return {"一般ファイル　→　暗号化ファイル", "変換元、変換先のファイルを指定してください",
              "変換元", "変換先"};
    case PairMode::Decrypt:
      return {"暗号化ファイル　→　一般ファイル", "変換元、変換先のファイルを指定してください",
              "変換元", "変換先"};
    case PairMode::Copy:
      return {"ファイル複写", "複写元、複写先のファイルを指定してください", "複写元", "複写先"};
    case PairMode::Move:
      return {"ファイル移動", "移動元、移動先のファイルを指定してください", "移動元", "移動先"};
  }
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
  const std::string in(inView), out(outView), l2(c.label2), l3(c.label3);
  const bool copyOrMove = mode == PairMode::Copy || mode == PairMode::Move;
  PairCheck r;
  auto fail = [&](std::string msg) {
    r.error = std::move(msg);
    return r;
  };
  if (in.empty()) return fail(l2 + "ファイルを指定してください");
  if (out.empty()) return fail(l3 + "ファイルを指定してください");
  if (!fileExists(in)) return fail(l2 + "ファイルが存在しません");
  if (mode == PairMode::Encrypt && !isSec(out)) return fail(l3 + "が暗号化ファイルではありません");
  if (mode == PairMode::Decrypt && !isSec(in)) return fail(l2 + "が暗号化ファイルではありません");
  if (mode == PairMode::Decrypt && isSec(out)) return fail(l3 + "が暗号化ファイルです");
  if (mode == PairMode::Encrypt && isSec(in)) return fail(l2 + "が暗号化ファイルです");
  if (copyOrMove && isSec(in) && !isSec(out)) return fail(l3 + "の拡張子を SEC にしてください");
  if (copyOrMove && !isSec(in) && isSec(out)) return fail(l3 + "の拡張子を SEC 以外にしてください");
  if (samePlace(in, out)) return fail(l2 + "と" + l3 + "に同じファイルが指定されています");
  if (mode == PairMode::Encrypt && samePlace(in, companion(out)))
    return fail(l3 + "のゼロバイト一覧ファイル(.SCX)が" + l2 + "と同じファイルです");
  if (mode == PairMode::Decrypt && samePlace(out, companion(in)))
    return fail(l3 + "が" + l2 + "のゼロバイト一覧ファイル(.SCX)と同じファイルです");
  // The list beside a ".SEC" output is written or removed with it.
  const bool listGoesWithOutput = mode == PairMode::Encrypt || (copyOrMove && isSec(out));
  if (listGoesWithOutput && isLink(companion(out)))
    return fail(l3 + "のゼロバイト一覧ファイル " + companion(out) +
                " がシンボリックリンクです。リンク先を変えないよう、処理を中止します");
  if (isLink(out)) {
    // Another user's link is refused before anything is asked.
    if (const std::string why = base::untrustedLinkReason(out); !why.empty())
      return fail(why + "。リンク先には書き込みません");
    r.outputExists = true;
    r.outputIsLink = true;
    r.linkTarget = writeTarget(out);
    r.overwriteQuestion =
        out + " はシンボリックリンクです。リンク先 " + r.linkTarget + " に書き込んでもいいですか？";
  } else if (fileExists(out)) {
    r.outputExists = true;
    r.overwriteQuestion = out + " はすでに存在します。上書きしてもいいですか？";
  }
  return r;
}

PairCheck checkPairInput(PairMode mode, std::string_view inView) {
  const PairCaptions c = pairCaptions(mode);
  const std::string in(inView), l2(c.label2);
  PairCheck r;
  if (in.empty())
    r.error = l2 + "ファイルを指定してください";
  else if (!fileExists(in))
    r.error = l2 + "ファイルが存在しません";
  else if (mode == PairMode::Decrypt && !isSec(in))
    r.error = l2 + "が暗号化ファイルではありません";
  else if (mode == PairMode::Encrypt && isSec(in))
    r.error = l2 + "が暗号化ファイルです";
  return r;
}

PairCheck checkPairOutput(PairMode mode, std::string_view outView) {
  const PairCaptions c = pairCaptions(mode);
  const std::string out(outView), l3(c.label3);
  PairCheck r;
  if (out.empty())
    r.error = l3 + "ファイルを指定してください";
  else if (mode == PairMode::Encrypt && !isSec(out))
    r.error = l3 + "が暗号化ファイルではありません";
  else if (mode == PairMode::Decrypt && isSec(out))
    r.error = l3 + "が暗号化ファイルです";
  else if (fileExists(out)) {
    r.outputExists = true;
    r.overwriteQuestion = out + " はすでに存在します。上書きしてもいいですか？";
  }
  return r;
}

}  // namespace rokuza::fileops
