#pragma once
// The normal arrow for as long as a question, notice or dialog is up inside
// a flow that shows the hourglass.
#include <QCursor>
#include <QGuiApplication>

namespace rokuza::gui {

class NormalCursor {
 public:
  NormalCursor() { QGuiApplication::setOverrideCursor(QCursor(Qt::ArrowCursor)); }
  ~NormalCursor() { QGuiApplication::restoreOverrideCursor(); }
  NormalCursor(const NormalCursor&) = delete;
  NormalCursor& operator=(const NormalCursor&) = delete;
};

}  // namespace rokuza::gui
