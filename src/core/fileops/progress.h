#pragma once
// Progress reports of the long file operations.  The callback gets bytes done
// and bytes in all; returning false asks the operation to stop, which it does
// at the next piece, leaving every file as it was before it started.
#include <cstdint>
#include <functional>

#include "core/base/error.h"
#include "core/base/translation.h"

namespace rokuza::fileops {

using ProgressFn = std::function<bool(std::uint64_t done, std::uint64_t total)>;

inline constexpr const char* kCancelledMessage = base::translatable("処理を中止しました");

// The user ended the operation; every file is as it was.  Callers tell it
// from a failure by its type.  It is a UserError, so a caller that knows no
// better shows its message (`message` in the chosen language).
class Cancelled : public UserError {
 public:
  enum class Reason {
    Stopped,    // the stop request, seen at a progress report: worth a note
    Dismissed,  // a question of the operation's was cancelled: nothing to say
  };
  explicit Cancelled(Reason reason = Reason::Stopped, const char* message = kCancelledMessage)
      : UserError(base::translate(message)), reason_(reason) {}
  Reason reason() const { return reason_; }

 private:
  Reason reason_;
};

// Throws Cancelled when the callback says stop.
void reportProgress(const ProgressFn& fn, std::uint64_t done, std::uint64_t total);

}  // namespace rokuza::fileops
