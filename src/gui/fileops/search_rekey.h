#pragma once
// "Type9に再暗号化(&K)" of the search results: the chosen files re-encrypted
// as Type9 under the current password on the file job (progress and stop in
// the main window's status bar), then one summary.
#include <QString>
#include <QStringList>

#include "core/fileops/rekey.h"

class QWidget;

namespace rokuza::gui {

struct Session;
class Ui;
class FileJob;

// Refuses (with a notice) while another job runs or the password is not
// known; otherwise starts the batch.
void startRekeyFromSearch(Session& session, Ui& ui, FileJob& job, QWidget* parent,
                          const QStringList& paths);

// The summary notice: the counts, then the files skipped or failed, each
// with its reason (the first few).
QString rekeySummaryText(const fileops::RekeySummary& s);

}  // namespace rokuza::gui
