#pragma once
// The modeless find dialog of an editor: a find text, match case, Find Next
// and Cancel, as a desktop's own find dialog looks (no whole-word box, no
// direction: the search always runs forward).
#include <QDialog>

class QCheckBox;
class QLineEdit;
class QPushButton;

namespace rokuza::gui {

// The longest find or replace text the dialogs take, in CP932 bytes.
inline constexpr int kFindTextMaxBytes = 255;

// Refuses an edit that would make the field longer than maxBytes search
// bytes (typing, pasting and input methods alike).
void limitToSearchBytes(QLineEdit* field, int maxBytes);

class FindDialog : public QDialog {
  Q_OBJECT
 public:
  explicit FindDialog(QWidget* parent = nullptr);

  QString findText() const;
  void setFindText(const QString& text);
  bool matchCase() const;
  void setMatchCase(bool on);

  QLineEdit* findEdit;
  QCheckBox* matchCaseBox;
  QPushButton* findNextButton;
  QPushButton* cancelButton;

 signals:
  void findNextRequested();

 public slots:
  void findNextClick();

 protected:
  void showEvent(QShowEvent* e) override;
};

}  // namespace rokuza::gui
