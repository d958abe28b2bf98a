#pragma once
// One document in the main window's MDI area: its text, type, file name and
// the header values it came with, its two menus and its open, close and save
// flows.
#include <QList>
#include <QString>
#include <QWidget>
#include <string>

#include "gui/editor/doc_text.h"

class QAction;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QPlainTextEdit;

namespace rokuza::gui {

class MainWindow;

class EditorWindow : public QWidget {
  Q_OBJECT
 public:
  // Creates the editor in its own sub-window of the area and registers it.
  explicit EditorWindow(QMdiArea* area);
  ~EditorWindow() override;

  // Every live editor, oldest first.
  static QList<EditorWindow*> editors();

  QMdiSubWindow* subWindow() const { return sub_; }

  // The cipher type chosen for the document (0: plain text).
  int type() const { return type_; }
  void setType(int t) { type_ = t; }
  QString caption() const { return caption_; }
  void setCaption(const QString& c);
  // The recorded password (a verifier) the opened file carried.  Never shown.
  const std::string& recordedPassword() const { return recordedPassword_; }
  void setRecordedPassword(std::string h) { recordedPassword_ = std::move(h); }

  // Hidden header values of the document.
  QString sourceName;
  QString description;
  QString date;
  // How a plain text save writes the file.
  TextFormat textFormat;
  // The type of the ".SEC" file under the document's name (0: none); the copy
  // "元の暗号化ファイル(…)にも保存" is written under it.
  int secFileType() const { return secFileType_; }

  // The text as the user typed it, lines ended by '\n'.
  QString plainText() const;
  void setPlainText(const QString& text);
  bool modified() const;
  void setModified(bool on);

  QList<QMenu*> mergedMenus() const { return {fileMenu, editMenu}; }

  // Opening into this (new, empty) editor; failure in EditFailFlag.
  void openSecFile(const QString& fileName);
  void openTextFile(const QString& fileName);
  // Saving; a refusal or a failed write sets EditFailFlag.
  void writeSecFile(const QString& fileName);
  void writeTextFile(const QString& fileName);

  void handleActivation();

 public slots:
  void save();
  void saveAs();
  void closeDocument();

 protected:
  void closeEvent(QCloseEvent* e) override;

 private:
  bool confirmClose();
  void buildMenus();
  void writeSecFileAs(const QString& fileName, int type);
  void openFailed(const QString& message);
  std::string choosePassword();
  // A save took place: the document is now the file just written.
  void saved(const QString& name);

  QPlainTextEdit* textEdit;
  QMenu* fileMenu;
  QMenu* editMenu;
  QAction *actionSave, *actionSaveAs, *actionClose, *actionPrint, *actionPrinterSetup;
  QAction *actionCut, *actionCopy, *actionPaste, *actionSelectAll, *actionFind, *actionReplace,
      *actionFindNext, *actionFont;

  QMdiSubWindow* sub_ = nullptr;
  int type_ = 0;
  int secFileType_ = 0;
  int lastWrittenType_ = 0;
  QString caption_;
  std::string recordedPassword_;
  bool closing_ = false;
};

// Opening a file into a new editor and a new document, as the main window does.
EditorWindow* openFileInNewEditor(const QString& path);
EditorWindow* newDocument();

}  // namespace rokuza::gui
