#pragma once
// The application-wide message filter: Ctrl+Z during the screen pause ends
// the program at once.  It sees every event and never consumes one.
#include <QObject>

namespace rokuza::gui {

class AppMessageFilter : public QObject {
 public:
  using QObject::QObject;
  bool eventFilter(QObject* watched, QEvent* e) override;
};

void installAppMessage();

}  // namespace rokuza::gui
