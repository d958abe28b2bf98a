#pragma once
// The program's registered mouse cursors: 1 "HENKAN" (direct conversion) and
// 2 "PRINTER" (printing), drawn from our own images at start.
#include <QCursor>
#include <QString>

namespace rokuza::gui {

// Called first at start-up.  Safe to call again.
void registerCursors();
// By number (1, 2) or by resource name ("HENKAN", "PRINTER").
QCursor registeredCursor(int number);
QCursor registeredCursor(const QString& name);

QCursor conversionCursor();
QCursor printingCursor();

// The hourglass for as long as a flow runs (or a given cursor).
class BusyCursor {
 public:
  BusyCursor();
  explicit BusyCursor(const QCursor& cursor);
  ~BusyCursor();
  BusyCursor(const BusyCursor&) = delete;
  BusyCursor& operator=(const BusyCursor&) = delete;
};

}  // namespace rokuza::gui
