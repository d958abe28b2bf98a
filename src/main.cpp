// rokuza: the desktop program.
#include <QApplication>

#include "gui/app/app_state.h"
#include "gui/app/startup.h"
#include "gui/app/taboutbox.h"
#include "gui/app/tform1.h"

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  application.setWindowIcon(rokuza::gui::programIcon());
  rokuza::gui::startProgram(application.arguments().mid(1));
  // 9. The main window, maximised; its first activation handles the parameter.
  rokuza::gui::app().form1->showMaximized();
  application.exec();
  // 10.
  return 0;
}
