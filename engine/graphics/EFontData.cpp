/*
 * Reads and writes the font records, from a stream or from a file. Each record has one template
 * for its fields, which takes either of two small readers with the same calls; Read and Load only
 * wrap their source and call it. Reading stops at the first field that fails. A size at first
 * merely borrows the characters and pages it refers to, and the font data reading it then makes it
 * adopt them or discards the size with its records. Write puts the fields out in the order the
 * templates take them.
 */
#include "engine/graphics/EFontData.h"

#include <algorithm>
#include <vector>

#include "base/ByteOrder.h"
#include "base/file/EFile.h"
#include "base/stream/EStream.h"
#include "engine/graphics/ERShader.h"
#include "engine/graphics/EShaderManager.h"

// Within the macro the type record is defined before the global whose initialiser registers it, so
// it is constructed first. Destruct ends the object but leaves its memory, and needs a non-null
// pointer.
#define EFONT_DEFINE_TYPE(Class)                                                     \
  ETypeInfo Class::m_typeInfo;                                                       \
  EStorable* Class::New() { return new Class(); }                                    \
  EStorable* Class::Construct(void* memory) { return ::new (memory) Class(); }       \
  void Class::Destruct(EStorable* object) { static_cast<Class*>(object)->~Class(); } \
  ETypeInfo* gpTypeInfo_##Class = Class::m_typeInfo.Register(                        \
      Class::New, Class::Construct, Class::Destruct, 0, #Class, &EStorable::m_typeInfo);

EFONT_DEFINE_TYPE(EFontData)
EFONT_DEFINE_TYPE(EFontSize)
EFONT_DEFINE_TYPE(EFontPage)
EFONT_DEFINE_TYPE(EFontCharacter)

namespace {

// Hash tables read from data get at most this many buckets.
constexpr uint32_t kMaxFontBuckets = 65521;
// Font data read inside the structure of one of its own sizes would nest without end.
thread_local int s_fontDataNesting = 0;

// The fields of the records from a stream.
class FontStreamIn {
 public:
  explicit FontStreamIn(EStream& stream) : m_stream(stream) {}
  bool U16(uint16_t& v) {
    m_stream >> v;
    return !m_stream.ReadFailed();
  }
  bool U32(uint32_t& v) {
    m_stream >> v;
    return !m_stream.ReadFailed();
  }
  bool I32(int32_t& v) {
    int value = 0;
    m_stream >> value;
    v = value;
    return !m_stream.ReadFailed();
  }
  bool Ref(EStorable*& object) {
    m_stream >> object;
    return !m_stream.ReadFailed();
  }
  // Whether `count` items of `size` bytes can still follow.
  bool Holds(uint64_t count, uint64_t size) const {
    const uint32_t left = m_stream.GetRemaining();
    // A source of unknown length passes, which leaves a false count to the failing reads. The
    // product is 64-bit: a count of 0x20000000 at 8 bytes gives 0x100000000, which 32 bits would
    // turn into 0.
    return left == EStream::kUnknownRemaining || count * size <= left;
  }
  bool Fail() {
    // The mark goes on the stream itself, so it outlasts this reader and is seen by the records
    // that share the stream.
    m_stream.MarkReadFailed();
    return false;
  }

 private:
  EStream& m_stream;
};

// The fields of the records from a file.
class FontFileIn {
 public:
  explicit FontFileIn(EFile& file) : m_file(file) {}
  bool U16(uint16_t& v) {
    uint8_t b[2] = {0, 0};
    // After a failure the file is not touched again, and the zeroed buffer makes the value 0.
    const bool ok = !m_failed && m_file.Read(b, 2) == 2;
    v = LoadBE16(b);
    return ok || Fail();
  }
  bool U32(uint32_t& v) {
    uint8_t b[4] = {0, 0, 0, 0};
    const bool ok = !m_failed && m_file.Read(b, 4) == 4;
    v = LoadBE32(b);
    return ok || Fail();
  }
  bool I32(int32_t& v) {
    uint32_t u = 0;
    const bool ok = U32(u);
    v = int32_t(u);
    return ok;
  }
  bool Ref(EStorable*& object) {
    if (m_failed) return false;
    m_file >> object;
    // True here says nothing about the object; the callers check the result of their cast.
    return true;
  }
  bool Holds(uint64_t count, uint64_t size) const {
    const uint32_t at = m_file.Tell();
    // A position at or past the end counts as nothing left, which keeps the subtraction from going
    // below zero.
    const uint64_t left = at < m_file.GetLength() ? m_file.GetLength() - at : 0;
    return count * size <= left;
  }
  bool Fail() {
    // From here on the number reads and Ref of this reader all fail, so a record cannot resume in
    // the middle of its fields.
    m_failed = true;
    return false;
  }

 private:
  EFile& m_file;
  bool m_failed = false;
};

// True when the record's class was stored with version 0 (the only one there is).
bool StoredVersionZero(const EStorable& record) {
  // The stored version is kept in the class's type record, not in the object.
  return record.GetTypeInfo()->GetReadVersion() == 0;
}

template <class In>
void ReadCharacter(EFontCharacter& c, In& in) {
  if (!StoredVersionZero(c)) return;
  // The chain stops at the first field that fails and leaves the later ones untouched; the reader
  // keeps the failure.
  in.I32(c.m_left) && in.I32(c.m_right) && in.U16(c.m_row) && in.U16(c.m_page);
}

template <class In>
void ReadPage(EFontPage& p, In& in) {
  // Released before the id is replaced, so the page never pairs a new id with the old shader.
  p.DeallocateShader();
  if (!StoredVersionZero(p)) return;
  in.U32(p.m_shaderId) && in.I32(p.m_width) && in.I32(p.m_height);
}

}  // namespace

// ---- EFontCharacter, EFontPage ------------------------------------------------------------

void EFontCharacter::Read(EStream& stream) {
  FontStreamIn in(stream);
  ReadCharacter(*this, in);
}

void EFontCharacter::Load(EFile& file) {
  FontFileIn in(file);
  ReadCharacter(*this, in);
}

void EFontCharacter::Write(EStream& stream) {
  stream << int(m_left) << int(m_right) << (unsigned short)m_row << (unsigned short)m_page;
}

void EFontPage::Read(EStream& stream) {
  FontStreamIn in(stream);
  ReadPage(*this, in);
}

void EFontPage::Load(EFile& file) {
  FontFileIn in(file);
  ReadPage(*this, in);
}

void EFontPage::Write(EStream& stream) {
  stream << (unsigned int)m_shaderId << int(m_width) << int(m_height);
}

// Gives up the page's reference, through the manager when the shader is managed. The pointer is
// then cleared, so a second call does nothing; the shader id stays.
void EFontPage::DeallocateShader() {
  if (m_shader == nullptr) return;
  if (m_shader->IsManaged()) {
    _shaderman.DelRef(m_shader, EResourceManager::kDelRefNormal);
  } else {
    m_shader->DelRef();
  }
  m_shader = nullptr;
}

// ---- EFontSize ------------------------------------------------------------------------------

EFontSize::~EFontSize() { Deallocate(); }

void EFontSize::Deallocate() {
  if (m_holds) {
    for (auto p = m_characters.Head(); m_characters.IsValid(p); p = m_characters.Next(p)) {
      delete m_characters.GetValue(p);
    }
  }
  m_characters.RemoveAll();
  DeallocatePages();
  // Set only after DeallocatePages, which tests the flag too; set sooner, it would delete pages
  // that this size merely borrows.
  m_holds = true;
}

void EFontSize::DeallocatePages() {
  if (m_holds) {
    for (int i = 0; i < m_pages.GetSize(); ++i) delete m_pages[i];
  }
  m_pages.RemoveAll();
}

void EFontSize::DeallocateShaders() {
  for (int i = 0; i < m_pages.GetSize(); ++i) {
    if (m_pages[i] != nullptr) m_pages[i]->DeallocateShader();
  }
}

// Past the version test the size owns nothing, whether the reading succeeds or breaks off, so
// AdoptRecords or DeleteRecords must follow before the records have an owner.
template <class In>
void EFontSize::ReadFields(In& in) {
  Deallocate();
  if (!StoredVersionZero(*this)) return;
  // Until adopted, the records belong to the structure being read.
  m_holds = false;
  uint32_t buckets = 0;
  uint32_t count = 0;
  if (!in.I32(m_nominalSize) || !in.I32(m_rowHeight) || !in.I32(m_pixelAligned) ||
      !in.U32(buckets) || !in.U32(count))
    return;
  // The count is checked before the loop, taking 8 bytes an entry, 4 for the key and 4 for the
  // reference: 100 characters need at least 800 bytes left.
  if (buckets == 0 || buckets > kMaxFontBuckets || !in.Holds(count, 8)) {
    in.Fail();
    return;
  }
  m_characters.SetTableSize(int(buckets));
  for (uint32_t i = 0; i < count; ++i) {
    uint32_t key = 0;
    EStorable* ref = nullptr;
    if (!in.U32(key) || !in.Ref(ref)) return;
    auto* c =
        static_cast<EFontCharacter*>(EStorable::DynamicCast(ref, &EFontCharacter::m_typeInfo));
    // An object of another class or a repeated key fails the read. The object is not deleted here,
    // because the size does not own it.
    if (c == nullptr || FindCharacter(key) != nullptr) {
      in.Fail();
      return;
    }
    m_characters.Insert(key, c, false);
  }
  uint32_t pages = 0;
  if (!in.U32(pages)) return;
  if (!in.Holds(pages, 4)) {
    in.Fail();
    return;
  }
  for (uint32_t i = 0; i < pages; ++i) {
    EStorable* ref = nullptr;
    if (!in.Ref(ref)) return;
    auto* p = static_cast<EFontPage*>(EStorable::DynamicCast(ref, &EFontPage::m_typeInfo));
    if (p == nullptr) {
      in.Fail();
      return;
    }
    // Stored order must be kept, since a character names its page by index in this list.
    m_pages.Add(p);
  }
}

void EFontSize::Read(EStream& stream) {
  FontStreamIn in(stream);
  ReadFields(in);
}

void EFontSize::Load(EFile& file) {
  FontFileIn in(file);
  ReadFields(in);
}

void EFontSize::Write(EStream& stream) {
  stream << int(m_nominalSize) << int(m_rowHeight) << int(m_pixelAligned);
  // The bucket count is written as well, because ReadFields sizes the table before it inserts.
  stream << (unsigned int)m_characters.GetTableSize() << (unsigned int)m_characters.GetSize();
  for (auto p = m_characters.Head(); m_characters.IsValid(p); p = m_characters.Next(p)) {
    stream << (unsigned int)m_characters.GetKey(p)
           << static_cast<EStorable*>(m_characters.GetValue(p));
  }
  stream << (unsigned int)m_pages.GetSize();
  for (int i = 0; i < m_pages.GetSize(); ++i) stream << static_cast<EStorable*>(m_pages[i]);
}

// Takes ownership only if there are at most kMaxPages pages, no record is null, every character's
// page index lies in the list and no record occurs twice. When it returns false the size still
// owns nothing.
bool EFontSize::AdoptRecords() {
  if (m_holds) return true;
  std::vector<const void*> seen;
  bool ok = m_pages.GetSize() <= kMaxPages;
  for (auto p = m_characters.Head(); ok && m_characters.IsValid(p); p = m_characters.Next(p)) {
    const EFontCharacter* c = m_characters.GetValue(p);
    // With two pages, indices 0 and 1 pass and 2 is refused.
    ok = c != nullptr && c->m_page < m_pages.GetSize();
    seen.push_back(c);
  }
  for (int i = 0; ok && i < m_pages.GetSize(); ++i) {
    ok = m_pages[i] != nullptr;
    seen.push_back(m_pages[i]);
  }
  if (ok) {
    // Sorting puts equal addresses side by side, so A, B, A becomes A, A, B and one pass finds the
    // repeat. An owner would delete such a record twice.
    std::sort(seen.begin(), seen.end());
    ok = std::adjacent_find(seen.begin(), seen.end()) == seen.end();
  }
  if (ok) m_holds = true;
  return ok;
}

// The counterpart for a size that AdoptRecords refused. It gathers the records from both tables,
// drops repeats so that each is deleted once, and leaves the size empty and owning.
void EFontSize::DeleteRecords() {
  std::vector<EStorable*> records;
  for (auto p = m_characters.Head(); m_characters.IsValid(p); p = m_characters.Next(p)) {
    records.push_back(m_characters.GetValue(p));
  }
  for (int i = 0; i < m_pages.GetSize(); ++i) records.push_back(m_pages[i]);
  std::sort(records.begin(), records.end());
  records.erase(std::unique(records.begin(), records.end()), records.end());
  m_characters.RemoveAll();
  m_pages.RemoveAll();
  for (EStorable* r : records) EStorable::SafeDelete(r);
  m_holds = true;
}

// ---- EFontData ------------------------------------------------------------------------------

void EFontData::Deallocate() {
  m_sizes.DeleteAll();
  m_kerning.RemoveAll();
}

int32_t EFontData::GetKerning(uint32_t first, uint32_t second) const {
  int32_t k = m_defaultKerning;
  // The result of Find is not needed: k already holds the default for a pair without an entry.
  m_kerning.Find(EFontKerningPair{first, second}.GetKey(), &k);
  return k;
}

// Reads the sizes, six metrics and the kerning table, in that order. A size joins the list only
// once it owns its records. A failure part-way keeps what was read until the next Deallocate.
template <class In>
void EFontData::ReadFields(In& in) {
  Deallocate();
  if (!StoredVersionZero(*this)) return;
  if (s_fontDataNesting > 0) {
    in.Fail();
    return;
  }
  ++s_fontDataNesting;
  // Lowers the count on every return below, so a failed read does not block the next one on this
  // thread.
  struct Leave {
    ~Leave() { --s_fontDataNesting; }
  } leave;
  uint32_t count = 0;
  if (!in.U32(count)) return;
  if (!in.Holds(count, 4)) {
    in.Fail();
    return;
  }
  for (uint32_t i = 0; i < count; ++i) {
    EStorable* ref = nullptr;
    if (!in.Ref(ref)) {
      // Whatever ref holds is in no list yet, so it has to be released here.
      EStorable::SafeDelete(ref);
      return;
    }
    auto* size = static_cast<EFontSize*>(EStorable::DynamicCast(ref, &EFontSize::m_typeInfo));
    if (size == nullptr) {
      EStorable::SafeDelete(ref);
      in.Fail();
      return;
    }
    if (!size->AdoptRecords()) {
      // Must come before the delete: the destructor of a size that owns nothing would only forget
      // its records.
      size->DeleteRecords();
      delete size;
      in.Fail();
      return;
    }
    m_sizes.AddTail(size);
  }
  uint32_t buckets = 0;
  uint32_t entries = 0;
  if (!in.I32(m_upperMetric) || !in.I32(m_lowerMetric) || !in.I32(m_designHeight) ||
      !in.I32(m_defaultKerning) || !in.I32(m_lineHeight) || !in.I32(m_missingGlyphAdvance) ||
      !in.U32(buckets) || !in.U32(entries))
    return;
  // An entry is a 4-byte key and a 4-byte value, so 1000 pairs need 8000 bytes left.
  if (buckets == 0 || buckets > kMaxFontBuckets || !in.Holds(entries, 8)) {
    in.Fail();
    return;
  }
  m_kerning.SetTableSize(int(buckets));
  for (uint32_t i = 0; i < entries; ++i) {
    uint32_t key = 0;
    int32_t value = 0;
    if (!in.U32(key) || !in.I32(value)) return;
    m_kerning.Insert(key, value, false);
  }
}

void EFontData::Read(EStream& stream) {
  FontStreamIn in(stream);
  ReadFields(in);
}

void EFontData::Load(EFile& file) {
  FontFileIn in(file);
  ReadFields(in);
}

void EFontData::Write(EStream& stream) {
  stream << (unsigned int)m_sizes.GetSize();
  for (auto p = m_sizes.Head(); p != nullptr; p = m_sizes.Next(p)) {
    stream << static_cast<EStorable*>(m_sizes.GetData(p));
  }
  stream << int(m_upperMetric) << int(m_lowerMetric) << int(m_designHeight) << int(m_defaultKerning)
         << int(m_lineHeight) << int(m_missingGlyphAdvance);
  stream << (unsigned int)m_kerning.GetTableSize() << (unsigned int)m_kerning.GetSize();
  for (auto p = m_kerning.Head(); m_kerning.IsValid(p); p = m_kerning.Next(p)) {
    // The key already combines both characters of the pair, so reading can insert it as it stands.
    stream << (unsigned int)m_kerning.GetKey(p) << int(m_kerning.GetValue(p));
  }
}
