#pragma once
// The history maintenance dialog.  Stored passwords are verifiers, so the
// list shows numbered, masked lines and the current password is masked too.
#include <QDialog>

class QGroupBox;
class QLabel;
class QListWidget;
class QPushButton;

namespace rokuza::gui {

struct Session;
class Ui;

class PasswordHistoryDialog : public QDialog {
  Q_OBJECT
 public:
  PasswordHistoryDialog(Session& session, Ui& ui, QWidget* parent);

  // The line shown for history entry n (1-based).
  static QString maskedLine(int n);
  static QString maskedPassword();

 public slots:
  // Lists the history afresh, numbered in order.
  void fillList();
  void deleteSelected();
  void closeClicked();

 protected:
  void showEvent(QShowEvent* e) override;

 private:
  QGroupBox* historyGroup;
  QListWidget* historyList;
  QGroupBox* currentGroup;
  QLabel* currentLabel;
  QPushButton* deleteButton;
  QPushButton* closeButton;
  Session& session_;
  Ui& ui_;
};

}  // namespace rokuza::gui
