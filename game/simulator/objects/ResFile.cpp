/*
 * Checks a relocated build-file image before its records are used. CheckImage tests the header and
 * the extent of the entry array, then hands each entry to CheckResFileEntry, which walks the
 * entry's vectors down to their nested vectors and strings. ResFileImageBounds does the address
 * tests for both. The order is outside in: a vector is tested before its elements are read, and
 * the first failure ends the check.
 */
#include "game/simulator/objects/ResFile.h"

#include <cstring>

#include "base/ByteOrder.h"
#include "platform/os/os.h"

namespace {

// The bounds of one image, against which every record is checked.
class ResFileImageBounds {
 public:
  ResFileImageBounds(const void* image, uint32_t size)
      : m_begin(static_cast<const unsigned char*>(image)), m_size(size) {}

  // `bytes` bytes at `p` lie inside the image, and p is aligned to `align` (from the image's first
  // byte, which is at least 8-byte aligned).
  bool Holds(const void* p, uint64_t bytes, size_t align) const {
    const unsigned char* at = static_cast<const unsigned char*>(p);
    if (at < m_begin) return false;
    const uint64_t offset = static_cast<uint64_t>(at - m_begin);
    // Comparing with the room left avoids a sum that could overflow: at offset 96 of 100 bytes, 8
    // bytes fail because 8 > 4. An offset equal to the size passes for 0 bytes, so an empty vector
    // may end the image.
    if (offset > m_size || bytes > m_size - offset) return false;
    return (reinterpret_cast<uintptr_t>(at) % align) == 0;
  }

  // A null vector, or its count word and all its elements inside.
  template <typename T>
  bool Vector(const VECTOR<T>& v) const {
    if (v.begin() == nullptr) return true;
    const unsigned char* first = reinterpret_cast<const unsigned char*>(v.begin());
    // The count sits in the four bytes before the first element and must be known to lie inside
    // before it is loaded.
    if (!Holds(first - 4, 4, 4) || !Holds(first, 0, alignof(T))) return false;
    // The product is taken in 64 bits: a count of 0x20000000 with 8-byte elements would wrap to 0
    // in 32 bits and pass.
    return Holds(first, static_cast<uint64_t>(LoadBE32(first - 4)) * sizeof(T), alignof(T));
  }

  // A null text, or one whose terminator lies inside.
  bool Text(const RelPtr<const char>& text) const {
    if (!text) return true;
    const char* at = text.get();
    if (!Holds(at, 0, 1)) return false;
    // Holds has already placed the text at or before the image's end, so this cannot wrap. A text
    // starting exactly at the end has no room, finds no terminator and fails.
    const size_t room =
        m_size - static_cast<size_t>(reinterpret_cast<const unsigned char*>(at) - m_begin);
    return std::memchr(at, 0, room) != nullptr;
  }

  // A vector whose elements each pass `each`.
  template <typename T, typename Each>
  bool Records(const VECTOR<T>& v, Each each) const {
    if (!Vector(v)) return false;
    for (const T& record : v) {
      if (!each(record)) return false;
    }
    return true;
  }

 private:
  const unsigned char* m_begin;
  uint32_t m_size;
};

bool CheckResFileEntry(const ResFileImageBounds& image, const ResFile& e, const ResFile* entries,
                       uint32_t count) {
  auto vectorOnly = [&](const auto& record) { return image.Vector(record.refs); };
  auto strings = [&](const AStringSet& set) {
    return image.Records(set.strings, [&](const RelPtr<const char>& s) { return image.Text(s); });
  };
  // These elements are keys, not pointers, so nothing beyond the vector itself needs checking.
  auto locStrings = [&](const WStringSet& set) { return image.Vector(set.strings); };
  auto constants = [&](const BehaviorConstants& c) { return image.Vector(c.values); };
  // Three levels deep: the tables, the entries of each table and the ads of each entry.
  auto treeTable = [&](const TreeTable& t) {
    return image.Records(t.entries, [&](const TreeTableEntry& x) { return image.Vector(x.ads); });
  };
  auto slots = [&](const SlotDescList& s) { return image.Vector(s.slots); };
  auto floats = [&](const FloatConstantsData& f) {
    return image.Records(f.items, [&](const FloatConstantItem& i) { return image.Text(i.name); });
  };
  if (!image.Vector(e.definitions) || !image.Records(e.animTables, vectorOnly) ||
      !image.Records(e.propTables, vectorOnly) || !image.Records(e.stringSets, strings) ||
      !image.Records(e.locStringSets, locStrings) || !image.Vector(e.sounds) ||
      !image.Vector(e.catalog) || !image.Records(e.constants, constants) ||
      !image.Records(e.treeTables, treeTable) || !image.Records(e.slotLists, slots) ||
      !image.Vector(e.functions) || !image.Records(e.floatConstants, floats) ||
      !image.Text(e.servicePersonRow) || !image.Text(e.name)) {
    return false;
  }
  if (e.semiGlobal) {
    // Only an entry of the entry array is a namespace.
    const unsigned char* target = reinterpret_cast<const unsigned char*>(e.semiGlobal.get());
    const unsigned char* first = reinterpret_cast<const unsigned char*>(entries);
    if (target < first) return false;
    // The target is only compared, not read. With 76-byte entries and a count of 3, offset 152 is
    // entry 2 and passes, 100 falls inside an entry and fails, and 228 would be entry 3 and fails.
    const uint64_t offset = static_cast<uint64_t>(target - first);
    if (offset % ResFile::kSize != 0 || offset / ResFile::kSize >= count) return false;
  }
  return true;
}

}  // namespace

// Either output pointer may be null. Both outputs are cleared before the first test and set after
// the last, so a failed check leaves null and 0.
bool ResFile::CheckImage(const void* image, uint32_t size, const ResFile** entries,
                         uint32_t* count) {
  if (entries != nullptr) *entries = nullptr;
  if (count != nullptr) *count = 0;
  if (image == nullptr || size < kImageHeaderSize) {
    OSReport("objects: the build file has no header\n");
    return false;
  }
  const unsigned char* bytes = static_cast<const unsigned char*>(image);
  const uint32_t n = LoadBE32(bytes + kEntryCountOffset);
  const ResFileImageBounds bounds(image, size);
  const ResFile* first = reinterpret_cast<const ResFile*>(bytes + kImageHeaderSize);
  // The count comes straight from the image, so the whole array is tested before an entry is read:
  // 3 entries need 16 + 3 * 76 = 244 bytes. A count of 0 passes with the header alone.
  if (!bounds.Holds(first, static_cast<uint64_t>(n) * kSize, alignof(ResFile))) {
    OSReport("objects: %u build-file entries do not fit the image\n", n);
    return false;
  }
  for (uint32_t i = 0; i < n; ++i) {
    if (!CheckResFileEntry(bounds, first[i], first, n)) {
      OSReport("objects: build-file entry %u reaches outside the image\n", i);
      return false;
    }
  }
  if (entries != nullptr) *entries = first;
  if (count != nullptr) *count = n;
  return true;
}
