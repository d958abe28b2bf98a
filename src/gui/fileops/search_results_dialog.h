#pragma once
// The results of the last search: one row per hit, from which a file is
// opened, converted directly or deleted.  The rows stay between showings
// until the next search replaces them.  Opening, converting and deleting are
// the main window's flows: this dialog asks for them.
#include <QDialog>
#include <QString>
#include <functional>
#include <vector>

#include "gui/fileops/search_results_model.h"

class QPushButton;
class QTableView;

namespace rokuza::gui {

class Ui;

class SearchResultsDialog : public QDialog {
  Q_OBJECT
 public:
  // How the dialog ends after "ﾀﾞｲﾚｸﾄ変換(&V)".
  static constexpr int kAbortResult = 3;
  // Column widths and the row height of the grid.
  static constexpr int kColumnWidths[SearchResultsModel::kColumns] = {204, 188, 191, 85};
  static constexpr int kRowHeight = 20;
  // The column a content search adds.
  static constexpr int kContentColumnWidth = 320;

  // Deletes a file after asking, and calls done(true) once it is gone,
  // done(false) when it stays; a wipe may take a while, so done may come
  // later.
  using DeleteFn = std::function<void(const QString& path, std::function<void(bool deleted)> done)>;
  // Direct conversion through the file-pair dialog: mode 0 encrypts, mode 1
  // decrypts; `output` is the marker that makes that dialog propose a name.
  using ConvertFn = std::function<void(const QString& input, const QString& output, int mode)>;
  // Re-encrypts the chosen files as Type9 under the current password.
  using RekeyFn = std::function<void(const QStringList& paths)>;

  SearchResultsDialog(Ui& ui, QWidget* parent = nullptr);

  SearchResultsModel& model() { return model_; }
  // A new search: its rows in the order found, the first one selected.
  void showNewResults(std::vector<SearchResultRow> rows, bool contentSearch = false);
  // The selected row, or -1.
  int selectedRow() const;
  void selectRow(int row);
  // Every selected row's path, top to bottom.
  QStringList selectedPaths() const;
  // Delete and direct conversion are the main window's flows; their buttons
  // are enabled once it hands them over.
  void setDeleteHandler(DeleteFn fn);
  void setConvertHandler(ConvertFn fn);
  void setRekeyHandler(RekeyFn fn);

 signals:
  // Open into a new editor: as an encrypted text when `encrypted`.
  void openRequested(const QString& path, bool encrypted);
  // The same for a row of a content search: the editor's cursor then goes
  // to the hit, at line (0-based) and column, `length` characters selected.
  void openAtHitRequested(const QString& path, bool encrypted, qint64 line, qint64 column,
                          int length);

 public slots:
  // "開く(&R)" (and a double click): open the selected file, then close.
  void openSelected();
  // "ﾀﾞｲﾚｸﾄ変換(&V)": convert the selected file, then close (kAbortResult).
  void convertSelected();
  // "削除(&D)": delete the selected file; its row goes only when it is gone.
  void deleteSelected();
  // "Type9に再暗号化(&K)": the selected files, after one question; then
  // closes (kAbortResult) so the main window shows the progress.
  void rekeySelected();
  void cancelClicked();
  void helpClicked();
  // One row less; the selection stays at the same place.
  void removeHitRow(int row);
  // The row of a deleted file, wherever sorting has put it by now.
  void removeHitPath(const QString& path);

 protected:
  void showEvent(QShowEvent* e) override;

 private:
  void sortByHeader(int column);
  // The selected path, or empty after telling the user to select one.
  QString selectedPathOrNotice();

  QTableView* hitGrid;
  void fitWidth();

  QPushButton *openButton, *convertButton, *deleteButton, *rekeyButton, *cancelButton, *helpButton;
  Ui& ui_;
  SearchResultsModel model_;
  DeleteFn deleteFile_;
  ConvertFn convertFile_;
  RekeyFn rekeyFiles_;
  int sortColumn_ = -1;
  Qt::SortOrder sortOrder_ = Qt::AscendingOrder;
};

}  // namespace rokuza::gui
