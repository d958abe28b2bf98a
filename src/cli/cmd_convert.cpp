// rokuza-cli encrypt | decrypt: direct conversion with the file-pair checks
// of the desktop program and its start-up password check.
#include <sodium.h>
#include <unistd.h>

#include <charconv>
#include <chrono>
#include <functional>
#include <future>
#include <iostream>

#include "cli/cli.h"
#include "cli/cli_args.h"
#include "cli/cmd_type9.h"
#include "cli/password_input.h"
#include "cli/progress_line.h"
#include "cli/std_streams.h"
#include "cli/terminal_text.h"
#include "cli/usage_text.h"
#include "core/base/error.h"
#include "core/base/translation.h"
#include "core/cipher/cipher.h"
#include "core/fileops/direct_convert.h"
#include "core/fileops/pair_checks.h"
#include "core/fileops/pair_commit.h"
#include "core/fileops/type9_convert.h"
#include "core/passwords/pass_store.h"
#include "core/passwords/password_state.h"
#include "core/passwords/password_texts.h"
#include "core/passwords/verifier.h"
#include "core/settings/settings.h"
#include "core/text/cp932.h"

namespace rokuza::cli {

namespace {

int parseNumber(const std::string& s, int lo, int hi, const std::string& what) {
  int v = 0;
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (ec != std::errc() || p != s.data() + s.size() || v < lo || v > hi)
    throw UsageError{base::formatText(base::translate("%1 は %2 から %3 の数で指定してください: "),
                                      {what, std::to_string(lo), std::to_string(hi)}) +
                     s};
  return v;
}

// The dialog's checks; an existing output only with --force (the question),
// else a failure of its own kind.
bool pairAccepted(fileops::PairMode mode, const std::string& in, const std::string& out,
                  bool force) {
  fileops::PairCheck c = fileops::checkFilePair(mode, in, out);
  if (!c.ok()) {
    printError(c.error);
    return false;
  }
  if (c.outputExists && !force) {
    throw UserError(outputExistsMessage(out, c.outputIsLink, c.linkTarget),
                    ErrorKind::OutputExists);
  }
  return true;
}

// The checks of the named side when the other is a stream.
bool streamPairAccepted(fileops::PairMode mode, const std::string& in, const std::string& out,
                        bool force) {
  const bool inStream = in == kStdStream;
  fileops::PairCheck c =
      inStream ? fileops::checkPairOutput(mode, out) : fileops::checkPairInput(mode, in);
  if (!c.ok()) {
    printError(c.error);
    return false;
  }
  if (c.outputExists && !force)
    throw UserError(outputExistsMessage(out, false, {}), ErrorKind::OutputExists);
  return true;
}

void refuseWithStream(const ArgList& a, const PasswordOptions& p, bool stdinUsed) {
  if (a.has("--delete-input"))
    throw UsageError{
        base::translate("\"-\" (標準入力・標準出力) を使うときは --delete-input は指定できません")};
  if (stdinUsed && p.fd && *p.fd == 0)
    throw UsageError{
        base::translate("標準入力を変換元にするときは --password-fd 0 は使えません。別の番号か "
                        "--password-file を指定してください")};
}

bool keepInput(const ArgList& a, const settings::Settings& s) {
  exclusive(a, "--keep-input", "--delete-input");
  if (a.has("--keep-input")) return true;
  if (a.has("--delete-input")) return false;
  return s.directinfilechk;
}

std::string toCp932OrFail(const std::string& utf8, const std::string& what) {
  auto b = text::toCp932(utf8);
  if (!b)
    throw UserError(
        base::formatText(base::translate("%1に Shift-JIS (CP932) で表せない文字があります: "),
                         {what}) +
        utf8);
  return *b;
}

// The source name is only a label of the header: a character CP932 cannot
// hold (or a byte that is not UTF-8) becomes "?" rather than stop the work.
std::string sourceLabel(const std::string& name) {
  if (auto whole = text::toCp932(name)) return *whole;
  std::string label;
  for (std::size_t i = 0; i < name.size();) {
    const unsigned char lead = static_cast<unsigned char>(name[i]);
    std::size_t len = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    std::string_view ch = std::string_view(name).substr(i, len);
    std::optional<std::string> c;
    if (ch.size() == len && text::isValidUtf8(ch)) c = text::toCp932(ch);
    if (!c) len = lead < 0x80 || !text::isValidUtf8(ch) ? 1 : len;
    label += c ? *c : "?";
    i += len;
  }
  return label;
}

// A password given by file or descriptor is checked while the file is
// converted: the store is read here, on this thread (its decoding shares the
// program-wide engine with the header), and only the slow hash runs beside
// the conversion, whose output is named only after the check has passed.  A
// typed password is asked first, before any work.
class StartupCheck {
 public:
  StartupCheck(PasswordInput& input, passwords::PasswordState& state, bool overlap)
      : input_(input), state_(state), overlap_(overlap) {}
  // False when the check failed at once (its message is printed).
  bool begin() {
    if (!overlap_) return cliStartupCheck(input_, state_);
    passwords::StoreLoadResult r = state_.load();
    if (r.status == passwords::StoreStatus::Damaged) printError(r.message);
    if (r.status != passwords::StoreStatus::Loaded) {
      printError(base::translate(kNoPasswordMessage));
      return false;
    }
    // A store of the first form is upgraded before any header is written,
    // so that no new file records the first form.
    if (passwords::isFirstFormVerifier(state_.list.current())) {
      state_ = passwords::PasswordState();
      return cliStartupCheck(input_, state_);
    }
    // Records of another form wait for the typed password (list.known).
    state_.typed->expectOne();
    checked_ = std::async(std::launch::async, [this] {
                 std::string typed;
                 bool ok = false;
                 try {
                   typed = input_.next(base::translate(passwords::texts::kAskPassword));
                   ok = state_.acceptCurrentPassword(typed);
                 } catch (...) {
                   state_.typed->forgetExpected();
                   throw;
                 }
                 sodium_memzero(typed.data(), typed.size());
                 if (!ok) {
                   state_.typed->forgetExpected();
                   printError(base::translate(passwords::texts::kMismatch));
                 }
                 return ok;
               }).share();
    return true;
  }
  // Without waiting: false once the check is known to have failed.
  bool notFailedYet() {
    if (!checked_.valid() ||
        checked_.wait_for(std::chrono::seconds(0)) != std::future_status::ready)
      return true;
    return passed();
  }
  bool passed() {
    if (checked_.valid() && !checked_.get()) failed_ = true;
    return !failed_;
  }
  // After a conversion threw: waits for the check; true when it failed
  // (its message is printed), so the conversion's own error says nothing new.
  bool failedAfterAll() {
    if (checked_.valid()) checked_.wait();
    return !passed();
  }
  // A conversion's progress: a failed check stops the work at once rather
  // than at the end.
  fileops::ProgressFn progressWith(fileops::ProgressFn draw) {
    return [this, draw = std::move(draw)](std::uint64_t done, std::uint64_t total) {
      if (!notFailedYet()) return false;
      return draw ? draw(done, total) : true;
    };
  }
  // Run before the output is named: a check that did not pass abandons it.
  std::function<void()> commitGate() {
    return [this] {
      if (!passed()) throw Failed{};
    };
  }
  struct Failed {};

 private:
  PasswordInput& input_;
  passwords::PasswordState& state_;
  bool overlap_;
  std::shared_future<bool> checked_;
  bool failed_ = false;
};

int encryptCmd(const std::vector<std::string>& argsIn) {
  std::vector<std::string> args = argsIn;
  PasswordOptions popts = takePasswordOptions(args);
  ArgList a(args, {"--no-verifier", "--no-record", "--force", "--keep-input", "--delete-input"},
            {"--type", "--description", "--threads"});
  a.expectOperands(2, base::translate("変換元と変換先のファイル"));
  auto typeText = a.value("--type");
  if (!typeText)
    throw UsageError{base::translate("--type で暗号化タイプ (1 から 9) を指定してください")};
  const int type = parseNumber(*typeText, 1, 9, "--type");
  unsigned threads =
      a.value("--threads") ? parseNumber(*a.value("--threads"), 1, 64, "--threads") : 0;
  const std::string& in = a.operands()[0];
  const std::string& out = a.operands()[1];
  const bool fromStdin = in == kStdStream;
  if (out == kStdStream)
    throw UsageError{base::translate(
        "暗号化の出力先に \"-\" (標準出力) は使えません。ゼロバイト一覧ファイル(.SCX)を"
        "置くため、.SEC ファイルの名前を指定してください")};
  if (fromStdin) refuseWithStream(a, popts, true);

  if (fromStdin ? !streamPairAccepted(fileops::PairMode::Encrypt, in, out, a.has("--force"))
                : !pairAccepted(fileops::PairMode::Encrypt, in, out, a.has("--force")))
    return kFailed;
  if (type == cipher::kKeyedType) {
    return encryptType9(
        a, popts, in, out, sourceLabel(fromStdin ? kStdinSourceName : in),
        toCp932OrFail(a.value("--description").value_or(""), base::translate("説明")));
  }
  PasswordInput input(popts);
  passwords::PasswordState state;
  StartupCheck check(input, state, popts.file || popts.fd);
  if (!check.begin()) return kFailed;

  const settings::Settings s = settings::loadSettings();
  fileops::EncryptOptions o;
  o.type = type;
  // --no-record: the first name of --no-verifier, still taken.
  const bool record = s.passoutchk && !a.has("--no-verifier") && !a.has("--no-record");
  o.header.password = record ? state.list.current() : std::string();
  o.header.sourceName = sourceLabel(fromStdin ? kStdinSourceName : in);
  o.header.description =
      toCp932OrFail(a.value("--description").value_or(""), base::translate("説明"));
  o.keepInput = fromStdin || keepInput(a, s);
  o.wipeDeletedInput = s.completedelchk;
  o.threads = threads;
  ProgressLine line(base::translate("暗号化中"));
  o.progress = check.progressWith(line.callback());
  o.beforeCommit = check.commitGate();
  fileops::EncryptResult r;
  try {
    r = fromStdin ? fileops::directEncryptStream(0, base::translate(kStdinLabel), out, o)
                  : fileops::directEncrypt(in, out, o);
  } catch (...) {
    if (check.failedAfterAll()) return exitStatusOf(ErrorKind::WrongPassword);
    throw;
  }
  line.end();
  std::cout << escapedText(out) << ": " << cipher::typeName(type) << ", "
            << base::formatText(base::translate("%1 バイト → %2 バイト"),
                                {std::to_string(r.inputBytes), std::to_string(r.outputBytes)});
  if (r.zeroBytes)
    std::cout << base::formatText(base::translate(" (ゼロバイト %1 個を .SCX に記録)"),
                                  {std::to_string(r.zeroBytes)});
  std::cout << "\n";
  if (r.inputReplaced) printInputKept(in);
  return kOk;
}

int decryptCmd(const std::vector<std::string>& argsIn) {
  std::vector<std::string> args = argsIn;
  PasswordOptions popts = takePasswordOptions(args);
  ArgList a(args, {"--force", "--keep-input", "--delete-input"}, {"--threads"});
  a.expectOperands(2, base::translate("変換元と変換先のファイル"));
  unsigned threads =
      a.value("--threads") ? parseNumber(*a.value("--threads"), 1, 64, "--threads") : 0;
  const std::string& in = a.operands()[0];
  const std::string& out = a.operands()[1];
  if (in == kStdStream)
    throw UsageError{base::translate(
        "解凍の変換元に \"-\" (標準入力) は使えません。ゼロバイト一覧ファイル(.SCX)を"
        "探すため、.SEC ファイルの名前を指定してください")};
  const bool toStdout = out == kStdStream;
  if (toStdout) refuseWithStream(a, popts, false);

  if (toStdout ? !streamPairAccepted(fileops::PairMode::Decrypt, in, out, a.has("--force"))
               : !pairAccepted(fileops::PairMode::Decrypt, in, out, a.has("--force")))
    return kFailed;
  if (fileops::isKeyedFile(in)) {
    return decryptType9(a, popts, in, out);
  }
  PasswordInput input(popts);
  passwords::PasswordState state;
  // Into a pipe nothing can be taken back: the password is checked first.
  StartupCheck check(input, state, !toStdout && (popts.file || popts.fd));
  if (!check.begin()) return kFailed;

  const settings::Settings s = settings::loadSettings();
  fileops::DecryptOptions o;
  o.list = &state.list;
  o.startPassChecked = state.StartPassChecked;
  o.keepInput = toStdout || keepInput(a, s);
  o.wipeDeletedInput = s.completedelchk;
  o.threads = threads;
  ProgressLine line(base::translate("解凍中"));
  // Into a pipe the terminal belongs to the reader (a pager): no progress line.
  o.progress = check.progressWith(toStdout ? fileops::ProgressFn() : line.callback());
  o.beforeCommit = check.commitGate();
  fileops::DecryptResult r;
  try {
    if (toStdout) {
      std::cout.flush();
      r = fileops::directDecryptToStream(in, STDOUT_FILENO, base::translate(kStdoutLabel), o);
    } else {
      r = fileops::directDecrypt(in, out, o);
    }
  } catch (...) {
    if (check.failedAfterAll()) return exitStatusOf(ErrorKind::WrongPassword);
    throw;
  }
  if (!r.unverifiedAsideList.empty())
    std::cerr << "rokuza-cli: " << base::translate("注意: ")
              << escapedText(fileops::asideListUsedNotice(r.unverifiedAsideList)) << "\n";
  // Standard output holds the content and nothing else.
  if (toStdout) return kOk;
  line.end();
  std::cout << escapedText(out) << ": "
            << base::formatText(base::translate("%1 バイト"), {std::to_string(r.outputBytes)});
  if (r.zeroBytes)
    std::cout << base::formatText(base::translate(" (ゼロバイト %1 個を復元)"),
                                  {std::to_string(r.zeroBytes)});
  if (r.integrityChecked) std::cout << base::translate(" (整合性確認済み)");
  std::cout << "\n";
  if (r.inputReplaced) printInputKept(in);
  return kOk;
}

const std::string kConvertOptions =
    std::string(" [--force] [--keep-input | --delete-input] [--threads N] ") +
    kPasswordOptionsSynopsis;

const bool registeredEncrypt = registerCommand(
    {"encrypt",
     usageEntry(
         "  rokuza-cli encrypt --type N [--description TEXT] [--no-verifier]" + kConvertOptions +
             " IN OUT",
         base::translatable(
             "ファイルをそのまま暗号化します (ダイレクト変換、出力は .SEC。N は 1 から 9)\n"
             "(--no-verifier: パスワードの検査値を記録しません。誰でも開けるファイルになります。\n"
             "旧名 --no-record も使えます)\n"
             "(--type 9 はパスワードを鍵にして暗号化します。パスワードなしでは誰も読めません)\n"
             "(--force: 既存の OUT、またはシンボリックリンクの OUT のリンク先に書き込みます)\n"
             "(IN に - を指定すると標準入力を暗号化します。元ﾌｧｲﾙは「(標準入力)」、\n"
             ".SCX は OUT の隣にできます。パスワードは --password-file か端末から)")),
     encryptCmd});

const bool registeredDecrypt = registerCommand(
    {"decrypt",
     usageEntry(
         "  rokuza-cli decrypt" + kConvertOptions + " IN OUT",
         base::translatable(
             "暗号化ファイル (.SEC) を一般ファイルに戻します\n"
             "(Type9 のファイルが以前のパスワードのものなら、そのパスワードを尋ねます。3 回まで)\n"
             "(--force: 既存の OUT、またはシンボリックリンクの OUT のリンク先に書き込みます)\n"
             "(OUT に - を指定すると内容を標準出力に書き、ファイルは作りません。パスワードは\n"
             "書き出す前に確かめます。末尾で壊れていると分かったときはメッセージを出して\n"
             "終了ステータス 4。元のファイルは常に残します)")),
     decryptCmd});

}  // namespace

}  // namespace rokuza::cli
