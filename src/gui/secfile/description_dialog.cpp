/*
 * Builds the description dialog and checks the typed text before it may close as accepted. A
 * caller sets the texts, the byte limit and the note first and then runs the dialog; each showing
 * clears the old result, centres the window and refreshes the source caption. OK converts the text
 * to CP932 and measures it in bytes, and a refusal is told through the Ui while the dialog stays
 * open. The widgets themselves hold the texts, so the getters read straight from them.
 */
#include "gui/secfile/description_dialog.h"

#include <QFont>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include "core/text/cp932.h"
#include "gui/platform/dialog_frame.h"
#include "gui/platform/ui.h"
#include "gui/secfile/title_texts.h"

namespace rokuza::gui {

DescriptionDialog::DescriptionDialog(Ui& ui, QWidget* parent) : QDialog(parent), ui_(ui) {
  setWindowTitle(secTitleText(kSecTitleCaption));
  setModal(true);

  // Each widget gets a parent here or through its layout, and Qt deletes it with the dialog.
  auto* frame = new QGroupBox(this);
  promptLabel = new QLabel(secTitleText(kSecTitlePrompt), frame);
  promptLabel->setObjectName("Label1");
  descriptionEdit = new QLineEdit(frame);
  descriptionEdit->setObjectName("Title");
  descriptionEdit->setAccessibleName(secTitleText(kSecTitlePrompt));
  QFont titleFont;
  titleFont.setFamilies({QStringLiteral("ＭＳ ゴシック"), QStringLiteral("MS Gothic"),
                         QStringLiteral("Noto Sans Mono CJK JP"),
                         QStringLiteral("Noto Sans CJK JP"), QStringLiteral("IPAGothic"),
                         QStringLiteral("monospace")});
  titleFont.setPixelSize(16);
  titleFont.setBold(true);
  descriptionEdit->setFont(titleFont);
  QPalette tp = descriptionEdit->palette();
  tp.setColor(QPalette::Text, QColor(0x80, 0, 0));  // maroon
  descriptionEdit->setPalette(tp);
  // Room for about 26 full-width characters in the field's own font.
  descriptionEdit->setMinimumWidth(descriptionEdit->fontMetrics().horizontalAdvance(QChar(0x3042)) *
                                   26);
  // This counts UTF-16 units, not bytes: 255 full-width characters would need 510 bytes, so
  // okClicked still has to measure the converted text.
  descriptionEdit->setMaxLength(255);  // a header field holds 255 bytes at most

  sourceCaption = new QLabel(frame);
  sourceCaption->setObjectName("orfilelbl");
  sourceLabel = new QLabel(frame);
  sourceLabel->setObjectName("Orfile");
  QPalette op = sourceLabel->palette();
  op.setColor(QPalette::WindowText, QColor(0, 0, 0x80));  // navy
  sourceLabel->setPalette(op);
  // Keeps a file name that looks like markup, such as one with <b> in it, from being shown as rich
  // text.
  sourceLabel->setTextFormat(Qt::PlainText);
  sourceLabel->setWordWrap(true);

  readableNote = new QLabel(secTitleText(kSecTitleReadableNote), frame);
  readableNote->setObjectName("keyednote");
  // Stays hidden until setReadableNoteShown asks for it.
  readableNote->hide();

  auto* frameLayout = new QVBoxLayout(frame);
  frameLayout->addWidget(promptLabel);
  frameLayout->addWidget(descriptionEdit);
  auto* srcRow = new QHBoxLayout;
  srcRow->addWidget(sourceCaption);
  srcRow->addWidget(sourceLabel, 1);
  frameLayout->addLayout(srcRow);
  frameLayout->addWidget(readableNote);

  okButton = new QPushButton(QStringLiteral("OK"), this);
  cancelButton = new QPushButton(secTitleText(kSecTitleCancel), this);
  okButton->setObjectName("OKBtn");
  cancelButton->setObjectName("CancelBtn");
  connect(okButton, &QPushButton::clicked, this, &DescriptionDialog::okClicked);
  connect(cancelButton, &QPushButton::clicked, this, &DescriptionDialog::cancelClicked);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(okButton);
  buttons->addWidget(cancelButton);
  buttons->addStretch(1);

  auto* top = new QVBoxLayout(this);
  top->addWidget(frame);
  top->addLayout(buttons);
  setUpDialog(this, okButton);
}

QString DescriptionDialog::description() const {
  return descriptionEdit->text();
}
void DescriptionDialog::setDescription(const QString& text) {
  descriptionEdit->setText(text);
}
QString DescriptionDialog::sourceName() const {
  return sourceLabel->text();
}
void DescriptionDialog::setSourceName(const QString& name) {
  sourceLabel->setText(name);
}

void DescriptionDialog::setReadableNoteShown(bool shown) {
  readableNote->setVisible(shown);
}
// isHidden tells the note's own state. isVisible would be false whenever the dialog itself is not
// on screen, even with the note switched on.
bool DescriptionDialog::readableNoteShown() const {
  return !readableNote->isHidden();
}

// Runs at each showing because the source name can change between two; an empty name selects the
// caption for no source.
void DescriptionDialog::handleActivation() {
  sourceCaption->setText(
      secTitleText(sourceLabel->text().isEmpty() ? kSecTitleNoSource : kSecTitleSource));
  // Typing goes into the field at once; OK stays the default, so Enter
  // still accepts at once.
  descriptionEdit->setFocus(Qt::OtherFocusReason);
}

void DescriptionDialog::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  // The same dialog is shown again and again, so the result of the last run is cleared.
  setResult(0);
  if (QScreen* s = screen()) move(s->availableGeometry().center() - rect().center());
  handleActivation();
}

// Two checks in order: every character must exist in CP932, then the bytes must fit the limit.
// Either failure returns before accept() and puts the focus back in the field.
void DescriptionDialog::okClicked() {
  auto converted = text::utf8ToCp932(descriptionEdit->text().toStdString());
  if (!converted.ok) {
    // badOffset counts bytes of the UTF-8 text, so the cut is made there and the rest is turned
    // back into a QString.
    QString rest =
        QString::fromStdString(descriptionEdit->text().toStdString().substr(converted.badOffset));
    // A character stored as a surrogate pair needs both units, or the notice would show half of
    // it.
    int n = !rest.isEmpty() && rest.at(0).isHighSurrogate() ? 2 : 1;
    ui_.notice(secTitleText(kSecTitleBadChar).arg(rest.left(n)));
    descriptionEdit->setFocus();
    return;
  }
  // A length equal to the limit passes. With a limit of 255, 128 full-width characters make 256
  // bytes and are refused; the notice then names 255 and, halved for full-width characters, 127.
  if (converted.bytes.size() > limit_) {
    ui_.notice(secTitleText(kSecTitleTooLong).arg(limit_).arg(limit_ / 2));
    descriptionEdit->setFocus();
    return;
  }
  accept();
}

// The typed text is not restored, so it is still in the field at the next showing unless a caller
// sets another.
void DescriptionDialog::cancelClicked() {
  reject();
}

}  // namespace rokuza::gui
