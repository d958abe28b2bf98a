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

  QLineEdit* FileName;
  QLineEdit* PathName;
  QPushButton* SansyouBtn;
  QCheckBox* SubShChk;
  QPushButton *OKBtn, *OldDspBtn, *CancelBtn, *HelpBtn;
  QLabel* ProgressLabel;  // how far a running search got

  SearchResultsDialog& resultsDialog() { return *results_; }
  FolderDialog& folderDialog() { return *folder_; }
  // True from the start of a search until its results or notices are done.
  bool searching() const { return searching_; }

 public slots:
  void OKBtnClick();  // starts the search
  void OldDspBtnClick();
  void SansyouBtnClick();
  void CancelBtnClick();
  void HelpBtnClick();
  // Esc, Cancel and the window's close button stop a running search first.
  void reject() override;

 protected:
  void showEvent(QShowEvent* e) override;

 private:
  void FormActivate();
  void searchEnded();
  void showProgress();
  void setSearchingLook(bool on);
  // One notice for every damaged header of the search.
  void reportDamaged(const std::vector<SearchResultRow>& rows);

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
