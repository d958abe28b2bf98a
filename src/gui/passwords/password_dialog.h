#pragma once
// The password dialog every password question of the program uses.  The
// caller sets Label1's caption (it stays as last set) and reads Tag: 1 after
// Cancel, 0 after OK.
#include <QDialog>

#include "core/passwords/password_texts.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace rokuza::gui {

inline constexpr const char* kPasswordDefaultLabel = passwords::texts::kAskPassword;

class PasswordDialog : public QDialog {
  Q_OBJECT
 public:
  explicit PasswordDialog(QWidget* parent = nullptr);

  QLabel* Label1;
  QLineEdit* Password;
  QPushButton* OKBtn;
  QPushButton* CancelBtn;

  int tag() const { return Tag; }
  int Tag = 0;

 public slots:
  void OKBtnClick();
  void CancelBtnClick();
  void reject() override;  // Esc: as Cancel

 protected:
  void showEvent(QShowEvent* e) override;
  void closeEvent(QCloseEvent* e) override;
};

}  // namespace rokuza::gui
