#pragma once
// The password dialog every password question of the program uses.  The
// caller sets the question (it stays as last set) and reads cancelled().
#include <QDialog>

#include "core/passwords/password_texts.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace rokuza::gui {

class Ui;

inline constexpr const char* kPasswordDefaultLabel = passwords::texts::kAskPassword;

class PasswordDialog : public QDialog {
  Q_OBJECT
 public:
  PasswordDialog(Ui& ui, QWidget* parent);

  // The question above the field; it stays as last set.
  QString prompt() const;
  void setPrompt(const QString& text);
  QString password() const;
  void clearPassword();
  // The line under the field that shows a new password's strength
  // ("強度: 弱い" ...), for the questions that set a password.
  void setStrengthShown(bool on);
  QString strengthText() const;
  // True after Cancel (or Esc), false after OK.
  bool cancelled() const { return cancelled_; }
  void setCancelled(bool on) { cancelled_ = on; }

 public slots:
  void okClicked();
  void cancelClicked();
  void reject() override;  // Esc: as Cancel

 private slots:
  void updateStrength();

 protected:
  void showEvent(QShowEvent* e) override;
  void closeEvent(QCloseEvent* e) override;

 private:
  QLabel* promptLabel;
  QLineEdit* passwordEdit;
  QLabel* strengthLabel;
  QPushButton* okButton;
  QPushButton* cancelButton;
  Ui& ui_;
  bool cancelled_ = false;
};

}  // namespace rokuza::gui
