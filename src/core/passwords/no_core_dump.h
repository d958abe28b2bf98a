#pragma once
// A program that holds the password and Type9 keys in memory never leaves
// them in a core file: no dump is written and no other process of the same
// user may attach to read its memory.
namespace rokuza::passwords {

// Sets the core size limit to 0 (soft and hard) and marks the process not
// dumpable.  Called first thing in main; failures are ignored (nothing
// better can be done, and a dump needs both to fail).
void forbidCoreDumps() noexcept;

}  // namespace rokuza::passwords
