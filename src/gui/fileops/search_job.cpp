#include "gui/fileops/search_job.h"

#include <QDir>
#include <QFile>
#include <QMetaObject>
#include <exception>

#include "core/base/error.h"
#include "core/fileops/sec_search.h"

namespace rokuza::gui {

SearchJob::SearchJob(QObject* parent) : QObject(parent) {}

SearchJob::~SearchJob() {
  cancel();
  joinWorker();
}

void SearchJob::joinWorker() {
  if (worker_.joinable()) worker_.join();
}

void SearchJob::start(SearchRequest request) {
  if (running_) return;
  joinWorker();
  control_.cancel = false;
  control_.entriesSeen = 0;
  control_.headersRead = 0;
  control_.headersTotal = 0;
  contents_.searched = 0;
  contents_.total = 0;
  contents_.found = 0;
  running_ = true;
  worker_ = std::thread([this, r = std::move(request)]() mutable { run(std::move(r)); });
}

void SearchJob::cancel() {
  control_.cancel = true;
}

std::uint64_t SearchJob::entriesSeen() const {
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

void SearchJob::run(SearchRequest request) {
  SearchResult r;
  try {
    auto out = fileops::searchBeforePasswordCheck(
        QFile::encodeName(request.directory).toStdString(), request.pattern.toStdString(),
        request.withSubdirs, &control_);
    r.directoryExists = out.directoryExists;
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
    r.error = QString::fromUtf8("メモリが足りないため検索できません");
  }
  r.cancelled = control_.cancelled();
  // The GUI thread reads the result only after finished(), which this posts.
  result_ = std::move(r);
  QMetaObject::invokeMethod(
      this,
      [this] {
        joinWorker();
        running_ = false;
        emit finished();
      },
      Qt::QueuedConnection);
}

}  // namespace rokuza::gui
