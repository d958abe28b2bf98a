#include "gui/platform/help_viewer.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QShortcut>
#include <QSplitter>
#include <QTabWidget>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

#include "gui/platform/help_file.h"
#include "gui/platform/window_place.h"

namespace rokuza::gui {

namespace {
constexpr int kTopicRole = Qt::UserRole + 1;
}

HelpViewer::HelpViewer(QWidget* parent) : QWidget(parent, Qt::Window) {
  setWindowTitle(QStringLiteral("Rokuza ヘルプ"));
  setAttribute(Qt::WA_QuitOnClose, false);
  // Sized by the font, so it reads the same at any resolution.
  const int em = fontMetrics().height();
  resize(em * 50, em * 36);

  contentsList = new QListWidget;
  for (const HelpTopic& t : HelpFile::instance().topics()) {
    auto* item = new QListWidgetItem(t.title, contentsList);
    item->setData(kTopicRole, t.id);
  }

  auto* searchPage = new QWidget;
  keywordEdit = new QLineEdit;
  keywordEdit->setPlaceholderText(QStringLiteral("調べたい言葉を入力"));
  keywordList = new QListWidget;
  hitList = new QListWidget;
  auto* sl = new QVBoxLayout(searchPage);
  auto* l1 = new QLabel(QStringLiteral("キーワード(&K):"));
  l1->setBuddy(keywordEdit);
  sl->addWidget(l1);
  sl->addWidget(keywordEdit);
  sl->addWidget(keywordList, 2);
  sl->addWidget(new QLabel(QStringLiteral("該当するトピック:")));
  sl->addWidget(hitList, 1);

  tabs = new QTabWidget;
  tabs->addTab(contentsList, QStringLiteral("目次"));
  tabs->addTab(searchPage, QStringLiteral("キーワード"));

  browser = new QTextBrowser;
  browser->setOpenLinks(false);

  auto* split = new QSplitter;
  split->addWidget(tabs);
  split->addWidget(browser);
  split->setStretchFactor(1, 1);
  split->setSizes({em * 15, em * 35});
  auto* root = new QVBoxLayout(this);
  root->setContentsMargins(4, 4, 4, 4);
  root->addWidget(split);

  fillKeywords(QString());
  for (QKeySequence k : {QKeySequence(QKeySequence::Close), QKeySequence(Qt::Key_Escape)})
    connect(new QShortcut(k, this), &QShortcut::activated, this, &QWidget::close);
  connect(contentsList, &QListWidget::currentItemChanged, this, [this](QListWidgetItem* it) {
    if (it) showTopic(it->data(kTopicRole).toString());
  });
  connect(keywordEdit, &QLineEdit::textChanged, this, &HelpViewer::fillKeywords);
  connect(keywordEdit, &QLineEdit::returnPressed, this, &HelpViewer::keywordChosen);
  connect(keywordList, &QListWidget::itemActivated, this, &HelpViewer::keywordChosen);
  connect(keywordList, &QListWidget::itemClicked, this, &HelpViewer::keywordChosen);
  connect(hitList, &QListWidget::itemActivated, this,
          [this](QListWidgetItem* it) { showTopic(it->data(kTopicRole).toString()); });
  connect(hitList, &QListWidget::itemClicked, this,
          [this](QListWidgetItem* it) { showTopic(it->data(kTopicRole).toString()); });
  connect(browser, &QTextBrowser::anchorClicked, this, &HelpViewer::linkClicked);
}

void HelpViewer::showTopic(const QString& id) {
  const HelpTopic* t = HelpFile::instance().topic(id);
  if (!t) return;
  current_ = id;
  browser->setMarkdown(displayMarkdown(t->markdown));
  for (int i = 0; i < contentsList->count(); ++i) {
    if (contentsList->item(i)->data(kTopicRole).toString() == id &&
        contentsList->currentRow() != i) {
      const QSignalBlocker b(contentsList);
      contentsList->setCurrentRow(i);
    }
  }
  present();
}

void HelpViewer::showContents() {
  tabs->setCurrentIndex(0);
  if (const HelpTopic* t = HelpFile::instance().topicForContext(0)) showTopic(t->id);
  present();
}

void HelpViewer::showSearch() {
  tabs->setCurrentIndex(1);
  keywordEdit->clear();
  present();
  keywordEdit->setFocus();
}

void HelpViewer::fillKeywords(const QString& filter) {
  keywordList->clear();
  for (const QString& k : HelpFile::instance().keywords())
    if (filter.isEmpty() || k.contains(filter, Qt::CaseInsensitive)) keywordList->addItem(k);
}

void HelpViewer::keywordChosen() {
  hitList->clear();
  QList<const HelpTopic*> hits;
  if (QListWidgetItem* it = keywordList->currentItem(); it && sender() != keywordEdit)
    hits = HelpFile::instance().topicsForKeyword(it->text());
  else if (keywordList->count() > 0 && sender() == keywordEdit)
    hits = HelpFile::instance().topicsForKeyword(keywordList->item(0)->text());
  if (hits.isEmpty()) hits = HelpFile::instance().search(keywordEdit->text());
  for (const HelpTopic* t : hits) {
    auto* item = new QListWidgetItem(t->title, hitList);
    item->setData(kTopicRole, t->id);
  }
  if (hits.isEmpty() && !keywordEdit->text().isEmpty())
    hitList->addItem(QStringLiteral("（該当するトピックはありません）"));
  else if (hits.size() >= 1)
    showTopic(hits.first()->id);
}

void HelpViewer::linkClicked(const QUrl& url) {
  if (url.scheme() == QLatin1String("topic")) showTopic(url.path());
}

void HelpViewer::present() {
  // While a modal dialog is up, the help window must not be blocked by it.
  QWidget* modal = QApplication::activeModalWidget();
  if (modal && modal != this && parentWidget() != modal) {
    bool wasVisible = isVisible();
    setParent(modal, Qt::Window);
    if (wasVisible) show();
  }
  if (!placed_) {
    placed_ = true;
    centerOnScreen(this);
  }
  show();
  raise();
  activateWindow();
}

HelpViewer& helpViewer() {
  static HelpViewer* v = nullptr;
  if (!v) {
    v = new HelpViewer;
    QObject::connect(v, &QObject::destroyed, [] { v = nullptr; });
  }
  return *v;
}

}  // namespace rokuza::gui
