#pragma once
// A secret (a typed password, a file key) held in libsodium's guarded memory:
// its own pages, locked against swapping, fenced by guard pages, unreadable
// except inside read(), and wiped when it is replaced, forgotten or freed.
#include <cstddef>
#include <mutex>
#include <string_view>
#include <utility>

namespace rokuza::passwords {

class GuardedSecret {
 public:
  // The largest secret held: a password of 255 bytes, a key of 32.
  static constexpr std::size_t kCapacity = 256;

  GuardedSecret() = default;
  // Throws UserError when the bytes are longer than kCapacity or no guarded
  // memory can be had.
  explicit GuardedSecret(std::string_view bytes);
  ~GuardedSecret();
  GuardedSecret(GuardedSecret&& other) noexcept;
  GuardedSecret& operator=(GuardedSecret&& other) noexcept;
  GuardedSecret(const GuardedSecret&) = delete;
  GuardedSecret& operator=(const GuardedSecret&) = delete;

  // Replaces the bytes; the old ones are wiped first.
  void assign(std::string_view bytes);
  // Wipes the bytes; the secret is empty afterwards.
  void wipe();
  bool empty() const { return size_ == 0; }
  std::size_t size() const { return size_; }

  // Calls fn with the bytes readable for its duration only.
  template <class Fn>
  decltype(auto) read(Fn&& fn) const {
    Access a(*this);
    return std::forward<Fn>(fn)(std::string_view(static_cast<const char*>(data_), size_));
  }

  GuardedSecret copy() const;
  // Constant-time comparison.
  bool equals(const GuardedSecret& other) const;

 private:
  class Access {
   public:
    explicit Access(const GuardedSecret& s);
    ~Access();

   private:
    const GuardedSecret& s_;
  };
  void allocate();
  void release() noexcept;

  void* data_ = nullptr;
  std::size_t size_ = 0;
  mutable std::mutex mutex_;
  mutable int readers_ = 0;
};

}  // namespace rokuza::passwords
