/*
 * Builds the rows of the results grid in two steps. The first reads the headers, on up to eight
 * threads, against an empty password list, so a header with a recorded password comes back as
 * Mismatch with its fields set aside in pending. The second compares those passwords with the
 * caller's list and either releases the fields or leaves the mark. Rows keep the order of the
 * paths, because each thread writes only the elements of its own stride.
 */
#include "core/fileops/sec_search.h"

#include <algorithm>
#include <array>
#include <thread>

#include "core/base/error.h"
#include "core/base/input_file.h"
#include "core/base/translation.h"
#include "core/cipher/cipher.h"
#include "core/fileops/file_list.h"
#include "core/fileops/posix_file.h"
#include "core/secfile/header.h"
#include "core/secfile/title_read.h"
#include "core/text/cp932.h"
#include "core/text/filename.h"

namespace rokuza::fileops {

namespace {

// A list of 63 paths is read by the calling thread alone; from 64 on, helper threads join in.
constexpr std::size_t kParallelReadFrom = 64;

std::string mismatchMarkCp932() {
  const char* mark = base::translate(kMismatchMark);
  return text::toCp932(mark).value_or(mark);
}

// Reads the type byte and the 3000 bytes after it; false with the reason
// on failure.  A FIFO put in place of the listed file is refused, not waited on.
bool readFirstBytes(const std::string& path, char* buf, std::size_t size, std::size_t& n,
                    std::string& reason) {
  base::InputFile in(path);
  if (!in.ok() || !in.read(buf, size, n)) {
    reason = in.reason();
    return false;
  }
  return true;
}

void readHeader(SearchHit& hit, cipher::Engine& engine) {
  // Shared by the reading threads, which only read it.
  static const passwords::PasswordList noPasswords;
  std::array<char, 1 + secfile::kTitleWindow> buf{};
  std::size_t n = 0;
  std::string reason;
  // A failure is recorded in the row instead of thrown, so the other rows are still read.
  if (!readFirstBytes(hit.path, buf.data(), buf.size(), n, reason)) {
    hit.state = HitState::Unreadable;
    hit.message = base::formatText(base::translate("ファイル %1 を読み込めません"), {hit.path}) +
                  " (" + reason + ")";
    hit.description =
        text::toCp932(base::translate(kUnreadableMarkStart) + reason + ")").value_or(std::string());
    return;
  }
  // Without the cast a byte from 0x80 up could turn negative where char is signed: 0xE9 must give
  // 233, not -23.
  const int type = n > 0 ? static_cast<unsigned char>(buf[0]) : 0;
  hit.type = type;
  std::string_view rest = n > 0 ? std::string_view(buf.data() + 1, n - 1) : std::string_view();
  secfile::HeaderReadResult r;
  // An empty file was read successfully but has no type byte, so it ends up Damaged with type 0,
  // not Unreadable.
  if (n == 0) {
    r.status = secfile::HeaderStatus::BadType;
    r.message = secfile::badTypeMessage(0);
  } else {
    r = secfile::SecTitleRead(type, rest, noPasswords, engine);
  }
  switch (r.status) {
    case secfile::HeaderStatus::NoHeader:
    case secfile::HeaderStatus::Ok:
      hit.state = HitState::Header;
      hit.sourceName = r.fields.sourceName;
      hit.description = r.fields.description;
      hit.date = r.fields.date;
      break;
    case secfile::HeaderStatus::UnknownPassword:
      hit.state = HitState::Mismatch;
      hit.description = mismatchMarkCp932();
      // Source name and date stay out of the visible columns until checkHitPasswords() accepts the
      // password.
      hit.pending = r.fields;
      break;
    case secfile::HeaderStatus::Damaged:
    case secfile::HeaderStatus::BadType:
      hit.state = HitState::Damaged;
      hit.description = mismatchMarkCp932();
      hit.message = r.message;
      break;
  }
}

}  // namespace

std::vector<SearchHit> readHitHeaders(const std::vector<std::string>& paths,
                                      SearchControl* control) {
  std::vector<SearchHit> hits(paths.size());
  // Counts just the names that will be opened, so without a cancel headersRead ends equal to this
  // total.
  if (control)
    control->headersTotal.store(
        std::count_if(paths.begin(), paths.end(),
                      [](const std::string& p) { return text::isEncryptedFileName(p); }),
        std::memory_order_relaxed);
  // Strides interleave the work: with 4 threads, thread 1 takes rows 1, 5, 9 and so on. No two
  // threads touch the same row, so hits needs no lock.
  auto readRange = [&](std::size_t from, std::size_t step) {
    cipher::Engine engine;  // decoding only: each thread its own stage buffer
    for (std::size_t i = from; i < paths.size(); i += step) {
      hits[i].path = paths[i];
      if (!text::isEncryptedFileName(paths[i])) continue;
      // Goes on instead of leaving the loop, so that rows skipped by a cancel still get their
      // path.
      if (control && control->cancelled()) continue;
      readHeader(hits[i], engine);
      if (control) control->headersRead.fetch_add(1, std::memory_order_relaxed);
    }
  };
  // Opening many small files is mostly waiting: a few threads share them.
  const unsigned threads = paths.size() < kParallelReadFrom
                               ? 1
                               : std::clamp(std::thread::hardware_concurrency(), 1u, 8u);
  std::vector<std::thread> pool;
  for (unsigned t = 1; t < threads; ++t) pool.emplace_back(readRange, t, threads);
  readRange(0, threads);
  // The threads use paths and hits by reference, so they must end before hits is returned.
  for (auto& t : pool) t.join();
  return hits;
}

void checkHitPasswords(std::vector<SearchHit>& hits, const passwords::PasswordList& list) {
  for (auto& h : hits) {
    if (h.state != HitState::Mismatch) continue;
    if (secfile::PassKnownChk(h.pending.password, list)) {
      h.state = HitState::Header;
      h.sourceName = h.pending.sourceName;
      h.description = h.pending.description;
      h.date = h.pending.date;
    }
    // Cleared whether or not the password matched, so a second call with another list has no
    // recorded password left to compare.
    h.pending = {};
  }
}

std::vector<SearchHit> readHitColumns(const std::vector<std::string>& paths,
                                      const passwords::PasswordList& list) {
  std::vector<SearchHit> hits = readHitHeaders(paths);
  checkHitPasswords(hits, list);
  return hits;
}

SearchOutcome searchBeforePasswordCheck(const std::string& dir, std::string_view pattern,
                                        bool withSubdirs, SearchControl* control) {
  SearchOutcome out;
  std::vector<std::string> paths;
  // A missing directory leaves hits empty too; directoryExists tells it apart from a search
  // without matches.
  out.directoryExists = findMatchingFiles(dir, pattern, withSubdirs, paths, control);
  if (out.directoryExists) out.hits = readHitHeaders(paths, control);
  return out;
}

SearchOutcome searchEncryptedFiles(const std::string& dir, std::string_view pattern,
                                   bool withSubdirs, const passwords::PasswordList& list) {
  SearchOutcome out = searchBeforePasswordCheck(dir, pattern, withSubdirs);
  checkHitPasswords(out.hits, list);
  return out;
}

}  // namespace rokuza::fileops
