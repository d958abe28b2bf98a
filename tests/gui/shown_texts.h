#pragma once
// The texts a person reads in a window (its title, labels, buttons, menus,
// tool tips, tabs, lists, the names a screen reader speaks), gathered to
// check that a window speaks one language.  Fields the user types into and
// documents are not gathered: they hold the user's own text.
#include <QAbstractButton>
#include <QAbstractItemModel>
#include <QAbstractItemView>
#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QRegularExpression>
#include <QSpinBox>
#include <QString>
#include <QStringList>
#include <QTabBar>
#include <QTextDocumentFragment>
#include <QWidget>
#include <functional>

namespace rokuza::gui::testing {

struct ShownText {
  QString where;  // class and object name of the widget
  QString text;
};

// Kana, CJK ideographs and punctuation, full- and half-width forms.
inline bool hasJapanese(const QString& s) {
  for (QChar c : s) {
    const char16_t u = c.unicode();
    if ((u >= 0x3000 && u <= 0x30FF) || (u >= 0x3400 && u <= 0x9FFF) ||
        (u >= 0xFF01 && u <= 0xFF9F))
      return true;
  }
  return false;
}

// Words of two or more Latin letters, as an untranslated English text shows.
inline QStringList latinWords(const QString& s) {
  static const QRegularExpression word(QStringLiteral("[A-Za-z]{2,}"));
  QStringList out;
  for (auto it = word.globalMatch(s); it.hasNext();) out << it.next().captured();
  return out;
}

struct ShownTextOptions {
  // Also widgets hidden for now (a dialog's folded-away options).
  bool includeHidden = false;
  // Widgets whose texts are the user's data (paths, file names): skipped.
  std::function<bool(const QWidget*)> skip = [](const QWidget*) { return false; };
  // Item view cells that are the user's data (a file name column).
  std::function<bool(const QAbstractItemView*, const QModelIndex&)> skipCell =
      [](const QAbstractItemView*, const QModelIndex&) { return false; };
};

inline QString plainText(const QString& s) {
  return Qt::mightBeRichText(s) ? QTextDocumentFragment::fromHtml(s).toPlainText() : s;
}

inline void addActions(QList<ShownText>& out, const QString& where,
                       const QList<QAction*>& actions) {
  for (QAction* a : actions) {
    if (a->isSeparator() || !a->isVisible()) continue;
    // A menu's entry in its bar goes by the menu's name.
    const QString name = a->menu() ? a->menu()->objectName() : a->objectName();
    out.push_back({where + " action " + name, a->text()});
    if (a->toolTip() != a->text() && !a->toolTip().isEmpty())
      out.push_back({where + " action tip " + name, a->toolTip()});
    if (QMenu* sub = a->menu()) addActions(out, where + " > " + sub->objectName(), sub->actions());
  }
}

inline QList<ShownText> shownTexts(QWidget* top, const ShownTextOptions& o = {}) {
  QList<ShownText> out;
  auto add = [&out](const QWidget* w, const QString& kind, const QString& text) {
    if (text.trimmed().isEmpty()) return;
    out.push_back(
        {QString::fromLatin1(w->metaObject()->className()) + " " + w->objectName() + " " + kind,
         plainText(text)});
  };
  add(top, QStringLiteral("title"), top->windowTitle());
  QList<QWidget*> widgets = top->findChildren<QWidget*>();
  widgets.prepend(top);
  for (QWidget* w : widgets) {
    if (w != top && !o.includeHidden && !w->isVisibleTo(top)) continue;
    // A combo box's popup list: its items are the combo box's.
    if (o.skip(w) || w->inherits("QComboBoxListView")) continue;
    add(w, QStringLiteral("tip"), w->toolTip());
    add(w, QStringLiteral("accessible name"), w->accessibleName());
    add(w, QStringLiteral("accessible description"), w->accessibleDescription());
    if (auto* l = qobject_cast<QLabel*>(w)) add(w, QStringLiteral("text"), l->text());
    if (auto* b = qobject_cast<QAbstractButton*>(w)) add(w, QStringLiteral("text"), b->text());
    if (auto* g = qobject_cast<QGroupBox*>(w)) add(w, QStringLiteral("title"), g->title());
    if (auto* e = qobject_cast<QLineEdit*>(w))
      add(w, QStringLiteral("placeholder"), e->placeholderText());
    if (auto* c = qobject_cast<QComboBox*>(w))
      for (int i = 0; i < c->count(); ++i) add(w, QStringLiteral("item"), c->itemText(i));
    if (auto* t = qobject_cast<QTabBar*>(w))
      for (int i = 0; i < t->count(); ++i) add(w, QStringLiteral("tab"), t->tabText(i));
    if (auto* s = qobject_cast<QSpinBox*>(w)) {
      add(w, QStringLiteral("prefix"), s->prefix());
      add(w, QStringLiteral("suffix"), s->suffix());
      add(w, QStringLiteral("special value"), s->specialValueText());
    }
    if (auto* m = qobject_cast<QMenu*>(w)) {
      add(w, QStringLiteral("title"), m->title());
      addActions(out, QStringLiteral("QMenu ") + m->objectName(), m->actions());
    }
    // A header's labels are its view's.
    if (auto* v = qobject_cast<QAbstractItemView*>(w);
        v && v->model() && !qobject_cast<QHeaderView*>(w)) {
      QAbstractItemModel* model = v->model();
      const QModelIndex root = v->rootIndex();
      for (int c = 0; c < model->columnCount(root); ++c)
        add(w, QStringLiteral("header"), model->headerData(c, Qt::Horizontal).toString());
      for (int r = 0; r < model->rowCount(root); ++r)
        for (int c = 0; c < model->columnCount(root); ++c) {
          const QModelIndex i = model->index(r, c, root);
          if (!o.skipCell(v, i)) add(w, QStringLiteral("cell"), i.data().toString());
        }
    }
  }
  // Items of the widget's own actions (a menu bar's, a context menu's).
  for (QWidget* w : widgets)
    if ((w == top || o.includeHidden || w->isVisibleTo(top)) && !qobject_cast<QMenu*>(w) &&
        !o.skip(w))
      addActions(out, QString::fromLatin1(w->metaObject()->className()) + " " + w->objectName(),
                 w->actions());
  return out;
}

// The texts with a Japanese character in them, one "where: text" a line.
inline QStringList japaneseTexts(const QList<ShownText>& texts) {
  QStringList out;
  for (const ShownText& t : texts)
    if (hasJapanese(t.text)) out << t.where + ": " + t.text;
  return out;
}

// The texts with a Latin word that is not among `allowed`.
inline QStringList englishTexts(const QList<ShownText>& texts, const QStringList& allowed) {
  QStringList out;
  for (const ShownText& t : texts)
    for (const QString& w : latinWords(t.text))
      if (!allowed.contains(w)) {
        out << t.where + ": " + t.text;
        break;
      }
  return out;
}

}  // namespace rokuza::gui::testing
