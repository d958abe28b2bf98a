/*
 * Runs the window in which a password is typed and records how it was left. Typing reaches
 * updateStrength through textChanged, and that rewrites the strength line only while the line is
 * shown. OK goes through okClicked, which keeps the dialog open on an empty field; Cancel, Esc and
 * a window close end with cancelled_ set. The typed text stays in the field afterwards, so the
 * caller reads it with password() and calls clearPassword() before asking again.
 */
#include "gui/passwords/password_dialog.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

#include "core/base/translation.h"
#include "core/passwords/password_state.h"
#include "core/passwords/password_strength.h"
#include "core/text/cp932.h"
#include "gui/platform/dialog_frame.h"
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

PasswordDialog::PasswordDialog(Ui& ui, QWidget* parent) : QDialog(parent), ui_(ui) {
  setWindowTitle(tr("パスワードダイアログ"));
  setProperty("helpContext", 5000);

  promptLabel = new QLabel(QString::fromUtf8(base::translate(kPasswordDefaultLabel)));

  promptLabel->setObjectName(QStringLiteral("Label1"));
  promptLabel->setFont(boldGothic(14));
  passwordEdit = new QLineEdit;
  passwordEdit->setObjectName(QStringLiteral("Password"));
  passwordEdit->setEchoMode(QLineEdit::Password);
  passwordEdit->setFont(boldGothic(14));
  // Every typed character shows as "*", whatever the style draws by default.
  passwordEdit->setStyleSheet(QStringLiteral("color: maroon; lineedit-password-character: 42;"));
  // Sixteen font heights wide: a height of 20 pixels gives a field of at least 320.
  passwordEdit->setMinimumWidth(passwordEdit->fontMetrics().height() * 16);
  // The system's texts are at most 255 bytes; the byte rule is checked on OK.
  passwordEdit->setMaxLength(255);
  promptLabel->setBuddy(passwordEdit);
  strengthLabel = new QLabel;
  strengthLabel->setObjectName(QStringLiteral("passstrength"));
  // Hidden explicitly, so showing the dialog does not bring the label up with the other children.
  strengthLabel->hide();
  // textChanged also fires when code changes the text, so clearPassword() refreshes the strength
  // line too.
  connect(passwordEdit, &QLineEdit::textChanged, this, &PasswordDialog::updateStrength);

  okButton = new QPushButton(QStringLiteral("OK"));

  okButton->setObjectName(QStringLiteral("OKBtn"));
  cancelButton = new QPushButton(tr("キャンセル"));
  cancelButton->setObjectName(QStringLiteral("CancelBtn"));

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(okButton);
  buttons->addWidget(cancelButton);
  auto* root = new QVBoxLayout(this);
  root->addWidget(promptLabel);
  root->addWidget(passwordEdit);
  root->addWidget(strengthLabel);
  root->addLayout(buttons);

  connect(okButton, &QPushButton::clicked, this, &PasswordDialog::okClicked);
  connect(cancelButton, &QPushButton::clicked, this, &PasswordDialog::cancelClicked);
  // The close box of the title bar counts as Cancel (closeEvent).
  setUpDialog(this, okButton);
}

QString PasswordDialog::prompt() const {
  return promptLabel->text();
}
void PasswordDialog::setPrompt(const QString& text) {
  promptLabel->setText(text);
}
QString PasswordDialog::password() const {
  return passwordEdit->text();
}
void PasswordDialog::clearPassword() {
  passwordEdit->clear();
}

// Visibility is set first because updateStrength() tests it; in the other order, turning the line
// on would leave it blank until the next keystroke.
void PasswordDialog::setStrengthShown(bool on) {
  strengthLabel->setVisible(on);
  updateStrength();
}

QString PasswordDialog::strengthText() const {
  // isVisibleTo() ignores whether the dialog itself is on screen, so the text can be read before
  // it is shown.
  return strengthLabel->isVisibleTo(this) ? strengthLabel->text() : QString();
}

void PasswordDialog::updateStrength() {
  if (strengthLabel->isHidden()) {
    strengthLabel->clear();
    return;
  }
  // A character CP932 cannot hold is refused on OK; the estimate takes the rest.
  std::string bytes = text::toCp932(passwordEdit->text().toStdString()).value_or(std::string());
  strengthLabel->setText(QString::fromStdString(passwords::strengthLine(bytes)));
  std::fill(bytes.begin(), bytes.end(), '\0');
}

void PasswordDialog::okClicked() {
  // Only a field without characters is stopped here; a single space passes. Returning before
  // accept() keeps the dialog open.
  if (passwordEdit->text().isEmpty()) {
    ui_.notice(QString::fromUtf8(base::translate(passwords::kEmptyPasswordMessage)));
    passwordEdit->setFocus();
    return;
  }
  // Clears what an earlier cancelled run of the same dialog left behind.
  cancelled_ = false;
  accept();
}

void PasswordDialog::cancelClicked() {
  reject();
}

// QDialog sends Esc here as well, and cancelClicked() calls it, so both set the flag in one place.
void PasswordDialog::reject() {
  cancelled_ = true;
  QDialog::reject();
}

void PasswordDialog::showEvent(QShowEvent* e) {
  setResult(0);
  centerOnScreen(this);
  passwordEdit->setFocus();
  QDialog::showEvent(e);
}

void PasswordDialog::closeEvent(QCloseEvent* e) {
  // A window manager's close counts as Cancel.
  cancelled_ = true;
  // While the dialog is visible the base handler calls reject(), which ends the modal loop.
  QDialog::closeEvent(e);
}

}  // namespace rokuza::gui
