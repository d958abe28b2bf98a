#pragma once
// Long file work off the GUI thread: one core operation at a time runs on a
// worker thread; the window keeps repainting and reads its progress from
// here.  A stop request makes the core operation end at its next piece,
// which leaves every file as it was.
#include <QObject>
#include <QString>
#include <atomic>
#include <cstdint>
#include <functional>
#include <thread>

#include "core/fileops/progress.h"

namespace rokuza::gui {

// "暗号化中 45% 0.90/2.00 GB 310 MB/s": the status panel's text.
QString progressText(const QString& verb, std::uint64_t done, std::uint64_t total, double seconds);

class FileJob : public QObject {
  Q_OBJECT
 public:
  using Work = std::function<void(const fileops::ProgressFn& progress)>;
  // A work ends in fileops::Cancelled when the user stopped it (cancelled)
  // or cancelled a question of its own (dismissed: nothing to report).
  struct Outcome {
    bool ok = false;
    bool cancelled = false;
    bool dismissed = false;
    QString message;  // the failure's text for the user
  };
  using Done = std::function<void(const Outcome&)>;

  explicit FileJob(QObject* parent = nullptr);
  ~FileJob() override;

  bool running() const { return running_; }
  QString verb() const { return verb_; }

  // Runs work on a worker thread; done follows on the GUI thread.  False
  // (and nothing runs) while another job runs.
  bool start(const QString& verb, Work work, Done done);
  // Asks the running job to stop at its next piece.
  void cancel();
  bool cancelRequested() const { return cancel_; }
  // Stops the running job and returns after it ended, its done included.
  void cancelAndWait();
  // Handles events until no job runs; false on timeout.
  bool waitUntilIdle(int timeoutMs = -1);

  // From the work: runs question on the GUI thread and waits for it.  False
  // when the job was stopped first; the question is then not asked, or its
  // end is not waited for, so question must keep its results in memory of
  // its own (a shared pointer), never on the worker's stack.
  bool askOnGuiThread(std::function<void()> question);

  std::uint64_t bytesDone() const { return done_; }
  std::uint64_t bytesTotal() const { return total_; }
  double secondsRunning() const;
  QString statusText() const;

  // Runs on the worker thread at every progress report, before the stop
  // request is looked at (tests hold a job in the middle with it).
  void setProgressHook(std::function<void(std::uint64_t done, std::uint64_t total)> hook) {
    hook_ = std::move(hook);
  }

 signals:
  void started(const QString& verb);
  void finished(bool ok);

 private:
  void finish(std::uint64_t generation);

  std::thread thread_;
  bool running_ = false;
  QString verb_;
  Done onDone_;
  Outcome outcome_;
  std::atomic<bool> cancel_{false};
  std::atomic<std::uint64_t> done_{0};
  std::atomic<std::uint64_t> total_{0};
  std::int64_t startedMs_ = 0;
  std::uint64_t generation_ = 0;
  std::function<void(std::uint64_t, std::uint64_t)> hook_;
};

}  // namespace rokuza::gui
