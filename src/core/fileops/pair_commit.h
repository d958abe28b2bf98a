#pragma once
// Putting a new encrypted file and its zero-byte list in place so that no
// crash between the renames leaves a ".SEC" file with a list that is not its
// own.  The old list is first moved aside to the name ".SCO" (the old list;
// an empty ".SCO" when the replaced file had none and a new list comes),
// the new list is put in place, then the new ".SEC", and only then is the
// old list removed.  A ".SCO" left by an interrupted commit is settled
// first: it stays the old list while the ".SEC" is older than the ".SCX"
// beside it (the ".SEC" never went in), and goes otherwise.  A reader that finds a ".SCO" file
// knows an encryption was interrupted: a file without integrity record is an old one and takes the
// ".SCO" list; a file with record takes whichever list its checksum confirms.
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

// Both outputs complete and flushed; renames them in the order above.
void commitPair(AtomicOutput& sec, ZeroMapMake& list);
// The same for a list that is a plain output (a copy), or none (nullptr: a
// list at listPath belonged to the replaced file and goes).
void commitPair(AtomicOutput& sec, AtomicOutput* list, const std::string& listPath);

// For tests of crash consistency: with ROKUZA_TEST_CRASH_AT=N in the
// environment the process ends at once (as if killed) at commit point N:
// 1 after the old list went aside, 2 after the new list went in, 3 after the
// ".SEC" went in, 4 after the old list was removed.
void crashPoint(int n);

}  // namespace rokuza::fileops
