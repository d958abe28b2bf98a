/*
 * Swaps the application's translators and default locale for as long as one object lives. The
 * constructor registers the compiled-in catalogues, loads those for the chosen language and then
 * sets the locale; the destructor takes the translators out and puts the saved locale back. A
 * catalogue that fails is noted by name and the rest go on, so its texts stay untranslated and the
 * program still starts.
 */
#include "gui/platform/program_language.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

// Our catalogues are compiled into a static library's resources.
static void initTranslationResources() {
  // The macro declares a function, so it has to stand outside any namespace.
  Q_INIT_RESOURCE(rokuza_translations);
}

namespace rokuza::gui {

namespace {
const QString kOwnCatalogues = QStringLiteral(":/translations");
}  // namespace

QLocale localeFor(base::Language language) {
  const QLocale::Language wanted =
      language == base::Language::Japanese ? QLocale::Japanese : QLocale::English;
  const QLocale system = QLocale::system();
  if (system.language() == wanted) return system;
  return wanted == QLocale::Japanese ? QLocale(QLocale::Japanese, QLocale::Japan)
                                     : QLocale(QLocale::English, QLocale::UnitedStates);
}

// QLocale() is the default locale at this moment, so it must be copied before setDefault runs.
ProgramLanguage::ProgramLanguage(base::Language language) : previousLocale_(QLocale()) {
  initTranslationResources();
  const QString qtDir = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
  if (language == base::Language::Japanese) {
    // Qt's dialogs (files, fonts, printing); ours after it, searched first,
    // holds the texts Qt's catalogue lacks.
    install(QStringLiteral("qtbase_ja"), qtDir);
    install(QStringLiteral("rokuza_qt_ja"), kOwnCatalogues);
  } else {
    install(QStringLiteral("rokuza_en"), kOwnCatalogues);
  }
  QLocale::setDefault(localeFor(language));
}

ProgramLanguage::~ProgramLanguage() {
  for (auto& t : translators_) QCoreApplication::removeTranslator(t.get());
  QLocale::setDefault(previousLocale_);
}

void ProgramLanguage::install(const QString& name, const QString& directory) {
  auto t = std::make_unique<QTranslator>();
  if (!t->load(name, directory) || !QCoreApplication::installTranslator(t.get())) {
    missing_ << name;
    return;
  }
  translators_.push_back(std::move(t));
}

}  // namespace rokuza::gui
