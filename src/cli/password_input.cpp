/*
 * Takes the password options out of a command's arguments and then supplies passwords one at a
 * time, from the terminal or from a descriptor. The raw line is UTF-8; next() converts it to
 * CP932, applies the password rules and returns the bytes, or wipes them and throws. The start-up
 * check builds on this: load the store, ask once, compare, then save an upgraded entry. While a
 * question is open, file-level variables carry the terminal's settings to the signal handler.
 */
#include "cli/password_input.h"

#include <fcntl.h>
#include <sodium.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <iostream>

#include "cli/cli.h"
#include "cli/progress_line.h"
#include "core/base/error.h"
#include "core/base/io_reason.h"
#include "core/base/translation.h"
#include "core/passwords/password_texts.h"
#include "core/passwords/verifier.h"
#include "core/text/cp932.h"

namespace rokuza::cli {

namespace {

// Zeroed before clear(), which only resets the length and would leave the characters in the
// buffer.
void wipe(std::string& s) {
  if (!s.empty()) sodium_memzero(s.data(), s.size());
  s.clear();
}

int parseFd(const std::string& v) {
  // Digits only, so "-1" and " 3" are refused; at most nine of them, so the largest value,
  // 999999999, still fits an int and stoi cannot throw.
  if (v.empty() || v.size() > 9 || v.find_first_not_of("0123456789") != std::string::npos)
    throw UsageError{base::translate("--password-fd には数値を指定してください: ") + v};
  return std::stoi(v);
}

// Reads one line byte by byte, so nothing after it is taken from the
// descriptor.  False at end of input before any byte.
bool readLine(int fd, std::string& line) {
  line.clear();
  bool any = false;
  char c;
  while (true) {
    ssize_t n = ::read(fd, &c, 1);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0)
      throw UserError(base::translate("パスワードを読み込めません (") + base::ioReason(errno) +
                      ")");
    // A last line without a newline still counts: "abc" then end of input returns true with "abc",
    // and the next call returns false.
    if (n == 0) break;
    any = true;
    if (c == '\n') break;
    line += c;
  }
  // A line ending in CR LF gives the same password as one ending in LF.
  if (!line.empty() && line.back() == '\r') line.pop_back();
  sodium_memzero(&c, 1);
  return any;
}

// The terminal's settings while echo is off, for the signal handler.
int gTtyFd = -1;
termios gSavedTty;

// The handlers in place before the question, given back after it (the
// program's own may remove temporary outputs).
void (*gPrevInt)(int) = SIG_DFL;
void (*gPrevTerm)(int) = SIG_DFL;
void (*gPrevHup)(int) = SIG_DFL;

extern "C" void restoreTtyAndDie(int sig) {
  // The terminal comes first, since the raised signal may end the process and would leave the
  // shell without echo.
  if (gTtyFd >= 0) tcsetattr(gTtyFd, TCSAFLUSH, &gSavedTty);
  void (*prev)(int) = sig == SIGINT ? gPrevInt : sig == SIGTERM ? gPrevTerm : gPrevHup;
  // Hands the signal on to the handler it displaced; main's removes pending outputs and then dies
  // of the signal.
  std::signal(sig, prev == SIG_IGN || prev == SIG_ERR ? SIG_DFL : prev);
  std::raise(sig);
}

}  // namespace

PasswordOptions takePasswordOptions(std::vector<std::string>& args) {
  PasswordOptions o;
  std::vector<std::string> rest;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    std::string value;
    bool isFile = a == "--password-file" || a.starts_with("--password-file=");
    bool isFd = a == "--password-fd" || a.starts_with("--password-fd=");
    if (!isFile && !isFd) {
      rest.push_back(a);
      continue;
    }
    std::string name = isFile ? "--password-file" : "--password-fd";
    // Longer than the bare name means the "=" form: "--password-fd=3" has 15 characters against
    // 13, and the value starts at index 14.
    if (a.size() > name.size()) {
      value = a.substr(name.size() + 1);
    } else {
      if (i + 1 >= args.size())
        throw UsageError{base::formatText(base::translate("%1 に値がありません"), {name})};
      value = args[++i];
    }
    // Also refuses the same option given twice, not only the two together.
    if ((isFile && o.file) || (isFd && o.fd) || (isFile && o.fd) || (isFd && o.file))
      throw UsageError{
          base::translate("--password-file と --password-fd はどちらか一つだけ指定してください")};
    if (isFile) {
      if (value.empty())
        throw UsageError{base::translate("--password-file にファイル名を指定してください")};
      o.file = value;
    } else {
      o.fd = parseFd(value);
    }
  }
  // Replaced only once everything parsed; after a UsageError the caller's arguments are unchanged.
  args = std::move(rest);
  return o;
}

struct PasswordInput::Impl {
  enum class Mode { Terminal, Fd } mode = Mode::Terminal;
  int fd = -1;
  // Set only for a password file opened here; a descriptor given by number stays open for whoever
  // passed it.
  bool ownFd = false;

  ~Impl() {
    if (ownFd && fd >= 0) ::close(fd);
  }

  // Opens /dev/tty, so the question works with standard input and output redirected. An empty line
  // is asked again.
  std::string readTerminal(const std::string& prompt) {
    int tty = ::open("/dev/tty", O_RDWR | O_CLOEXEC);
    if (tty < 0)
      throw UserError(
          base::translate("端末からパスワードを入力できません。--password-file か --password-fd "
                          "を指定してください"));
    termios old{};
    bool haveTty = tcgetattr(tty, &old) == 0;
    std::string line;
    try {
      while (true) {
        endProgressLine();
        std::string p = prompt + " ";
        (void)!::write(tty, p.data(), p.size());
        if (haveTty) {
          termios quiet = old;
          quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
          // The Enter key still shows as a line break although the typed characters do not.
          quiet.c_lflag |= ECHONL;
          // Settings, descriptor and handlers are in place before echo goes off, so a signal at
          // any point after that can restore it.
          gSavedTty = old;
          gTtyFd = tty;
          gPrevInt = std::signal(SIGINT, restoreTtyAndDie);
          gPrevTerm = std::signal(SIGTERM, restoreTtyAndDie);
          gPrevHup = std::signal(SIGHUP, restoreTtyAndDie);
          tcsetattr(tty, TCSAFLUSH, &quiet);
        }
        bool got = readLine(tty, line);
        if (haveTty) {
          tcsetattr(tty, TCSAFLUSH, &old);
          gTtyFd = -1;
          std::signal(SIGINT, gPrevInt);
          std::signal(SIGTERM, gPrevTerm);
          std::signal(SIGHUP, gPrevHup);
        }
        if (!got) throw UserError(base::translate("パスワードの入力が中止されました"));
        if (!line.empty()) break;
        // As the password dialog does: say so and ask again.
        std::string m = std::string(base::translate(passwords::kEmptyPasswordMessage)) + "\n";
        (void)!::write(tty, m.data(), m.size());
      }
    } catch (...) {
      if (haveTty) tcsetattr(tty, TCSAFLUSH, &old);
      gTtyFd = -1;
      ::close(tty);
      // A failed read may leave the first part of a password here.
      wipe(line);
      throw;
    }
    ::close(tty);
    return line;
  }

  // The descriptor stays open between calls, so each call takes the following line. An empty line
  // is an error, as nobody is there to be asked again.
  std::string readScripted() {
    std::string line;
    if (!readLine(fd, line))
      throw UserError(base::translate("パスワードの入力が足りません(入力の終わりに達しました)"));
    if (line.empty()) throw UserError(base::translate(passwords::kEmptyPasswordMessage));
    return line;
  }
};

PasswordInput::PasswordInput(const PasswordOptions& options) : impl_(std::make_unique<Impl>()) {
  if (options.file) {
    int fd = ::open(options.file->c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
      throw UserError(base::translate("パスワードファイルを開けません: ") + *options.file + " (" +
                      base::ioReason(errno) + ")");
    impl_->mode = Impl::Mode::Fd;
    impl_->fd = fd;
    impl_->ownFd = true;
  } else if (options.fd) {
    // Finds an unopened descriptor at construction, before any password is wanted.
    if (::fcntl(*options.fd, F_GETFD) < 0)
      throw UserError(base::formatText(base::translate("--password-fd %1 は開かれていません"),
                                       {std::to_string(*options.fd)}));
    impl_->mode = Impl::Mode::Fd;
    impl_->fd = *options.fd;
  }
}

PasswordInput::~PasswordInput() = default;

std::string PasswordInput::next(const std::string& prompt) {
  std::string utf8 =
      impl_->mode == Impl::Mode::Terminal ? impl_->readTerminal(prompt) : impl_->readScripted();
  text::ConvertResult cp = text::utf8ToCp932(utf8);
  wipe(utf8);
  if (!cp.ok) {
    wipe(cp.bytes);
    throw UserError(base::translate("パスワードに使えない文字が含まれています"));
  }
  // The rules see the CP932 bytes, not the UTF-8 that was typed.
  if (std::string msg = passwords::passwordRuleMessage(cp.bytes); !msg.empty()) {
    wipe(cp.bytes);
    throw UserError(msg);
  }
  // A member is not moved implicitly; a plain return would copy the password.
  return std::move(cp.bytes);
}

// A damaged store prints its own message and then the general one; any status but Loaded returns
// false.
bool loadStoreForCheck(passwords::PasswordState& state) {
  passwords::StoreLoadResult r = state.load();
  if (r.status == passwords::StoreStatus::Damaged) printError(r.message);
  if (r.status != passwords::StoreStatus::Loaded) {
    printError(base::translate(kNoPasswordMessage));
    return false;
  }
  return true;
}

void finishStartupCheck(passwords::PasswordState& state, bool matched) {
  if (!matched)
    throw UserError(base::translate(passwords::texts::kMismatch), ErrorKind::WrongPassword);
  // A current entry of the first form was upgraded: the store says so now.
  if (!state.pending.empty()) state.saveIfDirty();
}

// False means the store did not load, already reported; a wrong password leaves as a UserError of
// kind WrongPassword instead.
bool cliStartupCheck(PasswordInput& input, passwords::PasswordState& state) {
  if (!loadStoreForCheck(state)) return false;
  std::string typed = input.next(base::translate(passwords::texts::kAskPassword));
  bool ok = state.acceptCurrentPassword(typed);
  // Wiped before the result is judged, because a mismatch throws.
  wipe(typed);
  finishStartupCheck(state, ok);
  return true;
}

}  // namespace rokuza::cli
