#pragma once
// One document in the main window's MDI area: its text, type, file name and
// the header values it came with, its two menus and its open, close and save
// flows.
#include <QList>
#include <QString>
#include <QWidget>
#include <functional>
#include <string>
#include <string_view>

#include "core/passwords/guarded_secret.h"
#include "core/secfile/header.h"
#include "gui/editor/doc_text.h"

class QAction;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QPlainTextEdit;

namespace rokuza::gui {

struct Session;
class Ui;
class DescriptionDialog;
class EditorTools;

class EditorWindow : public QWidget {
  Q_OBJECT
 public:
  // Creates the editor in its own sub-window of the area.
  EditorWindow(Session& session, Ui& ui, DescriptionDialog& descriptions, QMdiArea* area);
  ~EditorWindow() override;

  // The close was accepted: the sub-window is on its way out.
  bool isClosing() const { return closing_; }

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
  // How the text is stored inside an encrypted file: a file opened keeps
  // the encoding and line ends it had; new texts are CP932 with CR LF.
  TextFormat secTextFormat;
  // The type of the ".SEC" file under the document's name (0: none); the copy
  // "元の暗号化ファイル(…)にも保存" is written under it.
  int secFileType() const { return secFileType_; }

  // The text as the user typed it, lines ended by '\n'.
  QString plainText() const;
  void setPlainText(const QString& text);
  bool modified() const;
  void setModified(bool on);

  QList<QMenu*> mergedMenus() const { return {fileMenu, editMenu}; }

  // The file the document was read from or last saved to; empty for a new
  // document.
  QString fileName() const { return fileName_; }

  // Opens a file into this (new, empty) editor: ".SEC" names as encrypted
  // files, others as plain text.  False, after a notice, when it cannot.
  bool open(const QString& path);
  // The same with the choice made by the caller (the search results compare
  // the extension exactly, so x.sec opens as text there).
  bool open(const QString& path, bool encrypted);
  bool openSecFile(const QString& fileName);
  bool openTextFile(const QString& fileName);
  // Writes the document; false after a refusal, a cancel or a failed write.
  bool writeSecFile(const QString& fileName);
  bool writeTextFile(const QString& fileName);

  // The editor became the active one.
  void handleActivation();

  // Clipboard, printing, font, find and replace and the keys of the text.
  EditorTools& tools() const { return *tools_; }
  // The text control: what the screen pause hides.
  QWidget* textView() const;

 public slots:
  // Each returns true when the document was written.
  bool save();
  bool saveAs();
  void closeDocument();

 signals:
  void activated(int type);
  void modifiedChanged(bool modified);
  // The editor accepted its close; it is no longer among the main
  // window's editors.
  void closed();
  // Esc in the text: the screen pause is asked for.
  void pauseRequested();

 protected:
  void closeEvent(QCloseEvent* e) override;

 private:
  bool confirmClose();
  void buildMenus();
  bool writeSecFileAs(const QString& fileName, int type);
  // Type9: the key is a password, not a recorded verifier.
  bool openKeyedFile(const QString& fileName, std::string_view bytes);
  bool writeKeyedFile(const QString& fileName);
  // The document now shows an opened ".SEC" file.
  void showOpened(const QString& fileName, int type, const secfile::HeaderFields& fields,
                  const std::string& password, const DecodedFile& text);
  bool openFailed(const QString& message);
  // Asks the description, builds the encrypted file from its fields and
  // writes it; `plain` is wiped in every case.  False (with the notice
  // shown) when cancelled or failed.
  bool describeBuildAndWrite(const QString& fileName, int type, const std::string& password,
                             std::string& plain,
                             const std::function<std::string(const secfile::HeaderFields&)>& build);
  std::string choosePassword();
  // Whether a save puts a line end after the last line.
  bool closesLastLine(bool textFile) const;
  // A save took place: the document is now the file just written.
  void saved(const QString& name);

  QPlainTextEdit* textEdit;
  EditorTools* tools_;
  QMenu* fileMenu;
  QMenu* editMenu;
  QAction *actionSave, *actionSaveAs, *actionClose, *actionPrint, *actionPrinterSetup;
  QAction *actionCut, *actionCopy, *actionPaste, *actionSelectAll, *actionFind, *actionReplace,
      *actionFindNext, *actionFont;

  Ui& ui() const { return ui_; }

  Session& session_;
  Ui& ui_;
  DescriptionDialog& descriptions_;
  QMdiSubWindow* sub_ = nullptr;
  QString fileName_;
  int type_ = 0;
  int secFileType_ = 0;
  int lastWrittenType_ = 0;
  // The file the text was opened from ended its last line with a line end
  // (not shown as an empty line): a save ends it too.
  bool lastLineEnded_ = false;
  QString caption_;
  std::string recordedPassword_;
  // The own password of a Type9 file opened under an earlier one; empty
  // when the current password opened it.
  passwords::GuardedSecret filePassword_;
  bool closing_ = false;
};

}  // namespace rokuza::gui
