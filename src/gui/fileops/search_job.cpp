/*
 * Runs one search on a worker thread and hands its result to the thread that owns the job. start()
 * resets the counts and gives run() to the worker, which walks the directory, checks passwords,
 * searches contents if asked and stores the outcome in result_. The owner may read the counts at
 * any time, but result_ only after finished().
 */
#include "gui/fileops/search_job.h"

#include <QDir>
#include <QFile>
#include <QMetaObject>
#include <exception>

#include "core/base/error.h"
#include "core/fileops/sec_search.h"
#include "gui/fileops/search_texts.h"

namespace rokuza::gui {

SearchJob::SearchJob(QObject* parent)
    : QObject(parent), worker_([this](std::function<void()> task) {
        // The worker hands over a task for the owner's side; queuing it on this object makes it
        // run in the thread the object lives in, so finished() is emitted there.
        QMetaObject::invokeMethod(this, std::move(task), Qt::QueuedConnection);
      }) {}

SearchJob::~SearchJob() {
  cancel();
}

void SearchJob::start(SearchRequest request) {
  if (running()) return;
  // Reset only after the running() test, since clearing the flag during a search would undo its
  // cancel().
  control_.cancel = false;
  control_.entriesSeen = 0;
  control_.headersRead = 0;
  control_.headersTotal = 0;
  contents_.searched = 0;
  contents_.total = 0;
  contents_.found = 0;
  worker_.start([this, r = std::move(request)] { run(r); }, [this] { emit finished(); });
}

void SearchJob::cancel() {
  control_.cancel = true;
}

std::uint64_t SearchJob::entriesSeen() const {
  // Relaxed order is enough: the counts are only for display and guard no other data.
  return control_.entriesSeen.load(std::memory_order_relaxed);
}
std::uint64_t SearchJob::headersRead() const {
  return control_.headersRead.load(std::memory_order_relaxed);
}
std::uint64_t SearchJob::headersTotal() const {
  return control_.headersTotal.load(std::memory_order_relaxed);
}

std::uint64_t SearchJob::contentsSearched() const {
  return contents_.searched.load(std::memory_order_relaxed);
}
std::uint64_t SearchJob::contentsTotal() const {
  return contents_.total.load(std::memory_order_relaxed);
}

void SearchJob::run(const SearchRequest& request) {
  SearchResult r;
  try {
    auto out = fileops::searchBeforePasswordCheck(
        QFile::encodeName(request.directory).toStdString(), request.pattern.toStdString(),
        request.withSubdirs, &control_);
    r.directoryExists = out.directoryExists;
    // The stop is looked at again after each long step: one during the walk skips the password
    // check, one during the content search leaves the rows empty.
    if (!control_.cancelled()) {
      fileops::checkHitPasswords(out.hits, request.passwords);
      if (!request.contains.empty()) {
        r.contentSearch = true;
        fileops::ContentKeyring keys(request.passwords, request.password.get());
        fileops::searchHitContents(
            out.hits, fileops::contentQueryFromUtf8(request.contains, request.matchCase), keys,
            &control_, &contents_);
        fileops::keepContentRows(out.hits);
      }
      if (!control_.cancelled()) r.rows = resultRowsOf(out.hits);
    }
  } catch (const UserError& e) {
    r.error = QString::fromStdString(e.what());
  } catch (const std::bad_alloc&) {
    r.error = searchtext::text(searchtext::kOutOfMemory);
  }
  // Read last, so a stop that arrives when the rows are already made still counts as one.
  r.cancelled = control_.cancelled();
  // The GUI thread reads the result only after finished(), once the worker
  // was joined.
  result_ = std::move(r);
}

}  // namespace rokuza::gui
