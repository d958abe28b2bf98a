#include "gui/fileops/file_job.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QThread>
#include <exception>
#include <utility>

#include "gui/fileops/fileops_texts.h"

namespace rokuza::gui {

namespace {

// Both numbers in the unit the total calls for, so they read side by side.
QString sizePair(std::uint64_t done, std::uint64_t total) {
  static const char* units[] = {"B", "KB", "MB", "GB", "TB"};
  int u = 0;
  double scale = 1;
  while (u < 4 && static_cast<double>(total) >= 1024 * scale) {
    scale *= 1024;
    ++u;
  }
  const int decimals = u == 0 ? 0 : 2;
  return QStringLiteral("%1/%2 %3")
      .arg(static_cast<double>(done) / scale, 0, 'f', decimals)
      .arg(static_cast<double>(total) / scale, 0, 'f', decimals)
      .arg(QLatin1String(units[u]));
}

QString rate(double bytesPerSecond) {
  static const char* units[] = {"B/s", "KB/s", "MB/s", "GB/s"};
  int u = 0;
  while (u < 3 && bytesPerSecond >= 1024) {
    bytesPerSecond /= 1024;
    ++u;
  }
  const int decimals = u == 0 || bytesPerSecond >= 10 ? 0 : 1;
  return QStringLiteral("%1 %2").arg(bytesPerSecond, 0, 'f', decimals).arg(units[u]);
}

}  // namespace

QString progressText(const QString& verb, std::uint64_t done, std::uint64_t total, double seconds) {
  QString text = verb;
  if (total == 0) return text;
  const std::uint64_t shown = done > total ? total : done;
  const int percent =
      static_cast<int>(static_cast<double>(shown) * 100 / static_cast<double>(total));
  text += QStringLiteral(" %1% ").arg(percent) + sizePair(shown, total);
  if (seconds > 0.2 && shown > 0) text += QStringLiteral(" ") + rate(shown / seconds);
  return text;
}

FileJob::FileJob(QObject* parent)
    : QObject(parent), worker_([this](std::function<void()> task) {
        // Posted to this object: a job destroyed before the task's turn drops it.
        QMetaObject::invokeMethod(this, std::move(task), Qt::QueuedConnection);
      }) {}

FileJob::~FileJob() = default;

bool FileJob::start(const QString& verb, Work work, Done done) {
  if (running()) return false;
  verb_ = verb;
  onDone_ = std::move(done);
  outcome_ = {};
  done_ = 0;
  total_ = 0;
  startedMs_ = QDateTime::currentMSecsSinceEpoch();
  auto body = [this, work = std::move(work)] {
    fileops::ProgressFn progress = [this](std::uint64_t d, std::uint64_t t) {
      done_ = d;
      total_ = t;
      if (hook_) hook_(d, t);
      // At the last report the work is done but for naming its result; a
      // stop now would leave a finished copy reported as stopped.
      if (t > 0 && d >= t) return true;
      return !worker_.stopRequested();
    };
    Outcome r;
    try {
      work(progress);
      r.ok = true;
    } catch (const fileops::Cancelled& c) {
      r.message = QString::fromUtf8(c.what());
      r.cancelled = c.reason() == fileops::Cancelled::Reason::Stopped;
      r.dismissed = !r.cancelled;
    } catch (const std::exception& e) {
      r.message = QString::fromUtf8(e.what());
    } catch (...) {
      r.message = fileops_texts::text(fileops_texts::kUnexpectedError);
    }
    outcome_ = r;
  };
  worker_.start(std::move(body), [this] { finish(); });
  // After the start: the stop request of the job before is cleared, and
  // the end comes through the event loop, so after this.
  emit started(verb);
  return true;
}

bool FileJob::askOnGuiThread(std::function<void()> question) {
  return worker_.askOwner(std::move(question));
}

void FileJob::cancel() {
  if (running()) worker_.requestStop();
}

void FileJob::finish() {
  // The worker has been joined.
  Done done = std::move(onDone_);
  onDone_ = nullptr;
  const Outcome r = outcome_;
  // The panel first: a failure's notice is modal, and behind it the panel
  // must no longer offer to stop a job that has ended.
  emit finished(r.ok);
  if (done) done(r);
}

void FileJob::cancelAndWait() {
  worker_.stopAndWait();
}

bool FileJob::waitUntilIdle(int timeoutMs) {
  QElapsedTimer t;
  t.start();
  while (running()) {
    if (timeoutMs >= 0 && t.elapsed() > timeoutMs) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    if (running()) QThread::msleep(2);
  }
  return true;
}

double FileJob::secondsRunning() const {
  return static_cast<double>(QDateTime::currentMSecsSinceEpoch() - startedMs_) / 1000.0;
}

QString FileJob::statusText() const {
  return running() ? progressText(verb_, done_, total_, secondsRunning()) : QString();
}

}  // namespace rokuza::gui
