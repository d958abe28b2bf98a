/*
 * Opens the file anew on each call and turns a failure to open or read into a UserError naming the
 * path and the reason.
 */
#include "gui/editor/file_read.h"

#include "core/base/error.h"
#include "core/base/input_file.h"
#include "gui/editor/editor_texts.h"

namespace rokuza::gui {

namespace {

[[noreturn]] void fail(const QString& path, const std::string& reason) {
  throw UserError(editor_texts::text(editor_texts::kReadError)
                      .arg(path, QString::fromStdString(reason))
                      .toStdString());
}

// A file that did not open does not leave here, so callers need no ok() test of their own.
base::InputFile openInput(const QString& path) {
  base::InputFile in(path.toLocal8Bit().toStdString());
  if (!in.ok()) fail(path, in.reason());
  return in;
}

}  // namespace

std::uint64_t fileSizeOf(const QString& path) {
  return openInput(path).size();
}

std::string readWholeFile(const QString& path) {
  base::InputFile in = openInput(path);
  std::string out;
  if (!in.readAll(out)) fail(path, in.reason());
  return out;
}

}  // namespace rokuza::gui
