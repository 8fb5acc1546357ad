// The behaviour trees of one object namespace as one resource ("quelttreesets"). The body, after
// the resource file header (type "QELT", version 8), is an IFF image: a 64-byte file header, then
// chunks of a 76-byte header (type, size including the header, 16-bit id, 64-byte zero-terminated
// name) and their data. The "BHAV" chunks are the trees; the image is kept whole and a table of the
// trees, sorted by id, finds a tree by id, by 1-based index or by name (names are lower-cased when
// loaded).
#pragma once

#include <cstdint>

#include "engine/resource/EResource.h"

class EFile;

class ERQueltTreeSet : public EResource {
 public:
  static constexpr uint32_t kFileType = 0x51454C54;  // "QELT"
  static constexpr uint32_t kVersion = 8;
  static constexpr uint32_t kFileHeaderSize = 64;
  static constexpr uint32_t kChunkHeaderSize = 76;
  static constexpr uint32_t kChunkNameSize = 64;

  // The view of one chunk header in the image.
  struct ChunkHeader {
    char type[4];
    uint32_t size;
    uint16_t id;
    char* name;
    unsigned char* data;
  };

  // One tree of the table; the id comes first, as the sort compares it.
  struct TreeEntry {
    int32_t id;
    const char* name;
    const unsigned char* data;
  };

  ERQueltTreeSet() = default;
  ~ERQueltTreeSet() override;
  ERESOURCE_DECLARE_TYPE(ERQueltTreeSet)

  // Reads the header and the body and builds the table. A header that is not accepted leaves the
  // set empty. The chunk walk ends at a chunk whose size is below a chunk header's or runs past the
  // body.
  void Load(EFile* file, unsigned int length);
  // Not supported: the stream is marked failed, so a structure naming a set fails to read.
  void Read(EStream& stream) override;
  // Not supported: halts.
  void Write(EStream& stream) override;

  // The data of the tree, or null.
  const unsigned char* GetBehaviorTree(int id) const;
  // The id of the index-th tree in id order (from 1), or 0.
  int GetTreeIDByIndex(int index) const;
  // The id of the first tree (in id order) whose name equals `name` without regard to case, or 0.
  int GetTreeIDByName(const char* name) const;
  int GetTreeCount() const { return m_count; }
  // Frees the image and the table.
  void Deallocate();

  // The table's order: the first 32-bit words compared as signed values; -1, 0 or 1.
  static int IffMapCompare(const void* a, const void* b);

 private:
  // Visits each chunk whose header lies whole in the body and whose size keeps it inside; `report`
  // prints where a bad chunk ends the walk.
  template <typename Visit>
  void WalkChunks(bool report, Visit visit);

  unsigned char* m_image = nullptr;
  uint32_t m_imageSize = 0;
  int32_t m_count = 0;
  TreeEntry* m_trees = nullptr;
};

extern ETypeInfo* gpTypeInfo_ERQueltTreeSet;
