// The reading side shared by the level's classes: one interface over a level file (big-endian
// words through the file) and an engine stream (its own operators), so that the file form (Load)
// and the stream form (Read) of a record are read by the same code. A short read or a refused value
// marks the reader failed, which fails the structure being read.
#pragma once

#include <cstdint>
#include <vector>

#include "base/file/EFile.h"

class EStorable;
class EStream;
struct EStructureReadTable;

class LevelReader {
 public:
  virtual ~LevelReader() = default;
  virtual uint8_t U8() = 0;
  virtual uint16_t U16() = 0;
  virtual uint32_t U32() = 0;
  int32_t I32() { return static_cast<int32_t>(U32()); }
  virtual float F32() = 0;
  // A reference inside the structure being read (null for 0).
  virtual EStorable* Ref() = 0;
  // Bytes left to read (0xFFFFFFFF when unknown).
  virtual uint32_t Remaining() const = 0;
  // The structure being read, or null.
  virtual EStructureReadTable* Table() const = 0;
  // Fails the structure being read.
  virtual void Fail() = 0;
  virtual bool Failed() const = 0;
  // True when `count` records of at least `size` bytes each can still be in the data.
  bool Fits(uint32_t count, uint32_t size) const {
    return static_cast<uint64_t>(count) * size <= Remaining();
  }
};

class LevelFileReader final : public LevelReader {
 public:
  explicit LevelFileReader(EFile& file) : m_file(file) {}
  uint8_t U8() override;
  uint16_t U16() override;
  uint32_t U32() override;
  float F32() override;
  EStorable* Ref() override;
  uint32_t Remaining() const override;
  EStructureReadTable* Table() const override;
  void Fail() override;
  bool Failed() const override { return m_failed; }

 private:
  bool Bytes(void* buffer, int n);
  EFile& m_file;
  bool m_failed = false;
};

class LevelStreamReader final : public LevelReader {
 public:
  explicit LevelStreamReader(EStream& stream) : m_stream(stream) {}
  uint8_t U8() override;
  uint16_t U16() override;
  uint32_t U32() override;
  float F32() override;
  EStorable* Ref() override;
  uint32_t Remaining() const override;
  EStructureReadTable* Table() const override;
  void Fail() override;
  bool Failed() const override;

 private:
  EStream& m_stream;
};

// A read-only file over bytes in memory: a level is read from a copy of its archive entry, so that
// nothing past the entry is ever read.
class LevelBytesFile final : public EFile {
 public:
  explicit LevelBytesFile(std::vector<uint8_t> bytes);
  void Destroy() override {}
  unsigned long Read(void* buffer, unsigned long n) override;
  unsigned long Write(const void* buffer, unsigned long n) override { return 0; }
  unsigned int Seek(unsigned int offset, SeekType type) override;
  unsigned int Tell() const override { return m_position; }
  bool Flush() override { return true; }
  int GetLastError() const override { return 0; }
  void* GetSystemHandle() const override { return nullptr; }

 private:
  std::vector<uint8_t> m_bytes;
  uint32_t m_position = 0;
};
