#pragma once
// Deleting a file, optionally overwriting its data first; an encrypted
// file's zero-byte list goes with it.  The question is the caller's.
#include <cstdint>
#include <string>
#include <string_view>

#include "core/base/translation.h"
#include "core/fileops/progress.h"

namespace rokuza::fileops {

inline constexpr std::size_t kWipeBlock = 500;
inline constexpr unsigned char kWipeByte = 0x20;

struct DeleteOptions {
  bool wipe = true;           // "completedelchk"
  bool withCompanion = true;  // a ".SEC" name takes its ".SCX" along
  ProgressFn progress;
};

// "本当に <name> を削除してもいいですか？"
std::string deleteQuestion(std::string_view name);
// The notice when the delete itself fails.
std::string deleteFailedMessage(std::string_view name, int err);

// The size a wiped file reaches: whole 500-byte blocks, at least one.
std::uint64_t wipedSize(std::uint64_t size);

// Overwrites the file's bytes with blanks up to wipedSize() and syncs them
// to the disk.  A symbolic link or a file that has other names (hard links)
// is not overwritten: its data is still another file's.  Throws UserError.
void wipeFile(const std::string& name, const ProgressFn& progress = {});

// True for a regular file that has other names (hard links): wiping it
// would not erase its data, which stays readable through them.
bool hasOtherNames(const std::string& name);
// What the user is told before such a file is deleted with wiping on.
inline constexpr const char* kOtherNamesNotice =
    base::translatable("このファイルには別の名前(ハードリンク)があるため、内容を消去できません。");

// Wipes (when asked), deletes, and for a ".SEC" name (in capitals) deletes
// its ".SCX" companion (and a ".SCO" left aside) after it, wiped first when
// the file is; the companions' delete is not checked.
// Throws UserError: a wipe failure leaves the file in place; a failed delete
// gives deleteFailedMessage().
void FileDelete(const std::string& name, const DeleteOptions& options = {});

}  // namespace rokuza::fileops
