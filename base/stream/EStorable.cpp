/*
 * Gives the root class its type record and copies object graphs by writing them to memory and
 * reading them back. The rest reads storables from an EFile, with FileSource handing the file's
 * bytes and objects to EStructureReader. The word in front of a storable pointer decides the
 * outcome: zero is null, inside a structure it is looked up in the read table, and elsewhere it is
 * the object count that opens a new structure.
 */
#include "base/stream/EStorable.h"

#include <new>

#include "base/ByteOrder.h"
#include "base/EString.h"
#include "base/file/EFile.h"
#include "base/stream/EMemoryReadStream.h"
#include "base/stream/EMemoryWriteStream.h"
#include "base/stream/EStructureReader.h"

ETypeInfo EStorable::m_typeInfo;

namespace {

// The root of the registry is registered during static construction.
const ETypeInfo* const s_storableRegistration = EStorable::RegisterType(0);

}  // namespace

ETypeInfo* EStorable::RegisterType(uint16_t version) {
  return m_typeInfo.Register(New, Construct, Destruct, version, "EStorable", &m_typeInfo);
}

EStorable* EStorable::New() { return new EStorable(); }

EStorable* EStorable::Construct(void* memory) { return new (memory) EStorable(); }

void EStorable::Destruct(EStorable* object) { object->~EStorable(); }

EStorable* EStorable::CreateCopy() const {
  EMemoryWriteStream out;
  out << const_cast<EStorable*>(this);
  unsigned char* buffer = out.AllocAndCopyToBuffer();
  if (buffer == nullptr) return nullptr;
  EMemoryReadStream in(buffer, out.GetPos());
  EStorable* copy = nullptr;
  in >> copy;
  // The copy has been read by now, so the block can go whether or not reading produced an object.
  EMemoryWriteStream::FreeBuffer(buffer);
  return copy;
}

// ---- Storables from a file ----------------------------------------------------------------------

namespace {

class FileSource final : public EStructureReader::Source {
 public:
  explicit FileSource(EFile& file) : m_file(file) {}
  bool ReadBytes(void* buffer, int n) override {
    return m_file.Read(buffer, static_cast<unsigned long>(n)) == static_cast<unsigned long>(n);
  }
  uint32_t Remaining() const override {
    const uint32_t at = m_file.Tell();
    // A position at or past the end gives 0 instead of an unsigned difference that wraps.
    return at < m_file.GetLength() ? m_file.GetLength() - at : 0;
  }
  bool ReadObject(EStorable* object) override {
    object->Load(m_file);
    return true;
  }

 private:
  EFile& m_file;
};

}  // namespace

EStorable* EFile::ReadStructure(unsigned int count) {
  FileSource source(*this);
  return EStructureReader::ReadNested(source, count, m_streamingStructure, m_readTable);
}

EFile& operator>>(EFile& file, EStorable*& object) {
  unsigned int word;
  file >> word;
  object = nullptr;
  if (word == 0) return file;
  EStructureReadTable* table = EStructureReader::GetTable(file);
  if (file.IsStreamingStructure() && table != nullptr) {
    object = EStructureReader::Resolve(*table, word);
  } else {
    object = file.ReadStructure(word);
  }
  return file;
}

EFile& operator>>(EFile& file, EStorable& object) {
  // The versions are stored from the object's own class up to the root, two big-endian bytes each,
  // and a short read counts as version 0. They are set before Load runs so that it can consult
  // them.
  for (ETypeInfo* type = object.GetTypeInfo(); type != nullptr; type = type->GetBaseClass()) {
    unsigned char bytes[2];
    const uint16_t version = file.Read(bytes, 2) == 2 ? LoadBE16(bytes) : 0;
    type->SetReadVersion(version);
  }
  object.Load(file);
  return file;
}

EFile& operator>>(EFile& file, EString& text) {
  constexpr int kPiece = 63;
  char piece[kPiece + 1];
  int length = 0;
  text = "";
  for (;;) {
    char c;
    const bool got = file.Read(&c, 1) == 1;
    if (got && c != 0) piece[length++] = c;
    // A piece is appended at the zero, at the end of the data or once it holds 63 characters,
    // which leaves room for its terminator: 150 characters go over as 63, 63 and 24.
    if (!got || c == 0 || length == kPiece) {
      piece[length] = 0;
      if (length > 0) text += piece;
      length = 0;
      if (!got || c == 0) break;
    }
  }
  return file;
}
