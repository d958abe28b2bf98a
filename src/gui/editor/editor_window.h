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

  QPlainTextEdit* Memo1;
  QMdiSubWindow* subWindow() const { return sub_; }

  int tag() const { return tag_; }
  void setTag(int t) { tag_ = t; }
  QString caption() const { return caption_; }
  void setCaption(const QString& c);
  // The recorded password (a verifier) the opened file carried.  Never shown.
  const std::string& hint() const { return hint_; }
  void setHint(std::string h) { hint_ = std::move(h); }

  // Hidden header values of the document.
  QString Orfile;
  QString Title;
  QString TrYmd;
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

  QList<QMenu*> mergedMenus() const { return {genfilemenu, hensyumenu}; }
  QMenu* genfilemenu;
  QMenu* hensyumenu;
  QAction *rewritesyori, *writesyori, *closesyori, *printsyori, *printerset;
  QAction *cutsyori, *copysyori, *pastesyori, *selallsyori, *kensaku, *okikae, *KN1, *fontset;

  // Opening into this (new, empty) editor; failure in EditFailFlag.
  void SecOpen(const QString& fileName);
  void TextOpen(const QString& fileName);
  // Saving; a refusal or a failed write sets EditFailFlag.
  void SecWrite(const QString& fileName);
  void TextWrite(const QString& fileName);

  void FormActivate();

 public slots:
  void rewritesyoriClick();
  void writesyoriClick();
  void closesyoriClick();

 protected:
  void closeEvent(QCloseEvent* e) override;

 private:
  bool FormClose();
  void buildMenus();
  void secWriteAs(const QString& fileName, int type);
  void openFailed(const QString& message);
  std::string choosePassword();
  // A save took place: the document is now the file just written.
  void saved(const QString& name);

  QMdiSubWindow* sub_ = nullptr;
  int tag_ = 0;
  int secFileType_ = 0;
  int lastWrittenType_ = 0;
  QString caption_;
  std::string hint_;
  bool closing_ = false;
};

// Opening a file into a new editor and a new document, as the main window does.
EditorWindow* openFileInNewEditor(const QString& path);
EditorWindow* newDocument();

}  // namespace rokuza::gui
