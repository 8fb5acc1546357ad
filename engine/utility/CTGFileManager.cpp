/*
 * Opens files through the engine's file functions and reads bytes, big-endian numbers and
 * length-prefixed strings from them. The manager wraps each opened handle in a CTGFileImpl, which
 * owns it until ReleaseFile deletes the object. The typed reads all pass through ReadBytes to Read
 * and share the handle's position, so they must be called in the order the data was written. The
 * typed writes end in Write, which stores nothing.
 */
#include "engine/utility/CTGFileManager.h"

#include <cstdint>
#include <cstring>

#include "base/file/FileFunctions.h"

CTGFileManager CTGFileManager::sTheMgr;

CTGFileManager* GetCTGFileManager() { return &CTGFileManager::sTheMgr; }

// `writable` changes only the mode of the open, so "r+b" can fail where "rb" succeeds.
CTGFile* CTGFileManager::OpenFile(const char* name, bool writable) {
  if (!name) return nullptr;
  EFile* handle = efopen(name, writable ? "r+b" : "rb");
  if (!handle) return nullptr;
  return new CTGFileImpl(name, handle);
}

// The virtual destructor closes the handle, so no pointer to the file may be used afterwards.
void CTGFileManager::ReleaseFile(CTGFile* file) { delete file; }

bool CTGFileManager::FileExists(const char* name) {
  if (!name) return false;
  EFile* handle = efopen(name, "rb");
  if (!handle) return false;
  efclose(handle);
  return true;
}

CTGFileImpl::CTGFileImpl(const char* name, EFile* handle)
    : m_name(name ? name : ""), m_handle(handle) {}

CTGFileImpl::~CTGFileImpl() {
  if (m_handle) efclose(m_handle);
  m_handle = nullptr;
  FlushCache();
}

int CTGFileImpl::Read(void* buffer, int count) {
  if (!m_handle || !buffer || count <= 0) return 0;
  return static_cast<int>(efread(buffer, 1, static_cast<unsigned long>(count), m_handle));
}

bool CTGFileImpl::Seek(int position) {
  if (m_handle) efseek(m_handle, position, 0);
  return true;
}

int CTGFileImpl::Tell() { return m_handle ? static_cast<int>(eftell(m_handle)) : 0; }

// Moves the shared position to the end to measure, then puts it back, so a read in progress can
// call this.
int CTGFileImpl::GetSize() {
  if (!m_handle) return 0;
  const long position = eftell(m_handle);
  efseek(m_handle, 0, 2);
  const int size = static_cast<int>(eftell(m_handle));
  efseek(m_handle, position, 0);
  return size;
}

bool CTGFileImpl::ReadBytes(unsigned char* buffer, int count) { return Read(buffer, count) != 0; }

// Write returns 0, so this is false for each count except 0.
bool CTGFileImpl::WriteBytes(unsigned char* buffer, int count) {
  return Write(buffer, count) == count;
}

bool CTGFileImpl::ReadByte(unsigned char* value) { return ReadBytes(value, 1); }

bool CTGFileImpl::WriteByte(unsigned char value) { return WriteBytes(&value, 1); }

// The bytes start at zero because ReadBytes accepts a short read: with only 12 34 left, the result
// is 0x12340000. `value` is untouched when nothing is read.
bool CTGFileImpl::ReadInteger(int* value) {
  unsigned char bytes[4] = {};
  if (!ReadBytes(bytes, 4)) return false;
  const uint32_t word = (uint32_t(bytes[0]) << 24) | (uint32_t(bytes[1]) << 16) |
                        (uint32_t(bytes[2]) << 8) | uint32_t(bytes[3]);
  *value = static_cast<int>(word);
  return true;
}

bool CTGFileImpl::WriteInteger(int value) {
  const uint32_t word = static_cast<uint32_t>(value);
  unsigned char bytes[4] = {
      static_cast<unsigned char>(word >> 24), static_cast<unsigned char>(word >> 16),
      static_cast<unsigned char>(word >> 8), static_cast<unsigned char>(word)};
  return WriteBytes(bytes, 4);
}

// Copies the bit pattern rather than converting the number: 0x3FC00000 becomes 1.5.
bool CTGFileImpl::ReadFloat(float* value) {
  int bits = 0;
  if (!ReadInteger(&bits)) return false;
  std::memcpy(value, &bits, sizeof(float));
  return true;
}

bool CTGFileImpl::WriteFloat(float value) {
  int bits = 0;
  std::memcpy(&bits, &value, sizeof(float));
  return WriteInteger(bits);
}

// A failed read leaves the position after whatever was consumed, so the caller must seek to try
// again.
bool CTGFileImpl::ReadString(char* buffer, int size) {
  if (!buffer || size <= 0) return false;
  unsigned char shortLength = 0;
  if (!ReadByte(&shortLength)) return false;
  int length = shortLength;
  if (shortLength == 0xFF) {
    // The long length whole, or no string: a word cut by the end of the file is no length.
    if (GetSize() - Tell() < 4 || !ReadInteger(&length)) return false;
  }
  // A length that is negative, runs past the file or does not fit the buffer with its
  // terminator fails the read before anything is stored.
  if (length < 0 || length > size - 1 || length > GetSize() - Tell()) return false;
  // The check above makes sure all characters are there, which ReadBytes alone would not report.
  // Length 0 skips the call, since a read of no bytes returns false.
  if (length > 0 && !ReadBytes(reinterpret_cast<unsigned char*>(buffer), length)) return false;
  buffer[length] = 0;
  return true;
}

// Fails at the length byte, so even an empty string gives false.
bool CTGFileImpl::WriteString(const char* text) {
  if (!text) return false;
  const int length = static_cast<int>(std::strlen(text));
  if (length < 255) {
    if (!WriteByte(static_cast<unsigned char>(length))) return false;
  } else {
    if (!WriteByte(0xFF) || !WriteInteger(length)) return false;
  }
  return WriteBytes(reinterpret_cast<unsigned char*>(const_cast<char*>(text)), length);
}
