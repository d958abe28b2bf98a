/*
 * Draws the program's own mouse cursors and sets override cursors for the whole application. The
 * drawn cursors sit in one shared table, filled by registerCursors() on the first call; both
 * lookups call it themselves, so they work in any order, but a QGuiApplication must exist because
 * pixmaps are drawn. BusyCursor pushes a cursor on Qt's override stack and pops it when its scope
 * ends.
 */
#include "gui/platform/cursors.h"

#include <QGuiApplication>
#include <QMap>
#include <QPainter>
#include <QPixmap>

namespace rokuza::gui {

namespace {

struct Registered {
  QString name;
  QCursor cursor;
};

QMap<int, Registered>& table() {
  static QMap<int, Registered> t;
  return t;
}

// Two arrows chasing each other round a key: plain <-> encrypted.
QPixmap drawHenkan() {
  QPixmap pm(32, 32);
  // A new pixmap has undefined content, so it is cleared before painting.
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  // The wide white arcs go under the black ones and leave a rim of (5 - 2.5) / 2 = 1.25 pixels on
  // each side, visible on dark backgrounds.
  p.setPen(QPen(Qt::white, 5, Qt::SolidLine, Qt::RoundCap));
  // Angles are in sixteenths of a degree: the arcs run from 30 to 180 and from 210 to 360, leaving
  // two gaps of 30 degrees.
  p.drawArc(4, 4, 24, 24, 30 * 16, 150 * 16);
  p.drawArc(4, 4, 24, 24, 210 * 16, 150 * 16);
  p.setPen(QPen(Qt::black, 2.5, Qt::SolidLine, Qt::RoundCap));
  p.drawArc(4, 4, 24, 24, 30 * 16, 150 * 16);
  p.drawArc(4, 4, 24, 24, 210 * 16, 150 * 16);
  p.setBrush(Qt::black);
  p.drawPolygon(QPolygonF({{26.5, 3.0}, {29.5, 11.0}, {21.5, 10.0}}));
  // The first arrowhead turned half round the centre (16, 16): matching coordinates add up to 32.
  p.drawPolygon(QPolygonF({{5.5, 29.0}, {2.5, 21.0}, {10.5, 22.0}}));
  // The key in the middle.
  p.setPen(QPen(Qt::darkRed, 2));
  // Without this the ring of the key would be filled with the arrowheads' black.
  p.setBrush(Qt::NoBrush);
  p.drawEllipse(QPointF(13, 16), 3, 3);
  p.drawLine(QPointF(16, 16), QPointF(22, 16));
  p.drawLine(QPointF(20, 16), QPointF(20, 19));
  return pm;
}

// A small printer with a sheet coming out.
QPixmap drawPrinter() {
  QPixmap pm(32, 32);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setPen(QPen(Qt::black, 1.5));
  p.setBrush(Qt::white);
  p.drawRect(9, 3, 14, 10);  // paper in
  p.setBrush(QColor(90, 90, 90));
  // Painted after the upper sheet to cover its lower edge; the lower sheet is then painted over
  // the body.
  p.drawRoundedRect(3, 12, 26, 11, 2, 2);  // body
  p.setBrush(Qt::white);
  p.drawRect(8, 20, 16, 9);  // paper out
  p.drawLine(11, 24, 21, 24);
  p.drawLine(11, 27, 19, 27);
  p.setBrush(Qt::green);
  p.setPen(Qt::NoPen);
  p.drawEllipse(24, 15, 3, 3);
  return pm;
}

}  // namespace

void registerCursors() {
  if (!table().isEmpty()) return;
  // The hot spot (16, 16) is the middle of the 32 by 32 image.
  table().insert(1, {QStringLiteral("HENKAN"), QCursor(drawHenkan(), 16, 16)});
  table().insert(2, {QStringLiteral("PRINTER"), QCursor(drawPrinter(), 16, 16)});
}

QCursor registeredCursor(int number) {
  registerCursors();
  auto it = table().find(number);
  return it == table().end() ? QCursor(Qt::ArrowCursor) : it->cursor;
}

QCursor registeredCursor(const QString& name) {
  registerCursors();
  // The table is keyed by number, so a name is searched for, with case respected; an unknown one
  // gives the arrow.
  for (auto it = table().begin(); it != table().end(); ++it)
    if (it->name == name) return it->cursor;
  return QCursor(Qt::ArrowCursor);
}

QCursor conversionCursor() {
  return registeredCursor(1);
}
QCursor printingCursor() {
  return registeredCursor(2);
}

BusyCursor::BusyCursor() : BusyCursor(QCursor(Qt::WaitCursor)) {}
BusyCursor::BusyCursor(const QCursor& cursor) {
  QGuiApplication::setOverrideCursor(cursor);
}
// Runs on early returns and exceptions too. Nested objects unwind in reverse, so the outer cursor
// comes back when the inner one ends.
BusyCursor::~BusyCursor() {
  QGuiApplication::restoreOverrideCursor();
}

}  // namespace rokuza::gui
