/*
 * Turns the hits of a file search into table rows and serves them to a Qt view. resultRowsOf
 * converts core hits to display text, with fillContent adding the line a content search matched;
 * setRows then takes the rows over, and data and headerData answer the view from them. sort
 * reorders the stored rows themselves, so a row number holds only until the next sort, removal or
 * setRows. Each row carries its found number, which lets the original order come back.
 */
#include "gui/fileops/search_results_model.h"

#include <QColor>
#include <QFile>
#include <QPoint>
#include <algorithm>
#include <numeric>

#include "core/base/translation.h"
#include "core/text/cp932.h"
#include "gui/fileops/search_texts.h"

namespace rokuza::gui {

namespace {

QString fromHeader(const std::string& cp932) {
  if (auto u = text::fromCp932(cp932)) return QString::fromStdString(*u);
  return QString::fromLatin1(cp932);  // never dropped, even when not CP932
}

// Display and sorting both take their text from here, so a column sorts by what it shows.
QString columnText(const SearchResultRow& r, int column) {
  switch (column) {
    case 0:
      return r.path;
    case 1:
      return r.sourceName;
    case 2:
      return r.description;
    case 3:
      return r.date;
    case SearchResultsModel::kContentColumn:
      return r.contentLine;
  }
  return {};
}

// The content column of a row that holds the text or could not be read.
void fillContent(SearchResultRow& r, const fileops::ContentResult& c) {
  using fileops::ContentState;
  r.content = c.state;
  switch (c.state) {
    case ContentState::Found: {
      const fileops::ContentHit& h = c.hit;
      auto part = [&h](const std::string& bytes) {
        return h.utf8 ? QString::fromUtf8(bytes) : fromHeader(bytes);
      };
      // The line is split as bytes and each part decoded on its own, because hitAt and hitBytes
      // count bytes while the view needs positions in the QString. hitAt and hitAt + hitBytes must
      // not lie past the end of lineText, or substr throws.
      const QString before = part(h.lineText.substr(0, h.hitAt));
      const QString hit = part(h.lineText.substr(h.hitAt, h.hitBytes));
      const QString after = part(h.lineText.substr(h.hitAt + h.hitBytes));
      const QString ellipsis = QStringLiteral("…");
      r.contentLine = (h.cutBefore ? ellipsis : QString()) + before;
      // Measured once the ellipsis and the leading part are in place: with cutBefore set and 10
      // characters before the hit, hitStart is 11.
      r.hitStart = static_cast<int>(r.contentLine.size());
      r.hitLength = static_cast<int>(hit.size());
      r.contentLine += hit + after + (h.cutAfter ? ellipsis : QString());
      // These place the hit in the whole text, so the added ellipsis does not enter into them.
      r.hitLine = static_cast<qint64>(h.line);
      r.hitColumn = static_cast<qint64>(h.column);
      r.hitChars = static_cast<int>(hit.size());
      break;
    }
    case ContentState::OtherPassword:
      r.contentLine = QString::fromUtf8(base::translate(fileops::kOtherPasswordMark));
      break;
    case ContentState::Mismatch:
      r.contentLine = QString::fromUtf8(base::translate(fileops::kMismatchMark));
      break;
    case ContentState::Damaged:
    case ContentState::Unreadable:
      r.contentLine = QString::fromStdString(c.message);
      // A reason already taken from the header's message stays; this one only fills the gap.
      if (r.reason.isEmpty()) r.reason = r.contentLine;
      break;
    default:
      break;
  }
}

// A key that sorts as people read: letter case aside, and each run of
// digits by its value (so 1997-5-3 comes before 1997-12-1 and f9 before
// f10).  A run becomes a marker below every letter, its length, its digits.
QString naturalKey(const QString& text) {
  // "f9" becomes f, marker, 1, "9" and "f10" becomes f, marker, 2, "10". The lengths are compared
  // before the digits, so f9 comes first, and no run is converted to an integer that could
  // overflow.
  QString key;
  key.reserve(text.size() + 8);
  const QString folded = text.toCaseFolded();
  for (qsizetype i = 0; i < folded.size();) {
    // Only ASCII digits form a run; full-width digits pass through as ordinary characters.
    if (!folded[i].isDigit() || folded[i].unicode() > 0x7F) {
      key += folded[i++];
      continue;
    }
    while (i < folded.size() && folded[i].unicode() == '0') ++i;  // leading zeros
    // With the zeros skipped, "007" and "7" give the same key. A run of zeros alone has length 0
    // and sorts below every other number.
    const qsizetype digits = i;
    while (i < folded.size() && folded[i].isDigit() && folded[i].unicode() <= 0x7F) ++i;
    key += QChar(0x01);
    key += QChar(static_cast<char16_t>(std::min<qsizetype>(i - digits, 0xFFFF)));
    key += QStringView(folded).mid(digits, i - digits);
  }
  return key;
}

}  // namespace

std::vector<SearchResultRow> resultRowsOf(const std::vector<fileops::SearchHit>& hits) {
  std::vector<SearchResultRow> rows;
  rows.reserve(hits.size());
  for (const auto& h : hits) {
    SearchResultRow r;
    // The path is a file name in the system's encoding, unlike the header fields below, which are
    // tried as CP932 first.
    r.path = QFile::decodeName(QByteArray::fromStdString(h.path));
    r.sourceName = fromHeader(h.sourceName);
    r.description = fromHeader(h.description);
    r.date = fromHeader(h.date);
    r.state = h.state;
    if (h.state == fileops::HitState::Damaged || h.state == fileops::HitState::Unreadable)
      r.reason = QString::fromStdString(h.message);
    // Must follow the assignment of reason above, since fillContent sets it only when it is still
    // empty.
    fillContent(r, h.content);
    r.found = static_cast<int>(rows.size());
    rows.push_back(std::move(r));
  }
  return rows;
}

void SearchResultsModel::setRows(std::vector<SearchResultRow> rows, bool contentSearch) {
  // The reset has to enclose the change of contentSearch_ as well, because that flag changes the
  // column count.
  beginResetModel();
  contentSearch_ = contentSearch;
  rows_ = std::move(rows);
  // Renumbers from 0 whatever the caller left in found, so the order passed in is the one sort can
  // restore.
  for (std::size_t i = 0; i < rows_.size(); ++i) rows_[i].found = static_cast<int>(i);
  searched_ = true;
  endResetModel();
  emit headerDataChanged(Qt::Horizontal, 0, 0);
}

void SearchResultsModel::removeHit(int row) {
  // A row out of range is ignored. The remaining rows keep their found numbers; the gap does no
  // harm, as only their relative order counts.
  if (row < 0 || row >= rowCount()) return;
  beginRemoveRows({}, row, row);
  rows_.erase(rows_.begin() + row);
  endRemoveRows();
}

int SearchResultsModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int SearchResultsModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : contentSearch_ ? kColumns + 1 : kColumns;
}

QVariant SearchResultsModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= rowCount()) return {};
  const SearchResultRow& r = hit(index.row());
  const bool trouble =
      r.state == fileops::HitState::Damaged || r.state == fileops::HitState::Unreadable;
  switch (role) {
    case Qt::DisplayRole:
      return columnText(r, index.column());
    case Qt::ToolTipRole:
      if (trouble) return r.reason;
      // Long paths and descriptions do not fit their columns.
      return columnText(r, index.column());
    case Qt::ForegroundRole:
      if (trouble && index.column() == 2) return QColor(0x80, 0, 0);
      // Without a hit this column holds a mark or an error message, shown in dark red to tell it
      // from matched text.
      if (index.column() == kContentColumn && !r.hasHit()) return QColor(0x80, 0, 0);
      return {};
    case kHitRangeRole:
      if (index.column() == kContentColumn && r.hasHit()) return QPoint(r.hitStart, r.hitLength);
      return {};
  }
  return {};
}

QVariant SearchResultsModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
  if (section == 0 && !searched_) return searchtext::text(searchtext::kFirstColumnBeforeSearch);
  if (section >= 0 && section < kColumns)
    return QString::fromUtf8(base::translate(fileops::kHitColumnCaptions[section]));
  if (section == kContentColumn && contentSearch_)
    return QString::fromUtf8(base::translate(fileops::kContentColumnCaption));
  return {};
}

void SearchResultsModel::sort(int column, Qt::SortOrder order) {
  std::vector<int> perm(rows_.size());
  std::iota(perm.begin(), perm.end(), 0);
  // A column the table does not have also restores the order found, for example column 4 after a
  // search that did not look at contents.
  if (column < 0 || column >= columnCount()) {
    std::sort(perm.begin(), perm.end(), [&](int a, int b) {
      return rows_[static_cast<std::size_t>(a)].found < rows_[static_cast<std::size_t>(b)].found;
    });
  } else {
    // Each key is built once per row here rather than at every comparison.
    std::vector<QString> keys;
    keys.reserve(rows_.size());
    for (const auto& r : rows_) keys.push_back(naturalKey(columnText(r, column)));
    // Equal texts keep the order found, also when sorted downwards.
    std::sort(perm.begin(), perm.end(), [&](int a, int b) {
      const auto& ka = keys[static_cast<std::size_t>(a)];
      const auto& kb = keys[static_cast<std::size_t>(b)];
      const int c = order == Qt::AscendingOrder ? ka.compare(kb) : kb.compare(ka);
      if (c != 0) return c < 0;
      return rows_[static_cast<std::size_t>(a)].found < rows_[static_cast<std::size_t>(b)].found;
    });
  }
  emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
  // perm maps new place to old row; this is the inverse. With perm {2, 0, 1}, old row 2 moves to
  // 0, row 0 to 1 and row 1 to 2.
  std::vector<int> newRowOf(rows_.size());
  std::vector<SearchResultRow> sorted;
  sorted.reserve(rows_.size());
  for (std::size_t i = 0; i < perm.size(); ++i) {
    newRowOf[static_cast<std::size_t>(perm[i])] = static_cast<int>(i);
    sorted.push_back(std::move(rows_[static_cast<std::size_t>(perm[i])]));
  }
  rows_ = std::move(sorted);
  // Persistent indexes, such as a view's selection, still carry the old row numbers here. They
  // must be remapped before layoutChanged, or they would point at different files.
  const QModelIndexList before = persistentIndexList();
  QModelIndexList after;
  after.reserve(before.size());
  for (const QModelIndex& i : before)
    after << index(newRowOf[static_cast<std::size_t>(i.row())], i.column());
  changePersistentIndexList(before, after);
  emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

}  // namespace rokuza::gui
