#pragma once
// The search for encrypted files: the walk of findMatchingFiles, then for every hit
// the four columns of the results grid.
#include <string>
#include <string_view>
#include <vector>

#include "core/base/translation.h"
#include "core/fileops/content_search.h"
#include "core/fileops/file_list.h"
#include "core/passwords/password_list.h"
#include "core/secfile/header.h"

namespace rokuza::fileops {

enum class HitState {
  Plain,       // the name does not end in ".SEC" exactly: columns 1 to 3 empty
  Header,      // header read (or none in the file): its fields
  Mismatch,    // password not in the list: the mark, columns 1 and 3 empty
  Damaged,     // header or type byte damaged: the mark, and `message` to show
  Unreadable,  // the file could not be read: the mark with the reason, `message`
};

struct SearchHit {
  std::string path;         // column 0, as the listing spells it
  std::string sourceName;   // column 1 (CP932)
  std::string description;  // column 2 (CP932): the description or the mark
  std::string date;         // column 3 (CP932)
  HitState state = HitState::Plain;
  int type = 0;         // the type byte of a ".SEC" file that could be read (0: none)
  std::string message;  // UTF-8: why a damaged or unreadable file has no fields
  // Between readHitHeaders() and checkHitPasswords(): the header of a file
  // whose recorded password the list has yet to judge.
  secfile::HeaderFields pending;
  // What a content search found in the file (NotSearched without one).
  ContentResult content;
};

// The header of the results grid; the first column's caption of a search.
inline constexpr const char* kHitColumnCaptions[4] = {
    base::translatable("暗号化ファイル"), base::translatable("元のファイル"),
    base::translatable("タイトル"), base::translatable("暗号化日付")};
// The results' fifth column in a content search: the first line that holds
// the text.
inline constexpr const char* kContentColumnCaption = base::translatable("一致した行");
inline constexpr const char* kNoContentMatchMessage =
    base::translatable("内容に指定の文字列を含むファイルはありません");
inline constexpr const char* kMismatchMark = base::translatable("(パスワード不一致)");
inline constexpr const char* kNoDirectoryMessage = base::translatable("ディレクトリが存在しません");
inline constexpr const char* kNoMatchMessage = base::translatable("対象ファイルが存在しません");
// Column 2 of a file that could not be read: "(読み込めません: <reason>)".
inline constexpr const char* kUnreadableMarkStart = base::translatable("(読み込めません: ");

// Columns 1 to 3 for each path.  Each ".SEC" file is opened once and only
// its type byte and the 3000 bytes after it are read.  A file that cannot be
// read gets its row marked Unreadable, and the others are still read.
std::vector<SearchHit> readHitColumns(const std::vector<std::string>& paths,
                                      const passwords::PasswordList& list);

// readHitColumns in two steps, so the files can be read while the password is
// still being checked: every recorded password is left Mismatch with its
// header pending until checkHitPasswords() compares it with the list.
// A cancel through the control leaves the rows not yet read Plain.
std::vector<SearchHit> readHitHeaders(const std::vector<std::string>& paths,
                                      SearchControl* control = nullptr);
void checkHitPasswords(std::vector<SearchHit>& hits, const passwords::PasswordList& list);

struct SearchOutcome {
  bool directoryExists = false;
  std::vector<SearchHit> hits;
};

// findMatchingFiles, then readHitColumns.
SearchOutcome searchEncryptedFiles(const std::string& dir, std::string_view pattern,
                                   bool withSubdirs, const passwords::PasswordList& list);
// findMatchingFiles, then readHitHeaders: checkHitPasswords() must follow.
SearchOutcome searchBeforePasswordCheck(const std::string& dir, std::string_view pattern,
                                        bool withSubdirs, SearchControl* control = nullptr);

// Counts of a content search, to read from another thread.
struct ContentProgress {
  std::atomic<std::uint64_t> searched{0};
  std::atomic<std::uint64_t> total{0};
  std::atomic<std::uint64_t> found{0};
};

// After checkHitPasswords(): the content of every row that can be read
// (plain rows as they are, encrypted ones decoded), on several threads.
// Rows that cannot be read keep why in `content`; a cancel through the
// control leaves the rows not yet searched Cancelled.
void searchHitContents(std::vector<SearchHit>& hits, const ContentQuery& query,
                       ContentKeyring& keys, SearchControl* control = nullptr,
                       ContentProgress* progress = nullptr);

// The rows a content search shows: the hits, and the files it could not
// look into (with why); not the ones read to the end without a hit.
bool shownByContentSearch(const SearchHit& hit);
// Drops the rows shownByContentSearch() does not keep.
void keepContentRows(std::vector<SearchHit>& hits);

}  // namespace rokuza::fileops
