#pragma once
// The application-wide message filter: Ctrl+Z during the screen pause ends
// the program at once.  It sees every event and never consumes one.
#include <QObject>
#include <QPointer>

namespace rokuza::gui {

class MainWindow;

class AppMessageFilter : public QObject {
 public:
  // Owned by the window it watches for; it leaves the application with it.
  explicit AppMessageFilter(MainWindow* window);
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  QPointer<MainWindow> window_;
};

void installAppMessage(MainWindow* window);

}  // namespace rokuza::gui
