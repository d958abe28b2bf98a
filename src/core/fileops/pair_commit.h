#pragma once
// Putting a new encrypted file and its zero-byte list in place so that no
// crash between the renames leaves a ".SEC" file with a list that is not its
// own.  The old list is first moved aside to the name ".SCO" (the old list;
// an empty ".SCO" when the replaced file had none and a new list comes),
// the new list is put in place, then the new ".SEC", and only then is the
// old list removed.  A ".SCO" left by an interrupted commit is settled
// first: it stays the old list while the ".SEC" is older than the ".SCX"
// beside it (the ".SEC" never went in), and goes otherwise.  Into a name
// that holds no ".SEC", the new list waits as ".SCO" until the file is in.
// So a ".SCX" never stands beside no ".SEC", and a ".SCO" beside no ".SEC"
// is a leftover that the next commit to the name removes.  A reader that
// finds a ".SCO" file knows a commit was interrupted: a file without
// integrity record takes the ".SCO" list when it is current
// (asideIsCurrentList); a file with record takes whichever list its
// checksum confirms.
#include <functional>
#include <string>

namespace rokuza::base {
class AtomicOutput;
}

namespace rokuza::fileops {

using base::AtomicOutput;
class ZeroMapMake;

inline constexpr const char* kOldListExt = ".SCO";

// The ".SCO" name beside an encrypted file.
std::string oldListPath(const std::string& secPath);

// The notice when a file without record was read with the ".SCO" list:
// nothing confirms that the list is its own, so the user is told which was used.
std::string asideListUsedNotice(const std::string& asidePath);

// Whether the ".SCO" beside secPath is the list of the ".SEC" there: there
// is no ".SCX", or the ".SEC" is older than the ".SCX" (the new list went
// in, its file did not) and the ".SCO" no newer than it (put aside first).
bool asideIsCurrentList(const std::string& secPath);

// The first step of removing a ".SEC" file: its list goes aside as ".SCO"
// (the file still reads with it), so that removing the file and then the
// ".SCO" never leaves a ".SCX" beside no ".SEC".  Returns a step that puts
// the list back, for a removal that failed.
std::function<void()> putListAsideForRemoval(const std::string& secPath);
// The list of a ".SEC" file that a copy takes along: the ".SCO" when it is
// current, else the ".SCX".
std::string currentListPath(const std::string& secPath);

// Both outputs complete and flushed; renames them in the order above.
void commitPair(AtomicOutput& sec, ZeroMapMake& list);
// The same for a list that is a plain output (a copy), or none (nullptr: a
// list at listPath belonged to the replaced file and goes).
void commitPair(AtomicOutput& sec, AtomicOutput* list, const std::string& listPath);

// For tests of crash consistency: with ROKUZA_TEST_CRASH_AT=N in the
// environment the process ends at once (as if killed) at commit point N:
// 1 after the old list went aside, 2 after the new list went in, 3 after the
// ".SEC" went in, 4 after the old list was removed (into a free name: 2
// after the list went in as ".SCO", 4 after it took its own name); a
// deletion of a pair: 5 after the list went aside, 6 after the file went.
void crashPoint(int n);

}  // namespace rokuza::fileops
