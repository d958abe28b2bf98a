#pragma once
// The password store: 0xFF, the "Type8" encoding of the store text, 0xFF, in
// a file of its own in the data directory (rokuza.PWD).  The store text is
// every entry followed by 0x01; nothing is ever cut from it.  An entry is a
// verifier, followed by "@YYYYMMDDHHMM" (when it was set) in stores written
// since the dates are kept; entries without it still load, without a date.
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "core/base/file_lock.h"
#include "core/passwords/password_list.h"

namespace rokuza::passwords {

std::filesystem::path defaultStorePath();  // base::dataFile(".PWD")

// Entries each followed by 0x01.
std::string storeText(const PasswordList& list);
// The whole store file's bytes for the list (encodes under "Type8").
std::string storeBytes(const PasswordList& list);

enum class StoreStatus { NoStore, Loaded, Damaged };

struct ParseResult {
  bool ok = false;
  PasswordList list;
  std::string reason;  // why the bytes are not a store (for messages and tests)
};
// Parses the bytes of a store file; never throws, never reads outside them.
ParseResult parseStore(std::string_view fileBytes);

struct StoreLoadResult {
  StoreStatus status = StoreStatus::NoStore;
  PasswordList list;                // filled when Loaded
  std::filesystem::path keptAside;  // Damaged: where the damaged file now is
  // Damaged: the notice the caller shows before going on as at a first start.
  std::string message;
};

// Every change of the store happens under an exclusive lock on a file
// beside it ("rokuza.PWD.lock"), so that two programs changing it at once
// both take effect.
std::filesystem::path storeLockPath(const std::filesystem::path& store);
base::FileLock lockStore(const std::filesystem::path& store);

// Reads the store.  A store that does not parse is read again under the
// lock; only when it is still damaged is it moved aside (rokuza.PWD.damaged-
// YYYYMMDD-HHMMSS beside it) and reported as Damaged; the caller then goes on
// as at a first start.  Throws UserError when the store cannot be read or a
// damaged one cannot be kept aside (going on would overwrite it).
StoreLoadResult PassStoreLoad(const std::filesystem::path& path = defaultStorePath());

// Writes the store atomically with owner-only permissions, under the lock.
// Throws UserError when it fails; the old store is then intact.  An empty
// list is refused.
void PassStoreSave(const PasswordList& list,
                   const std::filesystem::path& path = defaultStorePath());

// Under the lock: reads the store (nullopt when it is missing or damaged),
// writes what `change` makes of it and returns that.  Throws what change
// throws (nothing is written then) and UserError when the write fails.
PasswordList updateStore(
    const std::filesystem::path& path,
    const std::function<PasswordList(std::optional<PasswordList> onDisk)>& change);

// The notice for a damaged store, naming where it was kept.
std::string damagedStoreMessage(const std::filesystem::path& keptAside);

}  // namespace rokuza::passwords
