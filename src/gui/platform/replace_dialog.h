#pragma once
// The modeless replace dialog of an editor: find and replace texts, match
// case, Find Next, Replace, Replace All and Cancel.  It remembers which of
// its three action buttons was pressed last.
#include <QDialog>

class QCheckBox;
class QLineEdit;
class QPushButton;

namespace rokuza::gui {

class ReplaceDialog : public QDialog {
  Q_OBJECT
 public:
  enum class Action { None, FindNext, Replace, ReplaceAll };

  explicit ReplaceDialog(QWidget* parent = nullptr);

  QString findText() const;
  void setFindText(const QString& text);
  QString replaceText() const;
  void setReplaceText(const QString& text);
  bool matchCase() const;
  void setMatchCase(bool on);
  Action lastAction() const { return last_; }

  QLineEdit* findEdit;
  QLineEdit* replaceEdit;
  QCheckBox* matchCaseBox;
  QPushButton* findNextButton;
  QPushButton* replaceButton;
  QPushButton* replaceAllButton;
  QPushButton* cancelButton;

 signals:
  void findNextRequested();
  void replaceRequested();
  void replaceAllRequested();

 public slots:
  void findNextClick();
  void replaceClick();
  void replaceAllClick();

 protected:
  void showEvent(QShowEvent* e) override;

 private:
  Action last_ = Action::None;
};

}  // namespace rokuza::gui
