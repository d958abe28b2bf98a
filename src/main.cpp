// rokuza: the desktop program.
#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QScreen>
#include <QTranslator>
#include <optional>

#include "core/base/datadir.h"
#include "core/base/error.h"
#include "core/base/file_lock.h"
#include "gui/app/about_box.h"
#include "gui/app/main_window.h"
#include "gui/app/startup.h"
#include "gui/platform/ui.h"

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  // Qt's own dialogs (files, fonts, printing) speak Japanese like the rest.
  QTranslator qtJapanese;
  if (qtJapanese.load(QLocale(QLocale::Japanese), QStringLiteral("qtbase"), QStringLiteral("_"),
                      QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
    application.installTranslator(&qtJapanese);
  application.setWindowIcon(rokuza::gui::programIcon());
  // One copy per data directory: a second one would write the same store
  // and settings.  It says so and ends before reading anything.
  std::optional<rokuza::base::DataDirLock> running;
  try {
    running.emplace(rokuza::base::dataDirectory());
  } catch (const rokuza::UserError&) {
    // No lock file can be made there (a read-only directory): nothing to guard.
  }
  if (running && !running->held()) {
    rokuza::gui::ui().notice(QString::fromUtf8(rokuza::base::kAlreadyRunningMessage));
    return 0;
  }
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
