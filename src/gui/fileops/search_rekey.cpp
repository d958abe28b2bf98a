/*
 * Re-encrypts a list of files as one batch on the shared file job and reports it in a single
 * notice. startRekeyFromSearch() gathers on the GUI thread what the worker needs, the worker fills
 * a summary held by both lambdas, and the closing callback turns that into text with
 * rekeySummaryText().
 */
#include "gui/fileops/search_rekey.h"

#include <QFile>
#include <memory>

#include "core/base/error.h"
#include "core/fileops/type9_convert.h"
#include "core/passwords/guarded_secret.h"
#include "core/passwords/password_state.h"
#include "gui/fileops/file_job.h"
#include "gui/fileops/search_texts.h"
#include "gui/platform/keyed_password.h"
#include "gui/platform/session.h"
#include "gui/platform/ui.h"

namespace rokuza::gui {

using passwords::GuardedSecret;

QString rekeySummaryText(const fileops::RekeySummary& s) {
  QString text =
      searchtext::text(searchtext::kRekeySummary).arg(s.done).arg(s.skipped).arg(s.failed);
  if (s.cancelled) text += "\n" + searchtext::text(searchtext::kRekeyStopped);
  int shown = 0, more = 0;
  for (const auto& f : s.files) {
    if (f.outcome == fileops::RekeyOutcome::Done) continue;
    // The loop goes on past the limit to count the rest: with a limit of 3 and five files skipped
    // or failed, three get a line and more ends at 2.
    if (shown >= searchtext::kSummaryLinesShown) {
      ++more;
      continue;
    }
    ++shown;
    text += "\n" + QFile::decodeName(QByteArray::fromStdString(f.path)) + ": " +
            QString::fromStdString(f.reason);
  }
  if (more > 0) text += "\n" + searchtext::text(searchtext::kDamagedMore).arg(more);
  return text;
}

void startRekeyFromSearch(Session& session, Ui& ui, FileJob& job, QWidget* parent,
                          const QStringList& paths) {
  if (job.running()) {
    ui.notice(searchtext::text(searchtext::kJobBusy));
    return;
  }
  if (std::optional<QString> notice = noKeyNotice(session)) {
    ui.notice(*notice);
    return;
  }
  std::vector<std::string> files;
  for (const QString& p : paths) files.push_back(QFile::encodeName(p).toStdString());
  // The job's own copies: a password change meanwhile does not touch them.
  auto password = std::make_shared<const GuardedSecret>(session.currentPassword.copy());
  auto list = std::make_shared<const passwords::PasswordList>(session.passwords.list);
  auto summary = std::make_shared<fileops::RekeySummary>();
  fileops::PasswordUnlock::Ask question = formerPasswordQuestion(session, ui, parent);
  FileJob* jobPtr = &job;
  auto work = [files, password, list, summary, question,
               jobPtr](const fileops::ProgressFn& progress) {
    fileops::RekeyOptions o;
    // The options hold bare pointers; the shared pointers captured by this lambda keep both
    // objects alive for the whole batch.
    o.list = list.get();
    o.password = password.get();
    // Once for the batch, on the GUI thread; the answer comes back in
    // guarded memory the two share.
    o.askFormerPassword = [jobPtr, question]() -> std::optional<GuardedSecret> {
      // The holder is shared, so the posted lambda never writes to a variable of a call that has
      // returned. If the question could not be put, the caller gets no password.
      auto answer = std::make_shared<std::optional<GuardedSecret>>();
      if (!jobPtr->askOnGuiThread([answer, question] { *answer = question(1); }))
        return std::nullopt;
      return std::move(*answer);
    };
    o.progress = [&progress](std::uint64_t done, std::uint64_t total) {
      // A stop arrives as a UserError. Turned into false here, it lets rekeyFiles() return its
      // summary of the files handled so far, which an exception passing through would lose.
      try {
        fileops::reportProgress(progress, done, total);
      } catch (const UserError&) {
        return false;
      }
      return true;
    };
    *summary = fileops::rekeyFiles(files, o);
  };
  // ui is captured by reference and must live until the job has ended.
  job.start(searchtext::text(searchtext::kRekeyVerb), work,
            [&ui, summary](const FileJob::Outcome& outcome) {
              // The bare error is shown only if no file was handled. Otherwise the summary is
              // shown even after a failure, so the user learns what became of each file.
              if (!outcome.ok && !outcome.message.isEmpty() && summary->files.empty()) {
                ui.notice(outcome.message);
                return;
              }
              ui.notice(rekeySummaryText(*summary));
            });
}

}  // namespace rokuza::gui
