#pragma once
// The hits of a search as a table: any number of rows, sorted on request,
// otherwise in the order the walk found them.
#include <QAbstractTableModel>
#include <QString>
#include <vector>

#include "core/fileops/sec_search.h"

namespace rokuza::gui {

struct SearchResultRow {
  QString path;  // column 0
  QString sourceName;
  QString description;  // or the mark of a mismatch, damaged or unreadable file
  QString date;
  fileops::HitState state = fileops::HitState::Plain;
  QString reason;  // why a damaged or unreadable file shows no fields
  int found = 0;   // position in the walk's order
  // A content search's column: the first line holding the text, the hit at
  // [hitStart, hitStart + hitLength), or why the file was not read.
  fileops::ContentState content = fileops::ContentState::NotSearched;
  QString contentLine;
  int hitStart = 0, hitLength = 0;
  // Where the hit stands in the editor's text: line (0-based) and column
  // in characters; hitChars characters long.
  qint64 hitLine = 0, hitColumn = 0;
  int hitChars = 0;
  bool hasHit() const { return content == fileops::ContentState::Found; }
};

// The four columns of a core hit as the grid shows them.
std::vector<SearchResultRow> resultRowsOf(const std::vector<fileops::SearchHit>& hits);

class SearchResultsModel : public QAbstractTableModel {
  Q_OBJECT
 public:
  static constexpr int kColumns = 4;
  // The column a content search adds.
  static constexpr int kContentColumn = 4;
  // Data of kContentColumn: the hit's place in the line as QPoint(start, length).
  static constexpr int kHitRangeRole = Qt::UserRole + 1;
  using QAbstractTableModel::QAbstractTableModel;

  // A new search: its rows in the order found; the first column's header
  // becomes "暗号化ファイル".
  void setRows(std::vector<SearchResultRow> rows, bool contentSearch = false);
  bool contentSearch() const { return contentSearch_; }
  const SearchResultRow& hit(int row) const { return rows_[static_cast<std::size_t>(row)]; }
  // HitRowRemove.
  void removeHit(int row);

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation,
                      int role = Qt::DisplayRole) const override;
  // A column below 0 restores the order found.  Texts compare as people
  // read them: digits as numbers, so dates and numbered names line up.
  void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

 private:
  std::vector<SearchResultRow> rows_;
  bool searched_ = false;
  bool contentSearch_ = false;
};

}  // namespace rokuza::gui
