#pragma once
// Placing dialogs in the middle of the screen.
class QWidget;

namespace rokuza::gui {

// Centres a top-level window on the screen it is on (the primary one).
void centerOnScreen(QWidget* w);

}  // namespace rokuza::gui
