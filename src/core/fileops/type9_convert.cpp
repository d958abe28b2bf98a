#include "core/fileops/type9_convert.h"

#include <fcntl.h>
#include <sodium.h>
#include <unistd.h>

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "core/fileops/direct_convert.h"
#include "core/fileops/file_copy.h"
#include "core/fileops/file_delete.h"
#include "core/fileops/posix_file.h"
#include "core/fileops/stream_io.h"
#include "core/fileops/zero_map.h"
#include "core/passwords/password_list.h"
#include "core/passwords/password_state.h"
#include "core/secfile/title_read.h"
#include "core/text/filename.h"

namespace rokuza::fileops {

using passwords::GuardedSecret;
using secfile::ChunkStatus;
using secfile::KeyedStreamReader;
using secfile::KeyedStreamWriter;
using secfile::kKeyedBodyPrefixBytes;
using secfile::kKeyedChunkBytes;
using secfile::kKeyedChunkOverhead;
using secfile::kKeyedFrameBytes;

namespace {

// Chunks per block handed between the threads; three blocks each way are in
// circulation, about 6 MiB whatever the file size.
constexpr std::size_t kBlockChunks = 16;
constexpr int kBlocksInFlight = 3;

[[noreturn]] void truncated() {
  throw UserError(kKeyedTruncatedMessage, ErrorKind::Damaged);
}
[[noreturn]] void damaged() {
  throw UserError(kKeyedDamagedMessage, ErrorKind::Damaged);
}

struct Block {
  std::vector<unsigned char> data;
  std::size_t size = 0;
  bool last = false;
};
using BlockPtr = std::unique_ptr<Block>;

// Blocks waiting for the next stage.  The number of blocks in circulation
// bounds every queue; stop() wakes all waiters with nothing.
class BlockQueue {
 public:
  void push(BlockPtr b) {
    {
      std::lock_guard lock(m_);
      q_.push_back(std::move(b));
    }
    cv_.notify_one();
  }
  BlockPtr pop() {
    std::unique_lock lock(m_);
    cv_.wait(lock, [&] { return stopped_ || !q_.empty(); });
    if (stopped_) return nullptr;
    BlockPtr b = std::move(q_.front());
    q_.pop_front();
    return b;
  }
  void stop() {
    {
      std::lock_guard lock(m_);
      stopped_ = true;
    }
    cv_.notify_all();
  }

 private:
  std::mutex m_;
  std::condition_variable cv_;
  std::deque<BlockPtr> q_;
  bool stopped_ = false;
};

// Reading and writing on threads of their own around the sequential
// secretstream on the caller's thread.  fill() sets a block's size and last
// flag; work() turns an input block into an output block (the caller
// reports progress); drain() writes one.
class Pipeline {
 public:
  using Fill = std::function<void(Block&)>;
  using Work = std::function<void(const Block& in, Block& out)>;
  using Drain = std::function<void(const Block&)>;

  Pipeline(std::size_t inBytes, std::size_t outBytes) {
    for (int i = 0; i < kBlocksInFlight; ++i) {
      auto a = std::make_unique<Block>();
      a->data.resize(inBytes);
      freeIn_.push(std::move(a));
      auto b = std::make_unique<Block>();
      b->data.resize(outBytes);
      freeOut_.push(std::move(b));
    }
  }
  ~Pipeline() {
    stopAll();
    if (reader_.joinable()) reader_.join();
    if (writer_.joinable()) writer_.join();
  }

  // Runs to the block marked last; rethrows the first failure of any stage.
  void run(const Fill& fill, const Work& work, const Drain& drain,
           const std::function<void()>& afterBlock) {
    reader_ = std::thread([&] {
      try {
        while (BlockPtr b = freeIn_.pop()) {
          fill(*b);
          const bool last = b->last;
          toWork_.push(std::move(b));
          if (last) return;
        }
      } catch (...) {
        fail(readError_);
      }
    });
    writer_ = std::thread([&] {
      try {
        while (BlockPtr b = toWrite_.pop()) {
          drain(*b);
          const bool last = b->last;
          freeOut_.push(std::move(b));
          if (last) return;
        }
      } catch (...) {
        fail(writeError_);
      }
    });
    try {
      for (;;) {
        BlockPtr in = toWork_.pop();
        BlockPtr out = in ? freeOut_.pop() : nullptr;
        if (!in || !out) break;  // a stage failed
        work(*in, *out);
        out->last = in->last;
        const bool last = in->last;
        freeIn_.push(std::move(in));
        toWrite_.push(std::move(out));
        afterBlock();
        if (last) break;
      }
    } catch (...) {
      stopAll();
      reader_.join();
      writer_.join();
      throw;
    }
    writer_.join();
    stopAll();
    reader_.join();
    for (const std::exception_ptr& e : {readError_, writeError_})
      if (e) std::rethrow_exception(e);
  }

 private:
  void fail(std::exception_ptr& slot) {
    {
      std::lock_guard lock(errorMutex_);
      slot = std::current_exception();
    }
    stopAll();
  }
  void stopAll() {
    for (BlockQueue* q : {&freeIn_, &toWork_, &freeOut_, &toWrite_}) q->stop();
  }

  BlockQueue freeIn_, toWork_, freeOut_, toWrite_;
  std::mutex errorMutex_;
  std::exception_ptr readError_, writeError_;
  std::thread reader_, writer_;
};

// Fills blocks of `payload` bytes from the file and keeps one byte more in
// hand, so a block knows whether it is the file's last.
class LookaheadReader {
 public:
  using ReadFn = std::function<std::size_t(unsigned char*, std::size_t)>;
  LookaheadReader(ReadFn read, std::size_t payload, std::string carry = {})
      : in_(std::move(read)), payload_(payload), carry_(std::move(carry)) {}

  void fill(Block& b) {
    const std::size_t cap = payload_ + 1;
    std::size_t have = std::min(carry_.size(), cap);
    std::memcpy(b.data.data(), carry_.data(), have);
    carry_.erase(0, have);
    if (carry_.empty() && have < cap) have += in_(b.data.data() + have, cap - have);
    if (have == cap) {
      carry_.insert(carry_.begin(), static_cast<char>(b.data[payload_]));
      b.size = payload_;
      b.last = false;
    } else {
      b.size = have;
      b.last = true;
    }
  }

 private:
  ReadFn in_;
  std::size_t payload_;
  std::string carry_;
};

std::string dateOrToday(std::string date) {
  return date.empty() ? secfile::dateText(secfile::today()) : date;
}

// Type byte and header segment: the bytes in front of the body, which the
// first chunk authenticates.
std::string keyedFront(const secfile::HeaderFields& fields) {
  secfile::HeaderFields f = fields;
  f.date = dateOrToday(f.date);
  std::string front(1, static_cast<char>(secfile::kKeyedType));
  front += secfile::makeKeyedHeaderSegment(f);
  return front;
}

// Encrypts a block's bytes as chunks; the stream's last block ends with the
// final chunk (an empty one for empty content).
std::size_t encryptChunks(KeyedStreamWriter& w, const unsigned char* in, std::size_t n, bool last,
                          unsigned char* out) {
  std::size_t produced = 0;
  std::size_t off = 0;
  do {
    const std::size_t len = std::min(kKeyedChunkBytes, n - off);
    const bool final = last && off + len == n;
    w.push(in + off, len, final, out + produced);
    produced += len + kKeyedChunkOverhead;
    off += len;
  } while (off < n);
  return produced;
}

// Decrypts consecutive frames of the body.  Every frame but the body's last
// must be a full one tagged as message; the last must carry the final tag.
class FrameDecryptor {
 public:
  explicit FrameDecryptor(std::unique_ptr<KeyedStreamReader> reader) : reader_(std::move(reader)) {}

  std::size_t frames(const unsigned char* in, std::size_t n, bool last, unsigned char* out) {
    std::size_t produced = 0;
    std::size_t off = 0;
    while (off < n) {
      const std::size_t len = std::min(kKeyedFrameBytes, n - off);
      const bool final = last && off + len == n;
      if (len < kKeyedChunkOverhead) truncated();
      const ChunkStatus st = reader_->pull(in + off, len, out + produced);
      check(st, final);
      produced += len - kKeyedChunkOverhead;
      off += len;
      ++chunks_;
    }
    if (last && !ended_) truncated();
    return produced;
  }
  // The status of a frame decrypted elsewhere (the first one).
  void check(ChunkStatus st, bool final) {
    if (st == ChunkStatus::Bad) damaged();
    if (st == ChunkStatus::Final && !final) damaged();  // data after the end
    if (st == ChunkStatus::More && final) truncated();
    ended_ = st == ChunkStatus::Final;
  }
  void counted() { ++chunks_; }
  std::uint64_t chunks() const { return chunks_; }

 private:
  std::unique_ptr<KeyedStreamReader> reader_;
  std::uint64_t chunks_ = 0;
  bool ended_ = false;
};

// The front of a Type9 file parsed: header fields and where the body starts.
struct KeyedFront {
  secfile::HeaderFields header;
  std::size_t bodyOffset = 0;
};

KeyedFront parseFront(std::string_view head) {
  if (head.empty()) throw UserError(secfile::badTypeMessage(0));
  const int type = static_cast<unsigned char>(head[0]);
  if (type != secfile::kKeyedType) throw UserError(secfile::badTypeMessage(type));
  static const passwords::PasswordList noPasswords;
  secfile::HeaderReadResult r = secfile::SecTitleRead(type, head.substr(1), noPasswords);
  if (r.status != secfile::HeaderStatus::Ok)
    throw UserError(secfile::kTitleDamagedMessage, ErrorKind::Damaged);
  return {r.fields, static_cast<std::size_t>(r.bodyOffset)};
}

struct Opened {
  std::unique_ptr<FrameDecryptor> decryptor;
  std::size_t firstFrameBytes = 0;  // of the body after its prefix
  std::size_t firstPlainBytes = 0;
  bool firstIsLast = false;
  int attempt = 0;
};

// body: the body from its start, at least the prefix, the first frame and one
// byte more unless the file ends sooner (atEnd).  Tries the keys on the first
// frame; its plain bytes go to out (kKeyedChunkBytes).
Opened openBody(std::string_view front, std::string_view body, bool atEnd,
                const KeyedUnlock& unlock, unsigned char* out) {
  if (body.size() < kKeyedBodyPrefixBytes + kKeyedChunkOverhead) truncated();
  secfile::KeyedSalt salt;
  secfile::KeyedStreamHeader header;
  std::memcpy(salt.data(), body.data(), salt.size());
  std::memcpy(header.data(), body.data() + salt.size(), header.size());
  const auto* frame = reinterpret_cast<const unsigned char*>(body.data()) + kKeyedBodyPrefixBytes;
  Opened o;
  o.firstFrameBytes = std::min(kKeyedFrameBytes, body.size() - kKeyedBodyPrefixBytes);
  o.firstIsLast = atEnd && kKeyedBodyPrefixBytes + o.firstFrameBytes == body.size();
  for (int attempt = 0;; ++attempt) {
    std::optional<GuardedSecret> key;
    if (unlock) key = unlock(salt, attempt);
    if (!key) throw UserError(kKeyedWrongPasswordMessage, ErrorKind::WrongPassword);
    auto reader = std::make_unique<KeyedStreamReader>(*key, header, std::string(front));
    const ChunkStatus st = reader->pull(frame, o.firstFrameBytes, out);
    if (st == ChunkStatus::Bad) continue;  // not this password
    o.decryptor = std::make_unique<FrameDecryptor>(std::move(reader));
    o.decryptor->check(st, o.firstIsLast);
    o.decryptor->counted();
    o.firstPlainBytes = o.firstFrameBytes - kKeyedChunkOverhead;
    o.attempt = attempt;
    return o;
  }
}

void deleteInput(const std::string& input, bool wipe) {
  DeleteOptions del;
  del.wipe = wipe;
  del.withCompanion = false;  // a Type9 file has no list; another's is not ours to remove
  FileDelete(input, del);
}

}  // namespace

KeyedWriteKey makeKeyedWriteKey(const GuardedSecret& password) {
  KeyedWriteKey k;
  k.salt = secfile::newKeyedSalt();
  k.key = secfile::deriveKeyedKey(password, k.salt);
  return k;
}

PasswordUnlock::PasswordUnlock(const GuardedSecret* current, Ask ask)
    : current_(current), ask_(std::move(ask)) {}

std::optional<GuardedSecret> PasswordUnlock::operator()(const secfile::KeyedSalt& salt,
                                                        int attempt) {
  if (attempt == 0 && current_ && !current_->empty()) {
    last_ = current_->copy();
    lastAsked_ = false;
    return secfile::deriveKeyedKey(last_, salt);
  }
  if (!ask_ || asked_ >= kFormerPasswordTries) return std::nullopt;
  std::optional<GuardedSecret> typed = ask_(++asked_);
  if (!typed) throw KeyedCancelled();
  last_ = std::move(*typed);
  lastAsked_ = true;
  return secfile::deriveKeyedKey(last_, salt);
}

namespace {

// inputSize: 0 for a stream, whose size is known only at its end.
KeyedEncryptResult keyedEncrypt(const LookaheadReader::ReadFn& read, std::uint64_t inputSize,
                                const std::string& output, const KeyedWriteKey& key,
                                const KeyedEncryptOptions& options) {
  const std::string listPath = text::changeExtension(output, text::kZeroListExt);
  const std::string front = keyedFront(options.header);
  KeyedEncryptResult result;
  result.inputBytes = inputSize;
  AtomicOutput out(output);
  ZeroMapMake oldList(listPath);  // sees no zero byte: removes a list left by the file replaced
  KeyedStreamWriter writer(key.key, front);
  out.write(front.data(), front.size());
  out.write(key.salt.data(), key.salt.size());
  out.write(writer.streamHeader().data(), writer.streamHeader().size());

  LookaheadReader source(read, kBlockChunks * kKeyedChunkBytes);
  std::uint64_t done = 0;
  Pipeline pipe(kBlockChunks * kKeyedChunkBytes + 1, kBlockChunks * kKeyedFrameBytes);
  pipe.run([&](Block& b) { source.fill(b); },
           [&](const Block& b, Block& o) {
             o.size = encryptChunks(writer, b.data.data(), b.size, b.last, o.data.data());
             result.chunks +=
                 std::max<std::size_t>(1, (b.size + kKeyedChunkBytes - 1) / kKeyedChunkBytes);
             done += b.size;
           },
           [&](const Block& o) { out.write(o.data.data(), o.size); },
           [&] { reportProgress(options.progress, done, inputSize); });
  if (inputSize == 0) result.inputBytes = done;
  result.outputBytes = out.size();
  out.finish();
  oldList.finish();
  if (options.beforeCommit) options.beforeCommit();
  out.commit();
  oldList.commit();
  return result;
}

}  // namespace

KeyedEncryptResult type9Encrypt(const std::string& input, const std::string& output,
                                const KeyedWriteKey& key, const KeyedEncryptOptions& options) {
  if (samePlace(input, output)) throw UserError("変換元と変換先に同じファイルが指定されています");
  const std::string listPath = text::changeExtension(output, text::kZeroListExt);
  if (samePlace(input, listPath))
    throw UserError("変換先のゼロバイト一覧ファイル(.SCX)が変換元と同じファイルです");
  InputFile in(input);
  KeyedEncryptResult result =
      keyedEncrypt([&in](unsigned char* p, std::size_t n) { return in.read(p, n); }, in.size(),
                   output, key, options);
  if (!options.keepInput) deleteInput(input, options.wipeDeletedInput);
  return result;
}

KeyedEncryptResult type9EncryptStream(int inputFd, const std::string& inputLabel,
                                      const std::string& output, const KeyedWriteKey& key,
                                      const KeyedEncryptOptions& options) {
  StreamInput in(inputFd, inputLabel);
  return keyedEncrypt([&in](unsigned char* p, std::size_t n) { return in.read(p, n); }, 0, output,
                      key, options);
}

namespace {

// Shared: a caller may look at a sink after the conversion that used it threw.
using SinkFactory = std::function<std::shared_ptr<ConversionSink>()>;

// Every chunk is authenticated before it is written; only a cut after a
// whole chunk shows at the end, by the missing final tag.
KeyedDecryptResult keyedDecrypt(const std::string& input, const SinkFactory& makeSink,
                                const KeyedUnlock& unlock, const KeyedDecryptOptions& options) {
  if (!options.startPassChecked) throw UserError(passwords::kNotCheckedMessage);

  InputFile in(input);
  const std::uint64_t total = in.size();
  std::string head(1 + secfile::kTitleWindow, '\0');
  head.resize(in.read(head.data(), head.size()));
  const KeyedFront front = parseFront(head);
  if (front.bodyOffset > head.size()) truncated();
  std::string body = head.substr(front.bodyOffset);
  head.resize(front.bodyOffset);
  // The prefix, the first frame and one byte to tell whether more follows.
  const std::size_t want = kKeyedBodyPrefixBytes + kKeyedFrameBytes + 1;
  bool atEnd = false;
  if (body.size() < want) {
    const std::size_t had = body.size();
    body.resize(want);
    const std::size_t got = in.read(body.data() + had, want - had);
    body.resize(had + got);
    atEnd = body.size() < want;
  }
  std::vector<unsigned char> firstPlain(kKeyedChunkBytes);
  Opened o = openBody(head, body, atEnd, unlock, firstPlain.data());

  KeyedDecryptResult result;
  result.header = front.header;
  result.attempt = o.attempt;
  std::shared_ptr<ConversionSink> sink = makeSink();
  ConversionSink& out = *sink;
  auto write = [&out](const unsigned char* p, std::size_t n) {
    struct iovec v {
      const_cast<unsigned char*>(p), n
    };
    out.writeBlocks(&v, 1);
  };
  write(firstPlain.data(), o.firstPlainBytes);
  sodium_memzero(firstPlain.data(), firstPlain.size());
  if (!o.firstIsLast) {
    LookaheadReader source([&in](unsigned char* p, std::size_t n) { return in.read(p, n); },
                           kBlockChunks * kKeyedFrameBytes,
                           body.substr(kKeyedBodyPrefixBytes + o.firstFrameBytes));
    std::uint64_t done = front.bodyOffset + kKeyedBodyPrefixBytes + o.firstFrameBytes;
    Pipeline pipe(kBlockChunks * kKeyedFrameBytes + 1, kBlockChunks * kKeyedChunkBytes);
    pipe.run([&](Block& b) { source.fill(b); },
             [&](const Block& b, Block& p) {
               p.size = o.decryptor->frames(b.data.data(), b.size, b.last, p.data.data());
               done += b.size;
             },
             [&](const Block& p) { write(p.data.data(), p.size); },
             [&] { reportProgress(options.progress, done, total); });
  }
  result.chunks = o.decryptor->chunks();
  result.outputBytes = out.size();
  out.commit();
  if (!options.keepInput) deleteInput(input, options.wipeDeletedInput);
  return result;
}

}  // namespace

KeyedDecryptResult type9Decrypt(const std::string& input, const std::string& output,
                                const KeyedUnlock& unlock, const KeyedDecryptOptions& options) {
  if (!options.startPassChecked) throw UserError(passwords::kNotCheckedMessage);
  if (samePlace(input, output)) throw UserError("変換元と変換先に同じファイルが指定されています");
  return keyedDecrypt(
      input, [&output] { return std::make_shared<FileSink>(output); }, unlock, options);
}

KeyedDecryptResult type9DecryptToStream(const std::string& input, int outputFd,
                                        const std::string& outputLabel, const KeyedUnlock& unlock,
                                        const KeyedDecryptOptions& optionsIn) {
  KeyedDecryptOptions options = optionsIn;
  options.keepInput = true;  // what went down a pipe cannot be taken back
  std::shared_ptr<StreamOutput> stream;
  try {
    return keyedDecrypt(
        input,
        [&] {
          stream = std::make_shared<StreamOutput>(outputFd, outputLabel, 0);
          return stream;
        },
        unlock, options);
  } catch (const KeyedCancelled&) {
    throw;
  } catch (const UserError& e) {
    if (stream && stream->sent() > 0)
      throw UserError(std::string(e.what()) + "\n" + outputLabel + kStreamedOutputUnsound,
                      e.kind());
    throw;
  }
}

std::string type9EncryptBytes(std::string_view plain, const secfile::HeaderFields& fields,
                              const KeyedWriteKey& key) {
  const std::string front = keyedFront(fields);
  KeyedStreamWriter writer(key.key, front);
  const std::size_t chunks =
      std::max<std::size_t>(1, (plain.size() + kKeyedChunkBytes - 1) / kKeyedChunkBytes);
  std::string file = front;
  file.append(reinterpret_cast<const char*>(key.salt.data()), key.salt.size());
  file.append(reinterpret_cast<const char*>(writer.streamHeader().data()),
              writer.streamHeader().size());
  const std::size_t at = file.size();
  file.resize(at + plain.size() + chunks * kKeyedChunkOverhead);
  const std::size_t n =
      encryptChunks(writer, reinterpret_cast<const unsigned char*>(plain.data()), plain.size(),
                    true, reinterpret_cast<unsigned char*>(file.data()) + at);
  file.resize(at + n);
  return file;
}

KeyedTextResult type9DecryptBytes(std::string_view file, const KeyedUnlock& unlock) {
  const KeyedFront front = parseFront(file.substr(0, 1 + secfile::kTitleWindow));
  if (front.bodyOffset > file.size()) truncated();
  const std::string_view body = file.substr(front.bodyOffset);
  KeyedTextResult result;
  result.header = front.header;
  result.plain.resize(body.size());  // at least the plain bytes
  auto* out = reinterpret_cast<unsigned char*>(result.plain.data());
  Opened o = openBody(file.substr(0, front.bodyOffset), body, true, unlock, out);
  result.attempt = o.attempt;
  std::size_t n = o.firstPlainBytes;
  if (!o.firstIsLast) {
    const std::size_t rest = kKeyedBodyPrefixBytes + o.firstFrameBytes;
    n += o.decryptor->frames(reinterpret_cast<const unsigned char*>(body.data()) + rest,
                             body.size() - rest, true, out + n);
  }
  result.plain.resize(n);
  return result;
}

bool isKeyedFile(const std::string& path) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return false;
  unsigned char b = 0;
  const ssize_t n = ::read(fd, &b, 1);
  ::close(fd);
  return n == 1 && b == secfile::kKeyedType;
}

}  // namespace rokuza::fileops
