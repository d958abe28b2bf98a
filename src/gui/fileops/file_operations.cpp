/*
 * Encrypts, decrypts, deletes, copies and moves files, with at most one worker job at a time.
 * Apart from commandLineConversion, a command first passes deferWhileBusy, which lets it go on,
 * keeps it until the running job ends, or drops it. Names, settings and answers are then gathered
 * on the GUI thread and handed to run as a work that owns copies of them; a delete without wiping
 * needs no job. When the job ends, run's callback reports the outcome, signals a command line run
 * and posts the waiting command.
 */
#include "gui/fileops/file_operations.h"

#include <QCursor>
#include <QWidget>
#include <memory>

#include "core/base/error.h"
#include "core/base/translation.h"
#include "core/cipher/cipher.h"
#include "core/fileops/direct_convert.h"
#include "core/fileops/file_copy.h"
#include "core/fileops/file_delete.h"
#include "core/fileops/pair_commit.h"
#include "core/fileops/type9_convert.h"
#include "core/passwords/password_state.h"
#include "core/secfile/header.h"
#include "core/text/filename.h"
#include "gui/fileops/file_pair_dialog.h"
#include "gui/fileops/fileops_texts.h"
#include "gui/fileops/job_status.h"
#include "gui/fileops/type9_conversion.h"
#include "gui/platform/cursors.h"
#include "gui/platform/session.h"
#include "gui/platform/ui.h"
#include "gui/secfile/sec_title_make.h"

namespace rokuza::gui {

using fileops::PairMode;

namespace {

// A text the core holds, in the user's language.
QString core(const char* s) {
  return QString::fromUtf8(base::translate(s));
}

}  // namespace

FileOperations::FileOperations(Session& session, Ui& ui, QWidget* window, FileOperationsHooks hooks)
    : QObject(window),
      session_(session),
      ui_(ui),
      window_(window),
      hooks_(std::move(hooks)),
      pairDialog_(new FilePairDialog(session, ui, window)) {}

FileOperations::~FileOperations() = default;

// Hands a question the means to close itself: withdraw is called when the running job finishes.
// The connection is returned to whoever asks the question.
Ui::Withdrawal FileOperations::jobEnds() {
  return [this](std::function<void()> withdraw) {
    return connect(&job_, &FileJob::finished, this, [withdraw](bool) { withdraw(); });
  };
}

// The first call makes the panel; a later one ignores its arguments and returns the same panel.
JobStatusPanel& FileOperations::attachStatus(QLabel* progressp, QStatusBar* bar) {
  if (!status_) status_ = new JobStatusPanel(job_, progressp, bar, window_);
  return *status_;
}

// NotBusy tells the caller to go on itself, Waiting that command is kept for later, Declined that
// it is dropped. Callers pass a call of themselves as command, so the later run goes through this
// check again.
FileOperations::Deferral FileOperations::deferWhileBusy(std::function<void()> command) {
  if (!job_.running()) return Deferral::NotBusy;
  if (waiting_) {
    ui_.notice(fileops_texts::text(fileops_texts::kBusyNotice));
    return Deferral::Declined;
  }
  // Run from the start once the job is over: its dialogs and checks then
  // see the files as that job left them.  Over while asked: at once.
  if (ui_.messageUntil(MsgKind::Question, fileops_texts::text(fileops_texts::kBusyQuestion),
                       jobEnds(), Answer::Yes) != Answer::Yes)
    return Deferral::Declined;
  if (!job_.running()) return Deferral::NotBusy;
  // A close agreed to earlier but not carried out would otherwise make run drop this new command.
  closeAgreed_ = false;
  waiting_ = std::move(command);
  return Deferral::Waiting;
}

// Call it with no job running, as the cursor changes before start could refuse. The work runs on
// the worker thread, after on the GUI thread. Failures and stops reach after too, so it has to
// look at the outcome itself.
bool FileOperations::run(const char* verb, std::optional<QCursor> cursor, FileJob::Work work,
                         std::function<void(const FileJob::Outcome&)> after) {
  // Over the main window only: the editors keep their own cursors and stay usable.
  if (window_ && cursor) window_->setCursor(*cursor);
  return job_.start(fileops_texts::text(verb), std::move(work),
                    [this, cursor, after](const FileJob::Outcome& r) {
                      if (window_ && cursor) window_->unsetCursor();
                      // A stopped job gets at most a note in the panel, a dismissed one nothing,
                      // and other failures a notice.
                      if (r.cancelled) {
                        if (status_) status_->showNote(core(fileops::kCancelledMessage));
                      } else if (!r.ok && !r.dismissed) {
                        ui_.notice(r.message);
                      }
                      if (after) after(r);
                      if (commandLineRun_) {
                        commandLineRun_ = false;
                        emit commandLineFinished();
                      }
                      if (waiting_) {
                        // waiting_ is emptied before the command runs, so another one can wait
                        // behind it. The queued call starts it only after this callback has
                        // returned.
                        std::function<void()> next = std::move(waiting_);
                        waiting_ = nullptr;
                        // Dropped once the window agreed to close meanwhile.
                        QMetaObject::invokeMethod(
                            this,
                            [this, next] {
                              if (!closeAgreed_) next();
                            },
                            Qt::QueuedConnection);
                      }
                    });
}

// --- direct conversion ---

bool FileOperations::startEncryption() {
  if (job_.running()) return false;  // the callers have waited
  // Without a hook the type is 0, which the range check refuses. Valid types run from 1 to
  // kKeyedType, and the last takes its own path below.
  const int type = hooks_.cipherType ? hooks_.cipherType() : 0;
  if (type < 1 || type > cipher::kKeyedType) {
    ui_.notice(core(fileops::kNoTypeMessage));
    return false;
  }
  FilePairDialog& dlg = *pairDialog_;
  const bool accepted = session_.commandLineMode == 2 ? dlg.checkWithoutShowing(PairMode::Encrypt)
                                                      : dlg.ask(PairMode::Encrypt);
  if (!accepted) return false;
  const QString in = dlg.inputName();
  const QString out = dlg.outputName();
  if (type == cipher::kKeyedType) {
    if (!hooks_.descriptions) return false;
    std::optional<FileJob::Work> work =
        type9EncryptionWork(session_, ui_, *hooks_.descriptions, in, out);
    return work && run(fileops_texts::kEncrypting, conversionCursor(), std::move(*work));
  }

  fileops::EncryptOptions o;
  o.type = type;
  const passwords::PasswordList& list = session_.passwords.list;
  // The password goes into the header only with passoutchk on, and current() is not called on an
  // empty list.
  o.header.password =
      session_.settings.passoutchk && !list.empty() ? list.current() : std::string();
  o.header.sourceName = secfile::cutSourceName(labelToCp932(in));
  o.header.date = secfile::dateText(secfile::today());
  // The limit depends on the password, source name and date, so these have to be set before it is
  // computed.
  const std::size_t limit =
      secfile::maxDescriptionBytes(type, o.header.password, o.header.sourceName, o.header.date,
                                   /*integrity=*/true);
  // Without a describe hook the description is empty and the encryption goes on; only a hook's
  // nullopt cancels.
  std::optional<std::string> description =
      hooks_.describe ? hooks_.describe(in, limit) : std::optional<std::string>(std::string());
  if (!description) return false;  // cancelled: nothing is written
  o.header.description = *description;
  o.keepInput = session_.settings.directinfilechk;
  o.wipeDeletedInput = session_.settings.completedelchk;

  // Names and options are captured by value, because this function returns while the worker still
  // uses them. Captures are const in the lambda, so the progress function goes into a copy.
  return run(fileops_texts::kEncrypting, conversionCursor(),
             [o, in = in.toStdString(), out = out.toStdString()](const fileops::ProgressFn& p) {
               fileops::EncryptOptions options = o;
               options.progress = p;
               fileops::directEncrypt(in, out, options);
             });
}

bool FileOperations::startDecryption() {
  if (job_.running()) return false;  // the callers have waited
  if (!session_.passwords.StartPassChecked) {
    ui_.notice(core(passwords::kNotCheckedMessage));
    return false;
  }
  FilePairDialog& dlg = *pairDialog_;
  // With both names on the command line the checks still run: they are
  // what keeps an existing file from being replaced unasked.
  const bool accepted = session_.commandLineMode == 2 ? dlg.checkWithoutShowing(PairMode::Decrypt)
                                                      : dlg.ask(PairMode::Decrypt);
  if (!accepted) return false;
  if (fileops::isKeyedFile(dlg.inputName().toStdString())) {
    // Its own password may be asked while it is read: the job asks through this thread.
    std::optional<FileJob::Work> work =
        type9DecryptionWork(session_, ui_, job_, window_, dlg.inputName(), dlg.outputName());
    return work && run(fileops_texts::kDecrypting, conversionCursor(), std::move(*work));
  }

  fileops::DecryptOptions o;
  o.startPassChecked = session_.passwords.StartPassChecked;
  o.keepInput = session_.settings.directinfilechk;
  o.wipeDeletedInput = session_.settings.completedelchk;
  // The job reads its own copy: a password change meanwhile does not touch it.
  auto notice = std::make_shared<std::string>();
  // The worker fills notice, and the second function reads it on the GUI thread once the job has
  // ended, so they do not use it at the same time. The shared pointer keeps it alive for both.
  return run(
      fileops_texts::kDecrypting, conversionCursor(),
      [o, list = session_.passwords.list, in = dlg.inputName().toStdString(),
       out = dlg.outputName().toStdString(), notice](const fileops::ProgressFn& p) {
        fileops::DecryptOptions options = o;
        options.list = &list;
        options.progress = p;
        fileops::DecryptResult r = fileops::directDecrypt(in, out, options);
        if (!r.unverifiedAsideList.empty())
          *notice = fileops::asideListUsedNotice(r.unverifiedAsideList);
      },
      [this, notice](const FileJob::Outcome& r) {
        if (r.ok && !notice->empty()) ui_.notice(QString::fromStdString(*notice));
      });
}

void FileOperations::directEncrypt() {
  if (deferWhileBusy([this] { directEncrypt(); }) != Deferral::NotBusy) return;
  // This catches what fails before the job starts; an error inside the job arrives as its outcome
  // and is shown by run.
  try {
    startEncryption();
  } catch (const UserError& e) {
    ui_.notice(QString::fromUtf8(e.what()));
  }
}

void FileOperations::directDecrypt() {
  if (deferWhileBusy([this] { directDecrypt(); }) != Deferral::NotBusy) return;
  try {
    startDecryption();
  } catch (const UserError& e) {
    ui_.notice(QString::fromUtf8(e.what()));
  }
}

void FileOperations::convertFromSearch(const QString& name) {
  // A deferred or declined call returns before the dialog's names are touched.
  if (deferWhileBusy([this, name] { convertFromSearch(name); }) != Deferral::NotBusy) return;
  pairDialog_->prepareFromSearch(name);
  if (text::isEncryptedFileName(name.toStdString()))
    directDecrypt();
  else
    directEncrypt();
}

void FileOperations::commandLineConversion(int digit, const QString& input, const QString& output) {
  // Mode 2, with both names given, runs the checks without showing the dialog. With a.txt as input
  // and no output the mode is 1, and the dialog asks.
  session_.commandLineMode = !input.isEmpty() && !output.isEmpty() ? 2 : 1;
  pairDialog_->setNames(input, output);
  bool started = false;
  try {
    started = digit == 0 ? startDecryption() : startEncryption();
  } catch (const UserError& e) {
    ui_.notice(QString::fromUtf8(e.what()));
  }
  // commandLineFinished comes either way: from run when the job ends, or posted here when none
  // started. Setting the flag after the start is in time, because the job's end comes through the
  // event loop.
  if (started) {
    commandLineRun_ = true;
  } else {
    QMetaObject::invokeMethod(this, &FileOperations::commandLineFinished, Qt::QueuedConnection);
  }
}

// --- delete, copy and move ---

void FileOperations::deleteFiles() {
  if (deferWhileBusy([this] { deleteFiles(); }) != Deferral::NotBusy) return;
  auto name = ui_.openFileName(window_, fileops_texts::text(fileops_texts::kDeleteTitle),
                               core(fileops::kPairFileFilter), QString());
  if (!name || name->isEmpty()) return;
  deleteFile(*name);
}

// done gets false when the user declines or the delete fails, and true when it went through. A
// waiting delete reports after its turn; one dropped by a close does not report.
void FileOperations::deleteFile(const QString& name, std::function<void(bool)> done) {
  auto report = [done](bool deleted) {
    if (done) done(deleted);
  };
  // When it waits, its done comes after the wait.
  switch (deferWhileBusy([this, name, done] { deleteFile(name, done); })) {
    case Deferral::NotBusy:
      break;
    case Deferral::Waiting:
      return;
    case Deferral::Declined:
      return report(false);
  }
  if (ui_.warning(QString::fromStdString(fileops::deleteQuestion(name.toStdString()))) !=
      Answer::Yes)
    return report(false);
  fileops::DeleteOptions o;
  o.wipe = session_.settings.completedelchk;
  const std::string file = name.toStdString();
  // Its data stays readable through the other names: the user decides
  // whether a delete that erases nothing is what they want.
  if (o.wipe && fileops::hasOtherNames(file) &&
      ui_.question(core(fileops::kOtherNamesNotice) +
                   fileops_texts::text(fileops_texts::kDeleteNameOnlyQuestion)) != Answer::Yes)
    return report(false);
  if (!o.wipe) {
    // Only a name goes: nothing long to wait for.
    try {
      fileops::FileDelete(file, o);
    } catch (const UserError& e) {
      ui_.notice(QString::fromUtf8(e.what()));
      return report(false);
    }
    return report(true);
  }
  // Deleting shows no cursor of its own; the wipe's progress is in the panel.
  run(
      fileops_texts::kWiping, std::nullopt,
      [o, file](const fileops::ProgressFn& p) {
        fileops::DeleteOptions options = o;
        options.progress = p;
        fileops::FileDelete(file, options);
      },
      [report](const FileJob::Outcome& r) { report(r.ok); });
}

// Starts a move for PairMode::Move and a copy otherwise. A dialog that is not accepted starts
// nothing. The names are copied out before the job starts, so later use of the shared dialog does
// not reach it.
bool FileOperations::startTransfer(PairMode mode) {
  if (job_.running()) return false;  // the callers have waited
  FilePairDialog& dlg = *pairDialog_;
  if (!dlg.ask(mode)) return false;
  const std::string src = dlg.inputName().toStdString();
  const std::string dst = dlg.outputName().toStdString();
  const bool move = mode == PairMode::Move;
  return run(move ? fileops_texts::kMoving : fileops_texts::kCopying, QCursor(Qt::WaitCursor),
             [src, dst, move](const fileops::ProgressFn& p) {
               fileops::CopyOptions options;
               options.progress = p;
               if (move)
                 fileops::moveWithCompanion(src, dst, options);
               else
                 fileops::copyWithCompanion(src, dst, options);
             });
}

void FileOperations::copyFiles() {
  if (deferWhileBusy([this] { copyFiles(); }) != Deferral::NotBusy) return;
  startTransfer(PairMode::Copy);
}

void FileOperations::moveFiles() {
  if (deferWhileBusy([this] { moveFiles(); }) != Deferral::NotBusy) return;
  startTransfer(PairMode::Move);
}

// --- close ---

bool FileOperations::mayClose() {
  // With a job running, true is returned only after that job has ended, by itself or stopped here.
  if (!job_.running()) return true;
  // A job that ends while this is asked leaves nothing to stop: the
  // question goes, and the close goes on as the user asked.
  if (ui_.messageUntil(MsgKind::Question, fileops_texts::text(fileops_texts::kCloseWhileBusy),
                       jobEnds(), Answer::Yes) != Answer::Yes)
    return false;
  // If the job ended during the question, run may already have posted the waiting command; this
  // flag makes that call do nothing.
  closeAgreed_ = true;
  if (!job_.running()) return true;
  // cancelAndWait runs the job's callback before it returns, and that callback would post a
  // command still waiting.
  waiting_ = nullptr;
  // Usually at once: the job stops at its next piece.
  BusyCursor wait;
  job_.cancelAndWait();
  return true;
}

}  // namespace rokuza::gui
