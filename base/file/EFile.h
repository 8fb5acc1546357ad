// The file interface: every file the engine opens is an EFile made by the file system
// (EFileSystem). A file knows its modes, its device, its length and the parts of the path it was
// opened with. File objects live on MainHeap.
//
// The structure reads of storable graphs (ReadStructure and the storable operators) are declared
// here and implemented with the streams in base/stream.
#pragma once

#include <cstddef>
#include <cstdint>

class EStorable;
class EString;
struct EStructureReadTable;

class EFile {
 public:
  // Device, IO mode and access mode: 0x80000000 means any (no preference; unknown in a file).
  enum DeviceType : uint32_t { kDeviceAny = 0x80000000u, kDeviceDisc = 2 };
  // IO modes are bit sets made by EFileSystem::ParseMode from a mode string.
  enum IOMode : uint32_t {
    kIORead = 1,
    kIOWrite = 2,
    kIOAppend = 4,
    kIOCreate = 0x10000,  // the bit that 'w' adds
    kIOAny = 0x80000000u,
  };
  enum AccessMode : uint32_t { kAccessAny = 0x80000000u };
  // 0 from the start, 1 from the current position, any other value from the end.
  enum SeekType : uint32_t { kSeekStart = 0, kSeekCurrent = 1, kSeekEnd = 2 };

  static void* operator new(size_t size);
  static void operator delete(void* p);

  EFile();
  // Frees the directory and file-name strings.
  virtual ~EFile();
  EFile(const EFile&) = delete;
  EFile& operator=(const EFile&) = delete;

  // Closes the file and deletes the object.
  virtual void Destroy() = 0;
  // The number of bytes read or written.
  virtual unsigned long Read(void* buffer, unsigned long n) = 0;
  virtual unsigned long Write(const void* buffer, unsigned long n) = 0;
  // The new position.
  virtual unsigned int Seek(unsigned int offset, SeekType type) = 0;
  virtual unsigned int Tell() const = 0;
  virtual bool Flush() = 0;
  virtual int GetLastError() const = 0;
  virtual void* GetSystemHandle() const = 0;
  virtual unsigned int GetLSN() { return 0; }
  virtual unsigned int Allocate(unsigned int& size) { return 0; }

  unsigned int GetLength() const { return m_length; }
  IOMode GetIOMode() const { return m_ioMode; }
  AccessMode GetAccessMode() const { return m_accessMode; }
  DeviceType GetDeviceType() const { return m_deviceType; }
  // Parts of the path given to SetName: drive (at most 3 characters), directory, file name and
  // extension (at most 3 characters, no dot). Empty texts before SetName.
  const char* GetDrive() const { return m_drive; }
  const char* GetDirectory() const { return m_directory != nullptr ? m_directory : ""; }
  const char* GetFileName() const { return m_fileName != nullptr ? m_fileName : ""; }
  const char* GetExtension() const { return m_extension; }

  // Splits the path into drive, directory, file name and extension and keeps them.
  void SetName(const char* path);

  // Reads a structure of storables whose object count has been read (see EStream::ReadStructure),
  // each object through its Load. The root, or null when the structure cannot be read.
  EStorable* ReadStructure(unsigned int count);
  bool IsStreamingStructure() const { return m_streamingStructure; }

 protected:
  bool m_streamingStructure;
  EStructureReadTable* m_readTable;  // the objects of the structure being read
  IOMode m_ioMode;
  AccessMode m_accessMode;
  DeviceType m_deviceType;
  uint32_t m_length;
  char m_drive[4];
  char* m_directory;  // MainHeap
  char* m_fileName;   // MainHeap
  char m_extension[4];

  friend struct EStructureReader;
};

// Four bytes from the current position, big-endian as the engine's files store them. A short read
// gives 0.
EFile& operator>>(EFile& file, int& value);
EFile& operator>>(EFile& file, unsigned int& value);

// Storables from a file (implemented in base/stream/EStorable.cpp):
// a reference: 0 for null, inside a structure an index plus 1, otherwise a whole structure;
EFile& operator>>(EFile& file, EStorable*& object);
// the versions of the object's class and of each base class (16-bit each), then its Load;
EFile& operator>>(EFile& file, EStorable& object);
// characters up to a zero byte.
EFile& operator>>(EFile& file, EString& text);
