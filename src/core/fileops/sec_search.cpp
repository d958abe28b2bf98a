#include "fileops/sec_search.h"

#include <array>

#include "fileops/file_list.h"
#include "fileops/posix_file.h"
#include "secfile/header.h"
#include "secfile/title_read.h"
#include "text/cp932.h"
#include "text/filename.h"

namespace rokuza::fileops {

namespace {

const std::string& mismatchMarkCp932() {
  static const std::string mark = text::toCp932(kMismatchMark).value_or(kMismatchMark);
  return mark;
}

void readHeader(SearchHit& hit, const passwords::PasswordList& list) {
  std::array<char, 1 + secfile::kTitleWindow> buf{};
  std::size_t n;
  {
    InputFile in(hit.path, "ファイル " + hit.path + " を読み込めません");
    n = in.read(buf.data(), buf.size());
  }
  const int type = n > 0 ? static_cast<unsigned char>(buf[0]) : 0;
  std::string_view rest = n > 0 ? std::string_view(buf.data() + 1, n - 1) : std::string_view();
  secfile::HeaderReadResult r;
  if (n == 0) {
    r.status = secfile::HeaderStatus::BadType;
    r.message = secfile::badTypeMessage(0);
  } else {
    r = secfile::SecTitleRead(type, rest, list);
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

std::vector<SearchHit> HitGridFill(const std::vector<std::string>& paths,
                                   const passwords::PasswordList& list) {
  std::vector<SearchHit> hits;
  hits.reserve(paths.size());
  for (const auto& p : paths) {
    SearchHit hit;
    hit.path = p;
    if (text::extensionIsExact(p, text::kSecExt)) readHeader(hit, list);
    hits.push_back(std::move(hit));
  }
  return hits;
}

SearchOutcome searchEncryptedFiles(const std::string& dir, std::string_view pattern,
                                   bool withSubdirs, const passwords::PasswordList& list) {
  SearchOutcome out;
  std::vector<std::string> paths;
  out.directoryExists = SecSearch(dir, pattern, withSubdirs, paths);
  if (out.directoryExists) out.hits = HitGridFill(paths, list);
  return out;
}

}  // namespace rokuza::fileops
