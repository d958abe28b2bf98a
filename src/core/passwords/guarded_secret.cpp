/*
 * Holds one secret in a libsodium region that stays inaccessible between uses. assign() creates
 * the region when there is none and, like wipe(), opens it for writing and closes it again; read()
 * opens it through an Access object, which counts readers. wipe() keeps the region for reuse,
 * while release() gives it back. The mutex covers the protection changes and the count, not the
 * reader's function.
 */
#include "core/passwords/guarded_secret.h"

#include <sodium.h>

#include <cstring>

#include "core/base/error.h"
#include "core/base/translation.h"
#include "core/passwords/sodium_init.h"

namespace rokuza::passwords {

GuardedSecret::GuardedSecret(std::string_view bytes) {
  assign(bytes);
}

GuardedSecret::~GuardedSecret() {
  release();
}

GuardedSecret::GuardedSecret(GuardedSecret&& other) noexcept {
  std::swap(data_, other.data_);
  std::swap(size_, other.size_);
}

GuardedSecret& GuardedSecret::operator=(GuardedSecret&& other) noexcept {
  if (this != &other) {
    release();
    // release() left this object null and empty, so the swap hands exactly that state to other.
    std::swap(data_, other.data_);
    std::swap(size_, other.size_);
  }
  return *this;
}

void GuardedSecret::allocate() {
  if (data_) return;
  initSodium();
  // sodium_malloc locks the pages and puts guard pages around them.
  data_ = sodium_malloc(kCapacity);
  if (!data_)
    throw UserError(base::translate("パスワードを保護されたメモリに置けません(メモリ不足)"));
  sodium_memzero(data_, kCapacity);
  sodium_mprotect_noaccess(data_);
}

void GuardedSecret::release() noexcept {
  if (!data_) return;
  // sodium_free wipes the region before it gives it back.
  sodium_free(data_);
  data_ = nullptr;
  size_ = 0;
}

void GuardedSecret::assign(std::string_view bytes) {
  // Tested before anything changes: 257 bytes throw and the old secret stays, 256 still fit.
  if (bytes.size() > kCapacity) throw UserError(base::translate("パスワードが長すぎます"));
  allocate();
  std::lock_guard lock(mutex_);
  sodium_mprotect_readwrite(data_);
  // Clears the full capacity, so 5 bytes put over 20 leave no tail behind.
  sodium_memzero(data_, kCapacity);
  if (!bytes.empty()) std::memcpy(data_, bytes.data(), bytes.size());
  size_ = bytes.size();
  sodium_mprotect_noaccess(data_);
}

void GuardedSecret::wipe() {
  if (!data_) return;
  std::lock_guard lock(mutex_);
  sodium_mprotect_readwrite(data_);
  sodium_memzero(data_, kCapacity);
  size_ = 0;
  sodium_mprotect_noaccess(data_);
}

GuardedSecret GuardedSecret::copy() const {
  GuardedSecret c;
  if (!empty()) read([&](std::string_view b) { c.assign(b); });
  return c;
}

bool GuardedSecret::equals(const GuardedSecret& other) const {
  if (size_ != other.size_) return false;
  if (size_ == 0) return true;
  return read([&](std::string_view a) {
    return other.read(
        [&](std::string_view b) { return sodium_memcmp(a.data(), b.data(), a.size()) == 0; });
  });
}

GuardedSecret::Access::Access(const GuardedSecret& s) : s_(s) {
  if (!s_.data_) return;
  std::lock_guard lock(s_.mutex_);
  // Nested reads of one secret, as in s.equals(s), count from 0 to 1 to 2; the first opens the
  // region and the drop back to 0 closes it.
  if (s_.readers_++ == 0) sodium_mprotect_readonly(s_.data_);
}

GuardedSecret::Access::~Access() {
  if (!s_.data_) return;
  std::lock_guard lock(s_.mutex_);
  if (--s_.readers_ == 0) sodium_mprotect_noaccess(s_.data_);
}

}  // namespace rokuza::passwords
