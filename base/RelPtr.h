// Pointers inside loaded images.
//
// An image built offline stores each pointer as a 32-bit big-endian address in the address space
// the image was built for. On this host such a word becomes a relative pointer when the image is
// relocated: the signed distance in bytes from the word itself to its target, native byte order,
// with 0 for null. The field resolves from its own address, so no host pointer lives in the image,
// the image needs no base, and a 32-bit word still suffices. `VECTOR` (base/VECTOR.h) uses the same
// word.
//
// Because the distance is relative to the field's own address, a `RelPtr` cannot be copied; records
// holding one are used in place, by pointer or reference.
//
// `ImageRelocator` performs the relocation, one word at a time, and checks every word it is given:
// the word lies inside the region being fixed and is 4-byte aligned, and its target lies inside the
// loaded block. A failed check leaves the word untouched and reports why.
#pragma once

#include <cstdint>

template <typename T>
class RelPtr {
 public:
  RelPtr() = default;
  RelPtr(const RelPtr&) = delete;
  RelPtr& operator=(const RelPtr&) = delete;

  T* get() const {
    if (m_offset == 0) return nullptr;
    // The image is used in place: constness belongs to T, as for a plain pointer member.
    const unsigned char* self = reinterpret_cast<const unsigned char*>(this);
    return reinterpret_cast<T*>(const_cast<unsigned char*>(self + m_offset));
  }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return m_offset != 0; }
  bool IsNull() const { return m_offset == 0; }

  // The stored distance, 0 for null.
  int32_t Distance() const { return m_offset; }

  // Points the field at a target (null clears it). False, and a null field, when the target is the
  // field itself or too far away for a 32-bit distance.
  bool Set(const T* target) {
    m_offset = 0;
    if (target == nullptr) return true;
    const intptr_t distance = reinterpret_cast<intptr_t>(target) - reinterpret_cast<intptr_t>(this);
    if (distance == 0 || distance < INT32_MIN || distance > INT32_MAX) return false;
    m_offset = static_cast<int32_t>(distance);
    return true;
  }

 private:
  int32_t m_offset = 0;
};

static_assert(sizeof(RelPtr<char>) == 4 && alignof(RelPtr<char>) == 4);

enum class RelocStatus {
  kOk,
  kWordOutside,     // the word does not lie (whole) inside the region being fixed
  kWordMisaligned,  // the word is not at a multiple of 4 from the block's start
  kTargetOutside,   // the address the word holds is not inside the loaded block
  kTargetIsWord,    // the word points at itself, which a relative pointer cannot express
};

// A short text for a status, for failure messages.
const char* RelocStatusText(RelocStatus status);

// Relocates the pointer words of an image loaded into one block of memory.
//
// The block holds `size` bytes laid out exactly as they were when built for `buildAddress` (the
// image and any blocks that were placed after it). Each word given to `Fix` holds a big-endian
// 32-bit address inside [buildAddress, buildAddress + size) and becomes the relative pointer to the
// same byte of the block. Words are counted from the start of the current region (the whole block
// until `SetRegion` narrows it), so a fix-up list of a sub-block can be applied with its own
// offsets.
class ImageRelocator {
 public:
  ImageRelocator(void* block, uint32_t size, uint32_t buildAddress);

  // Restricts the words that may be fixed to bytes [begin, begin + length) of the block; targets
  // may still lie anywhere in the block. False (and the region unchanged) when that range is not
  // inside.
  bool SetRegion(uint32_t begin, uint32_t length);

  // What Fix would answer for the word at `offset` of the region, without changing anything.
  RelocStatus Check(uint32_t offset) const;
  // Relocates the word at `offset` of the region.
  RelocStatus Fix(uint32_t offset);
  // Relocates `count` consecutive words starting at `offset` of the region; stops at the first
  // failure.
  RelocStatus FixRun(uint32_t offset, uint32_t count);

  // The block offset of the word that failed last (for messages).
  uint32_t LastFailedOffset() const { return m_lastFailed; }

 private:
  unsigned char* m_block;
  uint32_t m_size;
  uint32_t m_buildAddress;
  uint32_t m_regionBegin;
  uint32_t m_regionLength;
  mutable uint32_t m_lastFailed = 0;
};
