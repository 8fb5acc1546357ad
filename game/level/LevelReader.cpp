/*
 * Reads level data from a file or an engine stream, with failure recorded so that callers can read
 * on and test it afterwards. The file reader sends its scalar reads through Bytes and keeps its
 * own flag, which Fail copies to the structure's table; the stream reader leaves that state to the
 * stream. LevelBytesFile supplies file access over a byte vector it owns.
 */
#include "game/level/LevelReader.h"

#include <cstring>

#include "base/ByteOrder.h"
#include "base/file/EFile.h"
#include "base/stream/EStorable.h"
#include "base/stream/EStream.h"
#include "base/stream/EStructureReader.h"

// Always fills the whole buffer, which is why callers may pass uninitialised arrays. A short read
// wipes even the bytes that arrived: U32 with two bytes left returns 0. Once failed, later calls
// give zeros without touching the file.
bool LevelFileReader::Bytes(void* buffer, int n) {
  if (!m_failed &&
      m_file.Read(buffer, static_cast<unsigned long>(n)) == static_cast<unsigned long>(n)) {
    return true;
  }
  std::memset(buffer, 0, size_t(n));
  Fail();
  return false;
}

uint8_t LevelFileReader::U8() {
  uint8_t b = 0;
  Bytes(&b, 1);
  return b;
}

uint16_t LevelFileReader::U16() {
  uint8_t b[2];
  Bytes(b, 2);
  return LoadBE16(b);
}

uint32_t LevelFileReader::U32() {
  uint8_t b[4];
  Bytes(b, 4);
  return LoadBE32(b);
}

float LevelFileReader::F32() {
  const uint32_t bits = U32();
  float f;
  std::memcpy(&f, &bits, 4);
  return f;
}

// Null has two meanings: a zero word is a valid empty reference, whereas a word that doesn't
// resolve also fails the reader. Failed() tells them apart.
EStorable* LevelFileReader::Ref() {
  // Outside a structure a reference would start a structure of its own: not a level file.
  if (m_failed || Table() == nullptr) {
    Fail();
    return nullptr;
  }
  EStorable* object = nullptr;
  uint8_t b[4];
  if (!Bytes(b, 4)) return nullptr;
  const uint32_t word = LoadBE32(b);
  if (word == 0) return nullptr;
  object = EStructureReader::Resolve(*Table(), word);
  if (object == nullptr) Fail();
  return object;
}

uint32_t LevelFileReader::Remaining() const {
  const uint32_t at = m_file.Tell();
  // A position past the end gives 0; a plain unsigned subtraction would wrap to a huge count and
  // make Fits accept nearly anything.
  return at < m_file.GetLength() ? m_file.GetLength() - at : 0;
}

EStructureReadTable* LevelFileReader::Table() const {
  return m_file.IsStreamingStructure() ? EStructureReader::GetTable(m_file) : nullptr;
}

void LevelFileReader::Fail() {
  m_failed = true;
  if (EStructureReadTable* table = Table()) table->failed = true;
}

uint8_t LevelStreamReader::U8() {
  unsigned char v = 0;
  m_stream >> v;
  return v;
}

uint16_t LevelStreamReader::U16() {
  unsigned short v = 0;
  m_stream >> v;
  return v;
}

uint32_t LevelStreamReader::U32() {
  unsigned int v = 0;
  m_stream >> v;
  return v;
}

float LevelStreamReader::F32() {
  float v = 0.0f;
  m_stream >> v;
  return v;
}

EStorable* LevelStreamReader::Ref() {
  if (Table() == nullptr) {
    Fail();
    return nullptr;
  }
  EStorable* object = nullptr;
  m_stream >> object;
  // A failure noted in the table while resolving is passed on to the stream, where Failed() looks.
  if (Table()->failed) Fail();
  return object;
}

uint32_t LevelStreamReader::Remaining() const { return m_stream.GetRemaining(); }

EStructureReadTable* LevelStreamReader::Table() const { return m_stream.GetReadTable(); }

void LevelStreamReader::Fail() { m_stream.MarkReadFailed(); }

bool LevelStreamReader::Failed() const { return m_stream.ReadFailed(); }

LevelBytesFile::LevelBytesFile(std::vector<uint8_t> bytes) : m_bytes(std::move(bytes)) {
  m_ioMode = kIORead;
  m_accessMode = kAccessAny;
  m_deviceType = kDeviceDisc;
  // Taken from the member, since the parameter has already been moved from.
  m_length = static_cast<uint32_t>(m_bytes.size());
}

// Clamps to what is left: 4 bytes asked at position 8 of 10 copies 2 and returns 2. At or past the
// end it returns 0 and the position stays.
unsigned long LevelBytesFile::Read(void* buffer, unsigned long n) {
  const uint32_t left = m_position < m_length ? m_length - m_position : 0;
  const uint32_t count = n < left ? static_cast<uint32_t>(n) : left;
  if (count != 0) std::memcpy(buffer, m_bytes.data() + m_position, count);
  m_position += count;
  return count;
}

unsigned int LevelBytesFile::Seek(unsigned int offset, SeekType type) {
  if (type == kSeekStart) {
    m_position = offset;
  } else if (type == kSeekCurrent) {
    m_position += offset;
  } else {
    // From the end, the offset counts backwards: 4 in a file of 100 bytes gives 96.
    m_position = m_length - offset;
  }
  return m_position;
}
