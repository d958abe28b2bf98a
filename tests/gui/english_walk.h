#pragma once
// The desktop program in English: the catalogue built from the repository's
// translations/rokuza_en.ts, installed for as long as an English object
// lives, and the texts a window shows that still hold Japanese.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QCoreApplication>
#include <QDialog>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QMenu>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>
#include <QTranslator>
#include <QWidget>
#include <cstdlib>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>

#include "core/base/translation.h"

namespace rokuza::gui::test {

// Kana, kanji, the full-width and half-width forms and the Japanese
// punctuation: what no English text holds.
inline bool holdsJapanese(const QString& s) {
  for (const QChar c : s) {
    const char16_t u = c.unicode();
    if ((u >= 0x3000 && u <= 0x30FF) || (u >= 0x3400 && u <= 0x9FFF) ||
        (u >= 0xF900 && u <= 0xFAFF) || (u >= 0xFF00 && u <= 0xFFEF))
      return true;
  }
  return false;
}

// English chosen for the core's texts and the desktop's catalogue
// installed; Japanese again when it goes.
class English {
 public:
  English() {
    const char* language = std::getenv("LANGUAGE");
    if (language) savedLanguage_ = std::string(language);
    if (!catalogue().isEmpty() && translator().load(catalogue()))
      installed_ = QCoreApplication::installTranslator(&translator());
    base::setLanguage(base::Language::English);
  }
  ~English() {
    if (installed_) QCoreApplication::removeTranslator(&translator());
    base::setLanguage(base::Language::Japanese);
    if (savedLanguage_)
      setenv("LANGUAGE", savedLanguage_->c_str(), 1);
    else
      unsetenv("LANGUAGE");
  }
  English(const English&) = delete;
  English& operator=(const English&) = delete;

  bool installed() const { return installed_; }

 private:
  // Built once per test program, as the build builds it: lrelease of the .ts.
  static QString catalogue() {
    static QTemporaryDir dir;
    static const QString qm = [] {
      const QString out = dir.filePath("rokuza_en.qm");
      const QString lrelease = QLibraryInfo::path(QLibraryInfo::BinariesPath) + "/lrelease";
      QProcess p;
      p.start(lrelease, {"-silent", QStringLiteral(ROKUZA_EN_TS), "-qm", out});
      const bool ok =
          p.waitForFinished(60000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
      return ok ? out : QString();
    }();
    return qm;
  }
  static QTranslator& translator() {
    static QTranslator t;
    return t;
  }

  bool installed_ = false;
  std::optional<std::string> savedLanguage_;
};

// Every text the window shows or says: captions, labels, buttons, group
// titles, tool tips, accessible names and descriptions, column headers, and
// its menus with their actions.  Fields the user fills are left out; so are
// the other dialogs it owns, each of which is looked at on its own.
inline QStringList visibleTexts(const QWidget& window) {
  QStringList out;
  auto add = [&out](const QObject* o, const char* what, const QString& text) {
    if (!text.isEmpty()) out << o->objectName() + "." + what + ": " + text;
  };
  auto addWidget = [&](const QWidget* w) {
    add(w, "title", w->windowTitle());
    add(w, "toolTip", w->toolTip());
    add(w, "statusTip", w->statusTip());
    add(w, "accessibleName", w->accessibleName());
    add(w, "accessibleDescription", w->accessibleDescription());
    if (auto* l = qobject_cast<const QLabel*>(w)) add(w, "text", l->text());
    if (auto* b = qobject_cast<const QAbstractButton*>(w)) add(w, "text", b->text());
    if (auto* g = qobject_cast<const QGroupBox*>(w)) add(w, "title", g->title());
    if (auto* e = qobject_cast<const QLineEdit*>(w)) add(w, "placeholder", e->placeholderText());
    if (auto* m = qobject_cast<const QMenu*>(w)) add(w, "title", m->title());
    // A view's header is a view of the same model: its columns are read once.
    if (auto* v = qobject_cast<const QAbstractItemView*>(w);
        v && v->model() && !qobject_cast<const QHeaderView*>(w))
      for (int c = 0; c < v->model()->columnCount(); ++c)
        add(w, "header", v->model()->headerData(c, Qt::Horizontal).toString());
    for (const QAction* a : w->actions()) {
      add(a, "text", a->text());
      add(a, "toolTip", a->text() == a->toolTip() ? QString() : a->toolTip());
    }
  };
  addWidget(&window);
  for (const QWidget* w : window.findChildren<QWidget*>()) {
    bool ownDialog = false;
    for (const QWidget* p = w; p && p != &window; p = p->parentWidget())
      if (qobject_cast<const QDialog*>(p)) ownDialog = true;
    if (!ownDialog) addWidget(w);
  }
  return out;
}

// Success when no text holds Japanese once the core's texts among them are
// taken out: those come from the core's catalogue, as the core gives them in
// the chosen language.  A failure lists the texts left.
inline ::testing::AssertionResult noJapanese(const QStringList& texts,
                                             std::initializer_list<const char*> coreTexts = {}) {
  QStringList left;
  for (QString t : texts) {
    for (const char* c : coreTexts) t.replace(QString::fromUtf8(base::translate(c)), "");
    if (holdsJapanese(t)) left << t;
  }
  if (left.isEmpty()) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "Japanese left:\n" << left.join('\n').toStdString();
}

}  // namespace rokuza::gui::test
