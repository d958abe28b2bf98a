#pragma once
// libsodium is set up once per process before its first use.
namespace rokuza::passwords {

// Throws UserError when the library cannot be initialised.
void initSodium();

}  // namespace rokuza::passwords
