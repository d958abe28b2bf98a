#pragma once
// The language of the desktop program's windows: our catalogue of the
// English texts, or Qt's Japanese catalogue with our additions for the texts
// it lacks; dates and numbers by the same language.  The source texts are
// Japanese, so Japanese needs no catalogue of ours beyond Qt's dialogs.
#include <QLocale>
#include <QString>
#include <memory>
#include <vector>

#include "core/base/translation.h"

class QTranslator;

namespace rokuza::gui {

// Installs the catalogues of `language` on the application while it lives
// (after QApplication exists); the locale and the translators before it come
// back when it goes.
class ProgramLanguage {
 public:
  explicit ProgramLanguage(base::Language language);
  ~ProgramLanguage();
  ProgramLanguage(const ProgramLanguage&) = delete;
  ProgramLanguage& operator=(const ProgramLanguage&) = delete;

  // The catalogues that could not be read (none in a sound build).
  const QStringList& missing() const { return missing_; }

 private:
  void install(const QString& name, const QString& directory);

  std::vector<std::unique_ptr<QTranslator>> translators_;
  QStringList missing_;
  QLocale previousLocale_;
};

// The locale of dates and numbers for `language`: the desktop's own when it
// is of that language (en_GB stays en_GB), else the language's main one.
QLocale localeFor(base::Language language);

}  // namespace rokuza::gui
