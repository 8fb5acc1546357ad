// Writer of a dataset file: the resource file header (type "DTST", version 13) and a body of a
// 128-byte block (zero), the entry count and the entries, each a 32-byte type name (zero-padded),
// the resource id, its length, a padding length, the padding and the resource's own bytes (as they
// would lie in its type's archive). All words big-endian.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class DatasetWriter {
 public:
  static constexpr uint32_t kVersion = 13;

  // Appends an entry; the padding is `padding` bytes of 0xEE.
  void Add(const std::string& typeName, uint32_t id, const std::vector<uint8_t>& bytes,
           uint32_t padding = 0);
  // Appends an entry whose type name is empty (a reader stops there).
  void AddEnd();
  // Announces another entry count than the entries added (for damaged fixtures).
  void SetCount(uint32_t count) {
    m_count = count;
    m_countSet = true;
  }
  // Writes this length word instead of the last entry's true length (for damaged fixtures).
  void SetLastLength(uint32_t length) {
    m_lastLength = length;
    m_lastLengthSet = true;
  }

  std::vector<uint8_t> Body() const;
  std::vector<uint8_t> Write(const std::string& name, uint32_t version = kVersion) const;

 private:
  struct Entry {
    std::string typeName;
    uint32_t id;
    std::vector<uint8_t> bytes;
    uint32_t padding;
  };
  std::vector<Entry> m_entries;
  uint32_t m_count = 0;
  bool m_countSet = false;
  uint32_t m_lastLength = 0;
  bool m_lastLengthSet = false;
};
