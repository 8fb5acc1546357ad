/*
 * Reads a whole BIG archive into memory taken from _flashman and answers lookups by entry name.
 * LoadFiles fills the header first, then parallel arrays with one slot per entry, then the data,
 * and passes texture entries to CreateTexture, which replaces the raw bytes with a FlashTexture.
 * The flag in m_textures tells which of the two a slot holds, and the destructor relies on it to
 * release the slot. The names point into the header, so they live only as long as the archive
 * object.
 */
#include "engine/graphics/FlashBigFile.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "base/ByteOrder.h"
#include "base/file/BigFile.h"
#include "base/file/EFile.h"
#include "engine/graphics/EFlashManager.h"
#include "engine/graphics/ERTexture.h"

namespace {

// Bytes read before the header's full size is known; the bundle's name starts right behind them.
constexpr uint32_t kBigLead = 24;
// A texture entry: leading word, definition, W x H pixels, a 1024-byte palette, two values.
constexpr uint32_t kTgqDefinition = 4;
// The 4-byte leading word plus a 32-byte definition.
constexpr uint32_t kTgqPixels = 36;
constexpr uint32_t kTgqPalette = 1024;

// Zeroed, so that a load that stops halfway leaves null entries and false flags the destructor can
// walk. Null for a count of 0 as well as for a failed allocation.
template <class T>
T* FlashArray(uint32_t count) {
  if (count == 0) return nullptr;
  auto* p = static_cast<T*>(_flashman.Alloc(sizeof(T) * count, 8));
  if (p != nullptr) std::memset(static_cast<void*>(p), 0, sizeof(T) * count);
  return p;
}

void FlashFree(void* p) {
  if (p != nullptr) _flashman.Free(p);
}

void SwapBytes(uint8_t* p, int n) {
  for (int i = 0; i < n / 2; ++i) {
    const uint8_t t = p[i];
    p[i] = p[n - 1 - i];
    p[n - 1 - i] = t;
  }
}

}  // namespace

void* FlashTexture::operator new(std::size_t size) { return _flashman.Alloc(size, 8); }
void FlashTexture::operator delete(void* p) { _flashman.Free(p); }

FlashTexture::FlashTexture(ERTexture* texture, int first, int second)
    : m_texture(texture), m_first(first), m_second(second) {}

FlashTexture::~FlashTexture() {
  if (m_texture != nullptr) m_texture->DelRef();
}

void* FlashBigFile::operator new(std::size_t size) { return _flashman.Alloc(size, 8); }
void FlashBigFile::operator delete(void* p) { _flashman.Free(p); }

FlashBigFile::~FlashBigFile() {
  for (uint32_t i = 0; i < m_count && m_entries != nullptr; ++i) {
    if (m_textures[i]) {
      delete static_cast<FlashTexture*>(m_entries[i]);
    } else {
      FlashFree(m_entries[i]);
    }
  }
  FlashFree(m_entries);
  FlashFree(m_sizes);
  FlashFree(m_textures);
  FlashFree(m_names);
  FlashFree(m_header);
}

// Entry offsets count from the file position at the call, not from the file's start. An archive
// without entries loads successfully and leaves the arrays null.
bool FlashBigFile::LoadFiles(EFile* file, uint32_t limit) {
  if (file == nullptr || limit < kBigLead) return false;
  const uint32_t start = file->Tell();
  uint8_t lead[kBigLead];
  if (file->Read(lead, kBigLead) != kBigLead) return false;
  const uint32_t headerSize = BIG_sizeofheader(lead, kBigLead);
  if (headerSize < kBigLead || headerSize > limit) return false;
  m_header = static_cast<uint8_t*>(_flashman.Alloc(headerSize, 8));
  if (m_header == nullptr) return false;
  m_headerSize = headerSize;
  std::memcpy(m_header, lead, kBigLead);
  const uint32_t rest = headerSize - kBigLead;
  if (file->Read(m_header + kBigLead, rest) != rest) return false;
  // The directory, never read outside the header; a damaged one refuses the archive.
  std::vector<BIG_entry> directory(BIG_count(m_header, m_headerSize));
  const int found =
      BIG_entries(m_header, m_headerSize, directory.data(), uint32_t(directory.size()));
  if (found < 0 || size_t(found) != directory.size()) return false;
  const uint32_t count = uint32_t(found);
  if (count == 0) return true;
  m_entries = FlashArray<void*>(count);
  m_sizes = FlashArray<uint32_t>(count);
  m_textures = FlashArray<bool>(count);
  m_names = FlashArray<const char*>(count);
  if (m_entries == nullptr || m_sizes == nullptr || m_textures == nullptr || m_names == nullptr)
    return false;
  // Set only once all four arrays exist, because the destructor and the lookups index them up to
  // this count. IsTexture below needs both the count and the names.
  m_count = count;
  for (uint32_t i = 0; i < count; ++i) m_names[i] = directory[i].name;
  for (uint32_t i = 0; i < count; ++i) {
    // The range check adds in 64 bits: offset 0xFFFFFFF0 with size 0x20 would wrap to 0x10 in 32
    // bits and pass.
    const BIG_entry& e = directory[i];
    if (!e.hasData || e.size == 0) continue;
    // Every entry's data lies inside the archive.
    if (uint64_t(e.offset) + e.size > limit) return false;
    auto* data = static_cast<uint8_t*>(_flashman.Alloc(e.size, 8));
    if (data == nullptr) return false;
    // Stored before the read, so that the destructor frees the block if a later step fails.
    m_entries[i] = data;
    m_sizes[i] = e.size;
    file->Seek(start + e.offset, EFile::kSeekStart);
    if (file->Read(data, e.size) != e.size) return false;
    if (IsTexture(int(i))) {
      FlashTexture* texture = CreateTexture(int(i));
      if (texture == nullptr) return false;
      m_entries[i] = texture;
      m_textures[i] = true;
    }
  }
  return true;
}

// The terminator is searched for inside the header first, so the returned text cannot run past its
// end. The pointer refers to the header and is not a copy.
const char* FlashBigFile::GetFlashName() const {
  if (m_header == nullptr || m_headerSize <= kBigLead) return "";
  if (std::memchr(m_header + kBigLead, 0, m_headerSize - kBigLead) == nullptr) return "";
  return reinterpret_cast<const char*>(m_header + kBigLead);
}

bool FlashBigFile::IsTexture(int index) const {
  if (index < 0 || uint32_t(index) >= m_count) return false;
  const char* name = m_names[index];
  const size_t n = std::strlen(name);
  return n >= 4 && BIG_stricmp(name + n - 4, ".tgq") == 0;
}

// Works once per entry, while the slot still holds raw bytes, since the swaps happen in place.
// When the data is too short the slot keeps its bytes; after a load attempt they are freed and the
// slot is null, whatever the result.
FlashTexture* FlashBigFile::CreateTexture(int index) {
  auto* data = static_cast<uint8_t*>(m_entries[index]);
  const uint32_t size = m_sizes[index];
  if (data == nullptr || size < kTgqPixels) return nullptr;
  // The entry's numbers are little-endian: turned into the engine's order in place.
  SwapBytes(data, 4);
  uint8_t* def = data + kTgqDefinition;
  SwapBytes(def + 8, 4);   // flags
  SwapBytes(def + 16, 2);  // width
  SwapBytes(def + 18, 2);  // height
  SwapBytes(def + 20, 2);  // palette entries
  SwapBytes(def + 22, 2);  // mip count
  // A 64 x 32 texture has 2048 pixels, so the two values start at 36 + 2048 + 1024 = 3108 and the
  // entry needs at least 3116 bytes.
  const uint64_t pixels = uint64_t(LoadBE16(def + 16)) * LoadBE16(def + 18);
  const uint64_t values = kTgqPixels + pixels + kTgqPalette;
  if (values + 8 > size) return nullptr;
  const int first = int32_t(LoadLE32(data + values));
  const int second = int32_t(LoadLE32(data + values + 4));
  char name[64];
  // At most 32 + 16 characters, which fits the buffer with its terminator.
  std::snprintf(name, sizeof name, "%.32s%.16s", GetFlashName(), m_names[index]);
  auto* texture = new ERTexture();
  if (texture == nullptr) return nullptr;
  texture->SetResName(name);
  FlashTexture* result = nullptr;
  if (texture->Load(data, size)) result = new FlashTexture(texture, first, second);
  // The FlashTexture holds the only reference; without one the texture goes at once.
  if (result == nullptr) delete texture;
  FlashFree(data);
  m_entries[index] = nullptr;
  return result;
}

// Linear and case-insensitive; of duplicate names the first one wins.
int FlashBigFile::Find(const char* name) const {
  if (name == nullptr) return -1;
  for (uint32_t i = 0; i < m_count; ++i) {
    if (BIG_stricmp(m_names[i], name) == 0) return int(i);
  }
  return -1;
}

// The size in the archive, which for a texture entry outlives the raw bytes it counted.
uint32_t FlashBigFile::GetEntrySize(int index) const {
  return index >= 0 && uint32_t(index) < m_count ? m_sizes[index] : 0;
}

void* FlashBigFile::GetDataSection(const char* name) const {
  const int i = Find(name);
  return i < 0 ? nullptr : m_entries[i];
}

void* FlashBigFile::GetDataSection(const char* name, uint32_t* size) const {
  const int i = Find(name);
  const bool data = i >= 0 && !m_textures[i] && m_entries[i] != nullptr;
  if (size != nullptr) *size = data ? m_sizes[i] : 0;
  return data ? m_entries[i] : nullptr;
}

void* FlashBigFile::GetGeometry(const char* name) const {
  const int i = Find(name);
  if (i < 0 || m_textures[i] || m_entries[i] == nullptr || m_sizes[i] < kGeometryTextSize)
    return nullptr;
  if (std::memcmp(m_entries[i], kGeometryText, kGeometryTextSize) != 0) return nullptr;
  return m_entries[i];
}

// The two outputs stay untouched when the entry is missing or no texture. Each successful call
// adds a reference that the caller must release.
ERTexture* FlashBigFile::GetTexture(const char* name, int& first, int& second) const {
  const int i = Find(name);
  if (i < 0 || !m_textures[i] || m_entries[i] == nullptr) return nullptr;
  auto* texture = static_cast<FlashTexture*>(m_entries[i]);
  first = texture->m_first;
  second = texture->m_second;
  if (texture->m_texture != nullptr) texture->m_texture->AddRef();
  return texture->m_texture;
}
