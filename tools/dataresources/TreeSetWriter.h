// Writer of a behaviour-tree set file: the resource file header (type "QELT", version 8) and an IFF
// body: a 64-byte file header (zero), then chunks of a 76-byte header (four type characters, the
// chunk size including the header, a 16-bit id, two unused bytes, a 64-byte zero-padded name) and
// their data.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class TreeSetWriter {
 public:
  static constexpr uint32_t kVersion = 8;

  // Appends a chunk; `sizeWord` replaces the true chunk size (for damaged fixtures).
  void AddChunk(const std::string& type, uint16_t id, const std::string& name,
                const std::vector<uint8_t>& data, std::optional<uint32_t> sizeWord = std::nullopt);
  // A "BHAV" chunk.
  void AddTree(uint16_t id, const std::string& name, const std::vector<uint8_t>& data) {
    AddChunk("BHAV", id, name, data);
  }
  // Raw bytes after the chunks (a tail shorter than a chunk header, for instance).
  void AddTail(const std::vector<uint8_t>& bytes) { m_tail = bytes; }

  std::vector<uint8_t> Body() const;
  std::vector<uint8_t> Write(const std::string& name, uint32_t version = kVersion) const;

 private:
  std::vector<uint8_t> m_chunks;
  std::vector<uint8_t> m_tail;
};
