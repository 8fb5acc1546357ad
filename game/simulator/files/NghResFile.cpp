/*
 * Keeps a neighbourhood save in memory as lists of resource handles and moves it between disc
 * files, the memory card cache and caller buffers. Readers fetch a section, check and decode it,
 * and file copies of its records through Add; writers gather the same lists, encode them and hand
 * the bytes to the cache or to a buffer. A section that is already loaded is not read again, so a
 * reload needs a flush first. m_currentHouse silently picks which house's lists a type refers to,
 * so loops over houses set it and put it back.
 */
#include "game/simulator/files/NghResFile.h"

#include <algorithm>
#include <cstring>

#include "base/ByteOrder.h"
#include "base/file/FileFunctions.h"
#include "base/memory/MemoryHandle.h"
#include "base/memory/QvHeap.h"
#include "engine/core/EApp.h"
#include "engine/core/EControllerManager.h"
#include "engine/ngc/ENgcTextureUtil.h"
#include "engine/utility/LZSSCompressor.h"
#include "game/simulator/files/MemoryCardCache.h"
#include "game/simulator/files/ReconBuilder.h"
#include "game/simulator/files/ThumbnailCompresser.h"

// Entries stand in the order of kNghConfig to kNghHouses below, closed by an all-zero entry. The
// two tables differ only in the first section (40960 against 16384 bytes) and the thumbnail slot
// (6144 against 2048). ImportDefaultNgh decodes one layout and re-encodes for the other in a
// single buffer, and it passes the old section's size to the cache, so the host, both and house
// sizes have to stay equal.
NghSection NghResFile::s_nghSectionLayout17[7] = {{1, 40960, 0, 0, 0, 0},  {1, 8192, 0, 0, 0, 0},
                                                  {1, 262144, 0, 0, 0, 0}, {1, 98304, 0, 0, 0, 0},
                                                  {6, 6144, 0, 0, 0, 0},   {1, 890880, 0, 0, 0, 0},
                                                  {0, 0, 0, 0, 0, 0}};
NghSection NghResFile::s_nghSectionLayout16[7] = {{1, 16384, 0, 0, 0, 0},  {1, 8192, 0, 0, 0, 0},
                                                  {1, 262144, 0, 0, 0, 0}, {1, 98304, 0, 0, 0, 0},
                                                  {6, 2048, 0, 0, 0, 0},   {1, 890880, 0, 0, 0, 0},
                                                  {0, 0, 0, 0, 0, 0}};
const NghLayout NghResFile::s_nghLayout17(17, NghResFile::s_nghSectionLayout17, 1, 6, 6, 6);
const NghLayout NghResFile::s_nghLayout16(16, NghResFile::s_nghSectionLayout16, 1, 6, 6, 6);

// The position in these three tables is the index into the matching list array, and code below
// uses fixed positions such as s_nghIndex[2], so reordering a table changes which section a type
// is saved in.
const uint32_t NghResFile::s_nghIndex[4] = {
    MakeReconTag('N', 'G', 'B', 'H'), MakeReconTag('N', 'B', 'R', 'S'),
    MakeReconTag('T', 'A', 'T', 'T'), MakeReconTag('F', 'A', 'M', 'I')};
// Each house has six lists in this order. The first two, 'TUKI' and 'HOUS', travel in the host
// section; the other four make up the house contents.
const uint32_t NghResFile::s_houseIndex[6] = {
    MakeReconTag('T', 'U', 'K', 'I'), MakeReconTag('H', 'O', 'U', 'S'),
    MakeReconTag('A', 'r', 'r', 'y'), MakeReconTag('o', 'b', 'j', 't'),
    MakeReconTag('O', 'b', 'j', 'M'), MakeReconTag('D', 'U', 'M', 'P')};
// 'User' records are saved in the both section, 'thmb' records in the thumbnail slots.
const uint32_t NghResFile::s_userIndex[2] = {MakeReconTag('U', 's', 'e', 'r'),
                                             MakeReconTag('t', 'h', 'm', 'b')};
// Fifteen characters and the terminator fill the 16 bytes exactly. ValidateSaveGame writes all 16
// of them.
const char NghResFile::s_ValidationValue[16] = "VALID SAVE GAME";
const char NghResFile::s_saveFileName[] = "SaveGame";
const char* NghResFile::s_configFileName = NghResFile::s_saveFileName;
// These counts mirror the active layout. Init and SetLayout refresh them, so the values here hold
// just until the first NghResFile is built.
uint32_t NghResFile::s_nNumHouses = 1;
uint32_t NghResFile::s_nNumThumbnails = 6;
uint32_t NghResFile::s_nNumModifiableFamilies = 6;
// Points at a flag owned elsewhere. While it is null, FlushAllData behaves as if the flag were
// false.
const bool* NghResFile::s_keepSaveCache = nullptr;
uint32_t NghResFile::s_nNumTuksPerFamily = 6;
// Checksum of the both section last read from the cache or encoded, kept while m_storeChecksum is
// set. Encoding the section again moves the old value to m_uLastBothSectionChecksum, so the two
// can be compared.
uint32_t NghResFile::m_uBothSectionChecksum = 0;
uint32_t NghResFile::m_uLastBothSectionChecksum = 0;

namespace {

// A plain pointer that owns nothing; SetNghResFile is the one place that changes it.
NghResFile* s_globalNghResFile = nullptr;

// Sections of the built-in layouts.
constexpr uint32_t kNghConfig = 0;
// These are section numbers within a layout. The kind numbers taken by IsSectionLoaded,
// FlushSection and SectionLists are a different series: there 0 is host, 1 both, 2 thumbnails and
// 3 house contents.
constexpr uint32_t kNghValidation = 1;
constexpr uint32_t kNghHost = 2;
constexpr uint32_t kNghBoth = 3;
constexpr uint32_t kNghThumbs = 4;
constexpr uint32_t kNghHouses = 5;
constexpr uint32_t kHeaderBytes = NghResFileSectionHeader::kSize;
// What a house-contents read from the cache takes first to find the section's stored size.
constexpr uint32_t kHouseProbe = 1024;
// An LZSS stream expands at most 144 bytes for every 17 it holds.
constexpr uint64_t kLzssMaxExpansion = 9;
// A thumbnail picture's record: 12-byte packed header, (present flag,) pixels, palette.
constexpr uint32_t kThumbPixelsOffset = 12;
constexpr uint32_t kThumbPixelBytes = 4096;
constexpr uint32_t kThumbPaletteBytes = 1024;
// From this version on, a picture record has the flag byte, which moves the pixels from offset 12
// to 13 and the palette from 4108 to 4109.
constexpr int kThumbPresentFlagVersion = 134;

// Rounds up to a multiple of four: 5 gives 8, and 8 stays 8.
uint32_t RoundUp4(uint64_t n) { return uint32_t((n + 3) & ~uint64_t(3)); }

// Here native means most significant byte first, the order used in the cache. Disc images are read
// with native false, least significant byte first.
uint32_t LoadWord(const uint8_t* p, bool native) { return native ? LoadBE32(p) : LoadLE32(p); }
uint16_t LoadHalf(const uint8_t* p, bool native) { return native ? LoadBE16(p) : LoadLE16(p); }

// The stored version of a packed record (least significant byte first at offset 4).
int PackedVersion(const uint8_t* picture, uint32_t length) {
  // A record too short to hold a version counts as version 0, that is, one without the present
  // flag.
  return length >= 8 ? int(LoadLE32(picture + 4)) : 0;
}

}  // namespace

NghResFile* GetNghResFile() { return s_globalNghResFile; }
void SetNghResFile(NghResFile* file) { s_globalNghResFile = file; }

NghResFile::NghResFile(const char* name)
    : m_fileName(name), m_cache(new MemoryCardCache(this)), m_layout(&s_nghLayout17) {
  // Init sizes the per-house lists and the GUID table from m_layout, so the layout has to be set
  // before it runs.
  Init();
}

NghResFile::~NghResFile() {
  // The lists hold raw handles, so they are freed here explicitly before the cache is torn down.
  reset();
  if (m_cache) m_cache->Destroy();
}

// Drops the house lists without freeing their handles, so it may run only while those lists are
// empty, as they are in the constructor. SetLayout is the way to change layouts later on.
void NghResFile::Init() {
  s_nNumHouses = m_layout->GetNumHouses();
  s_nNumThumbnails = m_layout->GetNumThumbnails();
  s_nNumModifiableFamilies = m_layout->GetNumModifiableFamilies();
  s_nNumTuksPerFamily = m_layout->GetNumTuksPerFamily();
  m_houseLists.clear();
  m_houseLists.resize(6 * size_t(m_layout->GetNumHouses()));
  m_registry.clear();
  m_thumbGuids.assign(m_layout->GetNumThumbnails(), 0);
}

// Works without an instance: with no global file set, the version 17 layout answers, which gives
// 6144 bytes.
uint32_t NghResFile::GetCurrentThumbSlotSize() {
  const NghResFile* file = GetNghResFile();
  const NghLayout* layout = file != nullptr ? file->GetLayout() : &s_nghLayout17;
  return layout->GetSubSectionSize(kNghThumbs);
}

// ---- Lists -------------------------------------------------------------------------------------

int NghResFile::GetNghIndex(uint32_t type) {
  for (int i = 0; i < 4; ++i) {
    if (s_nghIndex[i] == type) return i;
  }
  return -1;
}

int NghResFile::GetHouseIndex(uint32_t type) {
  for (int i = 0; i < 6; ++i) {
    if (s_houseIndex[i] == type) return i;
  }
  return -1;
}

int NghResFile::GetUserIndex(uint32_t type) {
  for (int i = 0; i < 2; ++i) {
    if (s_userIndex[i] == type) return i;
  }
  return -1;
}

// House types resolve against m_currentHouse, which counts from zero: 'objt' has index 3, so it is
// list 3 for the first house and list 9 for a second one. An unknown type, or a house beyond the
// layout, gives null. SetLayout rebuilds the house lists, so a pointer from here must not be kept
// across it.
NghResFile::List* NghResFile::FindListByResType(uint32_t type) {
  int i = GetNghIndex(type);
  if (i >= 0) return &m_nghLists[i];
  i = GetHouseIndex(type);
  if (i >= 0) {
    const size_t index = size_t(m_currentHouse) * 6 + size_t(i);
    return index < m_houseLists.size() ? &m_houseLists[index] : nullptr;
  }
  i = GetUserIndex(type);
  if (i >= 0) return &m_userLists[i];
  return nullptr;
}

// The lists own their handles; clearing one without this step would leak them.
void NghResFile::DeleteList(List* list) {
  for (NghResFileWriteInfo& entry : *list) Memory::HFree(entry.handle);
  list->clear();
}

// Frees the resources and forgets the current house and the last lookup. The layout, cache, source
// and registry stay as they are.
void NghResFile::reset() {
  for (List& list : m_nghLists) DeleteList(&list);
  for (List& list : m_userLists) DeleteList(&list);
  for (List& list : m_houseLists) DeleteList(&list);
  std::fill(m_thumbGuids.begin(), m_thumbGuids.end(), 0u);
  m_currentHouse = 0;
  m_hasLastFound = false;
}

int NghResFile::Create(const StringBuffer&) {
  reset();
  return 0;
}

int NghResFile::GetFileName(StringBuffer& name) {
  name.copy(m_fileName.c_str());
  return 0;
}

// Counts the entries of the current house when the type is a house type; an unknown type counts as
// 0.
short NghResFile::Count(uint32_t type) {
  const List* list = FindListByResType(type);
  return list != nullptr ? short(list->size()) : short(0);
}

iResFile::Handle NghResFile::GetByID(uint32_t type, short id, SwizzleCallback) {
  // A resource that is not there is told apart from a bad one by the file's error.
  m_error = kErrNoResource;
  const List* list = FindListByResType(type);
  if (list == nullptr) return nullptr;
  for (const NghResFileWriteInfo& entry : *list) {
    if (uint16_t(entry.id) == uint16_t(id)) {
      m_error = kErrNone;
      // The list still owns this handle. A later Add with the same type and ID, or a flush, frees
      // it, so the caller must not free it or hold on to it beyond that.
      return entry.handle;
    }
  }
  return nullptr;
}

// Indices start at 1, so index 1 is the first entry and 0 is refused. The ID of the entry found is
// remembered for GetID; m_error is left alone.
iResFile::Handle NghResFile::GetByIndex(uint32_t type, short index, SwizzleCallback) {
  const List* list = FindListByResType(type);
  if (list == nullptr || index < 1 || size_t(index) > list->size()) return nullptr;
  const NghResFileWriteInfo& entry = (*list)[size_t(index) - 1];
  m_lastFoundId = entry.id;
  m_hasLastFound = true;
  return entry.handle;
}

// Ignores the handle and reports the ID from the last successful GetByIndex, so it has to follow
// that call directly. Before the first such lookup, or after reset, *id stays untouched.
void NghResFile::GetID(Handle, short* id) {
  if (m_hasLastFound) *id = m_lastFoundId;
}

// Takes ownership of the handle in every case. An existing entry with the same ID has its old
// handle freed and keeps its place in the list. An empty handle acts as a deletion: it removes the
// matching entry, or does nothing if there is none. A type with no list has its handle freed at
// once.
void NghResFile::Add(Handle handle, uint32_t type, short id, const char*, bool) {
  // The error tells of the last operation: an earlier lookup's miss is no failure of this one.
  m_error = kErrNone;
  List* list = FindListByResType(type);
  if (list == nullptr) {
    Memory::HFree(handle);
    return;
  }
  const bool empty = Memory::HGetSize(handle) == 0;
  for (auto it = list->begin(); it != list->end(); ++it) {
    if (it->id != id) continue;
    Memory::HFree(it->handle);
    if (empty) {
      Memory::HFree(handle);
      // Erasing invalidates the iterator, which is harmless because the method returns right after
      // it.
      list->erase(it);
    } else {
      it->handle = handle;
    }
    return;
  }
  if (empty) {
    Memory::HFree(handle);
    return;
  }
  list->push_back({handle, int16_t(id)});
}

// Copies the bytes into a fresh handle, so the source buffer may go away afterwards. False means
// that the allocation failed. A length of zero reaches Add as an empty handle and therefore
// removes or skips the record.
bool NghResFile::AddCopy(uint32_t type, int16_t id, const uint8_t* data, uint32_t length) {
  Memory::HandleNode* handle = Memory::HAlloc_nodbg(AudioHeap(), int(length));
  if (handle == nullptr) return false;
  if (length > 0) std::memcpy(Memory::HLock(handle), data, length);
  Add(handle, type, id, nullptr, false);
  return true;
}

// Files up to count entries, starting at first, under the current house. SIZE_MAX as count means
// all of them, but only together with a first of 0, since first + count would wrap around
// otherwise.
void NghResFile::AddEntries(const std::vector<SectionEntry>& entries, size_t first, size_t count) {
  for (size_t i = first; i < first + count && i < entries.size(); ++i) {
    AddCopy(entries[i].type, entries[i].id, entries[i].data, entries[i].length);
  }
}

// Checks a whole section before anything is filed. A foreign type would end up in another
// section's list, and a second record with the same type and ID would replace the first one in
// Add, so either makes the section invalid.
bool NghResFile::EntriesBelong(const std::vector<SectionEntry>& entries,
                               const std::vector<uint32_t>& types) {
  for (size_t i = 0; i < entries.size(); ++i) {
    if (std::find(types.begin(), types.end(), entries[i].type) == types.end()) return false;
    for (size_t j = 0; j < i; ++j)
      if (entries[j].type == entries[i].type && uint16_t(entries[j].id) == uint16_t(entries[i].id))
        return false;
  }
  return true;
}

// ---- Section format ----------------------------------------------------------------------------

bool NghResFile::DecompressSection(const uint8_t* section, uint32_t available, bool native,
                                   std::vector<uint8_t>* out) {
  // On success out holds the header, rewritten in native order, followed by the decoded body. The
  // body of a resource section keeps the byte order of its source, so callers must pass the same
  // native value on to GetSectionEntries. On failure out is left empty.
  out->clear();
  if (available < kHeaderBytes) return false;
  NghResFileSectionHeader header = NghResFileSectionHeader::Load(section, native);
  const uint64_t stored = header.GetSize();
  // The header size is bounded from below because the extra header bytes are copied further down,
  // and the stored size from above so that the copy does not run past the input.
  if (header.headerSize < kHeaderBytes || stored > available) return false;
  // The check runs on a copy: the checksum word is zeroed while it computes.
  std::vector<uint8_t> copy(section, section + stored);
  if (EMemoryCard::VerifyChecksum<NghResFileSectionHeader>(copy.data(), uint32_t(stored), native) !=
      1) {
    return false;
  }
  if (header.layoutVersion != 16 && header.layoutVersion != 17) return false;
  // Limits the claimed size before memory is allocated for it, so that a damaged header cannot ask
  // for gigabytes. 144 / 17 is about 8.5, rounded up to 9: a section with 100 coded bytes may
  // claim at most 900. A thumbnail may claim the picture size, or its coded size if that is
  // larger.
  const uint64_t bound =
      header.kind == NghResFileSectionHeader::kThumbnail
          ? std::max<uint64_t>(header.compressedSize, ThumbnailCompresser::kPictureSize)
          : kLzssMaxExpansion * header.compressedSize;
  if (header.uncompressedSize > bound) return false;
  out->assign(size_t(header.headerSize) + header.uncompressedSize, 0);
  uint8_t* decoded = out->data();
  header.Store(decoded, true);
  // A header may be longer than the fields known here; the remaining bytes are carried over
  // unchanged, so that offsets counted from the start of the section still fit.
  std::memcpy(decoded + kHeaderBytes, copy.data() + kHeaderBytes, header.headerSize - kHeaderBytes);
  uint8_t* body = decoded + header.headerSize;
  uint8_t* coded = copy.data() + header.headerSize;
  const int codedLength = int(header.compressedSize);
  const int capacity = int(header.uncompressedSize);
  if (header.kind == NghResFileSectionHeader::kThumbnail) {
    // The decoder must fill the claimed size exactly; a shorter or failed result counts as damage.
    if (ThumbnailCompresser::Decode(coded, codedLength, body, capacity) != capacity) {
      out->clear();
      return false;
    }
    // Native pictures already have the tiled pixels and the palette order wanted here. An empty
    // picture has nothing to convert.
    if (native || capacity == 0) return true;
    // A foreign picture: pixels untiled, palette entries with red and blue exchanged. A record
    // with its present flag has both one byte later.
    const uint32_t shift =
        PackedVersion(body, uint32_t(capacity)) >= kThumbPresentFlagVersion ? 1 : 0;
    const uint32_t pixels = kThumbPixelsOffset + shift;
    const uint32_t palette = pixels + kThumbPixelBytes;
    // With the flag the palette ends at 13 + 4096 + 1024 = 5133, without it at 5132. A shorter
    // picture is refused before the conversion touches bytes beyond the body.
    if (uint64_t(palette) + kThumbPaletteBytes > uint64_t(capacity)) {
      out->clear();
      return false;
    }
    // Tiling moves pixels to new places, so it reads from a copy; working within the body would
    // overwrite pixels that are still to be read.
    const std::vector<uint8_t> plain(body, body + capacity);
    ENgcTextureUtil::SwizzleToC8(plain.data() + pixels, 64, 64, body + pixels);
    for (uint32_t k = 0; k < kThumbPaletteBytes / 4; ++k)
      std::swap(body[palette + 4 * k], body[palette + 4 * k + 2]);
    return true;
  }
  if (LZSSCompressor::Decode(coded, codedLength, body, capacity) != capacity) {
    out->clear();
    return false;
  }
  // The table and every resource lie inside the body.
  const uint64_t n = header.countOrGuid;
  // Each resource takes 14 table bytes: type, offset and length with four each, and an ID with
  // two. For n = 3 that is 42, padded to 44. The 64-bit sum keeps a huge count from wrapping
  // around and passing the test.
  const uint64_t tableSize = (14 * n + 3) & ~uint64_t(3);
  if (tableSize > header.uncompressedSize) {
    out->clear();
    return false;
  }
  const uint64_t end = uint64_t(header.headerSize) + header.uncompressedSize;
  for (uint64_t i = 0; i < n; ++i) {
    // Offsets count from the start of the section, header included, so the smallest valid one is
    // the header size plus the table. These checks are what lets GetSectionEntries follow the
    // table without checks of its own.
    const uint64_t offset = LoadWord(body + 4 * (n + i), native);
    const uint64_t length = LoadWord(body + 4 * (2 * n + i), native);
    if (offset < header.headerSize + tableSize || offset + length > end) {
      out->clear();
      return false;
    }
  }
  return true;
}

// Expects the output of a successful DecompressSection. The data pointers in the result point into
// decoded, so that vector must stay alive and unchanged while the entries are in use.
std::vector<NghResFile::SectionEntry> NghResFile::GetSectionEntries(
    const std::vector<uint8_t>& decoded, bool native) {
  std::vector<SectionEntry> entries;
  if (decoded.size() < kHeaderBytes) return entries;
  // The header is read as native whatever the source was, because DecompressSection stores it that
  // way; only the table below follows the native argument.
  const NghResFileSectionHeader header = NghResFileSectionHeader::Load(decoded.data(), true);
  const uint8_t* body = decoded.data() + header.headerSize;
  const uint32_t n = header.countOrGuid;
  entries.reserve(n);
  for (uint32_t i = 0; i < n; ++i) {
    SectionEntry entry;
    // The table holds four arrays one after another, not one record per resource. For n = 2 the
    // types start at 0, the offsets at 8, the lengths at 16 and the IDs at 24.
    entry.type = LoadWord(body + 4 * i, native);
    const uint32_t offset = LoadWord(body + 4 * (n + i), native);
    entry.length = LoadWord(body + 4 * (2 * n + i), native);
    entry.id = int16_t(LoadHalf(body + 12 * n + 2 * i, native));
    entry.data = decoded.data() + offset;
    entries.push_back(entry);
  }
  return entries;
}

// Builds the section uncompressed in work, then codes it behind the header in out. An outSize of 0
// sizes out for the uncompressed section; any other value is the exact size of out, zero-filled
// after the coded bytes. maxCompressed limits the coded body further. The result is in native byte
// order.
int NghResFile::EncodeSection(uint32_t kind, const std::vector<TypedList>& lists, uint32_t outSize,
                              uint32_t maxCompressed, std::vector<uint8_t>* out) {
  uint64_t n = 0;
  uint64_t dataSize = 0;
  for (const TypedList& typed : lists) {
    for (const NghResFileWriteInfo& entry : *typed.list) {
      // Empty resources are left out here and again in the pass that writes; both passes must skip
      // the same ones, or the table would not match its count.
      if (Memory::HGetSize(entry.handle) == 0) continue;
      ++n;
      // Each resource starts on a multiple of four. Lengths 5 and 3 take 0 to 5 and 8 to 11, and
      // the total is padded to 12.
      dataSize = RoundUp4(dataSize) + Memory::HGetSize(entry.handle);
    }
    dataSize = RoundUp4(dataSize);
  }
  const uint64_t tableSize = RoundUp4(14 * n);
  const uint64_t uncompressed = tableSize + dataSize;
  // The encoder takes its lengths as int, so the header and body together must stay within the
  // positive range.
  if (uncompressed > 0x7FFFFFFF - kHeaderBytes) return kBadSection;
  std::vector<uint8_t> work(size_t(kHeaderBytes + uncompressed), 0);
  NghResFileSectionHeader header;
  header.kind = kind;
  header.uncompressedSize = uint32_t(uncompressed);
  header.layoutVersion = m_layout->GetVersion();
  header.countOrGuid = uint32_t(n);
  uint8_t* table = work.data() + kHeaderBytes;
  uint64_t offset = kHeaderBytes + tableSize;
  uint32_t i = 0;
  for (const TypedList& typed : lists) {
    for (const NghResFileWriteInfo& entry : *typed.list) {
      const uint32_t length = Memory::HGetSize(entry.handle);
      if (length == 0) continue;
      // Follows the rounding of the first pass, so the data ends within the size computed there.
      // The padding stays zero from the vector's initialisation.
      offset = RoundUp4(offset);
      StoreBE32(table + 4 * i, typed.type);
      StoreBE32(table + 4 * (n + i), uint32_t(offset));
      StoreBE32(table + 4 * (2 * n + i), length);
      StoreBE16(table + 12 * n + 2 * i, uint16_t(entry.id));
      std::memcpy(work.data() + offset, Memory::HLock(entry.handle), length);
      offset += length;
      ++i;
    }
  }
  if (outSize == 0) outSize = uint32_t(kHeaderBytes + uncompressed);
  if (outSize < kHeaderBytes) return kBadSection;
  out->assign(outSize, 0);
  // The coded body has to fit both the output buffer and the caller's limit; if it does not, the
  // encoder's failure turns into kBadSection.
  const uint32_t room = std::min(outSize - kHeaderBytes, maxCompressed);
  const int coded = LZSSCompressor::Encode(work.data() + kHeaderBytes, int(uncompressed),
                                           out->data() + kHeaderBytes, int(room));
  if (coded <= 0) {
    out->clear();
    return kBadSection;
  }
  header.compressedSize = uint32_t(coded);
  // The header goes in before the checksum, because the checksum covers the header fields as well
  // as the coded bytes.
  header.Store(out->data(), true);
  EMemoryCard::SetChecksum<NghResFileSectionHeader>(out->data(), kHeaderBytes + uint32_t(coded),
                                                    true);
  return kOk;
}

// ---- Sections ----------------------------------------------------------------------------------

std::vector<NghResFile::TypedList> NghResFile::SectionLists(int kind) {
  // The order of the lists is the order of the records in the section. ReadHostSection takes its
  // records by position, so a change to the host branch must be made there too.
  std::vector<TypedList> lists;
  auto add = [&](uint32_t type) { lists.push_back({type, FindListByResType(type)}); };
  if (kind == NghResFileSectionHeader::kHost) {
    add(s_nghIndex[2]);
    // FindListByResType looks at m_currentHouse, hence the switch from house to house and the
    // return to the old value at the end.
    const int current = m_currentHouse;
    for (uint32_t h = 0; h < m_layout->GetNumHouses(); ++h) {
      m_currentHouse = int(h);
      add(s_houseIndex[0]);
      add(s_houseIndex[1]);
    }
    m_currentHouse = current;
  } else if (kind == NghResFileSectionHeader::kBoth) {
    add(s_nghIndex[0]);
    add(s_nghIndex[1]);
    add(s_nghIndex[3]);
    add(s_userIndex[0]);
  } else {
    // House contents come from the current house, so SaveHouseContents selects the house before it
    // calls this.
    for (int i = 2; i < 6; ++i) add(s_houseIndex[i]);
  }
  return lists;
}

// One list stands for each kind: 'TATT' for host, 'NGBH' for both, 'thmb' for thumbnails and
// 'Arry' for the current house's contents. A kind whose other lists have entries still counts as
// not loaded while this one is empty.
bool NghResFile::IsSectionLoaded(int kind) {
  switch (kind) {
    case 0:
      return !FindListByResType(s_nghIndex[2])->empty();
    case 1:
      return !FindListByResType(s_nghIndex[0])->empty();
    case 2:
      return !FindListByResType(s_userIndex[1])->empty();
    case 3:
      return AreHouseContentsLoaded(GetCurrentHouse());
    default:
      return false;
  }
}

// The marker list of IsSectionLoaded decides: while it is empty, nothing is deleted, even if the
// kind's other lists have entries.
void NghResFile::FlushSection(int kind) {
  if (!IsSectionLoaded(kind)) return;
  switch (kind) {
    case 0:
      DeleteList(&m_nghLists[2]);
      for (uint32_t h = 0; h < m_layout->GetNumHouses(); ++h) {
        DeleteList(&m_houseLists[6 * h]);
        DeleteList(&m_houseLists[6 * h + 1]);
      }
      break;
    case 1:
      DeleteList(&m_nghLists[0]);
      DeleteList(&m_nghLists[1]);
      DeleteList(&m_nghLists[3]);
      DeleteList(&m_userLists[0]);
      break;
    case 2:
      DeleteList(&m_userLists[1]);
      // The GUIDs belong to the pictures and go with them; a GUID left behind would make its slot
      // look taken.
      std::fill(m_thumbGuids.begin(), m_thumbGuids.end(), 0u);
      break;
    case 3:
      FlushHouseContents(GetCurrentHouse());
      break;
    default:
      break;
  }
}

std::unique_ptr<uint8_t[]> NghResFile::ReadSection(uint32_t offset, uint32_t size, bool* native,
                                                   int* status) {
  // A size of 0 still gets one byte, so that a null result keeps its single meaning of failure.
  std::unique_ptr<uint8_t[]> buffer(new uint8_t[size == 0 ? 1 : size]());
  *status = kFailed;
  // The source decides the byte order, and *native is overwritten to match: false for a disc file,
  // true for the cache. A short read from disc fails as a whole, and the file is closed on either
  // outcome.
  if (m_source == kSourceDisc) {
    EFile* file = efopen(m_fileName.c_str(), "rb");
    if (file == nullptr) return nullptr;
    if (efseek(file, long(offset), 0) == 0 &&
        efread(buffer.get(), 1, size, file) == static_cast<unsigned long>(size)) {
      *status = kOk;
    }
    efclose(file);
    *native = false;
  } else {
    *status = m_cache->GetSection(m_layout, buffer.get(), offset, size) ? kOk : kFailed;
    *native = true;
  }
  if (*status != kOk) return nullptr;
  return buffer;
}

// With src given, it must hold size bytes and the caller's *native describes it. With src null,
// the section is read from the current source, which sets *native itself.
int NghResFile::ReadAndDecode(const uint8_t* src, uint32_t offset, uint32_t size, bool* native,
                              std::vector<uint8_t>* decoded) {
  std::unique_ptr<uint8_t[]> read;
  if (src == nullptr) {
    int status = kFailed;
    read = ReadSection(offset, size, native, &status);
    if (!read) return status;
    src = read.get();
  }
  return DecompressSection(src, size, *native, decoded) ? kOk : kFailed;
}

// Returns kOk without looking at src when the section is already loaded, so call FlushSection(0)
// first to replace it.
int NghResFile::ReadHostSection(const uint8_t* src, bool native) {
  if (IsSectionLoaded(0)) return kOk;
  std::vector<uint8_t> decoded;
  const int status = ReadAndDecode(src, m_layout->GetSectionOffset(kNghHost),
                                   m_layout->GetSectionTotalSize(kNghHost), &native, &decoded);
  if (status != kOk) return status;
  const std::vector<SectionEntry> entries = GetSectionEntries(decoded, native);
  // One 'TATT', then 'TUKI' and 'HOUS' for every house, taken by position. A record of another
  // type in any place fails the section: filed under its own type it would be lost, and the next
  // save would write a section that never loads again.
  if (entries.size() != 1 + 2 * size_t(m_layout->GetNumHouses())) return kFailed;
  if (entries[0].type != s_nghIndex[2]) return kFailed;
  for (uint32_t h = 0; h < m_layout->GetNumHouses(); ++h)
    if (entries[1 + 2 * h].type != s_houseIndex[0] || entries[2 + 2 * h].type != s_houseIndex[1])
      return kFailed;
  AddEntries(entries, 0, 1);
  const int current = m_currentHouse;
  for (uint32_t h = 0; h < m_layout->GetNumHouses(); ++h) {
    // Add files 'TUKI' and 'HOUS' under the current house, so it is switched for each pair and put
    // back afterwards.
    m_currentHouse = int(h);
    AddEntries(entries, 1 + 2 * h, 2);
  }
  m_currentHouse = current;
  return kOk;
}

// A layout other than the current one affects only where the section lies and how large it is.
// ImportDefaultNgh uses this for files written with the older layout.
int NghResFile::ReadBothSection(const uint8_t* src, bool native, const NghLayout* layout) {
  if (IsSectionLoaded(1)) return kOk;
  if (layout == nullptr) layout = m_layout;
  std::vector<uint8_t> decoded;
  const int status = ReadAndDecode(src, layout->GetSectionOffset(kNghBoth),
                                   layout->GetSectionTotalSize(kNghBoth), &native, &decoded);
  if (status != kOk) return status;
  // Only the section's own types, each record once: nothing is dropped on the way in.
  const std::vector<SectionEntry> entries = GetSectionEntries(decoded, native);
  if (!EntriesBelong(entries, {s_nghIndex[0], s_nghIndex[1], s_nghIndex[3], s_userIndex[0]}))
    return kFailed;
  AddEntries(entries, 0, SIZE_MAX);
  // Only a section from the cache sets the checksum; one read from disc leaves the remembered
  // value alone.
  if (m_storeChecksum && m_source == kSourceCache) {
    m_uBothSectionChecksum = NghResFileSectionHeader::Load(decoded.data(), true).checksum;
  }
  return kOk;
}

// Goes through the slots in order and stops at the first one that fails; pictures filed before
// that stay loaded.
int NghResFile::ReadThumbSection(const uint8_t* src, bool native) {
  if (IsSectionLoaded(2)) return kOk;
  const uint32_t slotSize = m_layout->GetSubSectionSize(kNghThumbs);
  int status = kOk;
  for (uint32_t slot = 0; slot < m_layout->GetNumThumbnails() && status == kOk; ++slot) {
    if (src != nullptr) {
      status = ReadThumbSubSection(src + size_t(slot) * slotSize, slot, native, slotSize);
      continue;
    }
    bool readNative = native;
    std::unique_ptr<uint8_t[]> read = ReadSection(
        m_layout->GetSectionOffset(kNghThumbs) + slot * slotSize, slotSize, &readNative, &status);
    if (read) status = ReadThumbSubSection(read.get(), slot, readNative, slotSize);
  }
  return status;
}

int NghResFile::ReadThumbSubSection(const uint8_t* src, uint32_t slot, bool native,
                                    uint32_t available) {
  // An available of 0 stands for the current layout's slot size. An import passes the old size,
  // such as 2048, because its buffer holds one slot of the old layout.
  if (available == 0) available = m_layout->GetSubSectionSize(kNghThumbs);
  std::vector<uint8_t> decoded;
  if (slot >= m_thumbGuids.size() || !DecompressSection(src, available, native, &decoded)) {
    return kFailed;
  }
  const NghResFileSectionHeader header = NghResFileSectionHeader::Load(decoded.data(), true);
  // A slot without a picture or without a GUID is a valid empty slot: it passes its checks and
  // nothing is filed. The GUID is kept per slot, since the resource ID is derived from the slot
  // number.
  if (header.compressedSize != 0 && header.countOrGuid != 0) {
    StoreThumbGUID(slot, header.countOrGuid);
    AddCopy(s_userIndex[1], GetResIDFromThumbID(slot), decoded.data() + header.headerSize,
            header.uncompressedSize);
  }
  return kOk;
}

int NghResFile::PutIntoCache(const uint8_t* data, uint32_t offset, uint32_t length) {
  // Goes through GetMemoryCardCache, so the cache is initialised for the current layout before
  // bytes are put into it.
  MemoryCardCache* cache = GetMemoryCardCache();
  return cache->PutSection(m_layout, data, offset, length) ? kOk : kFailed;
}

// A given dst must hold the full section size and receives all of it, zero padding included. The
// cache gets only the header and the coded bytes.
int NghResFile::WriteHostSection(uint8_t* dst) {
  const uint32_t total = m_layout->GetSectionTotalSize(kNghHost);
  std::vector<uint8_t> out;
  const int status = EncodeSection(NghResFileSectionHeader::kHost, SectionLists(0), total,
                                   total - kHeaderBytes, &out);
  if (status != kOk) return status;
  if (dst != nullptr) {
    std::memcpy(dst, out.data(), total);
    return kOk;
  }
  const uint32_t stored = uint32_t(NghResFileSectionHeader::Load(out.data(), true).GetSize());
  return PutIntoCache(out.data(), m_layout->GetSectionOffset(kNghHost), stored);
}

int NghResFile::WriteBothSection(uint8_t* dst) {
  const uint32_t total = m_layout->GetSectionTotalSize(kNghBoth);
  std::vector<uint8_t> out;
  const int status = EncodeSection(NghResFileSectionHeader::kBoth, SectionLists(1), total,
                                   total - kHeaderBytes, &out);
  if (status != kOk) return status;
  const NghResFileSectionHeader header = NghResFileSectionHeader::Load(out.data(), true);
  // The checksum shifts at each encoding, whether the bytes go to the cache or to dst, so writing
  // to a buffer also updates the remembered pair.
  if (m_storeChecksum) {
    m_uLastBothSectionChecksum = m_uBothSectionChecksum;
    m_uBothSectionChecksum = header.checksum;
  }
  if (dst != nullptr) {
    std::memcpy(dst, out.data(), total);
    return kOk;
  }
  return PutIntoCache(out.data(), m_layout->GetSectionOffset(kNghBoth), uint32_t(header.GetSize()));
}

int NghResFile::WriteThumbSection(uint8_t* dst) {
  const uint32_t slotSize = m_layout->GetSubSectionSize(kNghThumbs);
  int status = kOk;
  for (uint32_t slot = 0; slot < m_layout->GetNumThumbnails() && status == kOk; ++slot) {
    status = WriteThumbSubSection(dst != nullptr ? dst + size_t(slot) * slotSize : nullptr, slot);
  }
  return status;
}

// A slot with no GUID or no picture is still written, as a checksummed header with no body,
// because ReadThumbSection verifies each slot and would fail on a blank one. dst, if given, must
// hold a whole slot.
int NghResFile::WriteThumbSubSection(uint8_t* dst, uint32_t slot, uint32_t* uncompressedSize,
                                     uint32_t* compressedSize) {
  const uint32_t slotSize = m_layout->GetSubSectionSize(kNghThumbs);
  if (slot >= m_layout->GetNumThumbnails()) return kFailed;
  std::vector<uint8_t> out(slotSize, 0);
  NghResFileSectionHeader header;
  header.kind = NghResFileSectionHeader::kThumbnail;
  header.layoutVersion = m_layout->GetVersion();
  const uint32_t guid = GetThumbGUID(slot);
  Handle picture =
      guid != 0 ? GetByID(s_userIndex[1], GetResIDFromThumbID(slot), nullptr) : nullptr;
  if (picture != nullptr && Memory::HGetSize(picture) > 0) {
    header.uncompressedSize = Memory::HGetSize(picture);
    header.countOrGuid = guid;
    // A slot too small for the coded picture and its header is refused.
    const int coded = ThumbnailCompresser::Encode(
        static_cast<const uint8_t*>(Memory::HLock(picture)), int(header.uncompressedSize),
        out.data() + kHeaderBytes, int(slotSize - kHeaderBytes), slotSize);
    if (coded <= 0) return kBadSection;
    header.compressedSize = uint32_t(coded);
  }
  header.Store(out.data(), true);
  const uint32_t stored = uint32_t(header.GetSize());
  EMemoryCard::SetChecksum<NghResFileSectionHeader>(out.data(), stored, true);
  if (uncompressedSize != nullptr) *uncompressedSize = header.uncompressedSize;
  if (compressedSize != nullptr) *compressedSize = header.compressedSize;
  if (dst != nullptr) {
    std::memcpy(dst, out.data(), slotSize);
    return kOk;
  }
  return PutIntoCache(out.data(), m_layout->GetSectionOffset(kNghThumbs) + slot * slotSize, stored);
}

// ---- House contents ----------------------------------------------------------------------------

uint32_t NghResFile::HouseContentsOffset(int house) const {
  // Houses count from 1 here, so house 1 lies at the start of the section. A house of 0 would wrap
  // around in the unsigned product; callers check the range beforehand.
  return m_layout->GetSectionOffset(kNghHouses) +
         uint32_t(house - 1) * m_layout->GetSubSectionSize(kNghHouses);
}

bool NghResFile::AreHouseContentsLoaded(int house) {
  if (house < 1 || uint32_t(house) > m_layout->GetNumHouses()) return false;
  // 'Arry' is the first of the four content lists and stands for all of them, as in
  // IsSectionLoaded.
  return !m_houseLists[6 * size_t(house - 1) + 2].empty();
}

void NghResFile::FlushHouseContents(int house) {
  if (house < 1 || uint32_t(house) > m_layout->GetNumHouses()) return;
  // Leaves lists 0 and 1 alone: 'TUKI' and 'HOUS' belong to the host section, and FlushSection(0)
  // or FlushHouseData removes them.
  for (int i = 2; i < 6; ++i) DeleteList(&m_houseLists[6 * size_t(house - 1) + size_t(i)]);
}

void NghResFile::FlushAllHouseContents() {
  for (uint32_t h = 1; h <= m_layout->GetNumHouses(); ++h) FlushHouseContents(int(h));
}

void NghResFile::FlushHouseData(int house) {
  if (house < 1 || uint32_t(house) > m_layout->GetNumHouses()) return;
  for (int i = 0; i < 6; ++i) DeleteList(&m_houseLists[6 * size_t(house - 1) + size_t(i)]);
}

void NghResFile::FlushCharacterData(bool all) {
  DeleteList(&m_userLists[0]);
  if (all) {
    DeleteList(&m_userLists[1]);
    std::fill(m_thumbGuids.begin(), m_thumbGuids.end(), 0u);
  }
}

void NghResFile::FlushNeighborData() {
  for (List& list : m_nghLists) DeleteList(&list);
}

// With the keep flag set, the cache and all house lists survive, and only the user and
// neighbourhood lists are emptied. Otherwise everything goes, the cache included.
void NghResFile::FlushAllData() {
  if (s_keepSaveCache == nullptr || !*s_keepSaveCache) {
    for (int kind = 0; kind < 4; ++kind) FlushSection(kind);
    m_cache->Destroy();
    FlushAllHouseContents();
  }
  FlushCharacterData(true);
  FlushNeighborData();
}

// An already loaded house returns kOk at once. Range and read errors give kFailed, while content
// that does not decode or has foreign or duplicate records gives kBadSection. A given src must
// hold a whole sub-section.
int NghResFile::LoadHouseContents(int house, const uint8_t* src, bool native) {
  if (house < 1 || uint32_t(house) > m_layout->GetNumHouses()) return kFailed;
  if (AreHouseContentsLoaded(house)) return kOk;
  const uint32_t subSize = m_layout->GetSubSectionSize(kNghHouses);
  const uint32_t offset = HouseContentsOffset(house);
  std::unique_ptr<uint8_t[]> read;
  uint32_t available = subSize;
  if (src == nullptr) {
    int status = kFailed;
    if (m_source == kSourceDisc) {
      // The disc path reads the full sub-section and keeps the byte order the caller passed in,
      // not the one ReadSection reports.
      bool ignored = native;
      read = ReadSection(offset, subSize, &ignored, &status);
    } else {
      native = true;
      // The probe holds the header, which tells how long the stored section is, so only that many
      // bytes are fetched instead of the whole 890880-byte sub-section. The second read starts
      // again from the header, because the checksum needs the section in one piece.
      read.reset(new uint8_t[kHouseProbe]());
      if (!m_cache->GetSection(m_layout, read.get(), offset, kHouseProbe)) return kFailed;
      const uint64_t stored = NghResFileSectionHeader::Load(read.get(), true).GetSize();
      // This size comes from the cached bytes and sets an allocation and a read, so it is bounded
      // to the sub-section first.
      if (stored < kHeaderBytes || stored > subSize) return kBadSection;
      available = uint32_t(stored);
      read.reset(new uint8_t[available]());
      status = m_cache->GetSection(m_layout, read.get(), offset, available) ? kOk : kFailed;
    }
    if (status != kOk || !read) return status;
    src = read.get();
  }
  std::vector<uint8_t> decoded;
  if (!DecompressSection(src, available, native, &decoded)) return kBadSection;
  const std::vector<SectionEntry> entries = GetSectionEntries(decoded, native);
  if (!EntriesBelong(entries, {s_houseIndex[2], s_houseIndex[3], s_houseIndex[4], s_houseIndex[5]}))
    return kBadSection;
  const int current = m_currentHouse;
  // The public house number counts from 1, m_currentHouse from 0.
  m_currentHouse = house - 1;
  AddEntries(entries, 0, SIZE_MAX);
  m_currentHouse = current;
  return kOk;
}

// The house must be loaded, or kFailed results. When dst is given, it must hold a sub-section, but
// only the encoded part is written: the bytes after it keep their old content, so a caller who
// wants zero padding clears dst beforehand.
int NghResFile::SaveHouseContents(int house, uint8_t* dst) {
  if (!AreHouseContentsLoaded(house)) return kFailed;
  const uint32_t subSize = m_layout->GetSubSectionSize(kNghHouses);
  const int current = m_currentHouse;
  m_currentHouse = house - 1;
  std::vector<uint8_t> out;
  // The stored section must fit its sub-section; the encoder may use at most the body's size.
  int status = EncodeSection(NghResFileSectionHeader::kHouseContents, SectionLists(3), 0,
                             subSize - kHeaderBytes, &out);
  // Restored before the status test, so that a failed encode does not leave another house
  // selected.
  m_currentHouse = current;
  if (status != kOk) return status;
  const NghResFileSectionHeader header = NghResFileSectionHeader::Load(out.data(), true);
  if (header.compressedSize > header.uncompressedSize) return kBadSection;
  if (dst != nullptr) {
    // The sub-section takes the stored section; what follows it in out is padding.
    std::memcpy(dst, out.data(), std::min<size_t>(out.size(), subSize));
    return kOk;
  }
  return PutIntoCache(out.data(), HouseContentsOffset(house), uint32_t(header.GetSize()));
}

// ---- The card cache ----------------------------------------------------------------------------

MemoryCardCache* NghResFile::GetMemoryCardCache() {
  m_cache->Init(m_layout);
  return m_cache.get();
}

void NghResFile::SetSourceToCache() {
  m_fileName = s_saveFileName;
  m_source = kSourceCache;
}

// Writes host, both, thumbnails and then each loaded house, stopping at the first failure. Houses
// that are not loaded are passed over. The cache becomes the source only after full success; on
// failure the former file name comes back and the source is unchanged.
int NghResFile::SaveToMemoryCardCache() {
  const StackString<1024> name(m_fileName);
  const int current = GetCurrentHouse();
  m_fileName = s_saveFileName;
  int status = WriteHostSection(nullptr);
  if (status == kOk) status = WriteBothSection(nullptr);
  if (status == kOk) status = WriteThumbSection(nullptr);
  for (uint32_t h = 1; status == kOk && h <= m_layout->GetNumHouses(); ++h) {
    if (!AreHouseContentsLoaded(int(h))) continue;
    status = SaveHouseContents(int(h), nullptr);
    // Only the current house stays in memory after its save. The others can be loaded from the
    // cache again when needed.
    if (status == kOk && int(h) != current) FlushHouseContents(int(h));
  }
  if (status == kOk) {
    m_source = kSourceCache;
  } else {
    m_fileName = name;
  }
  return status;
}

// Each flush comes right before its read, since the readers return early for a loaded section;
// without it the old records would remain.
int NghResFile::LoadFromMemoryCardCache() {
  SetSourceToCache();
  FlushSection(0);
  int status = ReadHostSection(nullptr, true);
  if (status == kOk) {
    FlushSection(1);
    status = ReadBothSection(nullptr, true);
  }
  if (status == kOk) {
    FlushSection(2);
    if (!IsSectionLoaded(1)) return kFailed;
    status = ReadThumbSection(nullptr, true);
  }
  // House contents are not read here. Dropping the old ones makes the next LoadHouseContents fetch
  // them from the cache.
  if (status == kOk) FlushAllHouseContents();
  if (_pCtrlMan != nullptr) _pCtrlMan->Flush();
  return status;
}

// ---- Default neighbourhood files ---------------------------------------------------------------

void NghResFile::GetDefaultNghPath(const char* name, StringBuffer* path) {
  path->copy(_pApp != nullptr ? _pApp->GetRootDirectory() : "");
  path->append(name);
}

template <class Reader>
int NghResFile::ImportDefaultNgh(uint32_t fileSize, Reader reader) {
  // The version of the layout that wrote the host section, byte-reversed at header offset 20.
  const uint32_t hostOffset = fileSize <= s_nghLayout16.GetTotalSize()
                                  ? s_nghLayout16.GetSectionOffset(kNghHost)
                                  : s_nghLayout17.GetSectionOffset(kNghHost);
  uint8_t probe[kHeaderBytes];
  const uint32_t version =
      reader(hostOffset, kHeaderBytes, probe) == kHeaderBytes ? LoadLE32(probe + 20) : 0;
  const NghLayout* from = version == 17 ? &s_nghLayout17 : version == 16 ? &s_nghLayout16 : nullptr;
  if (from == nullptr) return kFailed;
  SetLayout(&s_nghLayout17);
  // SetLayout returns early when version 17 is already active and otherwise frees only the house
  // lists, so the remaining sections are flushed here. Without this the readers would keep the old
  // records and skip the image.
  for (int kind = 0; kind < 3; ++kind) FlushSection(kind);
  FlushAllHouseContents();
  MemoryCardCache* cache = GetMemoryCardCache();
  std::unique_ptr<uint8_t[]> work(new uint8_t[from->GetSectionMaxSize()]());
  const uint32_t slotSize = m_layout->GetSubSectionSize(kNghThumbs);
  // The walk ends with the layout or where the file ends, so an image that stops at a sub-section
  // boundary is accepted. One that breaks off inside a sub-section fails at the read.
  for (NghSubSectionIterator walk(from);
       walk.GetCurrSubSectionSize() != 0 && walk.GetCurrOffset() < fileSize; walk.Next()) {
    const uint32_t size = walk.GetCurrSubSectionSize();
    const uint32_t section = walk.GetCurrSection();
    const uint32_t sub = walk.GetCurrSubSection();
    if (reader(walk.GetCurrOffset(), size, work.get()) != size) return kFailed;
    uint8_t* buffer = work.get();
    const uint32_t target = m_layout->GetSectionOffset(section);
    bool cached = false;
    switch (section) {
      case kNghConfig:
      case kNghValidation:
        // These two sections are copied as raw bytes, cut to the target size. A version 16 config
        // brings min(16384, 40960) = 16384 bytes.
        cached = cache->PutSection(m_layout, buffer, target,
                                   std::min(size, m_layout->GetSubSectionSize(section)));
        break;
      case kNghHost:
        // The section is decoded from the buffer and then encoded back into it, now in native
        // order and with the new layout's version. The target offset comes from the new layout,
        // the source offset from the old one.
        cached = ReadHostSection(buffer, false) == kOk && WriteHostSection(buffer) == kOk &&
                 cache->CacheNghSection(m_layout, buffer, target, size, true);
        break;
      case kNghBoth:
        cached = ReadBothSection(buffer, false, from) == kOk && WriteBothSection(buffer) == kOk &&
                 cache->CacheNghSection(m_layout, buffer, target, size, true);
        break;
      case kNghThumbs:
        // Thumbnails need the both section in memory, which holds because it comes earlier in the
        // walk.
        if (!IsSectionLoaded(1)) return kFailed;
        cached = ReadThumbSubSection(buffer, sub, false, size) == kOk &&
                 WriteThumbSubSection(buffer, sub) == kOk &&
                 cache->CacheNghSection(m_layout, buffer, target + sub * slotSize, slotSize, true);
        break;
      case kNghHouses: {
        const int house = int(sub) + 1;
        // Houses beyond the target layout's count are skipped and count as success.
        if (uint32_t(house) > m_layout->GetNumHouses()) {
          cached = true;
          break;
        }
        cached = LoadHouseContents(house, buffer, false) == kOk &&
                 SaveHouseContents(house, buffer) == kOk;
        // Each house is dropped again once it is encoded, so the import holds at most one house's
        // contents at a time, and this happens on failure too.
        FlushHouseContents(house);
        cached = cached && cache->CacheNghSection(m_layout, buffer, HouseContentsOffset(house),
                                                  m_layout->GetSubSectionSize(kNghHouses), true);
        break;
      }
      default:
        cached = true;
        break;
    }
    if (!cached) return kFailed;
  }
  // Reached only when the whole image went in, so a failed import leaves the source and file name
  // as they were.
  SetSourceToCache();
  return kOk;
}

int NghResFile::CopyDefaultNghToCache(const char* name) {
  StackString<1024> path;
  GetDefaultNghPath(name, &path);
  EFile* file = efopen(path.c_str(), "rb");
  if (file == nullptr) return kFailed;
  efseek(file, 0, 2);
  const long length = eftell(file);
  int status = kFailed;
  // Offsets and sizes are 32-bit further on, so empty files and those beyond 0x7FFFFFFF bytes are
  // refused before the import starts.
  if (length > 0 && length <= 0x7FFFFFFF) {
    status = ImportDefaultNgh(uint32_t(length), [&](uint32_t offset, uint32_t size, void* out) {
      if (efseek(file, long(offset), 0) != 0) return uint32_t(0);
      return uint32_t(efread(out, 1, size, file));
    });
  }
  efclose(file);
  return status;
}

int NghResFile::SaveToFileInMemoryBlocks(const char* name) {
  StackString<1024> path;
  GetDefaultNghPath(name, &path);
  EFile* file = efopen(path.c_str(), "w");
  if (file == nullptr) return kSaveFileOpenFailed;
  const uint32_t houseSize = m_layout->GetSubSectionSize(kNghHouses);
  const uint32_t size = std::max({m_layout->GetSectionTotalSize(kNghHost),
                                  m_layout->GetSectionTotalSize(kNghBoth),
                                  m_layout->GetSectionTotalSize(kNghThumbs), houseSize});
  std::unique_ptr<uint8_t[]> buffer(new uint8_t[size]());
  // Each section starts from a zeroed buffer, so no bytes of the one before reach its padding.
  auto put = [&](uint32_t offset, uint32_t length) {
    const bool written =
        efseek(file, long(offset), 0) == 0 && efwrite(buffer.get(), 1, length, file) == length;
    std::memset(buffer.get(), 0, size);
    return written;
  };
  auto putSection = [&](uint32_t section) {
    return put(m_layout->GetSectionOffset(section), m_layout->GetSectionTotalSize(section));
  };
  bool ok = WriteHostSection(buffer.get()) == kOk && putSection(kNghHost);
  ok = ok && WriteBothSection(buffer.get()) == kOk && putSection(kNghBoth);
  ok = ok && WriteThumbSection(buffer.get()) == kOk && putSection(kNghThumbs);
  const int current = GetCurrentHouse();
  for (uint32_t h = 1; ok && h <= m_layout->GetNumHouses(); ++h) {
    // Houses that are not in memory are loaded from the current source first. Afterwards all but
    // the current one are flushed, including those that were loaded before the call.
    ok = LoadHouseContents(int(h), nullptr, false) == kOk &&
         SaveHouseContents(int(h), buffer.get()) == kOk &&
         put(HouseContentsOffset(int(h)), houseSize);
    if (int(h) != current) FlushHouseContents(int(h));
  }
  efclose(file);
  if (!ok) return kSaveFileWriteFailed;
  // The file ends at the layout's total size.
  file = efopen(path.c_str(), "ab");
  if (file == nullptr) return kSaveFileOpenFailed;
  efseek(file, 0, 2);
  const long length = eftell(file);
  // Appends zeros in pieces of at most size bytes until the total is reached. A file that is
  // already long enough gets nothing.
  for (uint32_t at = length > 0 ? uint32_t(length) : 0u; ok && at < m_layout->GetTotalSize();) {
    const uint32_t n = std::min(size, m_layout->GetTotalSize() - at);
    ok = efwrite(buffer.get(), 1, n, file) == n;
    at += n;
  }
  efclose(file);
  return ok ? 0 : kSaveFileWriteFailed;
}

int NghResFile::CopyDefaultNghImageToCache(const uint8_t* data, uint32_t size) {
  return ImportDefaultNgh(size, [&](uint32_t offset, uint32_t length, void* out) {
    if (offset >= size) return uint32_t(0);
    // A request past the end is cut short, which the import treats as failure: an image of 50000
    // bytes asked for 8192 at offset 49152 delivers just 848.
    const uint32_t n = std::min(length, size - offset);
    std::memcpy(out, data + offset, n);
    return n;
  });
}

// ---- Layout, houses, thumbnails, registry ------------------------------------------------------

void NghResFile::SetLayout(const NghLayout* layout) {
  if (layout == nullptr || layout == m_layout) return;
  m_cache->Destroy();
  m_cache->Init(layout);
  // The handles are freed before the vector is cleared, since afterwards nothing would point to
  // them.
  for (List& list : m_houseLists) DeleteList(&list);
  m_houseLists.clear();
  m_houseLists.resize(6 * size_t(layout->GetNumHouses()));
  m_thumbGuids.assign(layout->GetNumThumbnails(), 0);
  m_layout = layout;
  s_nNumHouses = layout->GetNumHouses();
  s_nNumThumbnails = layout->GetNumThumbnails();
  s_nNumModifiableFamilies = layout->GetNumModifiableFamilies();
  s_nNumTuksPerFamily = layout->GetNumTuksPerFamily();
  if (uint32_t(m_currentHouse) >= layout->GetNumHouses()) m_currentHouse = 0;
}

// Takes a house number from 1 and stores it from 0. A number out of range is ignored and the old
// house stays selected.
void NghResFile::SetCurrentHouse(int house) {
  if (house >= 1 && uint32_t(house) <= m_layout->GetNumHouses()) m_currentHouse = house - 1;
}

void NghResFile::StoreThumbGUID(uint32_t slot, uint32_t guid) {
  if (slot < m_thumbGuids.size()) m_thumbGuids[slot] = guid;
}

// A result of 0 means that the slot has no thumbnail or does not exist.
uint32_t NghResFile::GetThumbGUID(uint32_t slot) const {
  return slot < m_thumbGuids.size() ? m_thumbGuids[slot] : 0;
}

// Returns 0 for an unknown GUID. A GUID of 0 matches the first empty slot, not an error.
int16_t NghResFile::GetResIDFromThumbGUID(uint32_t guid) const {
  for (size_t slot = 0; slot < m_thumbGuids.size(); ++slot) {
    if (m_thumbGuids[slot] == guid) return GetResIDFromThumbID(uint32_t(slot));
  }
  return 0;
}

// An ID can be registered once; a second attempt returns false and the first callbacks stay in
// force. Registrations survive reset.
bool NghResFile::RegisterSection(uint32_t registryId, SaveCallback save, LoadCallback load,
                                 LoadCallback complete) {
  RegistryNode node;
  if (FindNodeInRegistry(registryId, &node)) return false;
  m_registry.push_back({registryId, save, load, complete});
  return true;
}

// Hands out a copy, so a callback that registers more sections, and so moves the vector's storage,
// does not disturb the node being used. On a miss *node is left unchanged.
bool NghResFile::FindNodeInRegistry(uint32_t registryId, RegistryNode* node) const {
  for (const RegistryNode& entry : m_registry) {
    if (entry.registryId == registryId) {
      *node = entry;
      return true;
    }
  }
  return false;
}

void NghResFile::SectionSaveViaRegistry(uint32_t registryId, uint32_t sectionId,
                                        SaveRecord& record) {
  RegistryNode node;
  // An unregistered ID or a null callback is passed over silently; the same goes for the complete
  // and load variants below.
  if (FindNodeInRegistry(registryId, &node) && node.save != nullptr) node.save(sectionId, record);
}

void NghResFile::SaveCompleteViaRegistry(uint32_t registryId, uint32_t sectionId,
                                         const SaveRecord& record) {
  RegistryNode node;
  if (FindNodeInRegistry(registryId, &node) && node.complete != nullptr) {
    node.complete(sectionId, record);
  }
}

void NghResFile::SectionLoadViaRegistry(uint32_t registryId, uint32_t sectionId,
                                        const SaveRecord& record) {
  RegistryNode node;
  if (FindNodeInRegistry(registryId, &node) && node.load != nullptr) node.load(sectionId, record);
}

// ---- Validation of the card file ---------------------------------------------------------------

EMC_OpStatus NghResFile::ValidateSaveGame(const char* name, const MemoryDevicePort_t& port,
                                          bool valid) {
  EMemoryCard* card = _pMemoryCard;
  const uint32_t size = m_layout->GetSubSectionSize(kNghValidation);
  std::unique_ptr<uint8_t[]> block(new uint8_t[size]());
  // With valid false the block stays all zeros, which overwrites the text on the card and marks
  // the save as not valid.
  if (valid) std::memcpy(block.get(), s_ValidationValue, sizeof(s_ValidationValue));
  if (card == nullptr || !card->OpenForIO(name, port)) return EMC_OPSTATUS_FAILED;
  const EMC_OpStatus status = card->SaveDataChunkS(
      name, port, m_layout->GetSectionOffset(kNghValidation), size, block.get());
  // The card is closed whatever the write returned; the write's status is kept for the caller.
  card->CloseForIO(name, port);
  return status;
}

// The flag means something only when the status is success: if the card cannot be opened, *valid
// is still true. A failed read, by contrast, reports success with *valid false.
EMC_OpStatus NghResFile::IsSaveGameValid(const char* name, const MemoryDevicePort_t& port,
                                         const NghLayout* layout, bool* valid) {
  EMemoryCard* card = _pMemoryCard;
  *valid = true;
  if (card == nullptr || !card->OpenForIO(name, port)) return EMC_OPSTATUS_FAILED;
  const uint32_t size = layout->GetSubSectionSize(kNghValidation);
  std::unique_ptr<uint8_t[]> block(new uint8_t[size]());
  const EMC_OpStatus status =
      card->LoadDataChunkS(name, port, layout->GetSectionOffset(kNghValidation), size, block.get());
  card->CloseForIO(name, port);
  *valid = status == EMC_OPSTATUS_SUCCESS &&
           std::memcmp(block.get(), s_ValidationValue, kValidationTextLength) == 0;
  return EMC_OPSTATUS_SUCCESS;
}

EMC_OpStatus NghResFile::IsSaveGameValid(const char* name, const MemoryDevicePort_t& port,
                                         bool* valid) {
  // Tries the version 16 position first and then version 17, as the layout of the save is not
  // known yet. If the first try finds no valid text, the second alone decides both the status and
  // the flag.
  const EMC_OpStatus status = IsSaveGameValid(name, port, &s_nghLayout16, valid);
  if (status == EMC_OPSTATUS_SUCCESS && *valid) return status;
  return IsSaveGameValid(name, port, &s_nghLayout17, valid);
}
