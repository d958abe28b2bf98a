/*
 * Runs one single-shot timer that application-wide input events keep pushing back, so idle fires
 * once per quiet spell and not again until input or a call rearms it.
 */
#include "gui/platform/idle_watch.h"

#include <QCoreApplication>
#include <QEvent>

namespace rokuza::gui {

IdleWatch::IdleWatch(QObject* parent) : QObject(parent) {
  timer_.setSingleShot(true);
  connect(&timer_, &QTimer::timeout, this, &IdleWatch::idle);
  if (QCoreApplication::instance()) QCoreApplication::instance()->installEventFilter(this);
}

void IdleWatch::setIdleTime(int ms) {
  idleMs_ = std::max(0, ms);
  if (idleMs_ == 0)
    timer_.stop();
  else
    restart();
}

void IdleWatch::restart() {
  // With idleMs_ at 0 input does not rearm the timer, so a switched-off watch stays off.
  if (idleMs_ > 0) timer_.start(idleMs_);
}

bool IdleWatch::eventFilter(QObject*, QEvent* e) {
  switch (e->type()) {
    case QEvent::KeyPress:
    case QEvent::MouseButtonPress:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::TouchBegin:
    case QEvent::TabletPress:
    case QEvent::InputMethod:
      restart();
      break;
    default:
      break;
  }
  return false;
}

}  // namespace rokuza::gui
