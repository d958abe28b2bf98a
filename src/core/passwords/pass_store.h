#pragma once
// The password store: 0xFF, the "Type8" encoding of the store text, 0xFF, in
// a file of its own in the data directory (rokuza.PWD).  The store text is
// every entry followed by 0x01; nothing is ever cut from it.
#include <filesystem>
#include <string>
#include <string_view>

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

// Reads the store.  A damaged store is moved aside (rokuza.PWD.damaged-
// YYYYMMDD-HHMMSS beside it) and reported as Damaged; the caller then goes on
// as at a first start.  Throws UserError when the store cannot be read or a
// damaged one cannot be kept aside (going on would overwrite it).
StoreLoadResult PassStoreLoad(const std::filesystem::path& path = defaultStorePath());

// Writes the store atomically with owner-only permissions.  Throws UserError
// when it fails; the old store is then intact.  An empty list is refused.
void PassStoreSave(const PasswordList& list,
                   const std::filesystem::path& path = defaultStorePath());

// The notice for a damaged store, naming where it was kept.
std::string damagedStoreMessage(const std::filesystem::path& keptAside);

}  // namespace rokuza::passwords
