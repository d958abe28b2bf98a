/*
 * Lets the user pick a directory, first by place and then in a tree below it. refreshPlaces()
 * fills places_ and the combo box in the same order, so one index serves both. It must run before
 * setCurrentDirectory(), which does nothing while the list is empty. showPlace() re-roots the tree
 * and drops the choice in it; currentDirectory() then answers with the place itself until a
 * directory is chosen.
 */
#include "gui/fileops/folder_dialog.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QSet>
#include <QStorageInfo>
#include <QTreeView>
#include <QVBoxLayout>
#include <algorithm>

#include "gui/fileops/search_texts.h"
#include "gui/platform/dialog_frame.h"

namespace rokuza::gui {

namespace {

// Compares the whole type name, so each FUSE type needs its own entry: "fuse.portal" is left out,
// while "fuse.sshfs" counts as a real file system.
bool isPseudoFileSystem(const QByteArray& type) {
  static const QSet<QByteArray> pseudo = {
      "proc",     "sysfs",       "devtmpfs",       "devpts",     "tmpfs",    "cgroup",
      "cgroup2",  "securityfs",  "pstore",         "bpf",        "tracefs",  "debugfs",
      "configfs", "fusectl",     "mqueue",         "hugetlbfs",  "autofs",   "binfmt_misc",
      "efivarfs", "nsfs",        "ramfs",          "rpc_pipefs", "squashfs", "overlay",
      "nfsd",     "fuse.portal", "fuse.gvfsd-fuse"};
  return pseudo.contains(type);
}

// Matches a listed directory or anything below it. The added slash keeps to whole path parts:
// "/dev/shm" matches "/dev", "/devices" does not. A path such as "/run/media/user/disk" matches
// "/run" and is then let through as removable media.
bool isSystemMountPoint(const QString& root) {
  for (const char* p : {"/proc", "/sys", "/dev", "/run", "/snap", "/boot/efi", "/var/lib/docker"})
    if (root == QLatin1String(p) || root.startsWith(QLatin1String(p) + '/')) {
      // Removable media mount under /run/media/<user>.
      if (root.startsWith(QLatin1String("/run/media/"))) return false;
      return true;
    }
  return false;
}

// Paths here are compared as plain strings, so they need one form: "/mnt/usb/" becomes "/mnt/usb",
// and "/" stays as it is. Symbolic links are not resolved.
QString cleanDir(const QString& dir) {
  return QDir::cleanPath(QDir::fromNativeSeparators(dir));
}

}  // namespace

QList<FolderPlace> folderPlaces() {
  using namespace searchtext;
  QList<FolderPlace> places;
  QSet<QString> seen;
  const QString home = cleanDir(QDir::homePath());
  places << FolderPlace{searchtext::text(kPlaceHome) + " (" + home + ")", home};
  places << FolderPlace{searchtext::text(kPlaceRoot) + " (/)", QStringLiteral("/")};
  // Home and root are listed already; a volume mounted at either must not appear twice.
  seen << home << QStringLiteral("/");
  QList<FolderPlace> mounted;
  for (const QStorageInfo& v : QStorageInfo::mountedVolumes()) {
    const QString root = cleanDir(v.rootPath());
    if (!v.isValid() || !v.isReady() || seen.contains(root)) continue;
    if (isPseudoFileSystem(v.fileSystemType()) || isSystemMountPoint(root)) continue;
    const QFileInfo info(root);
    // On a directory, the execute permission is the right to enter it; reading alone would not be
    // enough to browse the tree.
    if (!info.isDir() || !info.isReadable() || !info.isExecutable()) continue;
    seen << root;
    const QString name = v.displayName();
    // A volume without a name of its own shows just its path, which displayName() returns in that
    // case.
    mounted << FolderPlace{name.isEmpty() || name == root ? root : name + " (" + root + ")", root};
  }
  // Sorted apart from home and root, so those two stay first, whatever the order of mounting.
  std::sort(mounted.begin(), mounted.end(),
            [](const FolderPlace& a, const FolderPlace& b) { return a.path < b.path; });
  places << mounted;
  return places;
}

FolderDialog::FolderDialog(Ui&, QWidget* parent) : QDialog(parent) {
  using namespace searchtext;
  setObjectName("DirSelDlg");
  setWindowTitle(searchtext::text(kFolderCaption));
  setModal(true);
  setProperty("helpContext", kHelpContext);

  placeLabel = new QLabel(searchtext::text(kPlaceLabel), this);
  placeCombo = new QComboBox(this);
  placeCombo->setObjectName("Drivelst");
  placeLabel->setBuddy(placeCombo);
  directoryLabel = new QLabel(searchtext::text(kDirectoryLabel), this);

  model_ = new QFileSystemModel(this);
  // QDir::Hidden is not set, so hidden directories are not listed.
  model_->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot);
  model_->setReadOnly(true);
  directoryTree = new QTreeView(this);
  directoryTree->setObjectName("DirLst");
  directoryTree->setModel(model_);
  directoryTree->setHeaderHidden(true);
  // Leaves column 0, the name; size, type and date are of no use for choosing a directory.
  for (int c = 1; c < model_->columnCount(); ++c) directoryTree->hideColumn(c);
  directoryTree->setSelectionMode(QAbstractItemView::SingleSelection);
  directoryLabel->setBuddy(directoryTree);

  okButton = new QPushButton(QStringLiteral("OK"), this);
  okButton->setObjectName("OKBtn");
  okButton->setDefault(true);
  cancelButton = new QPushButton(searchtext::text(kFolderCancel), this);
  cancelButton->setObjectName("CancelBtn");
  cancelButton->setAutoDefault(false);
  connect(okButton, &QPushButton::clicked, this, &FolderDialog::okClicked);
  connect(cancelButton, &QPushButton::clicked, this, &FolderDialog::cancelClicked);
  // activated comes from the user's choice, not from setCurrentIndex(), so showPlace() does not
  // call itself when it moves the combo box.
  connect(placeCombo, &QComboBox::activated, this, &FolderDialog::showPlace);
  // The tree fills in the background: keep the chosen directory in view.
  connect(model_, &QFileSystemModel::directoryLoaded, this, [this] {
    if (directoryTree->currentIndex().isValid())
      directoryTree->scrollTo(directoryTree->currentIndex());
  });

  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(okButton);
  buttons->addWidget(cancelButton);
  auto* top = new QVBoxLayout(this);
  top->addWidget(placeLabel);
  top->addWidget(placeCombo);
  top->addWidget(directoryLabel);
  top->addWidget(directoryTree, 1);
  top->addLayout(buttons);
  resize(420, 460);
  // The tree may grow with the window: frame and Enter only.
  setDialogFrame(this);
  makeOnlyDefault(this, okButton);
  // The places are read when the dialog is about to be shown: a stale
  // network mount must not hold up the program's start.
}

void FolderDialog::refreshPlaces() {
  // Kept by path, since the index may change when media come or go; it must be read before
  // clear().
  const QString current =
      placeCombo->currentIndex() >= 0 ? placeCombo->currentData().toString() : "";
  places_ = folderPlaces();
  placeCombo->clear();
  for (const FolderPlace& p : places_) placeCombo->addItem(p.label, p.path);
  const int keep = placeCombo->findData(current);
  // Falls back to index 0, home, when the former place is gone or none was shown yet. The tree's
  // choice is lost here, so call setCurrentDirectory() after this, not before.
  showPlace(keep >= 0 ? keep : 0);
}

void FolderDialog::showPlace(int index) {
  if (index < 0 || index >= places_.size()) return;
  // Needed for calls from code; after a user's choice the combo box already shows the index.
  if (placeCombo->currentIndex() != index) placeCombo->setCurrentIndex(index);
  const QString root = places_[index].path;
  // setRootPath() starts the loading of that directory and returns its index in the model, which
  // the view needs as its root.
  directoryTree->setRootIndex(model_->setRootPath(root));
  // Without a current index, currentDirectory() returns the place and not a directory from the
  // former tree.
  directoryTree->setCurrentIndex({});
  directoryTree->clearSelection();
}

QString FolderDialog::currentDirectory() const {
  const QModelIndex i = directoryTree->currentIndex();
  if (i.isValid()) return model_->filePath(i);
  return placeCombo->currentData().toString();
}

void FolderDialog::setCurrentDirectory(const QString& dirIn) {
  const QString dir = cleanDir(dirIn);
  if (places_.isEmpty()) return;
  // The deepest place that holds the directory.
  int best = -1;
  // With "/" and "/mnt/usb", the directory "/mnt/usb/docs" is held by both; length 8 beats 1 and
  // "/mnt/usb" is taken. The slash keeps "/mnt/usb2" out of "/mnt/usb"; root already ends in one.
  for (int i = 0; i < places_.size(); ++i) {
    const QString& p = places_[i].path;
    const bool holds = dir == p || dir.startsWith(p == "/" ? p : p + '/');
    if (holds && (best < 0 || p.size() > places_[best].path.size())) best = i;
  }
  showPlace(best < 0 ? 0 : best);
  // No selection is made when no place holds the directory, when it is the place itself, or when
  // it is not an existing directory. currentDirectory() then gives the place shown.
  if (best < 0 || dir == places_[best].path || !QFileInfo(dir).isDir()) return;
  const QModelIndex i = model_->index(dir);
  if (!i.isValid()) return;
  directoryTree->setCurrentIndex(i);
  directoryTree->scrollTo(i);
}

void FolderDialog::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  // Clears the result of an earlier showing of the same dialog.
  setResult(0);
  if (QScreen* s = screen()) move(s->availableGeometry().center() - rect().center());
  directoryTree->setFocus(Qt::OtherFocusReason);
}

void FolderDialog::okClicked() {
  // Nothing is stored or checked on OK; the caller reads currentDirectory() afterwards.
  accept();
}

void FolderDialog::cancelClicked() {
  reject();
}

}  // namespace rokuza::gui
