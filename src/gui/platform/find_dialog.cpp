/*
 * Builds a modeless find window and caps its text by encoded byte length as well as by character
 * count. A click on Find Next only emits a signal; the search is left to whoever is connected to
 * it. The length guard keeps the last accepted text in a dynamic property of the field and puts it
 * back when an edit goes over the limit.
 */
#include "gui/platform/find_dialog.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

#include "gui/platform/search_text.h"

namespace rokuza::gui {

namespace {
constexpr const char* kAccepted = "acceptedText";
}

void limitToSearchBytes(QLineEdit* field, int maxBytes) {
  field->setMaxLength(maxBytes);  // characters: a first, cheap bound
  // Read after setMaxLength, which may itself have shortened the text; this is what a first edit
  // that is too long falls back to.
  field->setProperty(kAccepted, field->text());
  QObject::connect(field, &QLineEdit::textChanged, field, [field, maxBytes](const QString& t) {
    if (searchByteLength(t) <= maxBytes) {
      field->setProperty(kAccepted, t);
      return;
    }
    // Too long: the edit did not happen.
    const int cursor =
        field->cursorPosition() - (t.size() - field->property(kAccepted).toString().size());
    // Restoring the text must not emit textChanged and enter this handler again. The cursor steps
    // back by the growth: a two-byte character put at position 100 of 254 one-byte letters makes
    // 256 bytes, and the cursor returns to 101 - (255 - 254) = 100.
    const QSignalBlocker b(field);
    field->setText(field->property(kAccepted).toString());
    field->setCursorPosition(std::max(0, cursor));
  });
}

FindDialog::FindDialog(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("FindDialog1"));
  setWindowTitle(tr("検索"));
  setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowCloseButtonHint);
  setModal(false);

  auto* label = new QLabel(tr("検索する文字列(&N):"));
  findEdit = new QLineEdit;
  findEdit->setObjectName(QStringLiteral("findText"));
  findEdit->setMinimumWidth(220);
  label->setBuddy(findEdit);
  limitToSearchBytes(findEdit, kFindTextMaxBytes);
  matchCaseBox = new QCheckBox(tr("大文字と小文字を区別する(&C)"));
  matchCaseBox->setObjectName(QStringLiteral("matchCase"));

  findNextButton = new QPushButton(tr("次を検索(&F)"));
  findNextButton->setObjectName(QStringLiteral("findNext"));
  findNextButton->setDefault(true);
  cancelButton = new QPushButton(tr("キャンセル"));
  cancelButton->setObjectName(QStringLiteral("cancel"));

  auto* fields = new QGridLayout;
  fields->addWidget(label, 0, 0);
  fields->addWidget(findEdit, 0, 1);
  // The empty row 1 takes the spare height and keeps the check box at the bottom.
  fields->setRowStretch(1, 1);
  fields->addWidget(matchCaseBox, 2, 0, 1, 2);
  auto* buttons = new QVBoxLayout;
  // Both buttons get the wider hint plus 16 pixels: hints of 80 and 100 give each a minimum of
  // 116.
  const int width = std::max(findNextButton->sizeHint().width(), cancelButton->sizeHint().width());
  findNextButton->setMinimumWidth(width + 16);
  cancelButton->setMinimumWidth(width + 16);
  buttons->addWidget(findNextButton);
  buttons->addWidget(cancelButton);
  buttons->addStretch();
  auto* root = new QHBoxLayout(this);
  root->addLayout(fields, 1);
  root->addLayout(buttons);

  auto enable = [this] { findNextButton->setEnabled(!findEdit->text().isEmpty()); };
  connect(findEdit, &QLineEdit::textChanged, this, enable);
  // No textChanged has come yet, so the button's first state is set by hand: disabled while the
  // field is empty.
  enable();
  connect(findNextButton, &QPushButton::clicked, this, &FindDialog::findNextClick);
  connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
  adjustSize();
}

QString FindDialog::findText() const {
  return findEdit->text();
}
void FindDialog::setFindText(const QString& text) {
  findEdit->setText(text);
}
bool FindDialog::matchCase() const {
  return matchCaseBox->isChecked();
}
void FindDialog::setMatchCase(bool on) {
  matchCaseBox->setChecked(on);
}

void FindDialog::findNextClick() {
  emit findNextRequested();
}

void FindDialog::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  // Selected on showing, so that typing replaces the previous search text.
  findEdit->selectAll();
  findEdit->setFocus();
}

}  // namespace rokuza::gui
