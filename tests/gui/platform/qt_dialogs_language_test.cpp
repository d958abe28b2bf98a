// Qt's own dialogs as the program shows them (files, fonts, printing) speak
// the language chosen: no Japanese under English, and under Japanese no
// English word of the texts Qt's own catalogue lacks.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QDateTime>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileSystemModel>
#include <QFont>
#include <QPrinter>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <functional>
#include <optional>
#include <tuple>

#include "../shown_texts.h"
#include "core/base/translation.h"
#include "gui/platform/program_language.h"
#include "gui/platform/qt_ui.h"

namespace rokuza::gui::testing {
namespace {

using base::Language;

// Latin words that stay under Japanese: names of formats, paper sizes and
// devices, the unit symbols and what Qt spells in Latin letters in its own
// Japanese catalogue.
const QStringList kLatinInJapanese = {
    "OK", "PDF", "PostScript", "CUPS", "Rokuza", "KiB", "MiB", "GiB", "Sans", "Serif", "Mono",
};

// Spins the event loop until `ready` or a few seconds have passed.
void waitFor(const std::function<bool()>& ready) {
  QElapsedTimer t;
  t.start();
  while (!ready() && t.elapsed() < 5000) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    QThread::msleep(10);
  }
}

// Runs `show` (which opens a modal dialog through QtUi), gathers the texts
// of the dialog once `loaded` says it is filled, and closes it.
QList<ShownText> dialogTexts(const std::function<void()>& show,
                             const std::function<bool(QDialog*)>& loaded,
                             const ShownTextOptions& options) {
  QList<ShownText> texts;
  bool seen = false;
  // Its timers go with it, should the dialog never come.
  QObject lookout;
  std::function<void()> look = [&] {
    auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    if (!d) {
      QTimer::singleShot(20, &lookout, look);
      return;
    }
    waitFor([&] { return loaded(d); });
    texts = shownTexts(d, options);
    // The dialog's own actions, shown in its context menus.
    addActions(texts, QStringLiteral("dialog"), d->findChildren<QAction*>());
    seen = true;
    d->reject();
  };
  QTimer::singleShot(0, &lookout, look);
  show();
  EXPECT_TRUE(seen);
  return texts;
}

class QtDialogsLanguageTest : public ::testing::TestWithParam<Language> {
 protected:
  void SetUp() override {
    base::setLanguage(GetParam());
    language_.emplace(GetParam());
    ASSERT_EQ(language_->missing(), QStringList());
  }
  void TearDown() override {
    language_.reset();
    base::setLanguage(Language::Japanese);
  }

  // Under English no Japanese; under Japanese no English word.
  void expectOneLanguage(const QList<ShownText>& texts) {
    ASSERT_FALSE(texts.isEmpty());
    const QStringList wrong = GetParam() == Language::English
                                  ? japaneseTexts(texts)
                                  : englishTexts(texts, kLatinInJapanese);
    EXPECT_TRUE(wrong.isEmpty()) << wrong.join('\n').toStdString();
  }

  QtUi ui_;
  std::optional<ProgramLanguage> language_;
};

TEST_P(QtDialogsLanguageTest, FileDialogWithFoldersSizesAndDates) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("folder")));
  // A size in bytes, one in KiB and one in MiB, a file of no known type,
  // and dates in the past.
  for (auto [name, size, byte] :
       {std::tuple{"small.TXT", 12, 'x'}, std::tuple{"middle.SEC", 3000, '\x03'},
        std::tuple{"large.TXT", 2 * 1024 * 1024, 'x'}}) {
    QFile f(dir.filePath(QString::fromLatin1(name)));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(size, byte));
    f.flush();
    f.setFileTime(QDateTime(QDate(2024, 3, 5), QTime(16, 7)), QFileDevice::FileModificationTime);
  }
  ShownTextOptions o;
  // Paths and file names are the user's.
  o.skip = [](const QWidget* w) {
    return w->objectName() == QLatin1String("lookInCombo") ||
           w->objectName() == QLatin1String("sidebar") ||
           w->objectName() == QLatin1String("fileNameEdit");
  };
  o.skipCell = [](const QAbstractItemView*, const QModelIndex& i) { return i.column() == 0; };
  const QString title =
      GetParam() == Language::English ? QStringLiteral("Open") : QStringLiteral("開く");
  const auto texts =
      dialogTexts([&] { ui_.openFileName(nullptr, title, QStringLiteral("*|*"), dir.path()); },
                  [](QDialog* d) {
                    auto* model = d->findChild<QFileSystemModel*>();
                    return model && model->rowCount(model->index(model->rootPath())) >= 4;
                  },
                  o);
  // The types, sizes and dates of the four (no size for the folder) were there.
  QStringList cells;
  for (const ShownText& t : texts)
    if (t.where.endsWith(QLatin1String(" cell"))) cells << t.text;
  EXPECT_GE(cells.size(), 11) << cells.join('|').toStdString();
  expectOneLanguage(texts);
}

TEST_P(QtDialogsLanguageTest, SaveAndFolderDialogs) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  ShownTextOptions o;
  o.skip = [](const QWidget* w) {
    return w->objectName() == QLatin1String("lookInCombo") ||
           w->objectName() == QLatin1String("sidebar") ||
           w->objectName() == QLatin1String("fileNameEdit");
  };
  auto shown = [](QDialog*) { return true; };
  QList<ShownText> texts = dialogTexts(
      [&] { ui_.saveFileName(nullptr, QStringLiteral("-"), dir.filePath("a")); }, shown, o);
  texts +=
      dialogTexts([&] { ui_.directoryName(nullptr, QStringLiteral("-"), dir.path()); }, shown, o);
  expectOneLanguage(texts);
}

TEST_P(QtDialogsLanguageTest, FontDialog) {
  ShownTextOptions o;
  // The lists of fonts, styles and sizes hold the fonts' own names.
  o.skip = [](const QWidget* w) { return w->inherits("QFontListView"); };
  expectOneLanguage(
      dialogTexts([&] { ui_.fontDialog(nullptr, QFont()); }, [](QDialog*) { return true; }, o));
}

TEST_P(QtDialogsLanguageTest, PrintDialogWithItsOptions) {
  QPrinter printer;
  ShownTextOptions o;
  o.includeHidden = true;  // the options folded under "Options >>"
  // The printers' names are the system's.
  o.skip = [](const QWidget* w) { return w->objectName() == QLatin1String("printers"); };
  expectOneLanguage(
      dialogTexts([&] { ui_.printDialog(nullptr, printer); }, [](QDialog*) { return true; }, o));
}

INSTANTIATE_TEST_SUITE_P(Languages, QtDialogsLanguageTest,
                         ::testing::Values(Language::English, Language::Japanese),
                         [](const auto& info) {
                           return info.param == Language::English ? "English" : "Japanese";
                         });

}  // namespace
}  // namespace rokuza::gui::testing
