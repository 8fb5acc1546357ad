/*
 * Packs an object into one memory block, a 12-byte header followed by its streamed body, and
 * restores it from such a block. Packing runs the object's own DoStream twice, first to measure
 * and then to write, while loading runs it once over the stored body with the version taken from
 * the header. The resource file variants wrap the handle variants and turn their failures into the
 * file's error codes.
 */
#include "game/simulator/files/ReconBuilder.h"

#include <bit>
#include <utility>

#include "base/ByteOrder.h"
#include "base/memory/MemoryHandle.h"
#include "base/memory/QvHeap.h"
#include "game/simulator/files/iResFile.h"

Memory::HandleNode* ReconBuilder::Compact(ReconObject* object, int version) {
  ReconBuffer counter;
  object->DoStream(&counter, version);
  const int bodySize = counter.GetPosition();
  // The upper limit keeps bodySize + kHeaderSize within int.
  if (counter.Failed() || bodySize < 0 || bodySize > 0x7FFFFFFF - kHeaderSize) return nullptr;
  Memory::HandleNode* handle = Memory::HAlloc_nodbg(AudioHeap(), bodySize + kHeaderSize);
  if (handle == nullptr || handle->data == nullptr) {
    Memory::HFree(handle);
    return nullptr;
  }
  unsigned char* data = static_cast<unsigned char*>(Memory::HLock(handle));
  StoreLE32(data, 0);
  StoreLE32(data + 4, uint32_t(version));
  StoreLE32(data + 8, object->GetType());
  ReconBuffer writer(data + kHeaderSize, bodySize, ReconBuffer::kWrite);
  object->DoStream(&writer, version);
  Memory::HUnlock(handle);
  // DoStream has to produce the same bytes in both passes. A longer second pass fails in the
  // writer, and a shorter one shows only in the position.
  if (writer.Failed() || writer.GetPosition() != bodySize) {
    Memory::HFree(handle);
    return nullptr;
  }
  return handle;
}

bool ReconBuilder::Reconstitute(ReconObject* object, Memory::HandleNode* handle, int* versionOut) {
  const uint32_t size = Memory::HGetSize(handle);
  const unsigned char* data = static_cast<const unsigned char*>(Memory::HLock(handle));
  // The stream takes an int length, hence the upper limit. A size of exactly 12 passes with an
  // empty body, which then fails only if the object reads something.
  if (data == nullptr || size < uint32_t(kHeaderSize) || size > 0x7FFFFFFFu) return false;
  const int version = int(LoadLE32(data + 4));
  // The body is what follows the header: the stream is bounded by the handle's size less the
  // header, so a short body cannot be read past its end.
  ReconBuffer reader(const_cast<unsigned char*>(data) + kHeaderSize, int(size) - kHeaderSize,
                     ReconBuffer::kRead);
  // Stored before the body is streamed, so the caller learns the version even when the load fails.
  // The object may then be partly overwritten.
  if (versionOut != nullptr) *versionOut = version;
  object->DoStream(&reader, version);
  Memory::HUnlock(handle);
  return !reader.Failed();
}

int ReconBuilder::Compact(ReconObject* object, int version, iResFile* file, short id) {
  Memory::HandleNode* handle = Compact(object, version);
  if (handle == nullptr) return iResFile::kErrBadBlock;
  file->Add(handle, object->GetType(), id, "", false);
  // A handle that could not be added is freed here; once added, it is taken back through the
  // file's Remove instead.
  if (const int error = file->GetError(); error != iResFile::kErrNone) {
    Memory::HFree(handle);
    return error;
  }
  file->Write(handle);
  if (const int error = file->GetError(); error != iResFile::kErrNone) {
    file->Remove(handle);
    return error;
  }
  return iResFile::kErrNone;
}

int ReconBuilder::Reconstitute(ReconObject* object, iResFile* file, short id, int* versionOut) {
  Memory::HandleNode* handle = file->GetByID(object->GetType(), id, Swizzle);
  if (handle == nullptr) {
    const int error = file->GetError();
    // A missing handle without a file error still has to count as a failure, so kErrNone is
    // replaced.
    return error != iResFile::kErrNone ? error : iResFile::kErrBadBlock;
  }
  return Reconstitute(object, handle, versionOut) ? iResFile::kErrNone : iResFile::kErrBadBlock;
}

void ReconBuilder::Swizzle(void* data, uint32_t size) {
  if (data == nullptr || size < uint32_t(kHeaderSize)) return;
  unsigned char* bytes = static_cast<unsigned char*>(data);
  bytes[0] = 1;
  // Reverses the words at offsets 4 and 8, so 1 2 3 4 becomes 4 3 2 1; the body keeps its order.
  for (int word = 4; word <= 8; word += 4) {
    std::swap(bytes[word], bytes[word + 3]);
    std::swap(bytes[word + 1], bytes[word + 2]);
  }
}

void ReconBuilder::SwapFourByteNumber(uint32_t* word) {
  if constexpr (std::endian::native == std::endian::big) *word = __builtin_bswap32(*word);
}
