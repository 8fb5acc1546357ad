// Reading of the keyed node records that a model carries (cameras and dummies): one big-endian
// layout from a stream, an open file or a memory buffer. The record is read into locals and handed
// over only when it is whole, so a damaged record leaves the node as it was.
#pragma once

#include <cstdint>

class EFile;
class EStream;

namespace NodeRecord {

constexpr int kNameSize = 64;
// Bytes before the points: version, name, value, count.
constexpr int kHeadSize = 4 + kNameSize + 4 + 4;

// Where the bytes come from; Get is false on a short read.
class Source {
 public:
  static constexpr uint64_t kUnknown = ~uint64_t(0);
  virtual ~Source() = default;
  virtual bool Get(void* out, uint32_t n) = 0;
  // Bytes left, or kUnknown.
  virtual uint64_t Remaining() const = 0;
};

class StreamSource : public Source {
 public:
  explicit StreamSource(EStream& stream) : m_stream(stream) {}
  bool Get(void* out, uint32_t n) override;
  uint64_t Remaining() const override;

 private:
  EStream& m_stream;
};

class FileSource : public Source {
 public:
  explicit FileSource(EFile& file) : m_file(file) {}
  bool Get(void* out, uint32_t n) override;
  uint64_t Remaining() const override;

 private:
  EFile& m_file;
};

// Copies each field with the given copy function, which returns the count copied.
class BufferSource : public Source {
 public:
  typedef int (*CopyFunction)(void* destination, int count, const void* source);
  BufferSource(const unsigned char* buffer, uint32_t size, CopyFunction copy)
      : m_buffer(buffer), m_size(buffer != nullptr ? size : 0), m_copy(copy) {}
  bool Get(void* out, uint32_t n) override;
  uint64_t Remaining() const override { return m_size - m_used; }
  uint32_t Used() const { return m_used; }

 private:
  const unsigned char* m_buffer;
  uint32_t m_size;
  uint32_t m_used = 0;
  CopyFunction m_copy;
};

enum class Result { kRead, kWrongVersion, kDamaged };

struct Head {
  char name[kNameSize];
  int32_t value;
  int32_t count;
};

// Reads the version, name, value and count; checks that count points of pointSize bytes can follow.
Result ReadHead(Source& source, int pointSize, Head& head);

}  // namespace NodeRecord
