/*
 * Paints the tool button icons with vector commands on a canvas of 18 by 18 units. drawing turns a
 * button name into a painting function, and toolGlyph runs that function on a transparent pixmap.
 * page, lock and key are shapes shared by several icons. Later shapes cover earlier ones, so the
 * order of the calls within an icon is part of the picture.
 */
#include "gui/app/glyphs.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <cmath>
#include <functional>

namespace rokuza::gui {

namespace {

using Draw = std::function<void(QPainter&)>;

// Draws a sheet with its upper right corner cut off by 4 units, so r must be wider and higher than
// that. The outline uses the pen already set, which callers must choose first; the brush is left
// changed.
void page(QPainter& p, QRectF r, QColor fill = Qt::white) {
  QPainterPath path;
  path.moveTo(r.left(), r.top());
  path.lineTo(r.right() - 4, r.top());
  path.lineTo(r.right(), r.top() + 4);
  path.lineTo(r.right(), r.bottom());
  path.lineTo(r.left(), r.bottom());
  path.closeSubpath();
  p.setBrush(fill);
  p.drawPath(path);
}

void lock(QPainter& p, bool closed) {
  p.setPen(QPen(QColor(60, 60, 60), 1.6));
  p.setBrush(Qt::NoBrush);
  if (closed)
    p.drawArc(QRectF(5, 2, 8, 10), 0, 180 * 16);
  else
    p.drawArc(QRectF(9, 1, 8, 10), 0, 180 * 16);
  p.drawLine(QPointF(5, 7), QPointF(5, 9));
  if (closed) p.drawLine(QPointF(13, 7), QPointF(13, 9));
  p.setPen(QPen(Qt::black, 1));
  p.setBrush(closed ? QColor(200, 150, 0) : QColor(120, 170, 220));
  // Drawn after the shackle: the body starts at y 8.5 and hides the line ends, which reach down to
  // 9.
  p.drawRect(QRectF(3, 8.5, 12, 8));
  p.setBrush(Qt::black);
  p.drawEllipse(QPointF(9, 12.5), 1.2, 1.2);
}

// Sets its own pen and brush and leaves a white brush behind. The shaft ends at y 10, where the
// two teeth begin, and the white dot is the hole in the bow.
void key(QPainter& p, QColor c) {
  p.setPen(QPen(Qt::black, 1));
  p.setBrush(c);
  p.drawEllipse(QRectF(1.5, 5.5, 7, 7));
  p.drawRect(QRectF(8, 8, 9, 2));
  p.drawRect(QRectF(13, 10, 2, 3));
  p.drawRect(QRectF(16, 10, 1.5, 2.5));
  p.setBrush(Qt::white);
  p.drawEllipse(QPointF(4.5, 9), 1.2, 1.2);
}

// Names are compared exactly, capitals included. An unknown name gives an empty function, which
// toolGlyph tests for.
Draw drawing(const QString& n) {
  if (n == "endbtn")
    return [](QPainter& p) {
      p.setPen(QPen(QColor(180, 0, 0), 2.2, Qt::SolidLine, Qt::RoundCap));
      p.drawArc(QRectF(2.5, 3, 13, 13), 120 * 16, -240 * 16);
      p.drawLine(QPointF(9, 1.5), QPointF(9, 8.5));
    };
  if (n == "directinbtn") return [](QPainter& p) { lock(p, true); };
  if (n == "directoutbtn") return [](QPainter& p) { lock(p, false); };
  if (n == "SinkiBtn")
    return [](QPainter& p) {
      p.setPen(QPen(Qt::black, 1));
      page(p, QRectF(3.5, 1.5, 11, 15));
    };
  if (n == "openbtn")
    return [](QPainter& p) {
      p.setPen(QPen(Qt::black, 1));
      p.setBrush(QColor(230, 190, 60));
      p.drawRect(QRectF(1.5, 4.5, 14, 11));
      p.drawRect(QRectF(1.5, 2.5, 6, 2));
      p.setBrush(QColor(250, 220, 110));
      // The front flap comes last and covers most of the back, leaving a strip of the darker
      // colour above y 8.
      p.drawPolygon(QPolygonF({{4, 8}, {17, 8}, {15, 15.5}, {1.5, 15.5}}));
    };
  if (n == "writebtn")
    return [](QPainter& p) {
      p.setPen(QPen(Qt::black, 1));
      p.setBrush(QColor(40, 60, 140));
      p.drawRect(QRectF(2.5, 2.5, 13, 13));
      p.setBrush(Qt::white);
      p.drawRect(QRectF(5, 2.5, 8, 5));
      p.setBrush(QColor(200, 200, 200));
      p.drawRect(QRectF(5, 10, 8, 5.5));
    };
  if (n == "FindBtn")
    return [](QPainter& p) {
      p.setPen(QPen(Qt::black, 1.6));
      p.setBrush(QColor(200, 230, 255));
      p.drawEllipse(QRectF(2, 2, 9, 9));
      p.setPen(QPen(QColor(120, 60, 0), 3, Qt::SolidLine, Qt::RoundCap));
      // The lens has its centre at 6.5 and radius 4.5, so its rim on the diagonal is near 9.7. The
      // round cap of the 3-unit pen reaches back from 10.5 and closes the gap.
      p.drawLine(QPointF(10.5, 10.5), QPointF(15.5, 15.5));
    };
  if (n == "FCopyBtn" || n == "copybtn")
    return [](QPainter& p) {
      p.setPen(QPen(Qt::black, 1));
      page(p, QRectF(1.5, 1.5, 9, 11));
      // The second sheet lies 5 units right and 4 down; its white fill hides the covered part of
      // the first.
      page(p, QRectF(6.5, 5.5, 9, 11));
    };
  if (n == "FMoveBtn")
    return [](QPainter& p) {
      p.setPen(QPen(Qt::black, 1));
      page(p, QRectF(1.5, 1.5, 9, 12));
      // The pen changes after page has drawn its outline, otherwise the sheet would be green as
      // well.
      p.setPen(QPen(QColor(0, 120, 0), 2));
      p.drawLine(QPointF(8, 12), QPointF(16, 12));
      p.setBrush(QColor(0, 120, 0));
      p.drawPolygon(QPolygonF({{13, 9}, {17, 12}, {13, 15}}));
    };
  if (n == "deletebtn")
    return [](QPainter& p) {
      p.setPen(QPen(Qt::black, 1));
      page(p, QRectF(2.5, 1.5, 10, 14));
      p.setPen(QPen(QColor(200, 0, 0), 2.4, Qt::SolidLine, Qt::RoundCap));
      // The cross reaches to x 16 while the sheet ends at 12.5, so it sticks out on the right.
      p.drawLine(QPointF(8, 8), QPointF(16, 16));
      p.drawLine(QPointF(16, 8), QPointF(8, 16));
    };
  if (n == "printbtn")
    return [](QPainter& p) {
      p.setPen(QPen(Qt::black, 1));
      p.setBrush(Qt::white);
      p.drawRect(QRectF(4.5, 1.5, 9, 5));
      p.setBrush(QColor(120, 120, 120));
      p.drawRect(QRectF(1.5, 6.5, 15, 6));
      p.setBrush(Qt::white);
      // The printed sheet overlaps the grey body from y 10.5 and so seems to come out of it.
      p.drawRect(QRectF(4.5, 10.5, 9, 6));
    };
  if (n == "cutbtn")
    return [](QPainter& p) {
      p.setPen(QPen(Qt::black, 1.4));
      p.drawLine(QPointF(5, 1.5), QPointF(11.5, 11));
      p.drawLine(QPointF(13, 1.5), QPointF(6.5, 11));
      // An empty brush keeps the finger rings open. They begin at y 11, where the two crossed
      // blades end.
      p.setBrush(Qt::NoBrush);
      p.setPen(QPen(QColor(180, 0, 0), 1.6));
      p.drawEllipse(QRectF(2.5, 11, 5, 5));
      p.drawEllipse(QRectF(10.5, 11, 5, 5));
    };
  if (n == "pastebtn")
    return [](QPainter& p) {
      p.setPen(QPen(Qt::black, 1));
      p.setBrush(QColor(170, 120, 60));
      p.drawRect(QRectF(2.5, 2.5, 11, 14));
      p.setBrush(QColor(200, 200, 200));
      p.drawRect(QRectF(5.5, 1.5, 5, 3));
      page(p, QRectF(7.5, 6.5, 9, 10));
    };
  if (n == "PassUpBtn") return [](QPainter& p) { key(p, QColor(230, 190, 40)); };
  if (n == "RekiPassBtn")
    return [](QPainter& p) {
      key(p, QColor(180, 180, 180));
      p.setPen(QPen(Qt::black, 1));
      p.setBrush(Qt::white);
      // A small clock face with centre (13.5, 4) and radius 3.5; both hands start at that centre
      // and stay inside the rim.
      p.drawEllipse(QRectF(10, 0.5, 7, 7));
      p.drawLine(QPointF(13.5, 4), QPointF(13.5, 1.8));
      p.drawLine(QPointF(13.5, 4), QPointF(15.2, 4));
    };
  if (n == "kankyoubtn")
    return [](QPainter& p) {
      p.setPen(Qt::NoPen);
      p.setBrush(QColor(90, 90, 110));
      // Eight teeth at steps of 45 degrees. save and restore undo the shift and turn each time,
      // otherwise they would add up from tooth to tooth.
      for (int i = 0; i < 8; ++i) {
        p.save();
        p.translate(9, 9);
        p.rotate(i * 45);
        // A tooth runs from radius 8 in to 4. The disc drawn later has radius 5.5 and covers the
        // inner ends, so no gap shows.
        p.drawRect(QRectF(-1.5, -8, 3, 4));
        p.restore();
      }
      p.drawEllipse(QPointF(9, 9), 5.5, 5.5);
      p.setBrush(Qt::white);
      p.drawEllipse(QPointF(9, 9), 2.2, 2.2);
    };
  if (n == "HelpBtn")
    return [](QPainter& p) {
      p.setPen(QPen(Qt::black, 1));
      p.setBrush(QColor(255, 255, 180));
      p.drawEllipse(QRectF(1.5, 1.5, 15, 15));
      QFont f = p.font();
      f.setBold(true);
      f.setPixelSize(13);
      p.setFont(f);
      // Replaces the black outline pen, since drawText takes its colour from the pen.
      p.setPen(QColor(0, 0, 160));
      p.drawText(QRectF(1.5, 1.5, 15, 15), Qt::AlignCenter, QStringLiteral("?"));
    };
  return {};
}

}  // namespace

QIcon toolGlyph(const QString& buttonName) {
  Draw d = drawing(buttonName);
  // Calling an empty std::function would throw, so an unknown button name returns a null icon
  // here.
  if (!d) return {};
  QPixmap pm(18, 18);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  d(p);
  // Painting is finished before the pixmap is handed to the icon.
  p.end();
  return QIcon(pm);
}

}  // namespace rokuza::gui
