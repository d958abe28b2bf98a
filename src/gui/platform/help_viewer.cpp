/*
 * Shows help topics in a window with a contents list, a keyword index and a browser-like history.
 * Lists, links and outside calls reach a topic through showTopic, which records it, renders it
 * through display and brings the window forward. Back and forward only move the history index and
 * call display directly, so the recorded path stays intact. helpViewer hands out the single
 * instance, building it on demand and again after it was destroyed or the language changed.
 */
#include "gui/platform/help_viewer.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QShortcut>
#include <QSplitter>
#include <QTabWidget>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

#include "core/base/translation.h"
#include "gui/platform/help_file.h"
#include "gui/platform/window_place.h"

namespace rokuza::gui {

namespace {
// List items carry their topic id under this role, so lookups do not depend on the title shown.
constexpr int kTopicRole = Qt::UserRole + 1;
}

HelpViewer::HelpViewer(QWidget* parent) : QWidget(parent, Qt::Window) {
  setWindowTitle(tr("Rokuza ヘルプ"));
  // An open help window must not keep the program running once its other windows are closed.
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
  keywordEdit->setPlaceholderText(tr("調べたい言葉を入力"));
  keywordList = new QListWidget;
  hitList = new QListWidget;
  auto* sl = new QVBoxLayout(searchPage);
  auto* l1 = new QLabel(tr("キーワード(&K):"));
  l1->setBuddy(keywordEdit);
  sl->addWidget(l1);
  sl->addWidget(keywordEdit);
  sl->addWidget(keywordList, 2);
  sl->addWidget(new QLabel(tr("該当するトピック:")));
  sl->addWidget(hitList, 1);

  tabs = new QTabWidget;
  tabs->addTab(contentsList, tr("目次"));
  tabs->addTab(searchPage, tr("キーワード"));

  browser = new QTextBrowser;
  // Links are reported through anchorClicked instead of being followed, since a "topic:" address
  // means something only to linkClicked.
  browser->setOpenLinks(false);

  backButton = new QPushButton(tr("戻る"));
  backButton->setShortcut(QKeySequence(Qt::ALT | Qt::Key_Left));
  backButton->setToolTip(tr("前に表示した説明に戻ります (Alt+←)"));
  forwardButton = new QPushButton(tr("進む"));
  forwardButton->setShortcut(QKeySequence(Qt::ALT | Qt::Key_Right));
  forwardButton->setToolTip(tr("戻る前の説明に進みます (Alt+→)"));
  for (QPushButton* b : {backButton, forwardButton}) {
    b->setAutoDefault(false);
    // Reached by Tab only, so a click leaves the keyboard focus where it was.
    b->setFocusPolicy(Qt::TabFocus);
  }
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(backButton);
  buttons->addWidget(forwardButton);
  buttons->addStretch(1);

  auto* split = new QSplitter;
  split->addWidget(tabs);
  split->addWidget(browser);
  split->setStretchFactor(1, 1);
  // The shares 15 and 35 add up to the window's width of 50 font heights.
  split->setSizes({em * 15, em * 35});
  auto* root = new QVBoxLayout(this);
  root->setContentsMargins(4, 4, 4, 4);
  root->addLayout(buttons);
  root->addWidget(split);
  updateHistoryButtons();

  fillKeywords(QString());
  for (QKeySequence k : {QKeySequence(QKeySequence::Close), QKeySequence(Qt::Key_Escape)})
    connect(new QShortcut(k, this), &QShortcut::activated, this, &QWidget::close);
  connect(contentsList, &QListWidget::currentItemChanged, this, [this](QListWidgetItem* it) {
    if (it) showTopic(it->data(kTopicRole).toString());
  });
  connect(backButton, &QPushButton::clicked, this, &HelpViewer::back);
  connect(forwardButton, &QPushButton::clicked, this, &HelpViewer::forward);
  connect(keywordEdit, &QLineEdit::textChanged, this, &HelpViewer::fillKeywords);
  connect(keywordList, &QListWidget::currentItemChanged, this, &HelpViewer::listHits);
  connect(keywordEdit, &QLineEdit::returnPressed, this, &HelpViewer::keywordChosen);
  connect(keywordList, &QListWidget::itemActivated, this, &HelpViewer::keywordChosen);
  connect(keywordList, &QListWidget::itemClicked, this, &HelpViewer::keywordChosen);
  connect(hitList, &QListWidget::itemActivated, this,
          [this](QListWidgetItem* it) { showTopic(it->data(kTopicRole).toString()); });
  // Where a single click also activates an item, both signals arrive; the second finds the topic
  // already current and adds nothing to the history.
  connect(hitList, &QListWidget::itemClicked, this,
          [this](QListWidgetItem* it) { showTopic(it->data(kTopicRole).toString()); });
  connect(browser, &QTextBrowser::anchorClicked, this, &HelpViewer::linkClicked);
}

void HelpViewer::showTopic(const QString& id) {
  // Asking for the current topic again adds no history entry but still renders it and raises the
  // window. An unknown id changes nothing.
  if (id != current_ || historyAt_ < 0) {
    if (!HelpFile::instance().topic(id)) return;
    // A new topic drops the ones ahead, as in a browser.
    history_.resize(historyAt_ + 1);
    history_ << id;
    historyAt_ = history_.size() - 1;
  }
  display(id);
  updateHistoryButtons();
  present();
}

void HelpViewer::back() {
  if (historyAt_ <= 0) return;
  // Goes to display, not showTopic, which would cut off the topics that forward still needs.
  display(history_.at(--historyAt_));
  updateHistoryButtons();
}

void HelpViewer::forward() {
  if (historyAt_ + 1 >= history_.size()) return;
  display(history_.at(++historyAt_));
  updateHistoryButtons();
}

void HelpViewer::updateHistoryButtons() {
  backButton->setEnabled(historyAt_ > 0);
  forwardButton->setEnabled(historyAt_ + 1 < history_.size());
}

bool HelpViewer::display(const QString& id) {
  const HelpTopic* t = HelpFile::instance().topic(id);
  if (!t) return false;
  current_ = id;
  browser->setMarkdown(displayMarkdown(t->markdown));
  for (int i = 0; i < contentsList->count(); ++i) {
    if (contentsList->item(i)->data(kTopicRole).toString() == id &&
        contentsList->currentRow() != i) {
      // Without the blocker the row change would come back through showTopic and render the page a
      // second time.
      const QSignalBlocker b(contentsList);
      contentsList->setCurrentRow(i);
    }
  }
  return true;
}

void HelpViewer::showContents() {
  tabs->setCurrentIndex(0);
  // Unless the map lists 0, this gives the first topic of the help file.
  if (const HelpTopic* t = HelpFile::instance().topicForContext(0)) showTopic(t->id);
  // showTopic has already done this when there was a topic; the call here still opens the window
  // when there is none.
  present();
}

void HelpViewer::showSearch() {
  tabs->setCurrentIndex(1);
  keywordEdit->clear();
  fillKeywords(QString());  // the text may have been empty already
  present();
  keywordEdit->setFocus();
}

void HelpViewer::fillKeywords(const QString& filter) {
  {
    // Clearing and refilling would otherwise run listHits for passing changes of the current item.
    const QSignalBlocker b(keywordList);
    keywordList->clear();
    for (const QString& k : HelpFile::instance().keywords())
      if (filter.isEmpty() || k.contains(filter, Qt::CaseInsensitive)) keywordList->addItem(k);
    // While typing, the first keyword that matches is the one meant.
    if (!filter.isEmpty() && keywordList->count() > 0) keywordList->setCurrentRow(0);
  }
  // The blocked signals did not reach listHits, so the topics are brought in step here.
  listHits();
}

void HelpViewer::listHits() {
  hitList->clear();
  QListWidgetItem* it = keywordList->currentItem();
  if (!it) return;
  for (const HelpTopic* t : HelpFile::instance().topicsForKeyword(it->text())) {
    auto* item = new QListWidgetItem(t->title, hitList);
    item->setData(kTopicRole, t->id);
  }
}

// The sender decides which keyword counts: Enter in the text field takes the first one listed, a
// click or activation in the list takes the current one. When Enter is pressed and the filter has
// left no keyword, the typed text is searched for in the topics instead.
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
  // An empty field without hits leaves the list blank, with no message. Otherwise the first hit
  // opens at once and the list offers the rest.
  if (hits.isEmpty() && !keywordEdit->text().isEmpty())
    hitList->addItem(tr("（該当するトピックはありません）"));
  else if (hits.size() >= 1)
    showTopic(hits.first()->id);
}

void HelpViewer::linkClicked(const QUrl& url) {
  // For "topic:types" the scheme is "topic" and the path "types". Links with another scheme do
  // nothing.
  if (url.scheme() == QLatin1String("topic")) showTopic(url.path());
}

void HelpViewer::present() {
  // While a modal dialog is up, the help window must not be blocked by it.
  QWidget* modal = QApplication::activeModalWidget();
  if (modal && modal != this && parentWidget() != modal) {
    bool wasVisible = isVisible();
    // setParent hides the window, so one that was visible is shown again. The dialog now owns the
    // viewer and deletes it along with itself.
    setParent(modal, Qt::Window);
    if (wasVisible) show();
  }
  if (!placed_) {
    // Centred once for each viewer, so a later request does not undo where the user moved it.
    placed_ = true;
    centerOnScreen(this);
  }
  show();
  raise();
  activateWindow();
}

HelpViewer& helpViewer() {
  static HelpViewer* v = nullptr;
  static base::Language builtIn = base::Language::Japanese;
  // It lists the topics of one language; a run that changes the language
  // (the tests do) gets a viewer of the new one.
  if (v && builtIn != base::currentLanguage()) delete v;
  // Deleting the old viewer has set v to null through the destroyed handler, so a change of
  // language leads here as well.
  if (!v) {
    builtIn = base::currentLanguage();
    v = new HelpViewer;
    // A dialog that became the viewer's parent may delete it; without this handler v would dangle.
    // For the same reason a caller must not hold on to the returned reference.
    QObject::connect(v, &QObject::destroyed, [] { v = nullptr; });
  }
  return *v;
}

}  // namespace rokuza::gui
