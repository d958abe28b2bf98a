#pragma once
// The folder choice of the search: a place (the home directory, the root,
// each mounted file system the user can read, removable media among them)
// and the directory tree of that place.
#include <QDialog>
#include <QList>
#include <QString>

class QComboBox;
class QFileSystemModel;
class QLabel;
class QPushButton;
class QTreeView;

namespace rokuza::gui {

class Ui;

struct FolderPlace {
  QString label;  // as the list shows it
  QString path;   // the directory the tree starts at
};

// Home, root, then the readable mounted file systems by path; pseudo file
// systems (proc, sysfs, tmpfs and the like) and mounts of single files are
// left out.
QList<FolderPlace> folderPlaces();

class FolderDialog : public QDialog {
  Q_OBJECT
 public:
  FolderDialog(Ui& ui, QWidget* parent = nullptr);

  const QList<FolderPlace>& places() const { return places_; }
  // The directory chosen in the tree, or the place itself.
  QString currentDirectory() const;
  // Picks the place that holds the directory and shows it chosen in the tree.
  void setCurrentDirectory(const QString& dir);
  // Reads the places (media come and go); the search reads them before
  // each showing.
  void refreshPlaces();

 public slots:
  // The tree of the place at this index of the list, from its top.
  void showPlace(int index);
  void okClicked();
  void cancelClicked();

 protected:
  void showEvent(QShowEvent* e) override;

 private:
  QLabel* placeLabel;
  QComboBox* placeCombo;
  QLabel* directoryLabel;
  QTreeView* directoryTree;
  QPushButton *okButton, *cancelButton;
  QFileSystemModel* model_;
  QList<FolderPlace> places_;
};

}  // namespace rokuza::gui
