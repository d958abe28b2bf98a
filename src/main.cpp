// rokuza: the desktop program.
#include <QApplication>
#include <QScreen>
#include <cstdio>
#include <cstring>
#include <optional>

#include "core/base/datadir.h"
#include "core/base/error.h"
#include "core/base/file_lock.h"
#include "core/base/translation.h"
#include "core/base/version.h"
#include "core/passwords/no_core_dump.h"
#include "core/settings/settings.h"
#include "gui/app/about_box.h"
#include "gui/app/main_window.h"
#include "gui/app/startup.h"
#include "gui/platform/program_language.h"
#include "gui/platform/qt_ui.h"

namespace {

const char* const kUsageJapanese =
    "使い方:\n"
    "  rokuza [ファイル]\n"
    "      Rokuza を起動します。ファイル (パスまたは file:// URI) をエディタで開きます\n"
    "      (.SEC 以外のファイルではパスワードを尋ねません)\n"
    "  rokuza D<タイプ> [入力ファイル] [出力ファイル]\n"
    "      ダイレクト変換をして終了します (D0: 解凍、D1 から D9: その暗号化タイプで\n"
    "      暗号化。D9 はパスワードが鍵)\n"
    "  rokuza --help\n"
    "      この使い方を表示します\n"
    "  rokuza --version\n"
    "      バージョンを表示します\n"
    "詳しくは man rokuza\n";

const char* const kUsageEnglish =
    "Usage:\n"
    "  rokuza [FILE]\n"
    "      Starts Rokuza and opens FILE (a path or a file:// URI) in an editor\n"
    "      (no password is asked for a file that is not a .SEC file)\n"
    "  rokuza D<TYPE> [IN] [OUT]\n"
    "      Runs one direct conversion and ends (D0: decrypt; D1 to D9: encrypt under\n"
    "      that type; D9's key is the password)\n"
    "  rokuza --help\n"
    "      Shows this usage\n"
    "  rokuza --version\n"
    "      Shows the version\n"
    "More in man rokuza.\n";

// The setting's language, else the desktop's; for every text from here on.
void chooseLanguage() {
  std::string setting;
  try {
    setting = rokuza::settings::loadSettings().language;
  } catch (const rokuza::UserError&) {
    // No settings to read: the desktop's language.
  }
  rokuza::base::setLanguage(rokuza::base::languageFromSetting(setting));
}

}  // namespace

int main(int argc, char** argv) {
  // Before any password is typed or key derived.
  rokuza::passwords::forbidCoreDumps();
  // Answered before Qt starts, so that they work without a display.
  if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
    std::printf("Rokuza %s\n", rokuza::base::kVersionText);
    return 0;
  }
  if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
    chooseLanguage();
    std::fputs(rokuza::base::currentLanguage() == rokuza::base::Language::Japanese ? kUsageJapanese
                                                                                   : kUsageEnglish,
               stdout);
    return 0;
  }
  QApplication application(argc, argv);
  // After QApplication, which resets the process locale.  Qt's own dialogs
  // (files, fonts, printing) speak the same language as the rest.
  chooseLanguage();
  const rokuza::gui::ProgramLanguage language(rokuza::base::currentLanguage());
  application.setWindowIcon(rokuza::gui::programIcon());
  // Every question and dialog of the program goes through it.
  rokuza::gui::QtUi ui;
  // One copy per data directory: a second one would write the same store
  // and settings.  It says so and ends before reading anything.
  std::optional<rokuza::base::DataDirLock> running;
  try {
    running.emplace(rokuza::base::dataDirectory());
  } catch (const rokuza::UserError&) {
    // No lock file can be made there (a read-only directory): nothing to guard.
  }
  if (running && !running->held()) {
    ui.notice(QString::fromUtf8(rokuza::base::translate(rokuza::base::kAlreadyRunningMessage)));
    return 0;
  }
  rokuza::gui::startProgram(ui, application.arguments().mid(1));
  // The main window, maximised; its first activation handles the parameter.
  auto* mainWindow = rokuza::gui::programWindow();
  // Filling the screen also where no window manager maximises it.
  if (QScreen* screen = QGuiApplication::primaryScreen())
    mainWindow->setGeometry(screen->availableGeometry());
  mainWindow->showMaximized();
  application.exec();
  return 0;
}
