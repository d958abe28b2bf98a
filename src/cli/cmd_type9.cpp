#include "cli/cmd_type9.h"

#include <sodium.h>
#include <unistd.h>

#include <future>
#include <iostream>

#include "cli/cli.h"
#include "cli/progress_line.h"
#include "cli/std_streams.h"
#include "cli/terminal_text.h"
#include "core/base/error.h"
#include "core/base/translation.h"
#include "core/cipher/cipher.h"
#include "core/fileops/type9_convert.h"
#include "core/passwords/guarded_secret.h"
#include "core/passwords/password_state.h"
#include "core/passwords/password_strength.h"
#include "core/passwords/password_texts.h"
#include "core/settings/settings.h"

namespace rokuza::cli {

namespace {

using passwords::GuardedSecret;

// Thrown from inside a conversion when the start-up check, run beside the
// first key derivation, failed; its message is already printed.
struct StartupMismatch {};

// The start-up check as cliStartupCheck runs it, keeping the typed password
// for the key: the store is read, one password asked, and its comparison
// with the current entry runs while the caller derives the key.
class KeyedSession {
 public:
  explicit KeyedSession(const PasswordOptions& popts) : input_(popts) {}

  bool start() {
    if (!loadStoreForCheck(state_)) return false;
    std::string typed = input_.next(base::translate(passwords::texts::kAskPassword));
    password_.assign(typed);
    sodium_memzero(typed.data(), typed.size());
    matches_ = std::async(std::launch::async, [this] {
      return password_.read([&](std::string_view pw) { return state_.acceptCurrentPassword(pw); });
    });
    return true;
  }
  // Waits for the comparison; prints the refusal and throws StartupMismatch.
  void requireMatch() {
    if (checked_) return;
    checked_ = true;
    if (!matches_.get()) {
      printError(base::translate(passwords::texts::kMismatch));
      throw StartupMismatch{};
    }
    // A store of the first form, upgraded by the check, is written now.
    if (!state_.pending.empty()) state_.saveIfDirty();
  }
  ~KeyedSession() {
    if (matches_.valid()) matches_.wait();
  }

  const GuardedSecret& password() const { return password_; }
  PasswordInput& input() { return input_; }
  const passwords::PasswordState& state() const { return state_; }

 private:
  PasswordInput input_;
  passwords::PasswordState state_;
  GuardedSecret password_;
  std::future<bool> matches_;
  bool checked_ = false;
};

bool keepInput(const ArgList& a, const settings::Settings& s) {
  exclusive(a, "--keep-input", "--delete-input");
  if (a.has("--keep-input")) return true;
  if (a.has("--delete-input")) return false;
  return s.directinfilechk;
}

}  // namespace

void printInputKept(const std::string& in) {
  printError(base::formatText(
      base::translate("%1 は変換中に置き換えられたか変更されたため、削除しませんでした"), {in}));
}

std::string typeCaption(int type) {
  if (type == cipher::kKeyedType) return base::translate("Type9 (パスワード鍵)");
  return cipher::typeName(type);
}

int encryptType9(const ArgList& a, const PasswordOptions& popts, const std::string& in,
                 const std::string& out, const std::string& sourceName,
                 const std::string& description) {
  KeyedSession session(popts);
  if (!session.start()) return kFailed;
  const settings::Settings s = settings::loadSettings();
  fileops::KeyedEncryptOptions o;
  o.header.sourceName = sourceName;
  o.header.description = description;
  const bool fromStdin = in == kStdStream;
  o.keepInput = fromStdin || keepInput(a, s);
  o.wipeDeletedInput = s.completedelchk;
  ProgressLine line(base::translate("暗号化中"));
  o.progress = line.callback();
  try {
    const fileops::KeyedWriteKey key = fileops::makeKeyedWriteKey(session.password());
    session.requireMatch();
    if (passwords::passwordStrength(session.password()) == passwords::Strength::Weak)
      printError(base::translate(passwords::kWeakKeyNotice));
    const fileops::KeyedEncryptResult r =
        fromStdin
            ? fileops::type9EncryptStream(STDIN_FILENO, base::translate(kStdinLabel), out, key, o)
            : fileops::type9Encrypt(in, out, key, o);
    line.end();
    std::cout << escapedText(out) << ": " << typeCaption(cipher::kKeyedType) << ", "
              << base::formatText(base::translate("%1 バイト → %2 バイト"),
                                  {std::to_string(r.inputBytes), std::to_string(r.outputBytes)})
              << "\n";
    if (r.inputReplaced) printInputKept(in);
  } catch (const StartupMismatch&) {
    return exitStatusOf(ErrorKind::WrongPassword);
  }
  return kOk;
}

int decryptType9(const ArgList& a, const PasswordOptions& popts, const std::string& in,
                 const std::string& out) {
  KeyedSession session(popts);
  if (!session.start()) return kFailed;
  const settings::Settings s = settings::loadSettings();
  fileops::KeyedDecryptOptions o;
  o.startPassChecked = session.state().StartPassChecked;
  const bool toStdout = out == kStdStream;
  o.keepInput = toStdout || keepInput(a, s);
  o.wipeDeletedInput = s.completedelchk;
  ProgressLine line(base::translate("解凍中"));
  // Into a pipe the terminal belongs to the reader (a pager): no progress line.
  if (!toStdout) o.progress = line.callback();
  // A file written under an earlier password: its own is asked, next line of
  // the password file or on the terminal.
  auto ask = [&](int attempt) -> std::optional<GuardedSecret> {
    std::string prompt = base::translate(fileops::kFormerPasswordQuestion);
    if (attempt > 1)
      prompt = base::formatText(base::translate("%1。%2"),
                                {base::translate(passwords::texts::kMismatch), prompt});
    std::string typed;
    try {
      typed = session.input().next(prompt);
    } catch (const UserError& e) {
      printError(e.what());
      throw UserError(base::translate(fileops::kKeyedWrongPasswordMessage));
    }
    GuardedSecret pw(typed);
    sodium_memzero(typed.data(), typed.size());
    return pw;
  };
  fileops::PasswordUnlock keys(&session.password(), ask);
  auto unlock = [&](const secfile::KeyedKdf& kdf, int attempt) {
    std::optional<GuardedSecret> key = keys(kdf, attempt);
    session.requireMatch();  // no question before the program password passed
    return key;
  };
  try {
    if (toStdout) {
      std::cout.flush();
      fileops::type9DecryptToStream(in, STDOUT_FILENO, base::translate(kStdoutLabel), unlock, o);
      return kOk;  // standard output holds the content and nothing else
    }
    const fileops::KeyedDecryptResult r = fileops::type9Decrypt(in, out, unlock, o);
    line.end();
    std::cout << escapedText(out) << ": "
              << base::formatText(base::translate("%1 バイト"), {std::to_string(r.outputBytes)});
    if (keys.lastWasAsked())
      std::cout << base::translate(" (以前のパスワードで暗号化されたファイル)");
    std::cout << "\n";
    if (r.inputReplaced) printInputKept(in);
  } catch (const StartupMismatch&) {
    return exitStatusOf(ErrorKind::WrongPassword);
  }
  return kOk;
}

}  // namespace rokuza::cli
