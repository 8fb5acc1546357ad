/*
 * Gives file objects their memory from MainHeap, keeps the parts of their path and reads 32-bit
 * integers through Read. SetName replaces the directory and file name strings, which the object
 * owns and the destructor frees.
 */
#include "base/file/EFile.h"

#include <cstring>

#include "base/ByteOrder.h"
#include "base/StringFunctions.h"
#include "base/memory/QvHeap.h"

void* EFile::operator new(size_t size) {
  return MainHeap()->MallocWrapper(static_cast<uint32_t>(size), 0);
}

void EFile::operator delete(void* p) { MainHeap()->Free(p); }

// Until SetName runs, both strings are null and are passed to Free as such.
EFile::EFile()
    : m_streamingStructure(false),
      m_readTable(nullptr),
      m_ioMode(kIOAny),
      m_accessMode(kAccessAny),
      m_deviceType(kDeviceAny),
      m_length(0),
      m_drive{},
      m_directory(nullptr),
      m_fileName(nullptr),
      m_extension{} {}

EFile::~EFile() {
  MainHeap()->Free(m_directory);
  MainHeap()->Free(m_fileName);
}

namespace {

// Copies at most three characters and terminates.
void KeepThree(char (&to)[4], const char* from) {
  // Clearing all four bytes also sets the terminator: "html" is kept as "htm".
  std::memset(to, 0, sizeof to);
  for (int i = 0; i < 3 && from[i] != 0; ++i) to[i] = from[i];
}

}  // namespace

void EFile::SetName(const char* path) {
  char drive[kSplitPathPartSize];
  char dir[kSplitPathPartSize];
  char name[kSplitPathPartSize];
  char ext[kSplitPathPartSize];
  SplitPath(path != nullptr ? path : "", drive, dir, name, ext);
  KeepThree(m_drive, drive);
  KeepThree(m_extension, ext[0] == '.' ? ext + 1 : ext);
  // The path was split into local buffers, so it may point into the old strings freed below.
  char* newDir = DupString(dir);
  char* newName = DupString(name);
  MainHeap()->Free(m_directory);
  MainHeap()->Free(m_fileName);
  m_directory = newDir;
  m_fileName = newName;
}

// A short read stores 0.
EFile& operator>>(EFile& file, unsigned int& value) {
  unsigned char bytes[4];
  value = file.Read(bytes, 4) == 4 ? LoadBE32(bytes) : 0;
  return file;
}

EFile& operator>>(EFile& file, int& value) {
  unsigned int word;
  file >> word;
  value = static_cast<int>(word);
  return file;
}
