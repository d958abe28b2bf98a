#pragma once
// What every editor of the program shares, kept in the Session: the typing
// mode and the last find or replace action.
#include <QObject>
#include <QString>

namespace rokuza::gui {

// The typing mode: insert (on, the start) or overwrite.  Insert in any
// editor turns it over for all.
class TypingMode : public QObject {
  Q_OBJECT
 public:
  bool insert() const { return insert_; }
  void setInsert(bool on);
  void toggle() { setInsert(!insert_); }
  // "挿入" or "上書", for the status bar.
  QString caption() const;

 signals:
  void changed(bool insert);

 private:
  bool insert_ = true;
};

// Which find or replace action ran last.
enum class FindMode {
  None = 0,
  FindOpened = 1,  // the find dialog was opened: it comes to the front with the text
  FindNext = 4,    // F3 or the replace dialog's Find Next: the replace dialog comes
  Replaced = 5,    // a single replacement: as FindNext
  ReplaceKey = 6,  // F4
  ReplaceAll = 7,  // a replace-all runs: a miss is not reported
};

struct FindState {
  FindMode mode = FindMode::None;
  bool hit = false;      // the last find found and selected the find text
  int replaceCount = 0;  // replacements of the last replace-all
};

}  // namespace rokuza::gui
