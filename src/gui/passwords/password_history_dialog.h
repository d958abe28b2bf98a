#pragma once
// The history maintenance dialog.  Stored passwords are verifiers, so the
// list shows numbered, masked lines and the current password is masked too.
#include <QDialog>

class QGroupBox;
class QLabel;
class QListWidget;
class QPushButton;

namespace rokuza::gui {

class PasswordHistoryDialog : public QDialog {
  Q_OBJECT
 public:
  explicit PasswordHistoryDialog(QWidget* parent = nullptr);

  QGroupBox* GroupBox1;
  QListWidget* prekilst;
  QPushButton* prekidel;
  QPushButton* prekiret;
  QGroupBox* GroupBox2;
  QLabel* genpass;

  // The line shown for history entry n (1-based).
  static QString maskedLine(int n);
  static QString maskedPassword();

 public slots:
  void FormActivate();
  void prekidelClick();
  void prekiretClick();

 protected:
  void showEvent(QShowEvent* e) override;
};

}  // namespace rokuza::gui
