#pragma once
// The file-pair dialog: the input and output names of a direct conversion,
// a copy or a move.  Its checks on OK are the core's checkFilePair(), the
// same the command-line tool runs, so the two never disagree.
#include <QDialog>
#include <QString>
#include <string>

#include "core/fileops/pair_checks.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace rokuza::gui {

struct Session;
class Ui;

class FilePairDialog : public QDialog {
  Q_OBJECT
 public:
  FilePairDialog(Session& session, Ui& ui, QWidget* parent = nullptr);

  // The caller sets the mode (and may fill the fields) before showing it.
  void setMode(fileops::PairMode mode) { mode_ = mode; }
  fileops::PairMode mode() const { return mode_; }

  // Shows the dialog modally in this mode; true when it ended with OK.
  bool ask(fileops::PairMode mode);
  // The search results' call: the chosen file in the input and the marker
  // in the output, so that showing the dialog proposes the output name.
  void prepareFromSearch(const QString& input);
  bool openFromSearch(fileops::PairMode mode, const QString& input);
  // Command-line mode 2: the checks of OK, with their messages and the
  // overwrite question, without showing the dialog.
  bool checkWithoutShowing(fileops::PairMode mode);

  QString inputName() const;
  QString outputName() const;
  // Fills the fields as a caller does before showing the dialog.
  void setNames(const QString& input, const QString& output);
  // 3001 for copy and move, 16000 for the conversions.
  int helpContext() const;

 public slots:
  // The input field was left: propose the output name.
  void inputLeft();
  void browseInput();
  void browseOutput();
  // The checks in their order; the first failing one keeps the dialog open.
  void okClicked();
  void cancelClicked();
  void helpClicked();

 protected:
  void showEvent(QShowEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  void handleActivation();
  void proposeOutput();
  bool checksPass();
  QString withOwnCaptions(const std::string& message) const;

  // docs/names.md gives each one's object name.
  QLabel* modeLabel;
  QLabel* instructionLabel;
  QLabel* inputCaption;   // the input field's name; begins its messages
  QLabel* outputCaption;  // the output field's name
  QLineEdit* inputEdit;
  QLineEdit* outputEdit;
  QPushButton* browseInputButton;
  QPushButton* browseOutputButton;
  QPushButton* okButton;
  QPushButton* cancelButton;
  QPushButton* helpButton;

  Session& session_;
  Ui& ui_;
  fileops::PairMode mode_ = fileops::PairMode::Encrypt;
};

}  // namespace rokuza::gui
