#pragma once
// Keeping a tool window in front of all other windows without moving the
// focus to it (the "topmost" of the old platform).
class QWidget;

namespace rokuza::gui {

// Sets or clears the stays-on-top state.  A visible window stays where it
// is and is shown again without being activated.
void setTopmost(QWidget* window, bool on);
bool isTopmost(const QWidget* window);

}  // namespace rokuza::gui
