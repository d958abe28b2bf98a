#pragma once
// The help window: contents, keyword search and the topic text.
#include <QWidget>

class QLineEdit;
class QListWidget;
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

 private:
  void fillKeywords(const QString& filter);
  void keywordChosen();
  void linkClicked(const QUrl& url);
  void present();

  QString current_;
  bool placed_ = false;
};

// The program's one help window.
HelpViewer& helpViewer();

}  // namespace rokuza::gui
