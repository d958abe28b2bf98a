// rokuza: the desktop program.
#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QScreen>
#include <QTranslator>

#include "gui/app/about_box.h"
#include "gui/app/main_window.h"
#include "gui/app/startup.h"

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  // Qt's own dialogs (files, fonts, printing) speak Japanese like the rest.
  QTranslator qtJapanese;
  if (qtJapanese.load(QLocale(QLocale::Japanese), QStringLiteral("qtbase"), QStringLiteral("_"),
                      QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
    application.installTranslator(&qtJapanese);
  application.setWindowIcon(rokuza::gui::programIcon());
  rokuza::gui::startProgram(application.arguments().mid(1));
  // The main window, maximised; its first activation handles the parameter.
  auto* mainWindow = rokuza::gui::programWindow();
  // Filling the screen also where no window manager maximises it.
  if (QScreen* screen = QGuiApplication::primaryScreen())
    mainWindow->setGeometry(screen->availableGeometry());
  mainWindow->showMaximized();
  application.exec();
  return 0;
}
