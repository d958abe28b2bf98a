#include "core/fileops/type9_convert.h"

#include <fcntl.h>
#include <sodium.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include "core/base/translation.h"
#include "core/fileops/conversion_files.h"
#include "core/fileops/direct_convert.h"
#include "core/fileops/piece_pipeline.h"
#include "core/fileops/posix_file.h"
#include "core/fileops/stream_io.h"
#include "core/passwords/password_list.h"
#include "core/passwords/password_state.h"
#include "core/secfile/title_read.h"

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

// Chunks of a slot of the pipeline, and slots in the ring: about 6 MiB in
// circulation whatever the file size.
constexpr std::size_t kSlotChunks = 16;
constexpr unsigned kRingSlots = 3;

[[noreturn]] void truncated() {
  throw UserError(base::translate(kKeyedTruncatedMessage), ErrorKind::Damaged);
}
[[noreturn]] void damaged() {
  throw UserError(base::translate(kKeyedDamagedMessage), ErrorKind::Damaged);
}

// The stream is sequential: one worker, pieces of one chunk (or frame) in,
// one frame (or chunk) of room out.
PiecePipeline::Layout keyedLayout(std::size_t pieceIn, std::size_t pieceOut) {
  PiecePipeline::Layout layout;
  layout.sequential = true;
  layout.pieceIn = pieceIn;
  layout.outStride = pieceOut;
  layout.readBytes = kSlotChunks * pieceIn;
  layout.slots = kRingSlots;
  return layout;
}

// Fills the pipeline's slots from the input and keeps one byte more in hand,
// so the reader knows whether a slot holds the input's last byte: the last
// chunk must carry the final tag.  carry: bytes read before, to come first.
class LookaheadReader {
 public:
  using ReadFn = std::function<std::size_t(unsigned char*, std::size_t)>;
  explicit LookaheadReader(ReadFn read, std::string carry = {})
      : in_(std::move(read)), carry_(std::move(carry)) {}

  std::size_t fill(unsigned char* dst, std::size_t cap, bool& last) {
    std::size_t have = std::min(carry_.size(), cap);
    std::memcpy(dst, carry_.data(), have);
    carry_.erase(0, have);
    if (carry_.empty() && have < cap) have += in_(dst + have, cap - have);
    if (carry_.empty() && have == cap) {
      unsigned char next = 0;
      if (in_(&next, 1) == 1) carry_.push_back(static_cast<char>(next));
    }
    last = carry_.empty();
    return have;
  }

 private:
  ReadFn in_;
  std::string carry_;
};

// The input file read through, and watched to its end.
LookaheadReader::ReadFn watchedRead(InputFile& in, const InputIdentity& identity,
                                    std::uint64_t& offset) {
  return [&in, &identity, &offset](unsigned char* p, std::size_t n) {
    const std::size_t got = in.read(p, n);
    offset += got;
    identity.checkRead(offset, got < n);
    return got;
  };
}

std::string dateOrToday(std::string date) {
  return date.empty() ? secfile::dateText(secfile::today()) : date;
}

// Type byte and header segment with the key record: the bytes in front of
// the body, which the first chunk authenticates.
std::string keyedFront(const secfile::HeaderFields& fields, const KeyedWriteKey& key) {
  secfile::HeaderFields f = fields;
  f.date = dateOrToday(f.date);
  std::string front(1, static_cast<char>(secfile::kKeyedType));
  const secfile::KeyedKdf kdf{key.salt, key.opsLimit, key.memLimit};
  front += secfile::makeKeyedHeaderSegment(
      f, secfile::keyRecordText(kdf, secfile::keyCheckValue(key.key)));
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

  // One frame of n bytes; final: the body's last.  Returns its plain length.
  std::size_t frame(const unsigned char* in, std::size_t n, bool final, unsigned char* out) {
    if (n < kKeyedChunkOverhead) truncated();
    check(reader_->pull(in, n, out), final);
    ++chunks_;
    return n - kKeyedChunkOverhead;
  }
  // The rest of a body in memory.
  std::size_t frames(const unsigned char* in, std::size_t n, unsigned char* out) {
    std::size_t produced = 0;
    for (std::size_t off = 0; off < n;) {
      const std::size_t len = std::min(kKeyedFrameBytes, n - off);
      produced += frame(in + off, len, off + len == n, out + produced);
      off += len;
    }
    if (!ended_) truncated();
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
  bool ended() const { return ended_; }

 private:
  std::unique_ptr<KeyedStreamReader> reader_;
  std::uint64_t chunks_ = 0;
  bool ended_ = false;
};

// The front of a Type9 file parsed: header fields, where the body starts and
// the key record (none in a file of the first layout).
struct KeyedFront {
  secfile::HeaderFields header;
  std::size_t bodyOffset = 0;
  std::optional<secfile::KeyRecord> record;
};

KeyedFront parseFront(std::string_view head) {
  if (head.empty()) throw UserError(secfile::badTypeMessage(0));
  const int type = static_cast<unsigned char>(head[0]);
  if (type != secfile::kKeyedType) throw UserError(secfile::badTypeMessage(type));
  static const passwords::PasswordList noPasswords;
  secfile::HeaderReadResult r = secfile::SecTitleRead(type, head.substr(1), noPasswords);
  if (r.status != secfile::HeaderStatus::Ok)
    throw UserError(base::translate(secfile::kTitleDamagedMessage), ErrorKind::Damaged);
  KeyedFront f{r.fields, static_cast<std::size_t>(r.bodyOffset),
               secfile::parseKeyRecord(r.fields.password)};
  f.header.password.clear();  // the key record is the reader's, not a field to show
  return f;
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
// With a key record, the key check tells a wrong password from a damaged
// file: a key that passes it and fails the first chunk means damage, at once.
Opened openBody(std::string_view front, const std::optional<secfile::KeyRecord>& record,
                std::string_view body, bool atEnd, const KeyedUnlock& unlock, unsigned char* out) {
  if (body.size() < kKeyedBodyPrefixBytes + kKeyedChunkOverhead) truncated();
  secfile::KeyedKdf kdf;
  secfile::KeyedStreamHeader header;
  std::memcpy(kdf.salt.data(), body.data(), kdf.salt.size());
  std::memcpy(header.data(), body.data() + kdf.salt.size(), header.size());
  if (record) {
    if (record->kdf.salt != kdf.salt) damaged();
    kdf = record->kdf;
  }
  const auto* frame = reinterpret_cast<const unsigned char*>(body.data()) + kKeyedBodyPrefixBytes;
  Opened o;
  o.firstFrameBytes = std::min(kKeyedFrameBytes, body.size() - kKeyedBodyPrefixBytes);
  o.firstIsLast = atEnd && kKeyedBodyPrefixBytes + o.firstFrameBytes == body.size();
  for (int attempt = 0;; ++attempt) {
    std::optional<GuardedSecret> key;
    if (unlock) key = unlock(kdf, attempt);
    if (!key)
      throw UserError(base::translate(kKeyedWrongPasswordMessage), ErrorKind::WrongPassword);
    if (record && secfile::keyCheckValue(*key) != record->check) continue;  // not this password
    auto reader = std::make_unique<KeyedStreamReader>(*key, header, std::string(front));
    const ChunkStatus st = reader->pull(frame, o.firstFrameBytes, out);
    if (st == ChunkStatus::Bad && record) damaged();
    if (st == ChunkStatus::Bad) continue;  // not this password
    o.decryptor = std::make_unique<FrameDecryptor>(std::move(reader));
    o.decryptor->check(st, o.firstIsLast);
    o.decryptor->counted();
    o.firstPlainBytes = o.firstFrameBytes - kKeyedChunkOverhead;
    o.attempt = attempt;
    return o;
  }
}

}  // namespace

KeyedWriteKey makeKeyedWriteKey(const GuardedSecret& password) {
  KeyedWriteKey k;
  k.salt = secfile::newKeyedSalt();
  k.key = secfile::deriveKeyedKey(password, {k.salt, k.opsLimit, k.memLimit});
  return k;
}

PasswordUnlock::PasswordUnlock(const GuardedSecret* current, Ask ask)
    : current_(current), ask_(std::move(ask)) {}

std::optional<GuardedSecret> PasswordUnlock::operator()(const secfile::KeyedKdf& kdf, int attempt) {
  if (attempt == 0 && current_ && !current_->empty()) {
    last_ = current_->copy();
    lastAsked_ = false;
    return secfile::deriveKeyedKey(last_, kdf);
  }
  if (!ask_ || asked_ >= kFormerPasswordTries) return std::nullopt;
  std::optional<GuardedSecret> typed = ask_(++asked_);
  if (!typed) throw Cancelled(Cancelled::Reason::Dismissed, kKeyedCancelledMessage);
  last_ = std::move(*typed);
  lastAsked_ = true;
  return secfile::deriveKeyedKey(last_, kdf);
}

namespace {

// What is removed of a Type9 input: the file alone (it has no list; one
// beside it is another file's).
InputRemoval keyedRemoval(bool keepInput, bool wipe) {
  InputRemoval removal;
  removal.wanted = !keepInput;
  removal.wipe = wipe;
  removal.withCompanion = false;
  return removal;
}

// input: null for a stream, whose size is known only at its end.
KeyedEncryptResult keyedEncrypt(LookaheadReader& source, const InputIdentity* input,
                                const std::string& output, const KeyedWriteKey& key,
                                const KeyedEncryptOptions& options,
                                const OutputOptions& made = {}) {
  const std::string front = keyedFront(options.header, key);
  KeyedEncryptResult result;
  result.inputBytes = input ? input->size() : 0;
  // Its list sees no zero byte: a list left by the file replaced goes.
  EncryptedOutput out(output, made);
  KeyedStreamWriter writer(key.key, front);
  out.write(front.data(), front.size());
  out.write(key.salt.data(), key.salt.size());
  out.write(writer.streamHeader().data(), writer.streamHeader().size());

  // The last chunk ends the stream: an empty one for empty content.
  PiecePipeline pipeline(keyedLayout(kKeyedChunkBytes, kKeyedFrameBytes), 1,
                         /*oneEmptyPiece=*/true);
  std::uint64_t done = 0;
  pipeline.run([&source](unsigned char* dst, std::size_t cap,
                         bool& last) { return source.fill(dst, cap, last); },
               [&writer](cipher::Engine&, const unsigned char* src, std::size_t n,
                         unsigned char* dst, bool final) {
                 writer.push(src, n, final, dst);
                 return n + kKeyedChunkOverhead;
               },
               [&](PipelineSlot& slot) {
                 out.writeSlot(slot);
                 for (const PipelinePiece& p : slot.pieces) done += p.len;
                 result.chunks += slot.pieces.size();
                 reportProgress(options.progress, done, result.inputBytes);
               });
  if (!input) result.inputBytes = done;
  result.outputBytes = out.size();
  result.inputReplaced =
      out.commit(input, options.beforeCommit,
                 keyedRemoval(options.keepInput || !input, options.wipeDeletedInput));
  return result;
}

}  // namespace

KeyedEncryptResult type9Encrypt(const std::string& input, const std::string& output,
                                const KeyedWriteKey& key, const KeyedEncryptOptions& options) {
  refuseEncryptionOntoInput(input, output);
  InputFile in(input);
  InputIdentity identity(in);
  std::uint64_t offset = 0;
  LookaheadReader source(watchedRead(in, identity, offset));
  // A new output is as private as its source (as cp makes it).
  return keyedEncrypt(source, &identity, output, key, options, base::outputLike(input));
}

KeyedEncryptResult type9EncryptStream(int inputFd, const std::string& inputLabel,
                                      const std::string& output, const KeyedWriteKey& key,
                                      const KeyedEncryptOptions& options) {
  StreamInput in(inputFd, inputLabel);
  LookaheadReader source([&in](unsigned char* p, std::size_t n) { return in.read(p, n); });
  return keyedEncrypt(source, nullptr, output, key, options);
}

namespace {

// Shared: a caller may look at a sink after the conversion that used it threw.
using SinkFactory = std::function<std::shared_ptr<ConversionSink>()>;

// Every chunk is authenticated before it is written; only a cut after a
// whole chunk shows at the end, by the missing final tag.
KeyedDecryptResult keyedDecrypt(const std::string& input, const SinkFactory& makeSink,
                                const KeyedUnlock& unlock, const KeyedDecryptOptions& options) {
  if (!options.startPassChecked) throw UserError(base::translate(passwords::kNotCheckedMessage));

  InputFile in(input);
  InputIdentity identity(in);
  const std::uint64_t total = identity.size();
  std::uint64_t offset = 0;
  const LookaheadReader::ReadFn read = watchedRead(in, identity, offset);
  std::string head(1 + secfile::kTitleWindow, '\0');
  head.resize(read(reinterpret_cast<unsigned char*>(head.data()), head.size()));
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
    const std::size_t got = read(reinterpret_cast<unsigned char*>(body.data()) + had, want - had);
    body.resize(had + got);
    atEnd = body.size() < want;
  }
  std::vector<unsigned char> firstPlain(kKeyedChunkBytes);
  Opened o = openBody(head, front.record, body, atEnd, unlock, firstPlain.data());

  KeyedDecryptResult result;
  result.header = front.header;
  result.attempt = o.attempt;
  std::shared_ptr<ConversionSink> sink = makeSink();
  ConversionSink& out = *sink;
  struct iovec first {
    firstPlain.data(), o.firstPlainBytes
  };
  out.writeBlocks(&first, 1);
  sodium_memzero(firstPlain.data(), firstPlain.size());
  if (!o.firstIsLast) {
    LookaheadReader source(read, body.substr(kKeyedBodyPrefixBytes + o.firstFrameBytes));
    std::uint64_t done = front.bodyOffset + kKeyedBodyPrefixBytes + o.firstFrameBytes;
    PiecePipeline pipeline(keyedLayout(kKeyedFrameBytes, kKeyedChunkBytes), 1,
                           /*oneEmptyPiece=*/false);
    std::vector<struct iovec> iov;
    pipeline.run([&source](unsigned char* dst, std::size_t cap,
                           bool& last) { return source.fill(dst, cap, last); },
                 [&o](cipher::Engine&, const unsigned char* src, std::size_t n, unsigned char* dst,
                      bool final) { return o.decryptor->frame(src, n, final, dst); },
                 [&](PipelineSlot& slot) {
                   iov.clear();
                   for (const PipelinePiece& p : slot.pieces) {
                     iov.push_back({slot.out.data() + p.outAt, p.outLen});
                     done += p.len;
                   }
                   out.writeBlocks(iov.data(), iov.size());
                   reportProgress(options.progress, done, total);
                 });
    if (!o.decryptor->ended()) truncated();
  }
  result.chunks = o.decryptor->chunks();
  result.outputBytes = out.size();
  out.finish();
  result.inputReplaced = commitConversion(
      &identity, options.beforeCommit, [&out] { out.commit(); },
      keyedRemoval(options.keepInput, options.wipeDeletedInput));
  return result;
}

}  // namespace

KeyedDecryptResult type9Decrypt(const std::string& input, const std::string& output,
                                const KeyedUnlock& unlock, const KeyedDecryptOptions& options) {
  if (!options.startPassChecked) throw UserError(base::translate(passwords::kNotCheckedMessage));
  refuseSameFile(input, output);
  return keyedDecrypt(
      input,
      [&output, &input] { return std::make_shared<FileSink>(output, base::outputLike(input)); },
      unlock, options);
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
  } catch (const UserError& e) {
    // A cancelled question comes before any content: it stays as it is.
    rethrowStreamed(e, stream.get(), outputLabel);
  }
}

std::string type9EncryptBytes(std::string_view plain, const secfile::HeaderFields& fields,
                              const KeyedWriteKey& key) {
  const std::string front = keyedFront(fields, key);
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
  Opened o = openBody(file.substr(0, front.bodyOffset), front.record, body, true, unlock, out);
  result.attempt = o.attempt;
  std::size_t n = o.firstPlainBytes;
  if (!o.firstIsLast) {
    const std::size_t rest = kKeyedBodyPrefixBytes + o.firstFrameBytes;
    n += o.decryptor->frames(reinterpret_cast<const unsigned char*>(body.data()) + rest,
                             body.size() - rest, out + n);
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
