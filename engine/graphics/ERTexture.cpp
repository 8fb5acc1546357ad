/*
 * Turns a texture body, read from a resource file or from a memory image, into a graphics texture
 * that the resource owns. Both paths read the definition record, create the texture or re-create
 * the existing one, and pass their reader to the same templates, which copy the levels and then
 * the palette. Levels in files may be run-length coded, while memory images hold raw rows. Without
 * a texture the data is still walked and checked, so a load can succeed with nothing to draw. When
 * reading the levels fails the texture is destroyed, and a file is also returned to its starting
 * position.
 */
#include "engine/graphics/ERTexture.h"

#include <algorithm>
#include <cstring>

#include "base/ByteOrder.h"
#include "base/file/EFile.h"
#include "base/memory/QvHeap.h"
#include "base/stream/EDataHeader.h"
#include "engine/graphics/EGraphics.h"
#include "engine/graphics/ERC.h"
#include "engine/graphics/ERenderer.h"
#include "engine/graphics/ETexture.h"
#include "engine/graphics/ETextureManager.h"
#include "engine/resource/ResourceBodyReader.h"

ERESOURCE_DEFINE_TYPE(ERTexture, EResource)

ETypeInfo* gpTypeInfo_ERTexture = ERTexture::RegisterType(0);

// Memory comes from the texture manager, so this operator and the matching delete must change
// together.
void* ERTexture::operator new(std::size_t size) { return _textureman.Alloc(size, 8); }

void ERTexture::operator delete(void* p) { _textureman.Free(p); }

ERTexture::~ERTexture() { Deallocate(); }

// Each run is a repeat byte followed by one pixel. The result counts the pixels the runs ask for,
// not those written: with two-byte pixels, the runs 03 AA BB and 02 CC DD and room for 4 pixels,
// four are written and 5 is returned.
uint32_t rle_decode(const uint8_t* source, uint32_t sourceBytes, uint8_t* dest, uint32_t maxPixels,
                    int pixelBytes) {
  const uint32_t runBytes = 1u + uint32_t(pixelBytes);
  uint32_t total = 0;
  uint32_t written = 0;
  // Only whole runs: a last run cut short by the byte count is not read.
  for (uint32_t at = 0; sourceBytes - at >= runBytes; at += runBytes) {
    const uint32_t repeat = source[at];
    total += repeat;
    for (uint32_t i = 0; i < repeat && written < maxPixels; ++i, ++written) {
      std::memcpy(dest + size_t(written) * pixelBytes, source + at + 1, size_t(pixelBytes));
    }
  }
  return total;
}

namespace {

// A memory image read with the same operations as a file body.
class TextureMemoryReader {
 public:
  TextureMemoryReader(const unsigned char* data, uint32_t size) : m_data(data), m_size(size) {}
  bool Bytes(void* out, uint32_t n) {
    if (!CanHold(n, 1)) return Fail();
    if (n != 0) std::memcpy(out, m_data + m_at, n);
    m_at += n;
    return true;
  }
  bool Skip(uint32_t n) {
    if (!CanHold(n, 1)) return Fail();
    m_at += n;
    return true;
  }
  // The position never passes the size, so the subtraction cannot wrap. After a failure this stays
  // false, which makes every later read fail too, even one of zero bytes.
  bool CanHold(uint64_t count, uint64_t itemSize) const {
    return !m_failed && count * itemSize <= uint64_t(m_size - m_at);
  }
  bool Failed() const { return m_failed; }

 private:
  bool Fail() {
    m_failed = true;
    return false;
  }
  const unsigned char* m_data;
  uint32_t m_size;
  uint32_t m_at = 0;
  bool m_failed = false;
};

// Rows of `rowBytes` into a destination of `rows` rows `pitch` bytes apart (null: passed over). A
// destination row narrower than the stored row takes what fits.
template <class Reader>
bool ReadRawRows(Reader& in, uint8_t* dest, int pitch, int rows, uint32_t rowBytes,
                 uint32_t height) {
  // Checks the whole level first, so data that is too short fails before any row is written.
  if (!in.CanHold(uint64_t(rowBytes) * height, 1)) return false;
  // Rows that lie in the destination exactly as they are stored need only one copy.
  if (dest != nullptr && pitch > 0 && uint32_t(pitch) == rowBytes && uint32_t(rows) >= height) {
    return in.Bytes(dest, rowBytes * height);
  }
  for (uint32_t y = 0; y < height; ++y) {
    if (dest == nullptr || pitch <= 0 || y >= uint32_t(std::max(rows, 0))) {
      if (!in.Skip(rowBytes)) return false;
      continue;
    }
    // With stored rows of 12 bytes and a pitch of 8, 8 bytes are copied and 4 skipped, so the next
    // row still starts in the right place.
    const uint32_t take = std::min(rowBytes, uint32_t(pitch));
    if (!in.Bytes(dest + size_t(y) * uint32_t(pitch), take) || !in.Skip(rowBytes - take))
      return false;
  }
  return true;
}

// A run-length coded level: its little-endian byte count, then the runs, decoded into at most
// width x height pixels that the destination holds.
template <class Reader>
bool ReadRunLengthLevel(Reader& in, const ETextureDef& def, uint8_t* dest, int pitch, int rows,
                        uint32_t width, uint32_t height) {
  uint8_t countBytes[4];
  if (!in.Bytes(countBytes, 4)) return false;
  const uint32_t count = LoadLE32(countBytes);
  if (!in.CanHold(count, 1)) return false;
  const int pixelBytes = def.m_bitsPerImagePixel / 8;
  const bool decodable = (def.m_bitsPerImagePixel == 8 || def.m_bitsPerImagePixel == 16 ||
                          def.m_bitsPerImagePixel == 32);
  // A level that cannot be decoded is passed over by its byte count, which leaves the reader at
  // the start of the next level.
  if (dest == nullptr || !decodable || count == 0) return in.Skip(count);
  auto* runs = static_cast<uint8_t*>(ResourceHeap()->MallocWrapper(count, 0));
  if (runs == nullptr) return in.Skip(count);
  const bool read = in.Bytes(runs, count);
  if (read) {
    uint64_t limit = uint64_t(width) * height;
    if (pitch > 0 && rows > 0) {
      // The limit is the smaller of the level's pixels and what the destination holds: a 4 x 4
      // level of 16-bit pixels with a pitch of 8 and 2 rows is limited to 8 pixels, not 16.
      limit = std::min<uint64_t>(limit, uint64_t(pitch) * uint32_t(rows) / uint32_t(pixelBytes));
    } else {
      limit = 0;
    }
    rle_decode(runs, count, dest, uint32_t(limit), pixelBytes);
  }
  ResourceHeap()->Free(runs);
  return read;
}

// The levels and the palette of a body whose definition has been read, into the texture (null:
// the data is only checked).
template <class Reader>
bool ReadLevels(Reader& in, const ETextureDef& def, ETexture* texture, bool runLength) {
  if (texture != nullptr) texture->UpdateBegin(kTextureUpdateAll);
  uint32_t width = def.m_width;
  uint32_t height = def.m_height;
  bool ok = true;
  const int levels = def.GetLevelCount();
  // A failure ends the loop instead of returning, so that UpdateEnd below always closes the update
  // begun above.
  for (int level = 0; ok && level < levels; ++level) {
    int pitch = 0;
    int rows = 0;
    auto* dest = texture != nullptr
                     ? static_cast<uint8_t*>(texture->UpdateMipLevel(level, pitch, rows))
                     : nullptr;
    if (!runLength || def.IsStoredRaw()) {
      ok = ReadRawRows(in, dest, pitch, rows, def.GetRowBytes(width), height);
    } else {
      ok = ReadRunLengthLevel(in, def, dest, pitch, rows, width, height);
    }
    width >>= 1;
    height >>= 1;
  }
  if (ok && def.m_paletteFormat != 0) {
    void* palette = texture != nullptr ? texture->UpdatePalette() : nullptr;
    ok = palette != nullptr ? in.Bytes(palette, def.GetPaletteBytes())
                            : in.Skip(def.GetPaletteBytes());
  }
  if (texture != nullptr) texture->UpdateEnd();
  return ok;
}

}  // namespace

bool ERTexture::Load(EFile& file, unsigned int length) {
  m_loaded = false;
  const uint32_t start = file.Tell();
  EDataHeader header;
  bool ok = false;
  if (ReadFileHeader(file, header, kFileType, kMinVersion, kMaxVersion, length) ==
      FileHeader::kBody) {
    // The reader is bounded by the size in the header, so a damaged body cannot read into what
    // follows it in the file.
    ResourceBodyReader body(file, header.GetSize(), ResourceBodyReader::kHeaderSize);
    ok = LoadFromFile(body);
    // The file is left after the body, whatever the body held beyond what was read.
    if (ok) body.Skip(body.Remaining());
  }
  // A file that is not read is left where it was.
  if (!ok) {
    Deallocate();
    file.Seek(start, EFile::kSeekStart);
  }
  return ok;
}

bool ERTexture::LoadFromFile(ResourceBodyReader& body) {
  m_loaded = false;
  uint8_t bytes[ETextureDef::kFileSize];
  if (!body.Bytes(bytes, sizeof bytes)) {
    Deallocate();
    return false;
  }
  ETextureDef def;
  def.ReadFrom(bytes);
  def.m_flags &= ~ETextureDef::kClearedAtLoad;
  def.m_name = GetResName();
  // Counts the palette and the first level only, in 64 bits so that large dimensions do not
  // overflow: 256 entries of 32 bits and 64 x 64 pixels of 8 bits give 5120 bytes.
  SetResSize(uint32_t((uint64_t(def.m_paletteSize) * def.m_bitsPerPaletteEntry +
                       uint64_t(def.m_bitsPerImagePixel) * def.m_width * def.m_height) /
                      8));
  if (m_texture != nullptr) {
    // If the existing texture cannot be re-created it is dropped and no new one is tried; the
    // levels are then merely checked.
    if (!m_texture->Create(def, false)) Deallocate();
  } else if (_pGfx != nullptr) {
    m_texture = _pGfx->CreateTexture(def, false);
  }
  if (!ReadLevels(body, def, m_texture, true) || body.Failed()) {
    Deallocate();
    return false;
  }
  m_loaded = true;
  return true;
}

bool ERTexture::Load(const unsigned char* image, uint32_t size) {
  if (image == nullptr || size < 4) return false;
  // Passes over the first four bytes of the image without looking at them; the definition record
  // starts after them.
  return LoadFromMemory(image + 4, size - 4);
}

bool ERTexture::LoadFromMemory(const unsigned char* image, uint32_t size) {
  m_loaded = false;
  TextureMemoryReader in(image, size);
  uint8_t bytes[ETextureDef::kFileSize];
  if (image == nullptr || !in.Bytes(bytes, sizeof bytes)) return false;
  ETextureDef def;
  def.ReadFrom(bytes);
  def.m_name = GetResName();
  if (m_texture != nullptr) {
    if (!m_texture->Create(def, false)) Deallocate();
  } else if (_pGfx != nullptr) {
    m_texture = _pGfx->CreateTexture(def, false);
  }
  if (!ReadLevels(in, def, m_texture, false)) {
    Deallocate();
    return false;
  }
  m_loaded = true;
  return true;
}

void ERTexture::Refresh(EFile* file) {
  if (file == nullptr) return;
  if (m_texture == nullptr || _pGfx == nullptr) {
    Load(*file, 0);
    return;
  }
  // The reload rewrites a texture that is in use, so the graphics are flushed before its contents
  // change and again afterwards.
  _pGfx->Flush();
  Load(*file, 0);
  _pGfx->Flush();
}

void ERTexture::Deallocate() {
  // The texture is destroyed through the graphics object. If that is already gone, only the
  // pointer is cleared.
  if (m_texture != nullptr && _pGfx != nullptr) _pGfx->Destroy(m_texture);
  m_texture = nullptr;
}

// Takes ownership: the attached texture is destroyed by the next Deallocate, at the latest in the
// destructor.
void ERTexture::Attach(ETexture* texture) {
  Deallocate();
  m_texture = texture;
}

void ERTexture::Select(ERC* rc, int stage) {
  if (rc != nullptr) rc->Texture(m_texture, stage);
}

bool ERTexture::IsSafeToDelete() {
  if (m_texture == nullptr) return true;
  ERenderer* renderer = GetCurrentRenderer();
  if (renderer == nullptr) return true;
  // Only stages 0 and 1 are asked. A texture still selected in either must stay until another
  // takes its place.
  return renderer->GetCurrentTexture(0) != m_texture && renderer->GetCurrentTexture(1) != m_texture;
}
