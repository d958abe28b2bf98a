#pragma once
// The help file: topics with titles, keywords and text, and the map from
// context numbers to topics.  Source: help/rokuza_help.md (Japanese),
// help/rokuza_help_en.md (English, the same topics and links) and
// help/contexts.map, compiled into the program as resources.
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include "core/base/translation.h"

namespace rokuza::gui {

// Joins the lines a paragraph was wrapped into, without a space between two
// Japanese characters.
QString joinWrappedLines(const QString& markdown);
// The text as the viewer shows it: captions without their access-key marker.
QString displayMarkdown(const QString& markdown);

struct HelpTopic {
  QString id;
  QString title;
  QStringList keywords;
  QString markdown;
};

class HelpFile {
 public:
  // Parses the help source ("@topic id title", "@keywords a, b", text).
  static HelpFile parse(const QString& source, const QString& contextMap);
  // The program's help file in a language, from the resources.
  static const HelpFile& forLanguage(base::Language language);
  // The one in the language the program speaks.
  static const HelpFile& instance();

  const QList<HelpTopic>& topics() const { return topics_; }
  const HelpTopic* topic(const QString& id) const;
  // The topic of a context number; the contents topic for an unknown one.
  const HelpTopic* topicForContext(int context) const;
  bool hasContext(int context) const { return contexts_.contains(context); }
  // Keyword index: every keyword, sorted, and the topics under each.
  QStringList keywords() const;
  QList<const HelpTopic*> topicsForKeyword(const QString& keyword) const;
  // Topics whose title, keywords or text (as shown) contain the word, in
  // any case.
  QList<const HelpTopic*> search(const QString& word) const;

 private:
  QList<HelpTopic> topics_;
  QMap<int, QString> contexts_;
};

}  // namespace rokuza::gui
