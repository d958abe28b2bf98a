/*
 * Builds the version dialog and paints the program icon in code, so no image file is needed. The
 * constructor creates the widgets, places them in a grid above a centred OK button and then hands
 * the finished dialog to setUpDialog. Every showing goes through showEvent, which sets position
 * and focus again.
 */
#include "gui/app/about_box.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>

#include "gui/platform/dialog_frame.h"
#include "gui/platform/window_place.h"

namespace rokuza::gui {

QIcon programIcon() {
  QPixmap pm(48, 48);
  // A new pixmap has undefined contents, so it is cleared before painting.
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(QColor(60, 0, 90), 2));
  p.setBrush(QColor(120, 40, 160));
  p.drawRoundedRect(QRectF(4, 4, 40, 40), 8, 8);
  p.setPen(QPen(Qt::white, 3));
  p.setBrush(Qt::NoBrush);
  // Qt counts arc angles in sixteenths of a degree: 180 * 16 from 0 is the upper half of the
  // ellipse. The yellow body drawn next starts at y 19 and covers the ends of this arc.
  p.drawArc(QRectF(16, 9, 16, 18), 0, 180 * 16);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(255, 210, 60));
  p.drawRect(QRectF(12, 19, 24, 19));
  p.setBrush(QColor(60, 0, 90));
  p.drawEllipse(QPointF(24, 27), 3, 3);
  p.drawRect(QRectF(22.5, 28, 3, 6));
  return QIcon(pm);
}

QString versionText(int versionNumber) {
  return QString::number(versionNumber / 100) + '.' + QString::number(versionNumber % 100);
}

AboutBox::AboutBox(int versionNumber, QWidget* parent) : QDialog(parent) {
  setWindowTitle(tr("バージョン情報"));
  iconLabel = new QLabel;
  iconLabel->setObjectName(QStringLiteral("ProgramIcon"));
  iconLabel->setPixmap(programIcon().pixmap(48, 48));
  productLabel = new QLabel(QStringLiteral("Rokuza"));
  productLabel->setObjectName(QStringLiteral("ProductName"));
  QFont f(QStringLiteral("Noto Sans CJK JP"));
  // Lets Qt choose another sans-serif font where the named family is not installed.
  f.setStyleHint(QFont::SansSerif);
  f.setBold(true);
  f.setPixelSize(24);
  productLabel->setFont(f);
  productLabel->setStyleSheet(QStringLiteral("color: purple;"));
  versionCaption = new QLabel(QStringLiteral("Version:"));
  versionCaption->setObjectName(QStringLiteral("VersionLabel"));
  versionLabel = new QLabel(versionText(versionNumber));
  versionLabel->setObjectName(QStringLiteral("Version"));
  okButton = new QPushButton(QStringLiteral("OK"));
  okButton->setObjectName(QStringLiteral("OKButton"));
  connect(okButton, &QPushButton::clicked, this, &QDialog::accept);

  auto* grid = new QGridLayout;
  // The icon spans both rows and the product name spans columns 1 and 2. Column 2 takes the spare
  // width, which keeps the version number close to its caption.
  grid->addWidget(iconLabel, 0, 0, 2, 1, Qt::AlignTop);
  grid->addWidget(productLabel, 0, 1, 1, 2);
  grid->addWidget(versionCaption, 1, 1);
  grid->addWidget(versionLabel, 1, 2);
  grid->setColumnStretch(2, 1);
  grid->setHorizontalSpacing(16);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(okButton);
  buttons->addStretch();
  // The widgets were made without a parent. Adding the inner layouts to this one, which belongs to
  // the dialog, makes the dialog their owner.
  auto* root = new QVBoxLayout(this);
  root->addLayout(grid);
  root->addSpacing(12);
  root->addLayout(buttons);
  setUpDialog(this, okButton);
}

void AboutBox::showEvent(QShowEvent* e) {
  // Done at each showing and not in the constructor, because the same box can be closed and shown
  // again.
  centerOnScreen(this);
  okButton->setFocus();
  QDialog::showEvent(e);
}

}  // namespace rokuza::gui
