#pragma once
// A main window with editors on the offscreen platform, a scripted Ui, a
// password list and a scratch directory; helpers that write and read ".SEC"
// files with the core alone, so the editor is checked against the format.
#include <gtest/gtest.h>

#include <QString>
#include <QTemporaryDir>
#include <memory>
#include <string>

#include "../find_child.h"
#include "core/secfile/header.h"
#include "gui/app/main_window.h"
#include "gui/editor/editor_window.h"
#include "gui/platform/scripted_ui.h"
#include "gui/platform/session.h"

namespace rokuza::gui::test {

// Verifier-shaped entries: the header compares them byte for byte.
// Verifiers of the second form under one salt (their hashes made up).
inline const std::string kVerifierHead = "RZ2$1$8$YWFhYWFhYWFhYWFhYWFhYQ$";
inline const std::string kOldPass = kVerifierHead + std::string(43, 'o');
inline const std::string kCurPass = kVerifierHead + std::string(43, 'c');
inline const std::string kForeignPass = kVerifierHead + std::string(43, 'f');
// A history entry kept in the first form.
inline const std::string kFirstFormPass = "RZ1$" + std::string(43, 'o');

struct SecContent {
  int type = 0;
  bool hasHeader = false;
  secfile::HeaderFields fields;
  std::string plain;  // decoded body, CP932
};

class EditorTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  QString path(const QString& name) const { return dir_.filePath(name); }
  static std::string readBytes(const QString& path);
  static void writeBytes(const QString& path, const std::string& bytes);
  // A ".SEC" file as the format lays it out.
  static std::string secBytes(int type, const std::string& plainCp932,
                              const secfile::HeaderFields& fields);
  // Reads a ".SEC" file back; fails the test when it does not decode.
  static SecContent readSec(const QString& path);

  // The description dialog: OK (optionally with a new description) or Cancel.
  void scriptDescriptionOk(const QString& description = QString());
  void scriptDescriptionCancel();

  // The newest editor, or null.
  EditorWindow* lastEditor() const;
  int editorCount() const;
  static void typeText(EditorWindow* ed, const QString& text);
  void setPassoutchk(bool on);

  Session& session() { return *session_; }
  MainWindow* mainWindow() { return window_; }

  ScriptedUi ui_;
  std::unique_ptr<Session> session_;
  MainWindow* window_ = nullptr;
  QTemporaryDir dir_;
};

std::string cp932(const QString& s);

}  // namespace rokuza::gui::test
