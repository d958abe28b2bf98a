#pragma once
// The search for encrypted files: a name pattern and a directory, searched
// on a worker thread while this dialog shows how far it got; the hits then
// go to the results dialog.  The dialog and its two companions live for the
// whole run and keep their fields and the last results.
#include <QDialog>
#include <QTimer>

#include "gui/fileops/search_job.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace rokuza::gui {

struct Session;
class Ui;
class FolderDialog;
class SearchResultsDialog;

class SearchDialog : public QDialog {
  Q_OBJECT
 public:
  // The results and folder dialogs are made here, as children of `parent`
  // (of this dialog when there is none).
  SearchDialog(Session& session, Ui& ui, QWidget* parent = nullptr);

  // The fields: the name pattern, the directory, with subdirectories.
  QString pattern() const;
  void setPattern(const QString& p);
  QString directory() const;
  void setDirectory(const QString& d);
  bool withSubdirectories() const;
  void setWithSubdirectories(bool on);
  // The content search: the text (empty: none) and whether case counts.
  QString containsText() const;
  void setContainsText(const QString& t);
  bool matchCase() const;
  void setMatchCase(bool on);
  // How far a running search got, or that it was stopped.
  QString progressText() const;

  SearchResultsDialog& resultsDialog() { return *results_; }
  FolderDialog& folderDialog() { return *folder_; }
  // True from the start of a search until its results or notices are done.
  bool searching() const { return searching_; }

 public slots:
  // "検索開始(&G)": the search on a worker thread; its end shows a notice
  // or the results and closes this dialog.
  void startSearch();
  // "結果再表示(&R)": the results dialog with the rows it holds.
  void showLastResults();
  // "参照(&S)": the directory from the folder dialog.
  void browse();
  void cancelClicked();
  void helpClicked();
  // Esc, Cancel and the window's close button stop a running search first.
  void reject() override;

 protected:
  void showEvent(QShowEvent* e) override;

 private:
  void handleActivation();
  void searchEnded();
  void showProgress();
  void setSearchingLook(bool on);
  // One notice for every damaged header of the search.
  void reportDamaged(const std::vector<SearchResultRow>& rows);

  QLineEdit* patternEdit;
  QLineEdit* directoryEdit;
  QPushButton* browseButton;
  QCheckBox* subdirsCheck;
  QLineEdit* containsEdit;
  QCheckBox* matchCaseCheck;
  QPushButton *startButton, *redisplayButton, *cancelButton, *helpButton;
  QLabel* progressLabel;
  Session& session_;
  Ui& ui_;
  SearchResultsDialog* results_;
  FolderDialog* folder_;
  SearchJob job_;
  QTimer progressTimer_;
  bool searching_ = false;
};

// The main window's "ﾌｧｲﾙの検索(&S)": refused while the password was not
// checked at start, otherwise the search dialog.
void runSearchCommand(Session& session, Ui& ui, SearchDialog& dialog);

}  // namespace rokuza::gui
