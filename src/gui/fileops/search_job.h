#pragma once
// One search at a time on a worker thread: the walk, the header reads and
// the password check, with counts to show and a stop.  finished() comes on
// the thread that owns the job, once the rows are ready.  The threading is
// the core's WorkerThread (no Qt, tested under ThreadSanitizer).
#include <QObject>
#include <QString>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/fileops/file_list.h"
#include "core/fileops/sec_search.h"
#include "core/fileops/worker_thread.h"
#include "core/passwords/guarded_secret.h"
#include "core/passwords/password_list.h"
#include "gui/fileops/search_results_model.h"

namespace rokuza::gui {

struct SearchRequest {
  QString directory;
  QString pattern;
  bool withSubdirs = true;
  passwords::PasswordList passwords;
  // The content search: empty for none; UTF-8, checked by the caller.
  std::string contains;
  bool matchCase = false;
  // The program password, for Type9 contents (the job's own copy).
  std::shared_ptr<const passwords::GuardedSecret> password;
};

struct SearchResult {
  bool directoryExists = false;
  bool cancelled = false;
  bool contentSearch = false;  // the rows are the files that hold the text
  QString error;               // a refused pattern or a failure of the walk itself
  std::vector<SearchResultRow> rows;
};

class SearchJob : public QObject {
  Q_OBJECT
 public:
  explicit SearchJob(QObject* parent = nullptr);
  ~SearchJob() override;  // stops a running search and waits for it

  // Ignored while a search runs.
  void start(SearchRequest request);
  bool running() const { return worker_.running(); }
  void cancel();

  std::uint64_t entriesSeen() const;
  std::uint64_t headersRead() const;
  std::uint64_t headersTotal() const;
  // A content search's counts, once the headers are read.
  bool searchingContents() const { return contentsTotal() > 0; }
  std::uint64_t contentsSearched() const;
  std::uint64_t contentsTotal() const;

  // The result of the search that finished last.
  SearchResult takeResult() { return std::move(result_); }

 signals:
  void finished();

 private:
  void run(const SearchRequest& request);

  fileops::SearchControl control_;
  fileops::ContentProgress contents_;
  SearchResult result_;  // written by the worker, read after it was joined
  // Last: it joins the worker before the members the search uses go.
  fileops::WorkerThread worker_;
};

}  // namespace rokuza::gui
