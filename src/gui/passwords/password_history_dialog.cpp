#include "gui/passwords/password_history_dialog.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <vector>

#include "gui/app/app_state.h"
#include "gui/passwords/password_texts.h"
#include "gui/platform/ui.h"
#include "gui/platform/window_place.h"

namespace rokuza::gui {

namespace {
QFont boldGothic() {
  QFont f(QStringLiteral("Noto Sans CJK JP"));
  f.setStyleHint(QFont::SansSerif);
  f.setBold(true);
  f.setPixelSize(14);
  return f;
}
}  // namespace

QString PasswordHistoryDialog::maskedLine(int n) {
  return QStringLiteral("%1: %2").arg(n, 2).arg(maskedPassword());
}

QString PasswordHistoryDialog::maskedPassword() {
  return QStringLiteral("********");
}

PasswordHistoryDialog::PasswordHistoryDialog(QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("パスワード履歴　保守画面"));
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
  setProperty("helpContext", 5000);

  GroupBox1 = new QGroupBox(QStringLiteral("パスワード履歴"));
  prekilst = new QListWidget;
  prekilst->setSelectionMode(QAbstractItemView::ExtendedSelection);
  prekilst->setFont(boldGothic());
  prekilst->setStyleSheet(QStringLiteral("QListWidget { color: grey; }"));
  prekilst->setMinimumSize(260, 220);
  auto* g1 = new QVBoxLayout(GroupBox1);
  g1->addWidget(prekilst);

  GroupBox2 = new QGroupBox(QStringLiteral("現在パスワード"));
  genpass = new QLabel;
  genpass->setFont(boldGothic());
  genpass->setStyleSheet(QStringLiteral("color: teal;"));
  auto* g2 = new QVBoxLayout(GroupBox2);
  g2->addWidget(genpass);

  prekidel = new QPushButton(QStringLiteral("履歴削除(&D)"));
  prekiret = new QPushButton(QStringLiteral("表示終了(&R)"));
  auto* buttons = new QVBoxLayout;
  buttons->addWidget(prekidel);
  buttons->addWidget(prekiret);
  buttons->addStretch();

  auto* top = new QHBoxLayout;
  top->addWidget(GroupBox1, 1);
  top->addLayout(buttons);
  auto* root = new QVBoxLayout(this);
  root->addLayout(top);
  root->addWidget(GroupBox2);

  connect(prekidel, &QPushButton::clicked, this, &PasswordHistoryDialog::prekidelClick);
  connect(prekiret, &QPushButton::clicked, this, &PasswordHistoryDialog::prekiretClick);
  adjustSize();
  setFixedSize(sizeHint());
}

void PasswordHistoryDialog::showEvent(QShowEvent* e) {
  centerOnScreen(this);
  FormActivate();
  QDialog::showEvent(e);
}

void PasswordHistoryDialog::FormActivate() {
  prekilst->clear();
  const auto& list = app().passwords.list;
  int historyCount = std::max(0, list.PasswordCount() - 1);
  for (int i = 1; i <= historyCount; ++i) prekilst->addItem(maskedLine(i));
  genpass->setText(list.empty() ? QString() : maskedPassword());
  prekilst->setFocus();
}

void PasswordHistoryDialog::prekiretClick() {
  accept();
}

void PasswordHistoryDialog::prekidelClick() {
  std::vector<std::size_t> picked;
  for (int i = 0; i < prekilst->count(); ++i)
    if (prekilst->item(i)->isSelected()) picked.push_back(static_cast<std::size_t>(i));
  if (picked.empty()) {
    ui().notice(QString::fromUtf8(passtexts::kNothingSelected));
    return;
  }
  if (ui().message(MsgKind::WarningYesCancel, QString::fromUtf8(passtexts::kDeleteWarning)) !=
      Answer::Yes)
    return;
  app().passwords.deleteHistory(picked);
  // The remaining entries, numbered again in their order.
  FormActivate();
}

}  // namespace rokuza::gui
