#pragma once
// Type9 conversions: a file or a text encrypted under a key made from the
// password (core/secfile/keyed_stream.h), and back.  Zero bytes travel in
// the stream, so there is no ".SCX" list; there is no trailing record.  A
// failure of any kind leaves every file as it was: the output is renamed
// into place only after the last chunk was written (encryption) or its final
// tag was verified (decryption), and only while the input is unchanged.  An
// input asked to go is removed only while its name leads to the file read.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "core/base/error.h"
#include "core/base/translation.h"
#include "core/fileops/progress.h"
#include "core/passwords/guarded_secret.h"
#include "core/secfile/header.h"
#include "core/secfile/keyed_stream.h"

namespace rokuza::fileops {

// The key a new file is written under: a fresh salt and the key of the
// password under it.
struct KeyedWriteKey {
  secfile::KeyedSalt salt{};
  passwords::GuardedSecret key;
  // The limits the key was derived with, recorded in the file's front.
  unsigned long long opsLimit = secfile::kKeyedOpsLimit;
  std::size_t memLimit = secfile::kKeyedMemLimit;
};
// One Argon2id.  Throws UserError.
KeyedWriteKey makeKeyedWriteKey(const passwords::GuardedSecret& password);

// The keys to try on a file, given how its key is derived (its salt, and the
// limits of its key record or the first layout's): attempt 0, 1, ... until
// one passes the key check (or, in a file of the first layout, opens its
// first chunk); nullopt when none is left.  It may throw (a cancelled
// question) to stop the reading.
using KeyedUnlock =
    std::function<std::optional<passwords::GuardedSecret>(const secfile::KeyedKdf&, int attempt)>;

inline constexpr int kFormerPasswordTries = 3;
inline constexpr const char* kFormerPasswordQuestion = base::translatable(
    "このファイルは以前のパスワードで暗号化されています。そのパスワードを入力してください");
inline constexpr const char* kKeyedWrongPasswordMessage =
    base::translatable("パスワードが違うか、ファイルが壊れているため、復号できません");
inline constexpr const char* kKeyedTruncatedMessage =
    base::translatable("ファイルが不正です(データが途中で切れています)");
inline constexpr const char* kKeyedDamagedMessage =
    base::translatable("ファイルが不正です(データが壊れているか、書き換えられています)");
inline constexpr const char* kKeyedCancelledMessage = base::translatable("復号を中止しました");

// The usual keys: the program's current password first, then the answers to
// the question for the file's own password, at most kFormerPasswordTries.
// Pass it on as std::ref(unlock).
class PasswordUnlock {
 public:
  // attempt 1 to 3; nullopt when the user cancelled, which ends the reading
  // as Cancelled (Dismissed).
  using Ask = std::function<std::optional<passwords::GuardedSecret>(int attempt)>;
  // current may be null or empty (the password was wiped): the question comes first then.
  PasswordUnlock(const passwords::GuardedSecret* current, Ask ask);
  std::optional<passwords::GuardedSecret> operator()(const secfile::KeyedKdf& kdf, int attempt);
  // The password of the key handed out last: after a file opened, its own.
  const passwords::GuardedSecret& lastPassword() const { return last_; }
  // The file opened under an answer to the question, not the current password.
  bool lastWasAsked() const { return lastAsked_; }

 private:
  const passwords::GuardedSecret* current_;
  Ask ask_;
  int asked_ = 0;
  passwords::GuardedSecret last_;
  bool lastAsked_ = false;
};

struct KeyedEncryptOptions {
  // Source name, description, date (empty: today); the password field is
  // never recorded.
  secfile::HeaderFields header;
  bool keepInput = true;         // "directinfilechk"
  bool wipeDeletedInput = true;  // "completedelchk", for an input that goes
  ProgressFn progress;
  // Called when the output is complete, before any name changes; throwing
  // abandons the conversion with nothing changed.
  std::function<void()> beforeCommit;
};

struct KeyedEncryptResult {
  std::uint64_t inputBytes = 0;
  std::uint64_t outputBytes = 0;
  std::uint64_t chunks = 0;
  // Deletion of the input was asked for, but its name now leads to another
  // file: it was kept.
  bool inputReplaced = false;
};

// Writes type byte 9, the header segment and the body.  An old ".SCX" list
// beside the output (of the file replaced) is removed.  Throws UserError.
KeyedEncryptResult type9Encrypt(const std::string& input, const std::string& output,
                                const KeyedWriteKey& key, const KeyedEncryptOptions& options);

// The same from an open descriptor (standard input) read to its end; the
// input is never deleted.
KeyedEncryptResult type9EncryptStream(int inputFd, const std::string& inputLabel,
                                      const std::string& output, const KeyedWriteKey& key,
                                      const KeyedEncryptOptions& options);

struct KeyedDecryptOptions {
  bool startPassChecked = true;  // StartPassChecked of the program
  bool keepInput = true;
  bool wipeDeletedInput = true;
  ProgressFn progress;
  // As in KeyedEncryptOptions: called when the output is complete, before
  // its name changes; throwing abandons the conversion.
  std::function<void()> beforeCommit;
};

struct KeyedDecryptResult {
  secfile::HeaderFields header;
  std::uint64_t outputBytes = 0;
  std::uint64_t chunks = 0;
  int attempt = 0;             // the attempt whose key opened the file
  bool inputReplaced = false;  // as in KeyedEncryptResult
};

// Throws UserError: kKeyedWrongPasswordMessage when no key opens the file,
// kKeyedTruncatedMessage or kKeyedDamagedMessage for a changed file,
// Cancelled (Dismissed, kKeyedCancelledMessage) when the user cancels the
// question for the file's password, Cancelled (Stopped) from the progress.
KeyedDecryptResult type9Decrypt(const std::string& input, const std::string& output,
                                const KeyedUnlock& unlock, const KeyedDecryptOptions& options);

// The same into an open descriptor (standard output), with no file: each
// chunk is authenticated before it goes out, but a file cut after a whole
// chunk shows only at the end, once the rest has gone; the error then says
// so.  The input is never deleted.
KeyedDecryptResult type9DecryptToStream(const std::string& input, int outputFd,
                                        const std::string& outputLabel, const KeyedUnlock& unlock,
                                        const KeyedDecryptOptions& options);

// A whole Type9 file in memory (the editor's texts).  fields as for
// KeyedEncryptOptions::header; the date must be set.
std::string type9EncryptBytes(std::string_view plain, const secfile::HeaderFields& fields,
                              const KeyedWriteKey& key);

struct KeyedTextResult {
  std::string plain;
  secfile::HeaderFields header;
  int attempt = 0;
};
KeyedTextResult type9DecryptBytes(std::string_view file, const KeyedUnlock& unlock);

// The file's first byte is 9.  False for a file that cannot be read (the
// reader of its type reports that).
bool isKeyedFile(const std::string& path);

}  // namespace rokuza::fileops
