/*
 * Carries out a conversion requested on the command line. The type digit, and for digit 0 the
 * input file itself, selects one of four paths: encrypt or decrypt, each with or without the keyed
 * type. The paths written here gather options from the session's settings and passwords, ask what
 * must be asked, and then call the direct conversion. A UserError from any path ends as a notice
 * in the entry function.
 */
#include "gui/app/command_line.h"

#include <QLabel>
#include <QLineEdit>

#include "core/base/error.h"
#include "core/cipher/cipher.h"
#include "core/fileops/direct_convert.h"
#include "core/fileops/pair_checks.h"
#include "core/fileops/type9_convert.h"
#include "core/passwords/password_state.h"
#include "core/secfile/header.h"
#include "core/text/cp932.h"
#include "gui/fileops/type9_conversion.h"
#include "gui/platform/cursors.h"
#include "gui/platform/session.h"
#include "gui/platform/ui.h"
#include "gui/secfile/description_dialog.h"
#include "gui/secfile/sec_title_make.h"

namespace rokuza::gui {

namespace {

QString u8(const std::string& s) {
  return QString::fromStdString(s);
}

// The file-pair checks without the dialog; false when the run must stop.
bool pairAccepted(fileops::PairMode mode, const QString& in, const QString& out) {
  fileops::PairCheck c = fileops::checkFilePair(mode, in.toStdString(), out.toStdString());
  if (!c.ok()) {
    ui().notice(u8(c.error));
    return false;
  }
  // The overwrite question comes after the checks have passed, so nobody is asked about a pair
  // that would be refused anyway. Any answer other than Yes stops the run.
  if (c.outputExists && ui().question(u8(c.overwriteQuestion)) != Answer::Yes) return false;
  return true;
}

void encryptFromCommandLine(Session& session, DescriptionDialog& dlg, int type, const QString& in,
                            const QString& out) {
  if (!pairAccepted(fileops::PairMode::Encrypt, in, out)) return;
  fileops::EncryptOptions o;
  o.type = type;
  o.header.password =
      session.settings.passoutchk ? session.passwords.list.current() : std::string();
  o.header.sourceName = secfile::cutSourceName(labelToCp932(in));
  o.header.date = secfile::dateText(secfile::today());
  // The description, as every direct encryption asks it.
  dlg.setSourceName(in);
  // The room for the description depends on the type, password, source name and date, so those
  // header fields must be filled before this call.
  dlg.setDescriptionLimit(
      secfile::maxDescriptionBytes(type, o.header.password, o.header.sourceName, o.header.date));
  // Cancelling ends the run before directEncrypt is called.
  if (ui().execDialog(dlg) != QDialog::Accepted) return;
  std::optional<std::string> description = text::toCp932(dlg.description().toStdString());
  if (!description) return;  // the dialog refuses such a text before OK
  o.header.description = *description;
  o.keepInput = session.settings.directinfilechk;
  o.wipeDeletedInput = session.settings.completedelchk;
  // Created after the last question, so its lifetime covers just the conversion and ends on return
  // or on an exception.
  BusyCursor cursor(conversionCursor());
  fileops::directEncrypt(in.toStdString(), out.toStdString(), o);
}

void decryptFromCommandLine(Session& session, const QString& in, const QString& out) {
  // Without a checked start password the run stops here, before the options are built and the
  // input is touched.
  if (!session.passwords.StartPassChecked) {
    ui().notice(QString::fromUtf8(passwords::kNotCheckedMessage));
    return;
  }
  fileops::DecryptOptions o;
  // A pointer to the session's own list, not a copy; the session must stay alive during the call.
  o.list = &session.passwords.list;
  o.startPassChecked = session.passwords.StartPassChecked;
  o.keepInput = session.settings.directinfilechk;
  o.wipeDeletedInput = session.settings.completedelchk;
  BusyCursor cursor(conversionCursor());
  fileops::directDecrypt(in.toStdString(), out.toStdString(), o);
}

}  // namespace

void commandLineConversion(Session& session, DescriptionDialog& descriptions, int digit,
                           const QString& in, const QString& out, int mode) {
  // Mode 2 alone converts; any other mode shows the notice and leaves the files as they are.
  if (mode != 2) {
    // The file-pair dialog comes with the direct conversion dialog.
    ui().notice(QString::fromUtf8(kPairDialogMissing));
    return;
  }
  try {
    // The order matters for digit 0: the keyed-file test must come before the plain branch, which
    // would otherwise take keyed files too. The remaining digits are encryption types.
    if (digit == cipher::kKeyedType) {
      // The pair is checked here for the keyed type; encryptFromCommandLine makes the same check
      // itself.
      if (pairAccepted(fileops::PairMode::Encrypt, in, out))
        encryptType9File(session, descriptions, in, out);
    } else if (digit == 0 && fileops::isKeyedFile(in.toStdString())) {
      decryptType9File(session, nullptr, in, out);
    } else if (digit == 0) {
      decryptFromCommandLine(session, in, out);
    } else {
      encryptFromCommandLine(session, descriptions, digit, in, out);
    }
  } catch (const UserError& e) {
    // Other exception types are not caught and go on to the caller.
    ui().notice(QString::fromUtf8(e.what()));
  }
}

}  // namespace rokuza::gui
