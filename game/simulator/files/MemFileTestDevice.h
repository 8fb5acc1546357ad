// Test support: a memory-file device over a map of named byte vectors, installed for the life of
// the object (the previous device comes back afterwards). Writes can be refused to test failed
// flushes.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "game/simulator/files/MemFile.h"

// A TestFile points straight at a vector in the map. Map entries keep their address when others
// are added, but an entry must not be erased while a file on it is open.
class MemFileTestDevice : public MemFile::Device {
 public:
  MemFileTestDevice() : m_previous(MemFile::SetDevice(this)) {}
  ~MemFileTestDevice() override { MemFile::SetDevice(m_previous); }

  std::map<std::string, std::vector<unsigned char>> files;
  // Blocks opening for writing and creating; reading and deleting still work.
  bool refuseWrites = false;

  class TestFile : public File {
   public:
    TestFile(std::vector<unsigned char>* bytes, bool writing)
        : m_bytes(bytes), m_writing(writing) {}
    int GetSize() override { return int(m_bytes->size()); }
    bool Read(void* buffer, int n) override {
      // Reads start at the first byte, and a request beyond the contents fails without touching
      // the buffer.
      if (n < 0 || size_t(n) > m_bytes->size()) return false;
      std::copy(m_bytes->begin(), m_bytes->begin() + n, static_cast<unsigned char*>(buffer));
      return true;
    }
    bool WriteBytes(const unsigned char* buffer, int n) override {
      if (!m_writing) return false;
      // The bytes are only staged here and replace those of an earlier call; the map entry keeps
      // its old contents until SetSize.
      m_written.assign(buffer, buffer + n);
      return true;
    }
    bool SetSize(int n) override {
      if (!m_writing) return false;
      // The staged bytes are cut, or extended with zeros, to n and then replace the entry as a
      // whole.
      m_written.resize(size_t(n));
      *m_bytes = m_written;
      return true;
    }

   private:
    std::vector<unsigned char>* m_bytes;
    bool m_writing;
    std::vector<unsigned char> m_written;
  };

  File* OpenFile(const char* name, bool forWriting) override {
    auto it = files.find(name);
    if (it == files.end() || (forWriting && refuseWrites)) return nullptr;
    return new TestFile(&it->second, forWriting);
  }
  void ReleaseFile(File* file) override { delete file; }
  bool CreateFile(const char* name) override {
    if (refuseWrites) return false;
    // Indexing adds an empty entry for a new name and leaves the contents of an existing one
    // alone.
    files[name];
    return true;
  }
  bool DeleteFile(const char* name) override { return files.erase(name) == 1; }
  bool FileExists(const char* name) override { return files.count(name) == 1; }

 private:
  MemFile::Device* m_previous;
};
