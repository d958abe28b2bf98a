#pragma once
// Type9 direct conversions with the session's key, as file jobs.  The caller
// has run the file-pair checks; these ask what needs the user on the GUI
// thread and hand back the work to run.  The key is derived in the work, off
// the GUI thread, from the job's own copy of the password.
#include <QString>
#include <optional>

#include "gui/fileops/file_job.h"

class QWidget;

namespace rokuza::gui {

struct Session;
class DescriptionDialog;

// Under the session's current password: the no-key notice or the
// description (the dialog says the header stays readable).  nullopt when a
// notice was shown or the user cancelled.
std::optional<FileJob::Work> type9EncryptionWork(Session& session, DescriptionDialog& descriptions,
                                                 const QString& in, const QString& out);

// Tries the current password, then asks for the file's own (three tries)
// on the GUI thread through job, while the work waits.  A cancelled
// question ends the work as dismissed.  nullopt (after the notice)
// when the start-up check was skipped.
std::optional<FileJob::Work> type9DecryptionWork(Session& session, FileJob& job, QWidget* parent,
                                                 const QString& in, const QString& out);

}  // namespace rokuza::gui
