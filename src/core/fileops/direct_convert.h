#pragma once
// Direct conversion: a whole file of any size and content into an encrypted
// file and back, in pieces.  The caller has run checkFilePair() and asked its
// questions; these functions write the output beside its target and rename
// it into place only when it is complete and on the disk, so a failure
// leaves every file as it was.
#include <cstdint>
#include <functional>
#include <string>

#include "core/base/translation.h"
#include "core/fileops/progress.h"
#include "core/passwords/password_list.h"
#include "core/secfile/header.h"

namespace rokuza::fileops {

struct EncryptOptions {
  int type = 0;  // 1 to 8
  // password (a verifier when "passoutchk" is on, else empty), source name,
  // description: CP932.  An empty date means today.
  secfile::HeaderFields header;
  bool keepInput = true;         // "directinfilechk"
  bool wipeDeletedInput = true;  // "completedelchk", for an input that goes
  unsigned threads = 0;          // 0: a count that suits the type
  // The integrity record that ends the content, announced in the header.
  // Off only to make files as earlier versions wrote them.
  bool integrityRecord = true;
  ProgressFn progress;
  // Called when the output is complete, before any name changes; throwing
  // abandons the conversion with nothing changed (a check that runs
  // meanwhile, for instance).
  std::function<void()> beforeCommit;
};

struct EncryptResult {
  std::uint64_t inputBytes = 0;
  std::uint64_t outputBytes = 0;
  std::uint64_t pieces = 0;
  std::uint64_t zeroBytes = 0;  // listed in the ".SCX" file beside the output
  // Deletion of the input was asked for, but its name now leads to another
  // file or to a changed one: it was kept.
  bool inputReplaced = false;
};

// Writes the type byte, the header segment and the encodings of consecutive
// 3500-byte pieces of the input followed by its integrity record, each zero
// byte turned into 0x01 and listed in the output's ".SCX" file (an old list
// there is replaced or removed).  Every piece is decoded back and compared
// before anything is written.  The input must stay the same file, of the
// same size and time, to the end.  Throws UserError; nothing is changed then.
EncryptResult directEncrypt(const std::string& input, const std::string& output,
                            const EncryptOptions& options);

// The same from an open descriptor (standard input) of unknown size, read to
// its end; inputLabel names it in messages.  The header's source name is
// the caller's, as for a file.  Nothing is deleted afterwards.
EncryptResult directEncryptStream(int inputFd, const std::string& inputLabel,
                                  const std::string& output, const EncryptOptions& options);

struct DecryptOptions {
  const passwords::PasswordList* list = nullptr;  // required
  bool startPassChecked = true;                   // StartPassChecked of the program
  bool keepInput = true;
  bool wipeDeletedInput = true;
  unsigned threads = 0;
  ProgressFn progress;
  // As in EncryptOptions: called when the output is complete, before its
  // name changes; throwing abandons the conversion.
  std::function<void()> beforeCommit;
};

struct DecryptResult {
  secfile::HeaderFields header;
  bool hadHeader = false;
  std::uint64_t outputBytes = 0;
  std::uint64_t pieces = 0;
  std::uint64_t zeroBytes = 0;    // restored from the input's ".SCX" file
  bool recordCut = false;         // a trailing password record was removed
  bool integrityChecked = false;  // the content matched its integrity record
  bool inputReplaced = false;     // as in EncryptResult
  // The ".SCO" list left by an interrupted encryption was used for a file
  // without record, which cannot confirm it: its path, to be named to the
  // user (asideListUsedNotice in pair_commit.h).
  std::string unverifiedAsideList;
};

// Decodes the body piece by piece, puts back the zero bytes listed beside the
// input and checks the content against its integrity record when the header
// announces one; in a file without a header segment only, checks and
// removes a trailing password record.  Throws UserError; nothing is changed
// then.
DecryptResult directDecrypt(const std::string& input, const std::string& output,
                            const DecryptOptions& options);

// The same into an open descriptor (standard output), with no file of its
// own: zero bytes are put back as the content streams out.  The header's
// password is checked before anything is written, and so is a trailing
// password record (by a first pass that writes nothing).  The integrity
// record is judged only at the end: the content has gone out by then, so
// a failure there throws after the fact and the caller must say so.  The
// input is never deleted.
DecryptResult directDecryptToStream(const std::string& input, int outputFd,
                                    const std::string& outputLabel, const DecryptOptions& options);

// After the message of a failure found once content had gone to a stream;
// %1 names the stream.
inline constexpr const char* kStreamedOutputUnsound =
    base::translatable("%1に書き出した内容は不完全か、正しくありません");

inline constexpr const char* kPasswordMismatchMessage =
    base::translatable("パスワードが一致しません。");
inline constexpr const char* kTailRefusedMessage =
    base::translatable("パスワードが異なるため、解凍を中止します");
inline constexpr const char* kDamagedBodyMessage = base::translatable("ファイルが不正です(データ)");
inline constexpr const char* kEncodingProofFailedMessage = base::translatable(
    "暗号化したデータを元に戻して確かめたところ、元のデータと一致しませんでした。"
    "暗号化を中止します(出力は作成されていません)");

}  // namespace rokuza::fileops
