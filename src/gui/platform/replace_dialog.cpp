/*
 * Builds the replace window and turns its button clicks into signals; searching and replacing are
 * left to whoever connects to them. Each action slot records its action and then emits, so a
 * receiver can read lastAction, both texts and the case setting back from the dialog. The three
 * action buttons follow the find text and are enabled only while it is not empty. The accessors
 * read and write the widgets directly, so no second copy of the texts or the setting has to be
 * kept in step.
 */
#include "gui/platform/replace_dialog.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

#include "gui/platform/find_dialog.h"

namespace rokuza::gui {

ReplaceDialog::ReplaceDialog(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("ReplaceDialog1"));
  setWindowTitle(tr("置換"));
  setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowCloseButtonHint);
  setModal(false);

  auto* findLabel = new QLabel(tr("検索する文字列(&N):"));
  findEdit = new QLineEdit;
  findEdit->setObjectName(QStringLiteral("findText"));
  findEdit->setMinimumWidth(220);
  findLabel->setBuddy(findEdit);
  limitToSearchBytes(findEdit, kFindTextMaxBytes);
  auto* replaceLabel = new QLabel(tr("置換後の文字列(&P):"));
  replaceEdit = new QLineEdit;
  replaceEdit->setObjectName(QStringLiteral("replaceText"));
  replaceLabel->setBuddy(replaceEdit);
  limitToSearchBytes(replaceEdit, kFindTextMaxBytes);
  matchCaseBox = new QCheckBox(tr("大文字と小文字を区別する(&C)"));
  matchCaseBox->setObjectName(QStringLiteral("matchCase"));

  findNextButton = new QPushButton(tr("次を検索(&F)"));
  findNextButton->setObjectName(QStringLiteral("findNext"));
  findNextButton->setDefault(true);
  replaceButton = new QPushButton(tr("置換して次へ(&R)"));
  replaceButton->setObjectName(QStringLiteral("replace"));
  replaceAllButton = new QPushButton(tr("すべて置換(&A)"));
  replaceAllButton->setObjectName(QStringLiteral("replaceAll"));
  cancelButton = new QPushButton(tr("キャンセル"));
  cancelButton->setObjectName(QStringLiteral("cancel"));

  auto* fields = new QGridLayout;
  fields->addWidget(findLabel, 0, 0);
  fields->addWidget(findEdit, 0, 1);
  fields->addWidget(replaceLabel, 1, 0);
  fields->addWidget(replaceEdit, 1, 1);
  // Row 2 holds nothing and takes the spare height, which keeps the check box at the bottom.
  fields->setRowStretch(2, 1);
  fields->addWidget(matchCaseBox, 3, 0, 1, 2);
  auto* buttons = new QVBoxLayout;
  int width = 0;
  // Two passes, as the widest size hint must be known before a width is set. With a widest hint of
  // 120 each button gets a minimum of 136.
  for (QPushButton* b : {findNextButton, replaceButton, replaceAllButton, cancelButton})
    width = std::max(width, b->sizeHint().width());
  for (QPushButton* b : {findNextButton, replaceButton, replaceAllButton, cancelButton}) {
    b->setMinimumWidth(width + 16);  // room for the longest caption
    buttons->addWidget(b);
  }
  buttons->addStretch();
  // The widgets were made without a parent; joining this layout makes them children of the dialog,
  // which then deletes them.
  auto* root = new QHBoxLayout(this);
  root->addLayout(fields, 1);
  root->addLayout(buttons);

  auto enable = [this] {
    const bool any = !findEdit->text().isEmpty();
    for (QPushButton* b : {findNextButton, replaceButton, replaceAllButton}) b->setEnabled(any);
  };
  connect(findEdit, &QLineEdit::textChanged, this, enable);
  // textChanged has not fired for the empty field yet, so the first state is set by hand; a later
  // setFindText goes through the signal.
  enable();
  connect(findNextButton, &QPushButton::clicked, this, &ReplaceDialog::findNextClick);
  connect(replaceButton, &QPushButton::clicked, this, &ReplaceDialog::replaceClick);
  connect(replaceAllButton, &QPushButton::clicked, this, &ReplaceDialog::replaceAllClick);
  connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
  adjustSize();
}

QString ReplaceDialog::findText() const {
  return findEdit->text();
}
void ReplaceDialog::setFindText(const QString& text) {
  findEdit->setText(text);
}
QString ReplaceDialog::replaceText() const {
  return replaceEdit->text();
}
void ReplaceDialog::setReplaceText(const QString& text) {
  replaceEdit->setText(text);
}
bool ReplaceDialog::matchCase() const {
  return matchCaseBox->isChecked();
}
void ReplaceDialog::setMatchCase(bool on) {
  matchCaseBox->setChecked(on);
}

void ReplaceDialog::findNextClick() {
  // Set before the signal, so that a directly connected receiver already sees it in lastAction.
  last_ = Action::FindNext;
  emit findNextRequested();
}
void ReplaceDialog::replaceClick() {
  last_ = Action::Replace;
  emit replaceRequested();
}
void ReplaceDialog::replaceAllClick() {
  last_ = Action::ReplaceAll;
  emit replaceAllRequested();
}

void ReplaceDialog::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  // The old find text is selected at each show, so typing replaces it.
  findEdit->selectAll();
  findEdit->setFocus();
}

}  // namespace rokuza::gui
