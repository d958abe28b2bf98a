#pragma once
// The history maintenance dialog.  Stored passwords are verifiers, so the
// list shows each entry by its number and the date and time it was set, and
// the current password by its date.
#include <QDialog>
#include <optional>

#include "core/passwords/password_list.h"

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

  // "2026-12-20 10:15 に設定", or that the store kept no date.
  static QString setAtText(const std::optional<passwords::SetTime>& when);
  // The line shown for history entry n (1-based): "1: 2026-12-20 10:15 に設定".
  static QString historyLine(int n, const std::optional<passwords::SetTime>& when);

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
