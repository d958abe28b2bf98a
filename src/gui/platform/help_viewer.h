#pragma once
// The help window: contents, keyword search and the topic text, with a way
// back and forward through the topics shown.
#include <QStringList>
#include <QWidget>

class QLineEdit;
class QListWidget;
class QPushButton;
class QTabWidget;
class QTextBrowser;
class QUrl;

namespace rokuza::gui {

struct HelpTopic;

class HelpViewer : public QWidget {
  Q_OBJECT
 public:
  explicit HelpViewer(QWidget* parent = nullptr);

  void showTopic(const QString& id);
  void showContents();
  void showSearch();
  QString currentTopic() const { return current_; }

  QTabWidget* tabs;
  QListWidget* contentsList;
  QLineEdit* keywordEdit;
  QListWidget* keywordList;
  QListWidget* hitList;
  QTextBrowser* browser;
  QPushButton* backButton;     // "戻る", Alt+Left
  QPushButton* forwardButton;  // "進む", Alt+Right

  void back();
  void forward();

 private:
  void fillKeywords(const QString& filter);
  // The topics of the keyword the list has current (none without one).
  void listHits();
  void keywordChosen();
  void linkClicked(const QUrl& url);
  // Shows a topic without touching the history.
  bool display(const QString& id);
  void updateHistoryButtons();
  void present();

  QString current_;
  // The topics shown, oldest first; historyAt_ is the current one's index.
  QStringList history_;
  qsizetype historyAt_ = -1;
  bool placed_ = false;
};

// The program's one help window.
HelpViewer& helpViewer();

}  // namespace rokuza::gui
