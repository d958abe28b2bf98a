// rokuza-cli delete | copy | move: the file menu's operations, with an
// encrypted file's zero-byte list taken along.
#include <sys/stat.h>
#include <unistd.h>

#include <iostream>

#include "cli/cli.h"
#include "cli/cli_args.h"
#include "cli/progress_line.h"
#include "cli/terminal_text.h"
#include "cli/usage_text.h"
#include "core/base/translation.h"
#include "core/fileops/file_copy.h"
#include "core/fileops/file_delete.h"
#include "core/fileops/pair_checks.h"
#include "core/settings/settings.h"

namespace rokuza::cli {

namespace {

// The delete question on the terminal; only an explicit yes goes on.
bool confirm(const std::string& question) {
  // The question goes to stderr, so stdout carries nothing but a command's own output.
  std::cerr << question << " [y/N] " << std::flush;
  std::string answer;
  // End of input counts as a no: with stdin closed or at its end, nothing is deleted unless --yes
  // was given.
  if (!std::getline(std::cin, answer)) return false;
  // The whole line is compared, so "Yes", "YES" or "y " with a trailing space are all a no.
  return answer == "y" || answer == "Y" || answer == "yes" || answer == "はい";
}

// Every refusal returns before FileDelete is reached, in this order: bad arguments, a wipe blocked
// by other names, an answer other than yes. The file is then untouched.
int deleteCmd(const std::vector<std::string>& args) {
  ArgList a(args, {"--wipe", "--no-wipe", "--unlink-only", "--yes"}, {});
  a.expectOperands(1, base::translate("削除するファイル"));
  exclusive(a, "--wipe", "--no-wipe");
  const std::string& name = a.operands()[0];
  fileops::DeleteOptions o;
  // An option on the command line beats the stored setting, and the settings are loaded only when
  // neither option is given.
  o.wipe = a.has("--wipe")      ? true
           : a.has("--no-wipe") ? false
                                : settings::loadSettings().completedelchk;
  // A wipe that cannot erase (the data stays under the other names) is not
  // done quietly: only when told.
  if (o.wipe && fileops::hasOtherNames(name) && !a.has("--unlink-only")) {
    printError(escapedText(name) + ": " + base::translate(fileops::kOtherNamesNotice) +
               base::translate("名前だけ削除するには --unlink-only を指定してください"));
    return kFailed;
  }
  if (!a.has("--yes") && !confirm(fileops::deleteQuestion(escapedText(name)))) {
    printError(base::translate("削除を中止しました"));
    return kFailed;
  }
  // The wipe leaves a link's data alone (it is still another name's): say so,
  // rather than let "deleted" read as "erased".
  struct stat st {};
  // Taken before the delete, because afterwards the name is gone and its link count with it. lstat
  // looks at the link itself, where stat would follow it. A regular file with st_nlink 2 sets the
  // flag, one with 1 does not; if lstat fails, no note is printed.
  const bool notWiped = o.wipe && ::lstat(name.c_str(), &st) == 0 &&
                        (S_ISLNK(st.st_mode) || (S_ISREG(st.st_mode) && st.st_nlink > 1));
  ProgressLine line(base::translate("消去中"));
  o.progress = line.callback();
  fileops::FileDelete(name, o);
  // Ended here rather than at the end of the scope, so that the progress display is finished
  // before the note below is written.
  line.end();
  if (notWiped)
    std::cerr
        << "rokuza-cli: " << base::translate("注意: ")
        << base::formatText(
               S_ISLNK(st.st_mode)
                   ? base::translate("%1 はシンボリックリンクのため、リンク先のデータは上書きせず、"
                                     "この名前だけを削除しました")
                   : base::translate("%1 には他の名前(ハードリンク)があるため、データは上書きせず、"
                                     "この名前だけを削除しました"),
               {escapedText(name)})
        << "\n";
  return kOk;
}

// Copy and move share this path; mode picks the wording, the rules of the pair check and the final
// call. Nothing is written until both the pair check and the overwrite check have passed.
int transferCmd(fileops::PairMode mode, const std::vector<std::string>& args) {
  ArgList a(args, {"--force"}, {});
  a.expectOperands(2, mode == fileops::PairMode::Copy ? base::translate("複写元と複写先")
                                                      : base::translate("移動元と移動先"));
  const std::string& src = a.operands()[0];
  const std::string& dst = a.operands()[1];
  fileops::PairCheck c = fileops::checkFilePair(mode, src, dst);
  if (!c.ok()) {
    printError(c.error);
    return kFailed;
  }
  // Thrown rather than printed and returned like the failure above, so that the OutputExists kind
  // travels with the message to the catcher.
  if (c.outputExists && !a.has("--force")) {
    throw UserError(outputExistsMessage(dst, c.outputIsLink, c.linkTarget),
                    ErrorKind::OutputExists);
  }
  ProgressLine line(mode == fileops::PairMode::Copy ? base::translate("複写中")
                                                    : base::translate("移動中"));
  fileops::CopyOptions o;
  o.progress = line.callback();
  if (mode == fileops::PairMode::Copy)
    fileops::copyWithCompanion(src, dst, o);
  else
    fileops::moveWithCompanion(src, dst, o);
  return kOk;
}

// The constant exists for its initializer: registerCommand runs during static initialization, so
// the command needs no entry in a central table.
const bool registeredDelete = registerCommand(
    {"delete",
     usageEntry(
         "  rokuza-cli delete [--wipe | --no-wipe] [--unlink-only] [--yes] FILE",
         base::translatable(
             "ファイルを削除します (--wipe: データを空白で上書きしてから。既定は環境設定の\n"
             "\"completedelchk\"。.SEC ファイルの .SCX も削除。--yes がなければ確認します。\n"
             "別の名前(ハードリンク)があるファイルは消去できないため、上書きするときは\n"
             "--unlink-only を指定したときだけ名前を削除します)")),
     deleteCmd});

// A handler receives only the argument list, so the lambda here and the one for move each bind
// their mode.
const bool registeredCopy = registerCommand(
    {"copy",
     usageEntry(
         "  rokuza-cli copy [--force] SRC DST",
         base::translatable("ファイルを複写します (.SEC ファイルは .SCX も。--force: 既存の DST、\n"
                            "またはシンボリックリンクの DST のリンク先に書き込みます)")),
     [](const std::vector<std::string>& a) { return transferCmd(fileops::PairMode::Copy, a); }});

const bool registeredMove = registerCommand(
    {"move",
     usageEntry("  rokuza-cli move [--force] SRC DST",
                base::translatable("ファイルを移動します (.SEC ファイルは .SCX "
                                   "も。両方の複写が完了してから元を削除)")),
     [](const std::vector<std::string>& a) { return transferCmd(fileops::PairMode::Move, a); }});

}  // namespace

}  // namespace rokuza::cli
