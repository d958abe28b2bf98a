/*
 * Shows the hits of a search in a grid and lets the user open, convert, delete or re-encrypt them.
 * Opening is announced by signals; the other three go through handlers set from outside, and their
 * buttons stay disabled until then. showNewResults() replaces the rows and selects the first;
 * after that, re-encryption takes all selected rows and the other actions the topmost one. Row
 * numbers are positions in the model at that moment, so they do not outlast a sort or a removal.
 */
#include "gui/fileops/search_results_dialog.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>

#include "core/text/filename.h"
#include "gui/fileops/search_texts.h"
#include "gui/platform/dialog_frame.h"
#include "gui/platform/help.h"
#include "gui/platform/ui.h"

namespace rokuza::gui {

namespace {

bool isSecExactly(const QString& path) {
  return text::isEncryptedFileName(path.toStdString());
}

// A long path loses its middle, so the file's name stays readable.
class PathDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;

 protected:
  void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
    QStyledItemDelegate::initStyleOption(option, index);
    option->textElideMode = Qt::ElideMiddle;
  }
};

// The content column: the hit stands out in its line.
class HitDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;

 protected:
  // Cells without a hit range are left to the base class. For the others the style first draws the
  // cell without its text, which gives the usual background and selection, and the line is then
  // drawn on top in three parts.
  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override {
    const QVariant range = index.data(SearchResultsModel::kHitRangeRole);
    if (!range.isValid()) {
      QStyledItemDelegate::paint(painter, option, index);
      return;
    }
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    const QString text = opt.text;
    opt.text.clear();
    QStyle* style = opt.widget ? opt.widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, opt.widget);
    // x is where the hit starts and y how long it is: (4, 3) on "the key is" gives the parts "the
    // ", "key" and " is".
    const QPoint r = range.toPoint();
    const QRect box =
        style->subElementRect(QStyle::SE_ItemViewItemText, &opt, opt.widget).adjusted(2, 0, -2, 0);
    const bool selected = opt.state & QStyle::State_Selected;
    const QColor ink = opt.palette.color(selected ? QPalette::HighlightedText : QPalette::Text);
    painter->save();
    // The parts are drawn at full length without an ellipsis, so the clip keeps a long line from
    // running into the next cell.
    painter->setClipRect(box);
    QFont bold = opt.font;
    bold.setBold(true);
    const QFontMetrics plainMetrics(opt.font), boldMetrics(bold);
    int x = box.left();
    // Centres the text: with a box 20 high, an ascent of 11 and a descent of 3, the baseline lies
    // (20 + 11 - 3) / 2 = 14 below the top, which leaves 3 free above and below.
    const int baseline =
        box.top() + (box.height() + plainMetrics.ascent() - plainMetrics.descent()) / 2;
    auto draw = [&](const QString& part, bool hit) {
      if (part.isEmpty()) return;
      const QFontMetrics& m = hit ? boldMetrics : plainMetrics;
      // Measured in the font the part is drawn in, as bold text is usually wider; with plain
      // widths the rest of the line would overlap the hit.
      const int w = m.horizontalAdvance(part);
      if (hit) {
        painter->fillRect(QRect(x, box.top() + 2, w, box.height() - 4), QColor(0xFF, 0xE0, 0x60));
        // The yellow patch also covers the selection colour, so the pen is black even in a
        // selected row, where ink may be too light to read on it.
        painter->setPen(Qt::black);
      } else {
        painter->setPen(ink);
      }
      painter->setFont(hit ? bold : opt.font);
      painter->drawText(x, baseline, part);
      x += w;
    };
    draw(text.left(r.x()), false);
    draw(text.mid(r.x(), r.y()), true);
    draw(text.mid(r.x() + r.y()), false);
    painter->restore();
  }
};

}  // namespace

SearchResultsDialog::SearchResultsDialog(Ui& ui, QWidget* parent) : QDialog(parent), ui_(ui) {
  using namespace searchtext;
  setObjectName("SecShHitDlg");
  setWindowTitle(searchtext::text(kResultsCaption));
  setModal(true);
  setProperty("helpContext", kHelpContext);

  hitGrid = new QTableView(this);
  hitGrid->setObjectName("HitGrid");
  hitGrid->setModel(&model_);
  hitGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
  // Several rows for the re-encryption; the others take the top one.
  hitGrid->setSelectionMode(QAbstractItemView::ExtendedSelection);
  hitGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
  hitGrid->setWordWrap(false);
  // A view does not take ownership of its delegates; with the grid as parent they are deleted
  // along with it.
  hitGrid->setItemDelegateForColumn(0, new PathDelegate(hitGrid));
  hitGrid->setItemDelegateForColumn(SearchResultsModel::kContentColumn, new HitDelegate(hitGrid));
  hitGrid->verticalHeader()->hide();
  // Fixed row heights keep any number of rows cheap to lay out.
  hitGrid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  hitGrid->verticalHeader()->setDefaultSectionSize(kRowHeight);
  QHeaderView* header = hitGrid->horizontalHeader();
  header->setSectionResizeMode(QHeaderView::Interactive);
  header->setStretchLastSection(false);
  header->setHighlightSections(false);
  for (int c = 0; c < SearchResultsModel::kColumns; ++c)
    hitGrid->setColumnWidth(c, kColumnWidths[c]);
  header->setSectionsClickable(true);
  // The view's own sorting is not switched on. Rows keep the order the search gave them, without
  // an arrow, until a click reaches sortByHeader().
  header->setSortIndicatorShown(false);
  connect(header, &QHeaderView::sectionClicked, this, &SearchResultsDialog::sortByHeader);
  connect(hitGrid, &QTableView::doubleClicked, this, &SearchResultsDialog::openSelected);

  auto button = [this](const char* name, const char* caption) {
    auto* b = new QPushButton(searchtext::text(caption), this);
    b->setObjectName(name);
    b->setAutoDefault(false);
    return b;
  };
  openButton = button("OKBtn", kOpen);
  openButton->setDefault(true);
  convertButton = button("DirectBtn", kDirect);
  deleteButton = button("DelBtn", kDelete);
  rekeyButton = button("RekeyBtn", kRekey);
  cancelButton = button("CancelBtn", kCancel);
  helpButton = button("HelpBtn", kHelp);
  connect(openButton, &QPushButton::clicked, this, &SearchResultsDialog::openSelected);
  connect(convertButton, &QPushButton::clicked, this, &SearchResultsDialog::convertSelected);
  connect(deleteButton, &QPushButton::clicked, this, &SearchResultsDialog::deleteSelected);
  connect(rekeyButton, &QPushButton::clicked, this, &SearchResultsDialog::rekeySelected);
  connect(cancelButton, &QPushButton::clicked, this, &SearchResultsDialog::cancelClicked);
  connect(helpButton, &QPushButton::clicked, this, &SearchResultsDialog::helpClicked);

  convertButton->setEnabled(false);  // until the main window hands the flows over
  deleteButton->setEnabled(false);
  rekeyButton->setEnabled(false);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  for (QPushButton* b :
       {openButton, convertButton, deleteButton, rekeyButton, cancelButton, helpButton})
    buttons->addWidget(b);
  buttons->addStretch(1);
  auto* top = new QVBoxLayout(this);
  top->addWidget(hitGrid, 1);
  top->addLayout(buttons);

  fitWidth();
  // The grid's width sets the size, not the layout: frame and Enter only.
  setDialogFrame(this);
  makeOnlyDefault(this, openButton);
}

// Adds up the columns, the frame on both sides and the scroll bar, then the margins: columns of
// 600 in all, a frame of 1 and side margins of 9 make 600 + 2 + 20 + 18 = 640. The size is fixed,
// so this has to run again whenever the content column comes or goes.
void SearchResultsDialog::fitWidth() {
  int gridWidth = 2 * hitGrid->frameWidth() + 20;  // room for the vertical scroll bar
  for (int w : kColumnWidths) gridWidth += w;
  if (model_.contentSearch()) gridWidth += kContentColumnWidth;
  const QMargins m = layout()->contentsMargins();
  setFixedSize(gridWidth + m.left() + m.right(), 420);
}

void SearchResultsDialog::setRekeyHandler(RekeyFn fn) {
  rekeyFiles_ = std::move(fn);
  // An empty function disables the button again; the two setters below work the same way.
  rekeyButton->setEnabled(bool(rekeyFiles_));
}

void SearchResultsDialog::setDeleteHandler(DeleteFn fn) {
  deleteFile_ = std::move(fn);
  deleteButton->setEnabled(bool(deleteFile_));
}

void SearchResultsDialog::setConvertHandler(ConvertFn fn) {
  convertFile_ = std::move(fn);
  convertButton->setEnabled(bool(convertFile_));
}

void SearchResultsDialog::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  // The dialog is used many times, so the result of its last use is cleared on each show.
  setResult(0);
  if (QScreen* s = screen()) move(s->availableGeometry().center() - rect().center());
  hitGrid->setFocus(Qt::OtherFocusReason);
}

// The rows must be in the model before the rest: fitWidth() asks it whether this was a content
// search, and selectRow() checks against its row count.
void SearchResultsDialog::showNewResults(std::vector<SearchResultRow> rows, bool contentSearch) {
  // No column has the number -1, so the first click on any header sorts upwards.
  sortColumn_ = -1;
  sortOrder_ = Qt::AscendingOrder;
  hitGrid->horizontalHeader()->setSortIndicatorShown(false);
  model_.setRows(std::move(rows), contentSearch);
  if (contentSearch)
    hitGrid->setColumnWidth(SearchResultsModel::kContentColumn, kContentColumnWidth);
  fitWidth();
  hitGrid->scrollToTop();
  selectRow(0);
}

// The selection need not be listed from top to bottom, so the smallest number is looked for: rows
// 7, 2 and 5 give 2. Without a selection the answer is -1.
int SearchResultsDialog::selectedRow() const {
  const QModelIndexList rows = hitGrid->selectionModel()->selectedRows();
  if (rows.isEmpty()) return -1;
  int top = rows.first().row();
  for (const QModelIndex& i : rows) top = std::min(top, i.row());
  return top;
}

QStringList SearchResultsDialog::selectedPaths() const {
  QList<int> rows;
  for (const QModelIndex& i : hitGrid->selectionModel()->selectedRows()) rows << i.row();
  // Sorted so that the files are handled in the order the grid shows them, not the order in which
  // they were clicked.
  std::sort(rows.begin(), rows.end());
  QStringList paths;
  for (int r : rows) paths << model_.hit(r).path;
  return paths;
}

// A number out of range, such as -1 or any row of an empty grid, clears the selection. Callers
// rely on this and pass such values unchecked.
void SearchResultsDialog::selectRow(int row) {
  if (row < 0 || row >= model_.rowCount()) {
    hitGrid->clearSelection();
    return;
  }
  hitGrid->selectRow(row);
  hitGrid->setCurrentIndex(model_.index(row, 0));
}

void SearchResultsDialog::sortByHeader(int column) {
  // The first click on a column sorts upwards, the next one turns it round.
  sortOrder_ = column == sortColumn_ && sortOrder_ == Qt::AscendingOrder ? Qt::DescendingOrder
                                                                         : Qt::AscendingOrder;
  sortColumn_ = column;
  QHeaderView* header = hitGrid->horizontalHeader();
  header->setSortIndicator(column, sortOrder_);
  header->setSortIndicatorShown(true);
  model_.sort(column, sortOrder_);
  // Asked for after the sort, since the selected hit may now stand in another row; the view
  // follows it there.
  const int row = selectedRow();
  if (row >= 0) hitGrid->scrollTo(model_.index(row, 0));
}

// Gives an empty string, after a notice, when nothing is selected. Callers have to test for it
// before they use the path.
QString SearchResultsDialog::selectedPathOrNotice() {
  const int row = selectedRow();
  if (row < 0) {
    ui_.notice(searchtext::text(searchtext::kSelectFile));
    return {};
  }
  return model_.hit(row).path;
}

void SearchResultsDialog::openSelected() {
  const QString path = selectedPathOrNotice();
  if (!path.isEmpty()) {
    const SearchResultRow& row = model_.hit(selectedRow());
    // A row that knows where its text was found passes line, column and length on, so that the
    // receiver can go to the hit; the others only ask for the file.
    if (row.hasHit())
      emit openAtHitRequested(path, isSecExactly(path), row.hitLine, row.hitColumn, row.hitChars);
    else
      emit openRequested(path, isSecExactly(path));
  }
  // Reached without a selection too, so the dialog then closes after the notice.
  accept();
}

// With nothing selected, or any answer but Yes, the dialog stays open and no file is touched.
// Otherwise the handler gets all chosen paths in one call, and the dialog closes when it returns.
void SearchResultsDialog::rekeySelected() {
  const QStringList paths = selectedPaths();
  if (paths.isEmpty()) {
    ui_.notice(searchtext::text(searchtext::kSelectFile));
    return;
  }
  if (!rekeyFiles_) return;
  // Files are replaced: nothing happens unless the user says so here.
  if (ui_.question(searchtext::text(searchtext::kRekeyQuestion).arg(paths.size())) != Answer::Yes)
    return;
  rekeyFiles_(paths);
  done(kAbortResult);
}

void SearchResultsDialog::convertSelected() {
  const QString path = selectedPathOrNotice();
  if (!path.isEmpty() && convertFile_)
    convertFile_(path, QString::fromUtf8(searchtext::kDirectOutputMarker),
                 isSecExactly(path) ? 1 : 0);
  done(kAbortResult);
}

void SearchResultsDialog::deleteSelected() {
  const QString path = selectedPathOrNotice();
  if (path.isEmpty() || !deleteFile_) return;
  // The answer may come later, when the dialog is gone or sorted differently. The QPointer turns
  // null in the first case, and the path, unlike a row number, still finds the hit in the second.
  deleteFile_(path, [self = QPointer<SearchResultsDialog>(this), path](bool deleted) {
    if (deleted && self) self->removeHitPath(path);
  });
}

// The selected row is tried first, as it is normally the one just deleted. Otherwise the first row
// with this path goes, and the selection stays on its hit: with row 5 selected, removing row 2
// selects 4, while removing row 8 leaves 5. An unknown path changes nothing.
void SearchResultsDialog::removeHitPath(const QString& path) {
  const int selected = selectedRow();
  if (selected >= 0 && model_.hit(selected).path == path) {
    removeHitRow(selected);
    return;
  }
  for (int row = 0; row < model_.rowCount(); ++row)
    if (model_.hit(row).path == path) {
      model_.removeHit(row);
      if (selected >= 0) selectRow(selected > row ? selected - 1 : selected);
      return;
    }
}

// Of five rows, removing row 4 selects min(4, 3) = 3. Removing the only row gives min(0, -1) = -1,
// for which selectRow() clears the selection.
void SearchResultsDialog::removeHitRow(int row) {
  if (row < 0 || row >= model_.rowCount()) return;
  model_.removeHit(row);
  // The selection stays where it was: on the next hit, or the new last one.
  selectRow(std::min(row, model_.rowCount() - 1));
}

void SearchResultsDialog::cancelClicked() {
  reject();
}

void SearchResultsDialog::helpClicked() {
  showHelp(searchtext::kHelpContext);
}

}  // namespace rokuza::gui
