/*
 * Turns typed values into big-endian bytes on top of the virtual Read and Write, and streams whole
 * object graphs through the same operators. A storable written outside a structure starts
 * WriteStructure, which has the objects write themselves into a temporary stream; there operator<<
 * only records references and queues objects not met before. For reading, a first word that is not
 * zero goes to ReadStructure, and EStructureReader pulls bytes and objects through StreamSource.
 * Failed reads are remembered in m_readFailed.
 */
#include "base/stream/EStream.h"

#include <cstring>

#include "base/ByteOrder.h"
#include "base/EBound3.h"
#include "base/EBoundSphere.h"
#include "base/EMat4.h"
#include "base/ENodeList.h"
#include "base/EString.h"
#include "base/EVec3.h"
#include "base/TArray.h"
#include "base/stream/EMemoryWriteStream.h"
#include "base/stream/EStorable.h"
#include "base/stream/EStorableIndexMap.h"
#include "base/stream/EStructureReader.h"

namespace {

constexpr unsigned char kSeparator = 0xB7;
constexpr int kStringBufferSize = 1024;
// A text longer than the buffer is cut at most this long (terminator included).
constexpr int kLongTextCut = 80;

}  // namespace

EStream::EStream()
    : m_streamingStructure(false),
      m_fixups(nullptr),
      m_pending(nullptr),
      m_insertPoint(nullptr),
      m_objectMap(nullptr),
      m_readTable(nullptr),
      m_readFailed(false) {}

EStream::~EStream() = default;

// A short read zeroes the whole buffer, including bytes that did arrive, so the typed readers
// yield 0 rather than part of a value. Later reads that succeed do not reset the flag.
bool EStream::ReadExact(void* buffer, int n) {
  if (Read(buffer, n) == n) return true;
  std::memset(buffer, 0, static_cast<size_t>(n));
  m_readFailed = true;
  return false;
}

// Reads on to the zero even when the buffer is full, so the stream ends up just behind the text.
// The result counts the terminator and the characters that were not stored; a result above size
// therefore means the text was cut.
int EStream::ReadString(char* buffer, int size) {
  int count = 0;
  int stored = 0;
  for (;;) {
    char c;
    if (Read(&c, 1) != 1) {
      m_readFailed = true;
      break;
    }
    ++count;
    if (stored < size) buffer[stored++] = c;
    if (c == 0) break;
  }
  if (size > 0) {
    // With a 1024-byte buffer, a text of 1023 characters and its zero fits whole, while one of
    // 1024 characters makes count 1025 and keeps only its first 79.
    if (count > size) {
      buffer[(size < kLongTextCut ? size : kLongTextCut) - 1] = 0;
    } else if (stored == 0 || buffer[stored - 1] != 0) {
      // The data ended before the text's zero.
      buffer[stored < size ? stored : size - 1] = 0;
    }
  }
  return count;
}

int EStream::WriteString(const char* text) {
  if (text == nullptr) text = "";
  // The terminator is written too, as ReadString needs it to find the end. A null text becomes a
  // single zero byte.
  const int length = static_cast<int>(std::strlen(text)) + 1;
  return Write(text, length);
}

// ---- Typed values -------------------------------------------------------------------------------

EStream& EStream::operator<<(unsigned int value) {
  unsigned char bytes[4];
  StoreBE32(bytes, value);
  Write(bytes, 4);
  return *this;
}

EStream& EStream::operator<<(int value) { return *this << static_cast<unsigned int>(value); }

EStream& EStream::operator<<(unsigned short value) {
  unsigned char bytes[2];
  StoreBE16(bytes, value);
  Write(bytes, 2);
  return *this;
}

EStream& EStream::operator<<(unsigned char value) {
  Write(&value, 1);
  return *this;
}

EStream& EStream::operator<<(char value) {
  Write(&value, 1);
  return *this;
}

EStream& EStream::operator<<(bool value) {
  return *this << static_cast<unsigned char>(value ? 1 : 0);
}

EStream& EStream::operator<<(float value) { return *this << FloatToBits(value); }

EStream& EStream::operator>>(unsigned int& value) {
  unsigned char bytes[4];
  ReadExact(bytes, 4);
  value = LoadBE32(bytes);
  return *this;
}

EStream& EStream::operator>>(int& value) {
  unsigned int word;
  *this >> word;
  value = static_cast<int>(word);
  return *this;
}

EStream& EStream::operator>>(unsigned short& value) {
  unsigned char bytes[2];
  ReadExact(bytes, 2);
  value = LoadBE16(bytes);
  return *this;
}

EStream& EStream::operator>>(unsigned char& value) {
  ReadExact(&value, 1);
  return *this;
}

EStream& EStream::operator>>(char& value) {
  ReadExact(&value, 1);
  return *this;
}

EStream& EStream::operator>>(bool& value) {
  unsigned char byte;
  *this >> byte;
  // Any byte other than 0 reads as true, although writing produces only 0 and 1.
  value = byte != 0;
  return *this;
}

EStream& EStream::operator>>(float& value) {
  unsigned int bits;
  *this >> bits;
  value = BitsToFloat(bits);
  return *this;
}

EStream& operator<<(EStream& stream, const EVec3& v) { return stream << v.x << v.y << v.z; }
EStream& operator>>(EStream& stream, EVec3& v) { return stream >> v.x >> v.y >> v.z; }
EStream& operator<<(EStream& stream, const EBound3& b) { return stream << b.min << b.max; }
EStream& operator>>(EStream& stream, EBound3& b) { return stream >> b.min >> b.max; }
EStream& operator<<(EStream& stream, const EBoundSphere& s) {
  return stream << s.centre << s.radius;
}
EStream& operator>>(EStream& stream, EBoundSphere& s) { return stream >> s.centre >> s.radius; }

EStream& operator<<(EStream& stream, const EMat4& m) {
  const float* f = m;
  for (int i = 0; i < 16; ++i) stream << f[i];
  return stream;
}

EStream& operator>>(EStream& stream, EMat4& m) {
  float* f = m;
  for (int i = 0; i < 16; ++i) stream >> f[i];
  return stream;
}

EStream& operator<<(EStream& stream, const EString& s) {
  stream.WriteString(s.c_str());
  return stream;
}

EStream& operator>>(EStream& stream, EString& s) {
  char buffer[kStringBufferSize];
  stream.ReadString(buffer, kStringBufferSize);
  s = buffer;
  return stream;
}

// ---- Structures ---------------------------------------------------------------------------------

EStream& operator<<(EStream& stream, EStorable* object) {
  if (object == nullptr) return stream << 0u;
  if (!stream.m_streamingStructure) {
    stream.WriteStructure(object);
    return stream;
  }
  // Inside a structure: a placeholder (the object's ordinal in the map) patched once every object
  // has its index. An object met for the first time is written right after the one being written,
  // ahead of objects queued earlier.
  stream.m_fixups->AddTail(static_cast<int>(stream.GetPos()));
  // An object met before is found here and not queued again, which keeps shared objects single and
  // lets cycles end.
  int ordinal = stream.m_objectMap->Find(object);
  if (ordinal < 0) {
    ordinal = stream.m_objectMap->Add(object);
    // Several new objects put before the same entry keep the order in which they were met. Without
    // such an entry nothing else was waiting, and the tail is the same place.
    if (stream.m_insertPoint != nullptr) {
      stream.m_pending->InsertBefore(stream.m_insertPoint, object);
    } else {
      stream.m_pending->AddTail(object);
    }
  }
  return stream << static_cast<unsigned int>(ordinal);
}

EStream& operator>>(EStream& stream, EStorable*& object) {
  unsigned int word;
  stream >> word;
  object = nullptr;
  if (word == 0) return stream;
  if (stream.m_streamingStructure && stream.m_readTable != nullptr) {
    object = EStructureReader::Resolve(*stream.m_readTable, word);
  } else {
    object = stream.ReadStructure(word);
  }
  return stream;
}

namespace {

// A class met while writing. The count stays 0 for one that is present only as a base of another.
struct TypeGroup {
  ETypeInfo* type;
  int count;
};

// Locates an object's bytes in the temporary stream by start and length, and holds its group and
// the index it ends up with in the output.
struct WrittenObject {
  int group;
  unsigned int start;
  unsigned int length;
  int newIndex;
};

int FindGroup(const TArray<TypeGroup, TArrayDefaultAllocator>& groups, const ETypeInfo* type) {
  for (int i = 0; i < groups.GetSize(); ++i) {
    if (groups[i].type == type) return i;
  }
  return -1;
}

}  // namespace

// Works in passes, because an object's final index depends on its group and is unknown until the
// last object has been visited. First the objects are written to temp with ordinals as
// placeholders. Then the count and group records go out while the final indices are given, the
// placeholders are patched, and the objects' bytes are copied in the new order, followed by the
// root index. Returns how far this stream advanced, which is 4 for a null root.
int EStream::WriteStructure(EStorable* root) {
  const unsigned int start = GetPos();
  if (root == nullptr) {
    *this << 0u;
    return static_cast<int>(GetPos() - start);
  }
  m_streamingStructure = true;

  TNodeList<int> fixups;
  TNodeList<EStorable*> pending;
  EStorableIndexMap objectMap;
  // The objects are written into a temporary stream that shares this structure state, so that the
  // references inside them are recorded here.
  EMemoryWriteStream temp;
  // Without this flag the first reference inside an object would start a structure of its own. The
  // pointers below refer to locals of this call, as temp itself is.
  temp.m_streamingStructure = true;
  temp.m_fixups = &fixups;
  temp.m_pending = &pending;
  temp.m_objectMap = &objectMap;

  // The root gets ordinal 0, so written[0] gives its final index at the end. That index is stored
  // without the plus 1 that references carry, since the root is not null here.
  objectMap.Add(root);
  pending.AddTail(root);
  TArray<TypeGroup, TArrayDefaultAllocator> groups;
  TArray<WrittenObject, TArrayDefaultAllocator> written;  // by ordinal
  TArray<int, TArrayDefaultAllocator> order;              // ordinals in writing order

  while (!pending.IsEmpty()) {
    ENodeList::Position head = pending.Head();
    EStorable* object = TNodeList<EStorable*>::GetData(head);
    // Must be taken before the head is removed, as it is found through the head. It may be null
    // when nothing else is waiting.
    temp.m_insertPoint = pending.Next(head);
    pending.Remove(head);

    ETypeInfo* type = object->GetTypeInfo();
    int group = FindGroup(groups, type);
    if (group < 0) {
      group = groups.GetSize();
      groups.Add(TypeGroup{type, 0});
      // Bases are listed with no objects of their own so that their versions are in the data as
      // well. If an object of exactly such a class turns up later, FindGroup returns this group
      // and its count rises.
      for (ETypeInfo* base = type->GetBaseClass(); base != nullptr; base = base->GetBaseClass()) {
        if (FindGroup(groups, base) < 0) groups.Add(TypeGroup{base, 0});
      }
    }
    ++groups[group].count;

    const int ordinal = objectMap.Find(object);
    // Ordinals are not visited in rising order. With the ordinals r 0, p 1, q 2, s 3 and the
    // visiting order r, p, s, q, the visit to s makes room for q too.
    if (written.GetSize() <= ordinal) written.SetSize(ordinal + 1, 0);
    WrittenObject& entry = written[ordinal];
    entry.group = group;
    entry.start = temp.GetPos();
    object->Write(temp);
    written[ordinal].length = temp.GetPos() - written[ordinal].start;
    order.Add(ordinal);
  }
  temp.m_insertPoint = nullptr;

  const int count = order.GetSize();
  *this << static_cast<unsigned int>(count);
  for (int g = 0; g < groups.GetSize(); ++g) {
    if (groups[g].count != 0) continue;
    *this << groups[g].type->GetKey() << groups[g].type->GetVersion() << 0;
  }
  // Objects are numbered again in the order of the groups that hold them.
  TArray<int, TArrayDefaultAllocator> byNewIndex;
  for (int g = 0; g < groups.GetSize(); ++g) {
    if (groups[g].count == 0) continue;
    *this << groups[g].type->GetKey() << groups[g].type->GetVersion() << groups[g].count;
    // Within a group the writing order is kept. The scan covers all objects once per group.
    for (int i = 0; i < count; ++i) {
      const int ordinal = order[i];
      if (written[ordinal].group != g) continue;
      written[ordinal].newIndex = byNewIndex.GetSize();
      byNewIndex.Add(ordinal);
    }
  }

  // Each fixup is the offset of a placeholder in temp. A placeholder holding ordinal 1, whose
  // object has the final index 2, becomes the word 3, since 0 is kept for null.
  for (ENodeList::Position p = fixups.Head(); p != nullptr; p = fixups.Next(p)) {
    const unsigned int at = static_cast<unsigned int>(TNodeList<int>::GetData(p));
    unsigned char word[4];
    for (int i = 0; i < 4; ++i) word[i] = temp[at + i];
    const uint32_t ordinal = LoadBE32(word);
    StoreBE32(word, static_cast<uint32_t>(written[static_cast<int>(ordinal)].newIndex + 1));
    for (int i = 0; i < 4; ++i) temp[at + i] = word[i];
  }

  // temp still holds the objects in visiting order; copying them by start and length puts them in
  // final order, each followed by one separator byte.
  for (int i = 0; i < byNewIndex.GetSize(); ++i) {
    const WrittenObject& entry = written[byNewIndex[i]];
    temp.WriteToStream(*this, entry.start, entry.length);
    *this << kSeparator;
  }
  *this << static_cast<unsigned int>(written[0].newIndex);
  m_streamingStructure = false;
  return static_cast<int>(GetPos() - start);
}

namespace {

class StreamSource final : public EStructureReader::Source {
 public:
  explicit StreamSource(EStream& stream) : m_stream(stream) {}
  bool ReadBytes(void* buffer, int n) override { return m_stream.Read(buffer, n) == n; }
  uint32_t Remaining() const override { return m_stream.GetRemaining(); }
  // An object whose Read found its data short or refused it fails the structure.
  bool ReadObject(EStorable* object) override {
    // The flag is cleared so that it shows only what this object's Read does. An earlier failure
    // is put back afterwards and so is not lost.
    const bool failedBefore = m_stream.ReadFailed();
    m_stream.ClearReadFailed();
    object->Read(m_stream);
    const bool ok = !m_stream.ReadFailed();
    if (failedBefore) m_stream.MarkReadFailed();
    return ok;
  }

 private:
  EStream& m_stream;
};

}  // namespace

// The count is the structure's first word, which operator>> has already taken from the stream.
EStorable* EStream::ReadStructure(unsigned int count) {
  StreamSource source(*this);
  EStorable* root = EStructureReader::ReadNested(source, count, m_streamingStructure, m_readTable);
  // Lets the caller tell a refused structure from a stored null, for which operator>> returns
  // before coming here.
  if (root == nullptr) m_readFailed = true;
  return root;
}
