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
#include "gui/platform/ui.h"
#include "gui/secfile/title_texts.h"

namespace rokuza::gui {

DescriptionDialog::DescriptionDialog(QWidget* parent) : QDialog(parent) {
  setWindowTitle(QString::fromUtf8(kSecTitleCaption));
  setModal(true);

  auto* frame = new QGroupBox(this);
  Label1 = new QLabel(QString::fromUtf8(kSecTitlePrompt), frame);
  Title = new QLineEdit(frame);
  Title->setObjectName("Title");
  QFont titleFont;
  titleFont.setFamilies({QStringLiteral("ＭＳ ゴシック"), QStringLiteral("MS Gothic"),
                         QStringLiteral("Noto Sans Mono CJK JP"),
                         QStringLiteral("Noto Sans CJK JP"), QStringLiteral("IPAGothic"),
                         QStringLiteral("monospace")});
  titleFont.setPixelSize(16);
  titleFont.setBold(true);
  Title->setFont(titleFont);
  QPalette tp = Title->palette();
  tp.setColor(QPalette::Text, QColor(0x80, 0, 0));  // maroon
  Title->setPalette(tp);
  Title->setMinimumWidth(420);
  Title->setMaxLength(255);  // a header field holds 255 bytes at most

  orfilelbl = new QLabel(frame);
  Orfile = new QLabel(frame);
  Orfile->setObjectName("Orfile");
  QPalette op = Orfile->palette();
  op.setColor(QPalette::WindowText, QColor(0, 0, 0x80));  // navy
  Orfile->setPalette(op);
  Orfile->setTextFormat(Qt::PlainText);
  Orfile->setWordWrap(true);

  auto* frameLayout = new QVBoxLayout(frame);
  frameLayout->addWidget(Label1);
  frameLayout->addWidget(Title);
  auto* srcRow = new QHBoxLayout;
  srcRow->addWidget(orfilelbl);
  srcRow->addWidget(Orfile, 1);
  frameLayout->addLayout(srcRow);

  OKBtn = new QPushButton(QStringLiteral("OK"), this);
  CancelBtn = new QPushButton(QString::fromUtf8(kSecTitleCancel), this);
  OKBtn->setDefault(true);
  OKBtn->setAutoDefault(true);
  CancelBtn->setAutoDefault(false);
  connect(OKBtn, &QPushButton::clicked, this, &DescriptionDialog::OKBtnClick);
  connect(CancelBtn, &QPushButton::clicked, this, &DescriptionDialog::CancelBtnClick);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(OKBtn);
  buttons->addWidget(CancelBtn);
  buttons->addStretch(1);

  auto* top = new QVBoxLayout(this);
  top->addWidget(frame);
  top->addLayout(buttons);
  top->setSizeConstraint(QLayout::SetFixedSize);  // a fixed-size dialog
}

void DescriptionDialog::FormActivate() {
  orfilelbl->setText(
      QString::fromUtf8(Orfile->text().isEmpty() ? kSecTitleNoSource : kSecTitleSource));
  // OK is the active control, so Enter accepts at once.
  OKBtn->setFocus(Qt::OtherFocusReason);
}

void DescriptionDialog::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  setResult(0);
  if (QScreen* s = screen()) move(s->availableGeometry().center() - rect().center());
  FormActivate();
}

void DescriptionDialog::OKBtnClick() {
  auto converted = text::utf8ToCp932(Title->text().toStdString());
  if (!converted.ok) {
    QString rest = QString::fromStdString(Title->text().toStdString().substr(converted.badOffset));
    int n = !rest.isEmpty() && rest.at(0).isHighSurrogate() ? 2 : 1;
    ui().notice(QString::fromUtf8(kSecTitleBadChar).arg(rest.left(n)));
    Title->setFocus();
    return;
  }
  if (converted.bytes.size() > limit_) {
    ui().notice(QString::fromUtf8(kSecTitleTooLong).arg(limit_).arg(limit_ / 2));
    Title->setFocus();
    return;
  }
  accept();
}

void DescriptionDialog::CancelBtnClick() {
  reject();
}

}  // namespace rokuza::gui
