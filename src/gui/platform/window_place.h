#pragma once
// Placing windows as the old forms did (poScreenCenter).
class QWidget;

namespace rokuza::gui {

// Centres a top-level window on the screen it is on (the primary one).
void centerOnScreen(QWidget* w);

}  // namespace rokuza::gui
