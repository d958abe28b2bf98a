#pragma once
// The help file: topics with titles, keywords and text, and the map from
// context numbers to topics.  Source: help/rokuza_help.md and
// help/contexts.map, compiled into the program as resources.
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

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
  // The program's help file from the resources.
  static const HelpFile& instance();

  const QList<HelpTopic>& topics() const { return topics_; }
  const HelpTopic* topic(const QString& id) const;
  // The topic of a context number; the contents topic for an unknown one.
  const HelpTopic* topicForContext(int context) const;
  bool hasContext(int context) const { return contexts_.contains(context); }
  // Keyword index: every keyword, sorted, and the topics under each.
  QStringList keywords() const;
  QList<const HelpTopic*> topicsForKeyword(const QString& keyword) const;
  // Topics whose title, keywords or text contain the word.
  QList<const HelpTopic*> search(const QString& word) const;

 private:
  QList<HelpTopic> topics_;
  QMap<int, QString> contexts_;
};

}  // namespace rokuza::gui
