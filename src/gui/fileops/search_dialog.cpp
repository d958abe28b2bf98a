/*
 * Takes a name pattern, a directory and an optional text, has them searched on a worker thread and
 * reports how it ended. startSearch() fills a request, starts the job and a timer; each tick calls
 * showProgress(), and the job's finished() signal leads to searchEnded(), which shows a notice or
 * the results dialog. The flag searching_ links the steps: while it is set, the slots that would
 * start something else return at once, and reject() asks the job to stop instead of closing the
 * dialog.
 */
#include "gui/fileops/search_dialog.h"

#include <QCheckBox>
#include <QDir>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include "core/base/error.h"
#include "core/base/translation.h"
#include "core/fileops/sec_search.h"
#include "core/passwords/password_texts.h"
#include "gui/fileops/folder_dialog.h"
#include "gui/fileops/search_results_dialog.h"
#include "gui/fileops/search_texts.h"
#include "gui/platform/dialog_frame.h"
#include "gui/platform/help.h"
#include "gui/platform/session.h"
#include "gui/platform/ui.h"

namespace rokuza::gui {

namespace {

// Adds a slash only where the text does not end in one: "/home/u" becomes "/home/u/", while "/"
// stays as it is. An empty text becomes "/", the root directory.
QString withTrailingSlash(QString dir) {
  if (!dir.endsWith('/')) dir += '/';
  return dir;
}

// "~" and "~/..." as a shell would read them.
QString expandHome(const QString& dir) {
  if (dir == "~") return QDir::homePath();
  // mid(1) drops the tilde but keeps the slash, so with a home of /home/u the text "~/docs" gives
  // "/home/u/docs". A form such as "~name/docs" matches neither test and is returned unchanged.
  if (dir.startsWith("~/")) return QDir::homePath() + dir.mid(1);
  return dir;
}

}  // namespace

SearchDialog::SearchDialog(Session& session, Ui& ui, QWidget* parent)
    : QDialog(parent), session_(session), ui_(ui) {
  using namespace searchtext;
  setObjectName("SecShDlg");
  setWindowTitle(searchtext::text(kSearchCaption));
  setModal(true);
  setProperty("helpContext", kHelpContext);

  // With a parent given, the results dialog does not hang under this dialog, which searchEnded()
  // hides before the results open.
  QWidget* owner = parent ? parent : this;
  results_ = new SearchResultsDialog(ui, owner);
  folder_ = new FolderDialog(ui, owner);

  auto* fileLabel = new QLabel(searchtext::text(kFileNameLabel), this);
  patternEdit = new QLineEdit(QString::fromUtf8(kDefaultPattern), this);
  patternEdit->setObjectName("FileName");
  fileLabel->setBuddy(patternEdit);
  auto* pathLabel = new QLabel(searchtext::text(kPathNameLabel), this);
  // The program's own directory holds no user files on Linux: start at home.
  directoryEdit = new QLineEdit(withTrailingSlash(QDir::homePath()), this);
  directoryEdit->setObjectName("PathName");
  directoryEdit->setMinimumWidth(360);
  pathLabel->setBuddy(directoryEdit);
  browseButton = new QPushButton(searchtext::text(kBrowse), this);
  browseButton->setObjectName("SansyouBtn");
  // Push buttons in a dialog are auto-default unless told otherwise, and a focused one would then
  // take Enter for itself. Switched off here and in the helper below, Enter is left to the start
  // button.
  browseButton->setAutoDefault(false);
  subdirsCheck = new QCheckBox(searchtext::text(kSubdirs), this);
  subdirsCheck->setObjectName("SubShChk");
  subdirsCheck->setChecked(true);
  // The content search, below the fields of the name search.
  auto* containsLabel = new QLabel(searchtext::text(kContainsLabel), this);
  containsEdit = new QLineEdit(this);
  containsEdit->setObjectName("ContainsText");
  containsLabel->setBuddy(containsEdit);
  matchCaseCheck = new QCheckBox(searchtext::text(kMatchCase), this);
  matchCaseCheck->setObjectName("MatchCaseChk");
  progressLabel = new QLabel(this);
  progressLabel->setObjectName("ProgressLabel");
  // Left to itself, a label guesses whether its text is rich text; this shows every character as
  // it stands.
  progressLabel->setTextFormat(Qt::PlainText);

  auto button = [this](const char* name, const char* caption) {
    auto* b = new QPushButton(searchtext::text(caption), this);
    b->setObjectName(name);
    b->setAutoDefault(false);
    return b;
  };
  startButton = button("OKBtn", kStart);
  startButton->setDefault(true);
  redisplayButton = button("OldDspBtn", kRedisplay);
  cancelButton = button("CancelBtn", kCancel);
  helpButton = button("HelpBtn", kHelp);
  connect(startButton, &QPushButton::clicked, this, &SearchDialog::startSearch);
  connect(redisplayButton, &QPushButton::clicked, this, &SearchDialog::showLastResults);
  connect(browseButton, &QPushButton::clicked, this, &SearchDialog::browse);
  connect(cancelButton, &QPushButton::clicked, this, &SearchDialog::cancelClicked);
  connect(helpButton, &QPushButton::clicked, this, &SearchDialog::helpClicked);

  auto* fields = new QGridLayout;
  fields->addWidget(fileLabel, 0, 0);
  fields->addWidget(patternEdit, 0, 1, 1, 2);
  fields->addWidget(pathLabel, 1, 0);
  fields->addWidget(directoryEdit, 1, 1);
  fields->addWidget(browseButton, 1, 2);
  fields->addWidget(subdirsCheck, 2, 1, 1, 2);
  fields->addWidget(containsLabel, 3, 0);
  fields->addWidget(containsEdit, 3, 1, 1, 2);
  fields->addWidget(matchCaseCheck, 4, 1, 1, 2);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  for (QPushButton* b : {startButton, redisplayButton, cancelButton, helpButton})
    buttons->addWidget(b);
  buttons->addStretch(1);
  auto* top = new QVBoxLayout(this);
  top->addLayout(fields);
  top->addWidget(progressLabel);
  top->addLayout(buttons);

  setUpDialog(this, startButton);

  // The counts are polled ten times a second on the GUI thread, so the worker needs no signal for
  // each file it passes.
  progressTimer_.setInterval(100);
  connect(&progressTimer_, &QTimer::timeout, this, &SearchDialog::showProgress);
  connect(&job_, &SearchJob::finished, this, &SearchDialog::searchEnded);
}

QString SearchDialog::pattern() const {
  return patternEdit->text();
}
void SearchDialog::setPattern(const QString& p) {
  patternEdit->setText(p);
}
QString SearchDialog::directory() const {
  return directoryEdit->text();
}
void SearchDialog::setDirectory(const QString& d) {
  directoryEdit->setText(d);
}
bool SearchDialog::withSubdirectories() const {
  return subdirsCheck->isChecked();
}
void SearchDialog::setWithSubdirectories(bool on) {
  subdirsCheck->setChecked(on);
}
QString SearchDialog::containsText() const {
  return containsEdit->text();
}
void SearchDialog::setContainsText(const QString& t) {
  containsEdit->setText(t);
}
bool SearchDialog::matchCase() const {
  return matchCaseCheck->isChecked();
}
void SearchDialog::setMatchCase(bool on) {
  matchCaseCheck->setChecked(on);
}
QString SearchDialog::progressText() const {
  return progressLabel->text();
}

void SearchDialog::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  // rect().center() is half the dialog's own size, so the difference is its top left corner: on a
  // free area of 1920 by 1080 at the origin, a dialog of 400 by 300 goes to (959 - 199, 539 - 149)
  // = (760, 390).
  if (QScreen* s = screen()) move(s->availableGeometry().center() - rect().center());
  handleActivation();
}

// Runs on each show. The message of a search stopped earlier is wiped, but during a search the
// label belongs to showProgress().
void SearchDialog::handleActivation() {
  if (!searching_) progressLabel->clear();
  directoryEdit->setFocus(Qt::OtherFocusReason);
}

// Locks every control that could change or start a search, and turns Cancel into the stop button;
// Help stays usable. startSearch() and searchEnded() call it as a pair, and each path through
// searchEnded() unlocks the fields.
void SearchDialog::setSearchingLook(bool on) {
  for (QWidget* w :
       std::initializer_list<QWidget*>{patternEdit, directoryEdit, browseButton, subdirsCheck,
                                       containsEdit, matchCaseCheck, startButton, redisplayButton})
    w->setEnabled(!on);
  cancelButton->setText(searchtext::text(on ? searchtext::kStopSearch : searchtext::kCancel));
  if (on) {
    setCursor(Qt::BusyCursor);
    // The field or button that had the focus has just been disabled, so the focus moves to the one
    // control that can stop the search.
    cancelButton->setFocus(Qt::OtherFocusReason);
  } else {
    unsetCursor();
  }
}

// Checks the text first, then locks the dialog, then copies the fields into a request for the
// worker. A refused text therefore leaves the dialog as it was, with the focus in the field to
// correct.
void SearchDialog::startSearch() {
  if (searching_) return;
  std::string contains;
  if (!containsEdit->text().isEmpty()) {
    // Refused as the editor's find refuses it, before anything runs.
    try {
      // The query made here is thrown away; the call is there for the UserError it raises on a
      // text that cannot be searched. SearchJob::run() builds its own query from the same text and
      // case setting.
      fileops::contentQueryFromUtf8(containsEdit->text().toStdString(),
                                    matchCaseCheck->isChecked());
      contains = containsEdit->text().toStdString();
    } catch (const UserError& e) {
      ui_.notice(QString::fromStdString(e.what()));
      containsEdit->setFocus(Qt::OtherFocusReason);
      return;
    }
  }
  searching_ = true;
  setSearchingLook(true);
  SearchRequest request;
  // Only the request gets the expanded path; the field goes on showing "~" as the user typed it.
  request.directory = expandHome(directoryEdit->text());
  request.pattern = patternEdit->text();
  request.withSubdirs = subdirsCheck->isChecked();
  request.passwords = session_.passwords.list;
  request.contains = std::move(contains);
  request.matchCase = matchCaseCheck->isChecked();
  // Only a content search uses the current password, so a search by name alone carries no copy of
  // it.
  if (!request.contains.empty())
    request.password =
        std::make_shared<const passwords::GuardedSecret>(session_.currentPassword.copy());
  job_.start(std::move(request));
  // start() zeroes the counts before the worker begins, so this first text cannot show the numbers
  // of the previous search, and the user need not wait for the first tick.
  showProgress();
  progressTimer_.start();
}

// Tells the stage of the search from the totals: a content total above zero means contents are
// being searched, a header total of zero means the walk is still going on, and otherwise headers
// are being read. The content counts are asked first because the header total can still be above
// zero at that stage.
void SearchDialog::showProgress() {
  const QLocale c = QLocale::c();
  if (job_.searchingContents()) {
    progressLabel->setText(searchtext::text(searchtext::kSearchingContents)
                               .arg(c.toString(static_cast<qulonglong>(job_.contentsSearched())),
                                    c.toString(static_cast<qulonglong>(job_.contentsTotal()))));
    return;
  }
  // Read once, so that the test and the text below agree even if the worker changes the total in
  // between.
  const std::uint64_t total = job_.headersTotal();
  progressLabel->setText(total == 0
                             ? searchtext::text(searchtext::kWalking)
                                   .arg(c.toString(static_cast<qulonglong>(job_.entriesSeen())))
                             : searchtext::text(searchtext::kReadingHeaders)
                                   .arg(c.toString(static_cast<qulonglong>(job_.headersRead())),
                                        c.toString(static_cast<qulonglong>(total))));
}

// Runs on the GUI thread once the job is over. A stopped search leaves the dialog open for another
// try; every other end, also one with only a notice, closes it with accept().
void SearchDialog::searchEnded() {
  progressTimer_.stop();
  SearchResult r = job_.takeResult();
  setSearchingLook(false);
  if (r.cancelled) {
    // The user stopped it: the fields stay for another try.
    searching_ = false;
    progressLabel->setText(searchtext::text(searchtext::kSearchStopped));
    return;
  }
  progressLabel->clear();
  // The error has to be tested first: a search that failed early still has directoryExists at its
  // default of false and would be reported as a missing directory.
  if (!r.error.isEmpty()) {
    ui_.notice(r.error);
  } else if (!r.directoryExists) {
    ui_.notice(QString::fromUtf8(base::translate(fileops::kNoDirectoryMessage)));
  } else if (r.rows.empty()) {
    ui_.notice(QString::fromUtf8(base::translate(r.contentSearch ? fileops::kNoContentMatchMessage
                                                                 : fileops::kNoMatchMessage)));
  } else {
    // Must come before the rows are moved into the results dialog.
    reportDamaged(r.rows);
    results_->showNewResults(std::move(r.rows), r.contentSearch);
    hide();
    ui_.execDialog(*results_);
  }
  // Cleared only when the notice or the results dialog is done, so that startSearch(),
  // showLastResults() and browse() refuse to run while one of them is still open.
  searching_ = false;
  accept();
}

void SearchDialog::reportDamaged(const std::vector<SearchResultRow>& rows) {
  QStringList names;
  int count = 0;
  for (const SearchResultRow& row : rows) {
    if (row.state != fileops::HitState::Damaged) continue;
    // The old value of count is compared, so the first kDamagedNamesShown paths are listed while
    // count runs on to the full total. With a limit of 3 and five damaged rows, names holds 3 and
    // the last line speaks of 5 - 3 = 2 more.
    if (count++ < searchtext::kDamagedNamesShown) names << row.path;
  }
  if (count == 0) return;
  QString text = searchtext::text(searchtext::kDamagedSummary).arg(count) + "\n" + names.join('\n');
  if (count > names.size())
    text += "\n" + searchtext::text(searchtext::kDamagedMore).arg(count - names.size());
  ui_.notice(text);
}

// Needs no new search, as the results dialog keeps its rows between uses; hits removed there stay
// removed.
void SearchDialog::showLastResults() {
  if (searching_) return;
  ui_.execDialog(*results_);
  accept();
}

// Opens the folder dialog at the directory in the field, with "~" expanded as for a search. The
// field changes only if the user accepts.
void SearchDialog::browse() {
  if (searching_) return;
  folder_->refreshPlaces();
  folder_->setCurrentDirectory(expandHome(directoryEdit->text()));
  if (ui_.execDialog(*folder_) == QDialog::Accepted)
    directoryEdit->setText(withTrailingSlash(folder_->currentDirectory()));
}

void SearchDialog::cancelClicked() {
  reject();
}

// During a search this only sets the stop request and returns. The dialog stays open until the
// worker has ended and searchEnded() has freed the fields; closing it then takes a second Cancel
// or Esc.
void SearchDialog::reject() {
  if (searching_) {
    job_.cancel();
    return;
  }
  QDialog::reject();
}

void SearchDialog::helpClicked() {
  showHelp(searchtext::kHelpContext);
}

void runSearchCommand(Session& session, Ui& ui, SearchDialog& dialog) {
  if (!session.passwords.StartPassChecked) {
    ui.notice(QString::fromUtf8(base::translate(passwords::kNotCheckedMessage)));
    return;
  }
  ui.execDialog(dialog);
}

}  // namespace rokuza::gui
