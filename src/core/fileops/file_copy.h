#pragma once
// Copying a file, and the copy and move commands that take an encrypted
// file's zero-byte list along.
#include <string>

#include "core/fileops/progress.h"

namespace rokuza::fileops {

inline constexpr std::size_t kCopyBufferSize = 8192;

struct CopyOptions {
  ProgressFn progress;
};

// True when both names exist and are the same file (also through links).
bool sameFile(const std::string& a, const std::string& b);
// sameFile(), or both names lead to one place (after following a link at
// the end and making them absolute), whether or not a file is there yet.
bool samePlace(const std::string& a, const std::string& b);

// Copies the source's bytes into the destination, which is replaced only
// when the copy is complete and on the disk.  Throws UserError:
// "ファイル <src> は開けません", "ファイル <dst> を作成できません" (dst
// expanded to a full path), a write failure, or a destination that is the
// source itself (nothing is changed then).
void FileCopy(const std::string& src, const std::string& dst, const CopyOptions& options = {});

// The copy command: FileCopy, then for a ".SEC" destination the source's
// ".SCX" companion to the destination's (a destination companion that the
// source lacks is removed: it belonged to the replaced file).
void copyWithCompanion(const std::string& src, const std::string& dst,
                       const CopyOptions& options = {});

// The move command: the copy command, then the source and its companion are
// deleted, only after every copy is complete.  Throws UserError when a
// source cannot be deleted (the copies stay).
void moveWithCompanion(const std::string& src, const std::string& dst,
                       const CopyOptions& options = {});

}  // namespace rokuza::fileops
