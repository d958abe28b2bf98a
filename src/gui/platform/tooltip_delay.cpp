/*
 * Keeps the tooltip delay in one variable and hands it to Qt through a proxy style that answers
 * the wake-up hint itself and leaves the others to its base style.
 */
#include "gui/platform/tooltip_delay.h"

#include <QApplication>
#include <QProxyStyle>

namespace rokuza::gui {

namespace {

int g_delay = 700;

class DelayStyle : public QProxyStyle {
 public:
  using QProxyStyle::QProxyStyle;
  int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                QStyleHintReturn* ret) const override {
    if (hint == SH_ToolTip_WakeUpDelay) return g_delay;
    return QProxyStyle::styleHint(hint, option, widget, ret);
  }
};

}  // namespace

void setTooltipDelay(int ms) {
  g_delay = ms;
  // Without an application there is no style to replace, so only the number is kept.
  if (!qApp) return;
  if (!dynamic_cast<DelayStyle*>(QApplication::style()))
    QApplication::setStyle(new DelayStyle(QApplication::style()->name()));
}

int tooltipDelay() {
  return QApplication::style()->styleHint(QStyle::SH_ToolTip_WakeUpDelay);
}

}  // namespace rokuza::gui
