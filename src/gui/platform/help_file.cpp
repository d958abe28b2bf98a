/*
 * Reads the help source from the embedded resources, cuts it into topics and answers lookups by
 * id, context number, keyword and free text. Each language is parsed once, on first use, into a
 * function-local static, so topic pointers taken from it stay valid while the program runs. Topics
 * are stored with their wrapped lines joined but with access-key markers still in place;
 * displayMarkdown removes those for the page and for the search.
 */
#include "gui/platform/help_file.h"

#include <QFile>
#include <QRegularExpression>
#include <algorithm>

// The help file lives in a static library's resources: they must be pulled in.
static void initHelpResources() {
  // Q_INIT_RESOURCE cannot be used inside a namespace, so this helper stands at global scope.
  Q_INIT_RESOURCE(rokuza);
}

namespace rokuza::gui {

namespace {
QString readResource(const QString& path) {
  QFile f(path);
  // A file that cannot be opened reads as empty text, which parses to no topics or no contexts.
  if (!f.open(QIODevice::ReadOnly)) return {};
  return QString::fromUtf8(f.readAll());
}
}  // namespace

namespace {

// Such a line must keep the line break before it. A numbered item needs digits, a dot and a space:
// "3. Save" starts a block, "3.5 MB" does not.
bool startsBlock(const QString& trimmed) {
  static const QRegularExpression numbered(QStringLiteral("^\\d+\\. "));
  return trimmed.isEmpty() || trimmed.startsWith('#') || trimmed.startsWith(QLatin1String("- ")) ||
         trimmed.startsWith(QLatin1String("* ")) || trimmed.startsWith('|') ||
         trimmed.startsWith(QLatin1String("```")) || trimmed.startsWith('>') ||
         numbered.match(trimmed).hasMatch();
}

bool isWide(QChar c) {
  return c.unicode() >= 0x2E80;
}

}  // namespace

QString joinWrappedLines(const QString& markdown) {
  // Markdown turns a line break inside a paragraph into a space, which
  // Japanese text must not get: such lines are joined here.
  QStringList out;
  for (const QString& line : markdown.split('\n')) {
    const QString trimmed = line.trimmed();
    // The line above must accept a continuation too: nothing is joined to a blank line, a table
    // row, a heading or a fence. A list item does accept one, so wrapped items become one line.
    const bool canJoin = !out.isEmpty() && !startsBlock(trimmed) &&
                         !out.last().trimmed().isEmpty() && !out.last().trimmed().startsWith('|') &&
                         !out.last().trimmed().startsWith('#') &&
                         !out.last().trimmed().startsWith(QLatin1String("```"));
    if (!canJoin) {
      out << line;
      continue;
    }
    QString& prev = out.last();
    while (prev.endsWith(' ')) prev.chop(1);
    // Both sides are non-empty here, so back() and front() are valid. "暗号" and "化" join to "暗号化",
    // while "help" and "file" become "help file".
    prev += (isWide(prev.back()) && isWide(trimmed.front()) ? QString() : QStringLiteral(" ")) +
            trimmed;
  }
  return out.join('\n');
}

QString displayMarkdown(const QString& markdown) {
  // Captions are written with their access key, "暗号化ﾀｲﾌﾟ(&T)"; the page
  // shows "暗号化ﾀｲﾌﾟ(T)".
  static const QRegularExpression mnemonic(QStringLiteral("\\(&([A-Za-z0-9])\\)"));
  QString s = markdown;
  return s.replace(mnemonic, QStringLiteral("(\\1)"));
}

HelpFile HelpFile::parse(const QString& source, const QString& contextMap) {
  HelpFile h;
  HelpTopic* cur = nullptr;
  for (const QString& line : source.split('\n')) {
    if (line.startsWith(QLatin1String("@topic "))) {
      QString rest = line.mid(7).trimmed();
      int sp = rest.indexOf(' ');
      HelpTopic t;
      // "@topic main Main window" gives the id "main" and the title "Main window"; without a title
      // the id serves as both.
      t.id = sp < 0 ? rest : rest.left(sp);
      t.title = sp < 0 ? rest : rest.mid(sp + 1).trimmed();
      h.topics_.append(t);
      // Taken afresh after each append, since growing the list may move its elements.
      cur = &h.topics_.last();
    } else if (cur && line.startsWith(QLatin1String("@keywords "))) {
      for (const QString& k : line.mid(10).split(',')) {
        QString kw = k.trimmed();
        if (!kw.isEmpty()) cur->keywords << kw;
      }
    } else if (cur) {
      // Text before the first topic line belongs to no topic and is dropped.
      cur->markdown += line + '\n';
    }
  }
  for (HelpTopic& t : h.topics_) t.markdown = joinWrappedLines(t.markdown);
  for (const QString& line : contextMap.split('\n')) {
    QString l = line.trimmed();
    if (l.isEmpty() || l.startsWith('#')) continue;
    QStringList parts = l.split(QRegularExpression(QStringLiteral("\\s+")));
    bool ok = false;
    int n = parts.value(0).toInt(&ok);
    // A number listed twice keeps its last topic; lines without a leading number or without an id
    // are skipped.
    if (ok && parts.size() >= 2) h.contexts_.insert(n, parts[1]);
  }
  return h;
}

const HelpFile& HelpFile::forLanguage(base::Language language) {
  // Must run before the first resource is read below.
  static const bool loaded = (initHelpResources(), true);
  (void)loaded;
  static const QString contextMap = readResource(QStringLiteral(":/help/contexts.map"));
  if (language == base::Language::English) {
    static const HelpFile en =
        parse(readResource(QStringLiteral(":/help/rokuza_help_en.md")), contextMap);
    return en;
  }
  static const HelpFile ja =
      parse(readResource(QStringLiteral(":/help/rokuza_help.md")), contextMap);
  return ja;
}

const HelpFile& HelpFile::instance() {
  return forLanguage(base::currentLanguage());
}

const HelpTopic* HelpFile::topic(const QString& id) const {
  for (const HelpTopic& t : topics_)
    if (t.id == id) return &t;
  return nullptr;
}

const HelpTopic* HelpFile::topicForContext(int context) const {
  // A number that is not in the map and one mapped to an id that no topic has both end at the
  // first topic.
  if (const HelpTopic* t = topic(contexts_.value(context))) return t;
  return topics_.isEmpty() ? nullptr : &topics_.first();
}

QStringList HelpFile::keywords() const {
  QStringList all;
  for (const HelpTopic& t : topics_) all << t.keywords;
  // Topics may share a keyword; the index lists it once.
  all.removeDuplicates();
  std::sort(all.begin(), all.end(),
            [](const QString& a, const QString& b) { return a.localeAwareCompare(b) < 0; });
  return all;
}

// Compares whole keywords, case included, unlike the free search.
QList<const HelpTopic*> HelpFile::topicsForKeyword(const QString& keyword) const {
  QList<const HelpTopic*> out;
  for (const HelpTopic& t : topics_)
    if (t.keywords.contains(keyword)) out << &t;
  return out;
}

QList<const HelpTopic*> HelpFile::search(const QString& word) const {
  QList<const HelpTopic*> out;
  // An empty word is contained in any text and would match every topic.
  if (word.trimmed().isEmpty()) return out;
  // Typed dots stand for the ellipsis the captions are written with.
  QString w = word.trimmed().replace(QLatin1String("..."), QStringLiteral("…"));
  // A link's target is not part of the text the reader sees.
  static const QRegularExpression linkTarget(QStringLiteral("\\]\\(topic:[^)]*\\)"));
  for (const HelpTopic& t : topics_) {
    // Searched as displayed, so a caption typed as "(T)" is found although the source has "(&T)".
    QString text = displayMarkdown(t.markdown);
    text.replace(linkTarget, QStringLiteral("]"));
    bool hit = t.title.contains(w, Qt::CaseInsensitive) || text.contains(w, Qt::CaseInsensitive);
    for (const QString& k : t.keywords) hit = hit || k.contains(w, Qt::CaseInsensitive);
    if (hit) out << &t;
  }
  return out;
}

}  // namespace rokuza::gui
