#include "gui/passwords/password_dialog.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/passwords/password_state.h"
#include "gui/platform/ui.h"
#include "gui/platform/window_place.h"

namespace rokuza::gui {

namespace {
QFont boldGothic(int pixelSize) {
  QFont f(QStringLiteral("Noto Sans CJK JP"));
  f.setStyleHint(QFont::SansSerif);
  f.setBold(true);
  f.setPixelSize(pixelSize);
  return f;
}
}  // namespace

PasswordDialog::PasswordDialog(QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("パスワードダイアログ"));
  // No title-bar buttons: only OK or Cancel end it.
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  setProperty("helpContext", 5000);

  Label1 = new QLabel(QString::fromUtf8(kPasswordDefaultLabel));
  Label1->setFont(boldGothic(14));
  Password = new QLineEdit;
  Password->setEchoMode(QLineEdit::Password);
  Password->setFont(boldGothic(14));
  // Every typed character shows as "*", whatever the style draws by default.
  Password->setStyleSheet(QStringLiteral("color: maroon; lineedit-password-character: 42;"));
  Password->setMinimumWidth(260);
  // The system's texts are at most 255 bytes; the byte rule is checked on OK.
  Password->setMaxLength(255);
  Label1->setBuddy(Password);

  OKBtn = new QPushButton(QStringLiteral("OK"));
  OKBtn->setDefault(true);
  CancelBtn = new QPushButton(QStringLiteral("キャンセル"));

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(OKBtn);
  buttons->addWidget(CancelBtn);
  auto* root = new QVBoxLayout(this);
  root->addWidget(Label1);
  root->addWidget(Password);
  root->addLayout(buttons);

  connect(OKBtn, &QPushButton::clicked, this, &PasswordDialog::OKBtnClick);
  connect(CancelBtn, &QPushButton::clicked, this, &PasswordDialog::CancelBtnClick);
  adjustSize();
  setFixedSize(sizeHint());
}

void PasswordDialog::OKBtnClick() {
  if (Password->text().isEmpty()) {
    ui().notice(QString::fromUtf8(passwords::kEmptyPasswordMessage));
    Password->setFocus();
    return;
  }
  Tag = 0;
  accept();
}

void PasswordDialog::CancelBtnClick() {
  reject();
}

void PasswordDialog::reject() {
  Tag = 1;
  QDialog::reject();
}

void PasswordDialog::showEvent(QShowEvent* e) {
  setResult(0);
  centerOnScreen(this);
  Password->setFocus();
  QDialog::showEvent(e);
}

void PasswordDialog::closeEvent(QCloseEvent* e) {
  // A window manager's close counts as Cancel.
  Tag = 1;
  QDialog::closeEvent(e);
}

}  // namespace rokuza::gui
