#pragma once
// Notices when the user has given the program no input (keys, mouse,
// wheel, touch, input method) for a while.
#include <QObject>
#include <QTimer>

namespace rokuza::gui {

class IdleWatch : public QObject {
  Q_OBJECT
 public:
  explicit IdleWatch(QObject* parent = nullptr);

  // 0 switches the watch off.
  void setIdleTime(int milliseconds);
  int idleTime() const { return idleMs_; }
  bool active() const { return timer_.isActive(); }
  // Starts the wait anew, as input does.
  void restart();

 signals:
  void idle();

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  QTimer timer_;
  int idleMs_ = 0;
};

}  // namespace rokuza::gui
