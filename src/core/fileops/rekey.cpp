/*
 * Re-encrypts a list of files in place, one after another. rekeyFiles adds up the sizes and hands
 * each path to a Batch, which skips it, fails it or re-encrypts it. For a re-encryption, a decoder
 * thread writes the plain content into a pipe that the encryptor on the calling thread reads, and
 * the decoder's outcome is checked before the commit. Skip, UserError and bad_alloc become that
 * file's result, so the batch goes on to the next one.
 */
#include "core/fileops/rekey.h"

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <exception>
#include <memory>
#include <thread>

#include "core/base/error.h"
#include "core/base/translation.h"
#include "core/fileops/direct_convert.h"
#include "core/fileops/file_list.h"
#include "core/fileops/posix_file.h"
#include "core/fileops/type9_convert.h"
#include "core/secfile/keyed_stream.h"
#include "core/secfile/title_read.h"
#include "core/text/filename.h"

namespace rokuza::fileops {

namespace {

using passwords::GuardedSecret;

// A file that is left as it is, for a reason that is not a failure.
struct Skip {
  std::string reason;
};

// The mask belongs to the calling thread alone. With the signal blocked, a write to a pipe without
// a reader fails with EPIPE and can be handled as an error.
void blockPipeSignal() {
  sigset_t s;
  sigemptyset(&s);
  sigaddset(&s, SIGPIPE);
  pthread_sigmask(SIG_BLOCK, &s, nullptr);
}

// One file's content decoded by `decode` (into a descriptor) on a thread of
// its own, straight into a new Type9 file under the same name.  The new
// file takes the name only after the decoding ended without fault.
void reencrypt(const std::string& path, const secfile::HeaderFields& header,
               const KeyedWriteKey& key, const std::function<void(int fd)>& decode,
               const std::function<bool(std::uint64_t)>& progress) {
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) throwIo(base::translate("パイプを作成できません"), errno);
  // Written by the decoder thread and read only after the join, so it needs no lock.
  std::exception_ptr decodeFailure;
  std::thread reader([&] {
    blockPipeSignal();  // a writer that gave up must not end the process
    try {
      decode(fds[1]);
    } catch (...) {
      // The write end is closed below after a failure too, so the encryptor sees an ordinary end
      // of input; only beforeCommit can tell that cut stream from a whole one.
      decodeFailure = std::current_exception();
    }
    ::close(fds[1]);
  });
  bool joined = false;
  // Reached from beforeCommit and again on both ways out of the function; the flag is needed
  // because a thread can be joined only once.
  auto join = [&] {
    if (joined) return;
    joined = true;
    reader.join();
  };
  KeyedEncryptOptions o;
  o.header = header;
  o.header.password.clear();  // Type9 records none: the key decides
  o.keepInput = true;
  // The total is dropped here: the callback made in Batch::run knows the batch's own.
  o.progress = [&](std::uint64_t done, std::uint64_t) { return progress(done); };
  o.beforeCommit = [&] {
    join();
    if (decodeFailure) std::rethrow_exception(decodeFailure);
  };
  try {
    type9EncryptStream(fds[0], path, path, key, o);
  } catch (...) {
    ::close(fds[0]);
    // The read end has to be closed before this join. A decoder blocked on a full pipe then gets a
    // write error and can end; with the pipe still open both threads would wait forever.
    join();
    throw;
  }
  ::close(fds[0]);
  join();
}

// Carries what later files reuse: the write key, the former password and the stop flag. run()
// returns normally only for a re-encrypted file; every other ending is an exception.
class Batch {
 public:
  explicit Batch(const RekeyOptions& o) : o_(o) {}

  void run(const std::string& path, std::uint64_t before, std::uint64_t total) {
    auto progress = [&](std::uint64_t done) {
      if (o_.progress && !o_.progress(before + done, total)) {
        // The stop comes back up as a UserError, like a real failure; this flag is how rekeyFiles
        // tells the two apart.
        stopped_ = true;
        return false;
      }
      return true;
    };
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0)
      throwIo(base::formatText(base::translate("ファイル %1 は開けません"), {path}), errno);
    if (!S_ISREG(st.st_mode))
      throw UserError(
          base::formatText(base::translate("ファイル %1 は通常のファイルではありません"), {path}));
    if (!text::extensionIsExact(path, text::kSecExt))
      throw Skip{base::translate(kRekeyNotSecMessage)};
    if (isKeyedFile(path)) {
      rekeyKeyed(path, progress);
      return;
    }
    const secfile::HeaderReadResult head = secfile::SecTitleReadFile(path, *o_.list);
    switch (head.status) {
      // A missing header does not end the run: decoding goes on, and the new file gets the fields
      // as the header reader returned them.
      case secfile::HeaderStatus::NoHeader:
      case secfile::HeaderStatus::Ok:
        break;
      case secfile::HeaderStatus::UnknownPassword:
        throw Skip{base::translate(kRekeyMismatchMessage)};
      case secfile::HeaderStatus::Damaged:
      case secfile::HeaderStatus::BadType:
        throw UserError(head.message);
    }
    DecryptOptions d;
    d.list = o_.list;
    d.keepInput = true;
    reencrypt(
        path, head.fields, writeKey(), [&](int fd) { directDecryptToStream(path, fd, path, d); },
        progress);
  }

  bool stopped() const { return stopped_; }

 private:
  // Made on first use, so a batch in which every file is skipped never makes a key.
  const KeyedWriteKey& writeKey() {
    // One key for the batch: each file still gets a stream of its own.
    if (!key_) key_ = std::make_unique<KeyedWriteKey>(makeKeyedWriteKey(*o_.password));
    return *key_;
  }

  // Whether the current password opens the file: its first chunk decides,
  // so the first bytes suffice (a file cut there reads as cut, not as
  // another password's).
  bool opensWithCurrent(const std::string& path) {
    InputFile in(path);
    std::string head(
        1 + secfile::kTitleWindow + secfile::kKeyedBodyPrefixBytes + secfile::kKeyedFrameBytes,
        '\0');
    head.resize(in.read(head.data(), head.size()));
    try {
      type9DecryptBytes(
          head, [&](const secfile::KeyedKdf& kdf, int attempt) -> std::optional<GuardedSecret> {
            // Only one password is tried; a second attempt gets nullopt instead of the same key
            // again.
            if (attempt > 0) return std::nullopt;
            return secfile::deriveKeyedKey(*o_.password, kdf);
          });
    } catch (const UserError& e) {
      const std::string_view m = e.what();
      // The messages this file's own decryption threw.
      if (m == base::translate(kKeyedWrongPasswordMessage)) return false;
      if (m == base::translate(secfile::kTitleDamagedMessage)) throw;
    }
    // Also reached after other UserErrors: only the start of the file was given, so a complaint
    // about the cut does not count against the password.
    return true;
  }

  void rekeyKeyed(const std::string& path, const std::function<bool(std::uint64_t)>& progress) {
    // The current password is tried first, so the user is not asked for a former one on account of
    // files that are already up to date.
    if (opensWithCurrent(path)) throw Skip{base::translate(kRekeyAlreadyMessage)};
    if (!formerAsked_) {
      // Set before the call, so a question that was declined, or that threw, is not put again for
      // the next file.
      formerAsked_ = true;
      if (o_.askFormerPassword) former_ = o_.askFormerPassword();
    }
    if (!former_ || former_->empty()) throw Skip{base::translate(kRekeyNoFormerMessage)};
    KeyedDecryptOptions d;
    d.keepInput = true;
    // Changed on the decoder thread, but looked at only after reencrypt() has joined it.
    bool opened = true;
    auto decode = [&](int fd) {
      try {
        type9DecryptToStream(
            path, fd, path,
            [&](const secfile::KeyedKdf& kdf, int attempt) -> std::optional<GuardedSecret> {
              if (attempt > 0) return std::nullopt;
              return secfile::deriveKeyedKey(*former_, kdf);
            },
            d);
      } catch (const UserError& e) {
        if (std::string_view(e.what()) == base::translate(kKeyedWrongPasswordMessage))
          opened = false;
        throw;
      }
    };
    // The header of the new file is the old one's, read before the body.
    const secfile::HeaderReadResult head = secfile::SecTitleReadFile(path, *o_.list);
    // Stricter than run() is for the other types: here a missing header fails the file as well.
    if (head.status != secfile::HeaderStatus::Ok) throw UserError(head.message);
    try {
      reencrypt(path, head.fields, writeKey(), decode, progress);
    } catch (const UserError&) {
      // The general wrong-password text is replaced by one that names the former password. Other
      // errors, a Cancelled among them, pass on with their type unchanged.
      if (!opened) throw UserError(base::translate(kRekeyFormerWrongMessage));
      throw;
    }
  }

  const RekeyOptions& o_;
  std::unique_ptr<KeyedWriteKey> key_;
  std::optional<GuardedSecret> former_;
  // An empty former_ alone could not tell a question not yet asked from one that was declined.
  bool formerAsked_ = false;
  bool stopped_ = false;
};

}  // namespace

std::vector<std::string> rekeyTargets(const std::vector<std::string>& operands) {
  std::vector<std::string> out;
  for (const std::string& p : operands) {
    struct stat st {};
    if (::stat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
      std::vector<std::string> found;
      findMatchingFiles(p, "*.SEC", true, found);
      for (std::string& f : found)
        if (!f.empty() && f.back() != '/' && text::extensionIsExact(f, text::kSecExt))
          out.push_back(std::move(f));
    } else {
      // Kept even when stat failed or the extension is wrong, so the path shows up in the summary
      // with a reason instead of vanishing.
      out.push_back(p);
    }
  }
  return out;
}

RekeySummary rekeyFiles(const std::vector<std::string>& paths, const RekeyOptions& options) {
  if (!options.list || !options.password || options.password->empty())
    throw UserError(base::translate("パスワードが確認されていません"));
  std::vector<std::uint64_t> sizes;
  std::uint64_t total = 0;
  for (const std::string& p : paths) {
    struct stat st {};
    // A path that cannot be examined counts as 0 bytes here; Batch::run meets the problem again
    // and reports it.
    sizes.push_back(::stat(p.c_str(), &st) == 0 && S_ISREG(st.st_mode)
                        ? static_cast<std::uint64_t>(st.st_size)
                        : 0);
    total += sizes.back();
  }
  RekeySummary s;
  Batch batch(options);
  std::uint64_t before = 0;
  for (std::size_t i = 0; i < paths.size(); ++i) {
    RekeyFileResult r;
    r.path = paths[i];
    // After a stop inside a file, the remaining files land here without the callback being asked
    // again, and each is still listed as skipped.
    if (batch.stopped() || (options.progress && !options.progress(before, total))) {
      s.cancelled = true;
      r.outcome = RekeyOutcome::Skipped;
      r.reason = base::translate(kRekeyCancelledMessage);
    } else {
      try {
        batch.run(paths[i], before, total);
        r.outcome = RekeyOutcome::Done;
      } catch (const Skip& k) {
        r.outcome = RekeyOutcome::Skipped;
        r.reason = k.reason;
      } catch (const UserError& e) {
        if (batch.stopped()) {
          s.cancelled = true;
          r.outcome = RekeyOutcome::Skipped;
          r.reason = base::translate(kRekeyCancelledMessage);
        } else {
          r.outcome = RekeyOutcome::Failed;
          r.reason = e.what();
        }
      } catch (const std::bad_alloc&) {
        r.outcome = RekeyOutcome::Failed;
        r.reason = ioReason(ENOMEM);
      }
    }
    // Added for skipped and failed files too, so progress keeps step with the total: sizes 100, 0
    // and 50 give 100, 100 and 150.
    before += sizes[i];
    switch (r.outcome) {
      case RekeyOutcome::Done:
        ++s.done;
        break;
      case RekeyOutcome::Skipped:
        ++s.skipped;
        break;
      case RekeyOutcome::Failed:
        ++s.failed;
        break;
    }
    s.files.push_back(std::move(r));
  }
  // The answer is ignored because nothing is left to stop. A cancelled batch does not report
  // itself as complete.
  if (options.progress && !s.cancelled) options.progress(total, total);
  return s;
}

}  // namespace rokuza::fileops
