/*
 * Collects an input and an output name for a conversion, copy or move, and checks them before the
 * caller acts. The two line edits are the only store of the names: callers fill them, the user
 * edits them, and the caller reads them back afterwards. The mode must be set first, because
 * captions, proposals, checks and help depend on it. Showing the dialog runs handleActivation(),
 * which decides from the session's command-line mode and a marker in the output field which names
 * survive. OK and the run without a window share checksPass().
 */
#include "gui/fileops/file_pair_dialog.h"

#include <QEvent>
#include <QFont>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>
#include <algorithm>

#include "core/base/translation.h"
#include "core/text/filename.h"
#include "gui/fileops/fileops_texts.h"
#include "gui/platform/help.h"
#include "gui/platform/session.h"
#include "gui/platform/ui.h"

namespace rokuza::gui {

using fileops::PairMode;

namespace {

QString u8(const char* s) {
  return QString::fromUtf8(s);
}
QString u8(const std::string& s) {
  return QString::fromStdString(s);
}
// A text the core holds, in the user's language.
QString core(const char* s) {
  // base::translate() looks the text up by its source string, so the core's constant must be
  // passed unchanged and decoded afterwards.
  return QString::fromUtf8(base::translate(s));
}

bool isCopyOrMove(PairMode m) {
  return m == PairMode::Copy || m == PairMode::Move;
}

}  // namespace

FilePairDialog::FilePairDialog(Session& session, Ui& ui, QWidget* parent)
    : QDialog(parent), session_(session), ui_(ui) {
  setObjectName(QStringLiteral("DirectDlg"));
  setWindowTitle(core(fileops::kPairDialogCaption));
  setModal(true);
  // Matches the initial mode, Encrypt; handleActivation() sets it again at each showing.
  setProperty("helpContext", 16000);

  modeLabel = new QLabel(this);
  modeLabel->setObjectName(QStringLiteral("modename"));
  QFont bold = modeLabel->font();
  bold.setBold(true);
  bold.setPointSizeF(bold.pointSizeF() * 1.2);
  modeLabel->setFont(bold);
  modeLabel->setAlignment(Qt::AlignCenter);
  instructionLabel = new QLabel(this);
  instructionLabel->setObjectName(QStringLiteral("Label1"));
  // This caption and the output's stay until handleActivation() runs for the first time;
  // withOwnCaptions() has to allow for that.
  inputCaption = new QLabel(core(fileops::kInitialInputLabel), this);
  inputCaption->setObjectName(QStringLiteral("Label2"));
  outputCaption = new QLabel(core(fileops::kInitialOutputLabel), this);
  outputCaption->setObjectName(QStringLiteral("Label3"));

  inputEdit = new QLineEdit(this);
  inputEdit->setObjectName(QStringLiteral("InFileName"));
  outputEdit = new QLineEdit(this);
  outputEdit->setObjectName(QStringLiteral("OutFileName"));
  for (QLineEdit* e : {inputEdit, outputEdit}) e->setMinimumWidth(360);
  inputCaption->setBuddy(inputEdit);
  outputCaption->setBuddy(outputEdit);
  // Lets eventFilter() see the field lose focus, the moment an output name is proposed.
  inputEdit->installEventFilter(this);

  browseInputButton = new QPushButton(fileops_texts::text(fileops_texts::kBrowseCaption), this);
  browseInputButton->setObjectName(QStringLiteral("sansyou1"));
  browseOutputButton = new QPushButton(fileops_texts::text(fileops_texts::kBrowseCaption), this);
  browseOutputButton->setObjectName(QStringLiteral("sansyou2"));
  browseInputButton->setAccessibleName(fileops_texts::text(fileops_texts::kBrowseInputName));
  browseOutputButton->setAccessibleName(fileops_texts::text(fileops_texts::kBrowseOutputName));
  okButton = new QPushButton(fileops_texts::text(fileops_texts::kOkCaption), this);
  okButton->setObjectName(QStringLiteral("OKBtn"));
  cancelButton = new QPushButton(fileops_texts::text(fileops_texts::kCancelCaption), this);
  cancelButton->setObjectName(QStringLiteral("CancelBtn"));
  helpButton = new QPushButton(fileops_texts::text(fileops_texts::kHelpCaption), this);
  helpButton->setObjectName(QStringLiteral("HelpBtn"));
  // Push buttons in a QDialog are auto-default unless told otherwise, and would take Enter when
  // focused. With this off, Enter goes to OK.
  for (QPushButton* b : {browseInputButton, browseOutputButton, cancelButton, helpButton})
    b->setAutoDefault(false);
  okButton->setDefault(true);

  connect(browseInputButton, &QPushButton::clicked, this, &FilePairDialog::browseInput);
  connect(browseOutputButton, &QPushButton::clicked, this, &FilePairDialog::browseOutput);
  connect(okButton, &QPushButton::clicked, this, &FilePairDialog::okClicked);
  connect(cancelButton, &QPushButton::clicked, this, &FilePairDialog::cancelClicked);
  connect(helpButton, &QPushButton::clicked, this, &FilePairDialog::helpClicked);

  auto* fields = new QGridLayout;
  fields->addWidget(inputCaption, 0, 0);
  fields->addWidget(inputEdit, 0, 1);
  fields->addWidget(browseInputButton, 0, 2);
  fields->addWidget(outputCaption, 1, 0);
  fields->addWidget(outputEdit, 1, 1);
  fields->addWidget(browseOutputButton, 1, 2);
  fields->setColumnStretch(1, 1);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(okButton);
  buttons->addWidget(cancelButton);
  buttons->addWidget(helpButton);

  auto* top = new QVBoxLayout(this);
  top->addWidget(modeLabel);
  top->addWidget(instructionLabel);
  top->addLayout(fields);
  top->addSpacing(8);
  top->addLayout(buttons);
}

// The mode goes in before the dialog is executed, since showEvent() already reads it. In
// command-line mode 0, names filled in earlier are cleared on showing unless the output holds the
// search marker.
bool FilePairDialog::ask(PairMode mode) {
  setMode(mode);
  return ui_.execDialog(*this) == QDialog::Accepted;
}

// The marker is a flag, not a file name. handleActivation() recognises it by exact comparison and
// clears it, so the dialog must be shown before the output is read.
void FilePairDialog::prepareFromSearch(const QString& input) {
  setNames(input, u8(fileops::kFromSearchMarker));
}

bool FilePairDialog::openFromSearch(PairMode mode, const QString& input) {
  prepareFromSearch(input);
  return ask(mode);
}

// No showEvent() runs here, so the fields are checked just as setNames() left them and the
// captions may still be the initial ones.
bool FilePairDialog::checkWithoutShowing(PairMode mode) {
  setMode(mode);
  return checksPass();
}

void FilePairDialog::setNames(const QString& input, const QString& output) {
  inputEdit->setText(input);
  outputEdit->setText(output);
}

QString FilePairDialog::inputName() const {
  return inputEdit->text();
}
QString FilePairDialog::outputName() const {
  return outputEdit->text();
}

int FilePairDialog::helpContext() const {
  return isCopyOrMove(mode_) ? 3001 : 16000;
}

void FilePairDialog::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  setResult(0);
  // move() sets the top left corner, so half the dialog's size is taken off the screen's centre.
  // On a 1920 by 1040 area at 0,0, a 500 by 200 dialog goes to 959-249, 519-99, that is 710,420.
  if (QScreen* s = screen()) move(s->availableGeometry().center() - rect().center());
  handleActivation();
}

// Prepares the fields and focus for one showing, then the captions. The order of the cases
// matters: a command-line input name wins over the search marker, and fields are emptied only when
// neither applies.
void FilePairDialog::handleActivation() {
  // The command line gave just the input: keep it and wait for the output name.
  if (session_.commandLineMode == 1 && !inputEdit->text().isEmpty()) {
    outputEdit->clear();
    outputEdit->setFocus(Qt::OtherFocusReason);
  } else if (outputEdit->text() == u8(fileops::kFromSearchMarker)) {
    // The marker has to go first, because proposeOutput() does nothing while the output holds
    // text.
    outputEdit->clear();
    proposeOutput();
    inputEdit->setFocus(Qt::OtherFocusReason);
  } else {
    // An ordinary menu call starts empty; in other modes the names already filled in are kept.
    if (session_.commandLineMode == 0) {
      inputEdit->clear();
      outputEdit->clear();
    }
    inputEdit->setFocus(Qt::OtherFocusReason);
  }
  // From here on the labels are those of the current mode, so withOwnCaptions() can return
  // messages unchanged.
  const fileops::PairCaptions c = fileops::pairCaptions(mode_);
  modeLabel->setText(core(c.modename));
  instructionLabel->setText(core(c.label1));
  inputCaption->setText(core(c.label2));
  outputCaption->setText(core(c.label3));
  setProperty("helpContext", helpContext());
}

bool FilePairDialog::eventFilter(QObject* watched, QEvent* e) {
  // Only observes the event: the base class result is returned, so the line edit still handles its
  // own loss of focus.
  if (watched == inputEdit && e->type() == QEvent::FocusOut) inputLeft();
  return QDialog::eventFilter(watched, e);
}

void FilePairDialog::proposeOutput() {
  // Fills an empty output only. A name typed by the user, or proposed for an earlier input, is not
  // replaced.
  if (inputEdit->text().isEmpty() || !outputEdit->text().isEmpty()) return;
  std::string name = fileops::proposeOutputName(mode_, inputEdit->text().toStdString());
  // An empty proposal means there is none, and the output stays empty.
  if (!name.empty()) outputEdit->setText(u8(name));
}

void FilePairDialog::inputLeft() {
  proposeOutput();
}

void FilePairDialog::browseInput() {
  const QString initial = QString::fromLatin1(mode_ == PairMode::Decrypt ? "*.SEC" : "*.*");
  auto name = ui_.openFileName(
      this, inputCaption->text() + fileops_texts::text(fileops_texts::kBrowseTitleSuffix),
      core(fileops::kPairFileFilter), initial);
  // Without a chosen name both fields stay as they were.
  if (!name || name->isEmpty()) return;
  // Setting the text from code is no loss of focus, so the proposal is asked for directly.
  inputEdit->setText(*name);
  proposeOutput();
}

void FilePairDialog::browseOutput() {
  // The output usually does not exist yet: a dialog that takes new names.
  const QString initial = QString::fromLatin1(mode_ == PairMode::Encrypt ? "*.SEC" : "*.*");
  auto name = ui_.saveFileName(
      this, outputCaption->text() + fileops_texts::text(fileops_texts::kBrowseTitleSuffix),
      initial);
  if (!name || name->isEmpty()) return;
  outputEdit->setText(*name);
}

// Replaces the mode's field names in a core message by the captions now on the labels. It scans
// once from left to right and never rescans what it has written, so a replacement cannot be
// replaced again.
QString FilePairDialog::withOwnCaptions(const std::string& message) const {
  // The messages begin with the field names as the labels show them, which
  // before the first showing are still "変換前" and "変換後".
  const fileops::PairCaptions c = fileops::pairCaptions(mode_);
  const QString text = u8(message), l2 = core(c.label2), l3 = core(c.label3);
  if (inputCaption->text() == l2 && outputCaption->text() == l3) return text;
  // A file name quoted in the message stays as it is, whatever it holds.
  QStringList names;
  for (const QString& n : {inputEdit->text(), outputEdit->text()}) {
    // An empty name would match at every position and move i by 0, so the loop below would never
    // end.
    if (n.isEmpty()) continue;
    // The same name with the extension kZeroListExt is protected too, in case a message quotes
    // that one.
    names << n << u8(text::changeExtension(n.toStdString(), text::kZeroListExt));
  }
  // Longest first, so that a name which begins with another is matched whole. With "a.txt" and
  // "a.txt.bak", the shorter one first would leave ".bak" to be scanned as message text.
  std::sort(names.begin(), names.end(),
            [](const QString& a, const QString& b) { return a.size() > b.size(); });
  QString out;
  for (qsizetype i = 0; i < text.size();) {
    const QStringView rest = QStringView(text).sliced(i);
    auto quoted = std::find_if(names.begin(), names.end(),
                               [&](const QString& n) { return rest.startsWith(n); });
    // Names are tried before captions: a file whose name starts with a caption's text must come
    // out unaltered.
    if (quoted != names.end()) {
      out += *quoted;
      i += quoted->size();
    } else if (rest.startsWith(l2)) {
      out += inputCaption->text();
      i += l2.size();
    } else if (rest.startsWith(l3)) {
      out += outputCaption->text();
      i += l3.size();
    } else {
      // Copies one UTF-16 unit; both halves of a surrogate pair pass through in turn, so the
      // character stays whole.
      out += text.at(i++);
    }
  }
  return out;
}

// Runs the core's checks on the current fields, then the overwrite question. It reports failures
// itself, so callers need only the result and must not start the operation on false.
bool FilePairDialog::checksPass() {
  const fileops::PairCheck c = fileops::checkFilePair(mode_, inputEdit->text().toStdString(),
                                                      outputEdit->text().toStdString());
  if (!c.ok()) {
    ui_.notice(withOwnCaptions(c.error));
    return false;
  }
  // Asked only once the checks have passed. Any answer but Yes counts as a refusal and leaves the
  // names in place.
  if (c.outputExists && ui_.question(u8(c.overwriteQuestion)) != Answer::Yes) return false;
  return true;
}

void FilePairDialog::okClicked() {
  // accept() gives the result that ask() compares with; after a failed check the dialog stays open
  // with its names.
  if (checksPass()) accept();
}

void FilePairDialog::cancelClicked() {
  reject();
}

void FilePairDialog::helpClicked() {
  showHelp(helpContext());
}

}  // namespace rokuza::gui
