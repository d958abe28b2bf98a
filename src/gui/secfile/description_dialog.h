#pragma once
// The description dialog every encrypted save shows.  One shared window for
// the whole run: its fields keep what the last user put there.
#include <QDialog>
#include <cstddef>

class QLabel;
class QLineEdit;
class QPushButton;

namespace rokuza::gui {

class DescriptionDialog : public QDialog {
  Q_OBJECT
 public:
  explicit DescriptionDialog(QWidget* parent = nullptr);

  QLabel* Label1;
  QLineEdit* Title;  // the description
  QLabel* orfilelbl;
  QLabel* Orfile;  // the source file name
  QPushButton* OKBtn;
  QPushButton* CancelBtn;

  // The longest description (CP932 bytes) the header can hold for this use.
  void setDescriptionLimit(std::size_t maxBytes) { limit_ = maxBytes; }
  std::size_t descriptionLimit() const { return limit_; }

 public slots:
  // OK: accepts only a description the header can hold; otherwise says why
  // and keeps the dialog open with the text as typed.
  void OKBtnClick();
  void CancelBtnClick();

 protected:
  void showEvent(QShowEvent* e) override;

 private:
  void FormActivate();
  std::size_t limit_ = 255;
};

}  // namespace rokuza::gui
