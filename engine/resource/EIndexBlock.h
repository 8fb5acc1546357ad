// A view over one resource type's index block in the global index (big-endian words):
//   old form: resource count C (not 0), then the lists                 -- 4-byte header
//   new form: 0, C, three words nothing reads, then the lists          -- 20-byte header
// then the C ids in ascending order and, for each id, its position in the type's archive and its
// length. The resource manager of the type answers where a resource lies through this view; a null
// block (a type in no index file) holds nothing and every lookup fails.
//
// The global index checks every block when it loads it (Validate), so a view over a loaded block
// never reads past it.
#pragma once

#include <cstdint>

struct EResourceIndexRecord {
  uint32_t id;
  uint32_t position;
  uint32_t length;
};

class EIndexBlock {
 public:
  static constexpr uint32_t kOldHeaderSize = 4;
  static constexpr uint32_t kNewHeaderSize = 20;

  explicit EIndexBlock(const void* block = nullptr) : m_block(static_cast<const uint8_t*>(block)) {}

  const uint8_t* GetIndexHeader() const { return m_block; }
  bool HasNewHeader() const;
  uint32_t HeaderSize() const { return HasNewHeader() ? kNewHeaderSize : kOldHeaderSize; }
  // The resource count C (0 for a null block).
  uint32_t GetIndexSize() const;
  // The id list: C big-endian words.
  const uint8_t* GetIDList() const { return m_block + HeaderSize(); }
  uint32_t GetKeyByIndex(uint32_t i) const;
  // The position-and-length list: C pairs of big-endian words.
  const uint8_t* GetPosLenList() const { return GetIDList() + 4 * GetIndexSize(); }

  // A lower-bound search over count ascending big-endian ids: the index of the first entry equal to
  // id, or -1.
  static int BinarySearch(uint32_t id, const uint8_t* list, int count);
  int GetIndexById(uint32_t id) const;
  // Entry i's position and length; false for a null block or an index outside the block.
  bool LookupIndex(uint32_t i, uint32_t& position, uint32_t& length) const;
  // The position and length of the id; false for a null block or an id not in it.
  bool LookupId(uint32_t id, uint32_t& position, uint32_t& length) const;
  // Entry i as a record; false as LookupIndex.
  bool GetIndexRecord(uint32_t i, EResourceIndexRecord& record) const;

  // True when the size bytes at block hold a whole index block of either form.
  static bool Validate(const void* block, uint32_t size);

 private:
  const uint8_t* m_block;
};
