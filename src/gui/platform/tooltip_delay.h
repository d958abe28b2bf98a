#pragma once
// Tooltips appear this many milliseconds after the mouse comes to rest.
namespace rokuza::gui {

void setTooltipDelay(int ms);
int tooltipDelay();

}  // namespace rokuza::gui
