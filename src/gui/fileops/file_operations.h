#pragma once
// The main window's file commands: direct encryption and decryption, delete,
// copy and move.  Each asks its questions on the GUI thread, then runs its
// core operation as a FileJob, so the window stays usable while a large
// file is worked on; one job runs at a time.
#include <QCursor>
#include <QObject>
#include <QString>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>

#include "core/fileops/pair_checks.h"
#include "gui/fileops/file_job.h"
#include "gui/platform/ui.h"

class QLabel;
class QStatusBar;
class QWidget;

namespace rokuza::gui {

struct Session;
class FilePairDialog;
class JobStatusPanel;
class DescriptionDialog;

// Asks the description of a new encrypted file made from sourceName (shown
// in the dialog); the CP932 text, at most maxBytes, or nullopt on Cancel.
using DescriptionPrompt =
    std::function<std::optional<std::string>(const QString& sourceName, std::size_t maxBytes)>;

struct FileOperationsHooks {
  // The main window's cipher type choice (0 "NoType" to 9).
  std::function<int()> cipherType;
  DescriptionPrompt describe;
  // Type9 conversions ask through it (the note that the header stays readable).
  DescriptionDialog* descriptions = nullptr;
};

class FileOperations : public QObject {
  Q_OBJECT
 public:
  // window is the main window: the owner of the dialogs, where the cursors
  // show and where Esc stops a job.
  FileOperations(Session& session, Ui& ui, QWidget* window, FileOperationsHooks hooks);
  ~FileOperations() override;

  FilePairDialog& pairDialog() { return *pairDialog_; }
  FileJob& job() { return job_; }
  // Shows the jobs in the status panel progressp, with the stop button in bar.
  JobStatusPanel& attachStatus(QLabel* progressp, QStatusBar* bar);
  bool busy() const { return job_.running(); }

  // What the menu items and toolbar buttons do (docs/names.md).
  void directEncrypt();
  void directDecrypt();
  void deleteFiles();
  void copyFiles();
  void moveFiles();

  // The search results' conversion of a listed file: decryption for a name
  // ending in ".SEC" (exactly), encryption otherwise, the output proposed.
  void convertFromSearch(const QString& name);
  // The delete question, the wipe per "completedelchk", the companion;
  // done(true) once the file is gone, done(false) otherwise.
  void deleteFile(const QString& name, std::function<void(bool deleted)> done = {});

  // "D" + digit on the command line: digit 0 decrypts, 1 to 8 encrypts (the
  // main window has chosen the type).  With both names the conversion runs
  // after the checks without the dialog; with one, the dialog asks for the
  // output.  commandLineFinished follows when all is over.
  void commandLineConversion(int digit, const QString& input, const QString& output);

  // A command given while a job runs asks whether to start once the job is
  // over; one command can wait.
  // The main window's close: true when it may go on (no job runs, or the
  // user agreed to stop it and it has ended).
  bool mayClose();

 signals:
  void commandLineFinished();

 private:
  bool startEncryption();
  bool startDecryption();
  bool startTransfer(fileops::PairMode mode);
  // While a job runs: asks whether command should start once it is over;
  // the caller goes on only when nothing runs.
  enum class Deferral { NotBusy, Waiting, Declined };
  Deferral deferWhileBusy(std::function<void()> command);
  // A question about the running job goes when the job ends.
  Ui::Withdrawal jobEnds();
  bool run(const char* verb, std::optional<QCursor> cursor, FileJob::Work work,
           std::function<void(const FileJob::Outcome&)> after = {});

  Session& session_;
  Ui& ui_;
  QWidget* window_;
  FileOperationsHooks hooks_;
  FileJob job_;
  FilePairDialog* pairDialog_;
  JobStatusPanel* status_ = nullptr;
  bool commandLineRun_ = false;
  // The main window agreed to close: the command waiting for the job is
  // dropped, as when the job is stopped.
  bool closeAgreed_ = false;
  std::function<void()> waiting_;  // the one command waiting for the job
};

}  // namespace rokuza::gui
