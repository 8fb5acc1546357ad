// The game's read-only file service: the file manager opens files through the engine's file
// functions and hands them out behind the abstract file interface CTGFile. The simulation's
// resource files read through it. Numbers in a file are 4 bytes, most significant first; a string
// is its length and its characters without a terminator, the length one byte below 255, else the
// byte 0xFF and a 4-byte length.
#pragma once

#include "engine/utility/StackString.h"

class EFile;

class CTGFile {
 public:
  virtual ~CTGFile() = default;
  // The number of bytes read or written.
  virtual int Read(void* buffer, int count) = 0;
  virtual int Write(void* buffer, int count) = 0;
  virtual bool Seek(int position) = 0;
  virtual int Tell() = 0;
  virtual int GetSize() = 0;
  virtual bool SetSize(int size) = 0;
  virtual bool IsWritable() = 0;
  virtual bool ReadBytes(unsigned char* buffer, int count) = 0;
  virtual bool WriteBytes(unsigned char* buffer, int count) = 0;
  virtual bool ReadByte(unsigned char* value) = 0;
  virtual bool WriteByte(unsigned char value) = 0;
  virtual bool ReadInteger(int* value) = 0;
  virtual bool WriteInteger(int value) = 0;
  virtual bool ReadFloat(float* value) = 0;
  virtual bool WriteFloat(float value) = 0;
  // Reads a string into a buffer of `size` characters and terminates it.
  virtual bool ReadString(char* buffer, int size) = 0;
  virtual bool WriteString(const char* text) = 0;
  virtual bool Flush() = 0;
  virtual bool FlushCache() = 0;
  virtual const char* GetName() = 0;
};

// The one implementation: a file opened for reading. It never writes, even when opened for
// writing.
class CTGFileImpl : public CTGFile {
 public:
  // Holds (and from here on owns) an open file handle, or none.
  CTGFileImpl(const char* name, EFile* handle);
  // Closes the handle when there is one.
  ~CTGFileImpl() override;
  CTGFileImpl(const CTGFileImpl&) = delete;
  CTGFileImpl& operator=(const CTGFileImpl&) = delete;

  // 0 without a handle.
  int Read(void* buffer, int count) override;
  int Write(void*, int) override { return 0; }
  // From the start; true.
  bool Seek(int position) override;
  int Tell() override;
  // Seeks to the end and back.
  int GetSize() override;
  bool SetSize(int) override { return false; }
  bool IsWritable() override { return false; }
  // True when any byte was read: a short read counts as success.
  bool ReadBytes(unsigned char* buffer, int count) override;
  bool WriteBytes(unsigned char* buffer, int count) override;
  bool ReadByte(unsigned char* value) override;
  bool WriteByte(unsigned char value) override;
  bool ReadInteger(int* value) override;
  bool WriteInteger(int value) override;
  bool ReadFloat(float* value) override;
  bool WriteFloat(float value) override;
  // False when the length or the characters cannot be read, and when the length does not fit the
  // buffer (with its terminator), is negative or runs past the end of the file; the buffer is
  // never written past. An empty string reads as success.
  bool ReadString(char* buffer, int size) override;
  bool WriteString(const char* text) override;
  bool Flush() override { return false; }
  bool FlushCache() override { return true; }
  const char* GetName() override { return m_name.c_str(); }

 private:
  StackString<1024> m_name;
  EFile* m_handle = nullptr;
};

class CTGFileManager {
 public:
  // Opens with "r+b" when `writable`, else "rb"; null when the file does not open. The file is
  // the caller's until ReleaseFile.
  CTGFile* OpenFile(const char* name, bool writable);
  // Deletes (and so closes) the file; null is ignored.
  void ReleaseFile(CTGFile* file);
  // Nothing to do on this console: true.
  bool CreateFile(const char*) { return true; }
  bool DeleteFile(const char*) { return true; }
  // Whether the file opens for reading.
  bool FileExists(const char* name);

  static CTGFileManager sTheMgr;
};

CTGFileManager* GetCTGFileManager();
