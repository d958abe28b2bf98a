/*
 * Prepares Type9 encryption and decryption as work for a file job. Whatever needs the session or a
 * dialog is settled first, and the returned closure carries its own copies of the options, paths
 * and password. Decryption may still need the user while it runs, so its closure sends the
 * question back through the job and waits for the answer.
 */
#include "gui/fileops/type9_conversion.h"

#include <memory>
#include <string>

#include "core/base/translation.h"
#include "core/cipher/cipher.h"
#include "core/fileops/progress.h"
#include "core/fileops/type9_convert.h"
#include "core/passwords/guarded_secret.h"
#include "core/passwords/password_state.h"
#include "core/passwords/password_strength.h"
#include "gui/platform/keyed_password.h"
#include "gui/platform/session.h"
#include "gui/platform/ui.h"
#include "gui/secfile/description_dialog.h"
#include "gui/secfile/sec_title_make.h"

namespace rokuza::gui {

using passwords::GuardedSecret;

std::optional<FileJob::Work> type9EncryptionWork(Session& session, Ui& ui,
                                                 DescriptionDialog& descriptions, const QString& in,
                                                 const QString& out) {
  if (std::optional<QString> notice = noKeyNotice(session)) {
    ui.notice(*notice);
    return std::nullopt;
  }
  descriptions.setSourceName(in);
  std::optional<secfile::HeaderFields> fields =
      askHeaderFields(descriptions, std::string(), cipher::kKeyedType);
  // A cancelled description ends here, before the weak-key notice and before the password is
  // copied.
  if (!fields) return std::nullopt;
  fileops::KeyedEncryptOptions o;
  o.header = *fields;
  // The settings are read now, so changing them while the job runs does not affect it.
  o.keepInput = session.settings.directinfilechk;
  o.wipeDeletedInput = session.settings.completedelchk;
  if (session.passwords.weakKeyNoticeDue(session.currentPassword))
    ui.notice(QString::fromUtf8(base::translate(passwords::kWeakKeyNotice)));
  // The job's own copy: a password change meanwhile does not touch it.
  auto password = std::make_shared<const GuardedSecret>(session.currentPassword.copy());
  // Copies of this closure share one secret through the shared_ptr instead of duplicating it.
  return FileJob::Work(
      [o, password, in = in.toStdString(), out = out.toStdString()](const fileops::ProgressFn& p) {
        // Captures are const in this lambda, so the progress callback goes into a local copy.
        fileops::KeyedEncryptOptions options = o;
        options.progress = p;
        const fileops::KeyedWriteKey key = fileops::makeKeyedWriteKey(*password);
        fileops::type9Encrypt(in, out, key, options);
      });
}

std::optional<FileJob::Work> type9DecryptionWork(Session& session, Ui& ui, FileJob& job,
                                                 QWidget* parent, const QString& in,
                                                 const QString& out) {
  if (!session.passwords.StartPassChecked) {
    ui.notice(QString::fromUtf8(base::translate(passwords::kNotCheckedMessage)));
    return std::nullopt;
  }
  fileops::KeyedDecryptOptions o;
  o.startPassChecked = session.passwords.StartPassChecked;
  o.keepInput = session.settings.directinfilechk;
  o.wipeDeletedInput = session.settings.completedelchk;
  auto current = std::make_shared<const GuardedSecret>(session.currentPassword.copy());
  fileops::PasswordUnlock::Ask question = formerPasswordQuestion(session, ui, parent);
  // Runs on the worker: the dialog comes up on the GUI thread, the answer
  // travels back in guarded memory the two share.
  fileops::PasswordUnlock::Ask askFromJob =
      [&job, question](int attempt) -> std::optional<GuardedSecret> {
    // Both the posted closure and the waiting worker own the answer, so it stays valid if the
    // worker stops waiting first. job is held by reference and must outlive the work.
    auto answer = std::make_shared<std::optional<GuardedSecret>>();
    // False means no answer was obtained and ends the work as cancelled. An empty answer is
    // different: it is returned to the unlock that asked.
    if (!job.askOnGuiThread([answer, question, attempt] { *answer = question(attempt); }))
      throw fileops::Cancelled();  // stopped while it waited
    return std::move(*answer);
  };
  return FileJob::Work([o, current, askFromJob, in = in.toStdString(),
                        out = out.toStdString()](const fileops::ProgressFn& p) {
    fileops::KeyedDecryptOptions options = o;
    options.progress = p;
    // unlock gets a bare pointer, which the captured shared_ptr keeps valid. std::ref below makes
    // the decryption use this very object, not a copy.
    fileops::PasswordUnlock unlock(current.get(), askFromJob);
    fileops::type9Decrypt(in, out, std::ref(unlock), options);
  });
}

}  // namespace rokuza::gui
