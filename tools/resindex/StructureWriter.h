// Writer of a structure of storables (all words big-endian):
//   object count C; type groups (type key, 16-bit version, signed group count; a group of 0 only
//   announces a base class's version); each object's data followed by the separator byte 0xB7, in
//   the order the groups announce them; the root's index.
// Inside an object's data a reference is 0 for null or the referenced object's index plus 1
// (ByteWriter::U32(Ref(i))). Type keys are the CRC-32 of the class names; the caller gives them.
#pragma once

#include <cstdint>
#include <vector>

class StructureWriter {
 public:
  static constexpr uint8_t kSeparator = 0xB7;
  // The reference word of object `index`.
  static uint32_t Ref(uint32_t index) { return index + 1; }

  // A group of objects of one type, given by their data; the objects take the next indexes. Groups
  // are written in the order added.
  void AddGroup(uint32_t key, uint16_t version, const std::vector<std::vector<uint8_t>>& objects);
  // A group of 0 objects (written as added, so before or among the others as the caller chooses).
  void AddEmptyGroup(uint32_t key, uint16_t version) { AddGroup(key, version, {}); }
  void SetRoot(uint32_t index) { m_root = index; }
  // Announces another object count than the groups hold (for damaged fixtures).
  void SetCount(uint32_t count) {
    m_count = count;
    m_countSet = true;
  }

  std::vector<uint8_t> Write() const;

 private:
  struct Group {
    uint32_t key;
    uint16_t version;
    std::vector<std::vector<uint8_t>> objects;
  };
  std::vector<Group> m_groups;
  uint32_t m_root = 0;
  uint32_t m_count = 0;
  bool m_countSet = false;
};
