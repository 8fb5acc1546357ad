// A file that lives whole in memory: opening reads the entire device file into a buffer, reads and
// writes work on the buffer, and flushing writes the whole buffer back. The buffer grows in
// 4096-byte steps and always has room beyond the contents. Every operation returns 0 or an error
// code of iResFile.
//
// The device behind memory files is a hook that the program installs (MemFile::SetDevice): the
// game's file manager, or a test's own storage. Without a device nothing can be opened or created.
#pragma once

#include <cstdint>

#include "engine/utility/StackString.h"

class MemFile {
 public:
  // The storage memory files read from and flush to.
  class Device {
   public:
    class File {
     public:
      virtual ~File() = default;
      virtual int GetSize() = 0;
      // True when all n bytes were read.
      virtual bool Read(void* buffer, int n) = 0;
      virtual bool WriteBytes(const unsigned char* buffer, int n) = 0;
      virtual bool SetSize(int n) = 0;
    };
    virtual ~Device() = default;
    // Null when the file cannot be opened.
    virtual File* OpenFile(const char* name, bool forWriting) = 0;
    virtual void ReleaseFile(File* file) = 0;
    virtual bool CreateFile(const char* name) = 0;
    virtual bool DeleteFile(const char* name) = 0;
    virtual bool FileExists(const char* name) = 0;
  };
  // The installed device (null: none); returns the previous one.
  static Device* SetDevice(Device* device);
  static Device* GetDevice();

  static constexpr uint32_t kStep = 4096;

  MemFile();
  virtual ~MemFile();
  MemFile(const MemFile&) = delete;
  MemFile& operator=(const MemFile&) = delete;

  int Create(const char* name);
  int Delete(const char* name);
  int Open(const char* name);
  // Flushes a writable modified file; on a failed flush the file stays open with its contents and
  // the error is returned.
  int Close();
  int ReadBlock(void* dst, int* count);
  int WriteBlock(const void* src, int* count);
  int SetPos(int position);
  int GetPos() const { return int(m_position); }
  int GetFileSize(int* size) const;
  int SetFileSize(int size);
  // Writes the contents of a writable modified file to the device. When the device file cannot be
  // opened, created or written, -45 and the contents stay marked modified for a later flush.
  int Flush();
  bool ValidFile() const { return m_buffer != nullptr; }
  bool Writable() const { return m_writable; }
  bool Modified() const { return m_modified; }
  int GetFileName(StringBuffer& name) const;
  void SetFileName(const StringBuffer& name);
  uint32_t GetCapacity() const { return m_capacity; }
  // The contents (null while closed).
  const unsigned char* GetBuffer() const { return m_buffer; }

 private:
  bool Grow(uint32_t needed);

  StackString<1024> m_name;
  bool m_writable;
  bool m_modified;
  unsigned char* m_buffer;
  uint32_t m_capacity;
  uint32_t m_position;
  uint32_t m_size;
};

// The path helpers: the last '\' or '/' ends the directory (kept with it); in the rest the last '.'
// begins the extension (kept with it); the rest is the name.
void SplitPath(const char* path, StringBuffer& dir, StringBuffer& name, StringBuffer& ext);
// Name plus extension.
void ExtractFileName(const char* path, StringBuffer& out);
// base = directory plus name; ext = the extension with its '.'.
void ExtractExtension(const char* path, StringBuffer& base, StringBuffer& ext);
