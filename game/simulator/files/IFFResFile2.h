// A resource file over one IFF file held whole in memory. The file is a 64-byte header and then
// blocks, each a 76-byte block header and the resource bytes (numbers big-endian):
//
//   header  "IFF FILE 2.5:TYPE FOLLOWED BY SIZE\0 QUILLON FARBEK & VORLO 1" and, at 60, the
//           offset of the map block (0 for none); version 2.0 files have '0' at 11 and no map
//   block   0 type, 4 size (header included, 76..0x40000000), 8 ID (signed 16-bit), 10 flags (high
//           byte the language; 0x04 free block 'XXXX'; 0x10 bytes in the other byte order),
//           12 name (NUL-terminated, at most 63 characters), 76 the resource bytes
//
// The map block ('rsmp', ID 0, flags 0x10) holds the in-memory index packed by the save stream,
// so that opening does not walk every block. Any change drops the stored map until Close writes a
// new one; Close defragments a file with 10,240 or more free bytes first.
//
// Every offset and size taken from the file is bounded by the file: a bad header fails the open
// (-93, or -47 for a bad map offset), a block walk stops at the first block that does not fit, and
// a resource whose block does not lie inside the file fails its load (-1).
#pragma once

#include <cstdint>
#include <vector>

#include "engine/utility/StackString.h"
#include "game/simulator/files/MemFile.h"
#include "game/simulator/files/iResFile.h"

class ReconBuffer;

struct IFFResNode {
  int32_t offset = -1;            // block offset; -1: not yet written
  int32_t id = -1;                // the 16-bit ID
  uint16_t flags = 0xFFFF;        // current flags
  uint16_t storedFlags = 0xFFFF;  // the flags as last written
  Memory::HandleNode* handle = nullptr;
  StackString<64> name;

  signed char Language() const { return static_cast<signed char>(flags >> 8); }
  // Offset, ID, stored flags (read back as the current flags too) and name.
  void DoStream(ReconBuffer* stream, int version);
};

struct IFFResList {
  uint32_t type = 0;
  std::vector<IFFResNode> nodes;
  void DoStream(ReconBuffer* stream, int version);
};

struct IFFResMap {
  std::vector<IFFResList> lists;  // one per type, in order of first appearance
  int32_t fragmentSize = 0;       // total size of the free blocks
  void DoStream(ReconBuffer* stream, int version);
};

class IFFResFile2 : public iResFile, public MemFile {
 public:
  static constexpr uint32_t kHeaderSize = 64;
  static constexpr uint32_t kBlockHeaderSize = 76;
  static constexpr uint32_t kMaxBlockSize = 0x40000000;
  static constexpr uint32_t kDefragThreshold = 10240;
  static constexpr uint32_t kDefragChunk = 51200;
  static constexpr uint16_t kFlagFree = 0x04;
  static constexpr uint16_t kFlagOtherByteOrder = 0x10;
  static const uint32_t kTypeMap;   // 'rsmp'
  static const uint32_t kTypeFree;  // 'XXXX'
  // The 64 header bytes of a version 2.5 file ('*' in the template matches any byte on reading).
  static const char kHeaderTemplate[kHeaderSize + 1];

  IFFResFile2();
  ~IFFResFile2() override;

  int Create(const StringBuffer& name) override;
  int Delete(const StringBuffer& name) override;
  int Open(const StringBuffer& name) override;
  int CloseForReopen() override;
  int Reopen() override;
  // Writes what is unwritten, defragments and stores a new map when the file changed. When the
  // contents cannot be flushed to the device the error is returned and the file stays open with
  // everything in it, so that Close can be tried again.
  int Close() override;
  int Update() override;
  bool Writable() override;
  int GetFileName(StringBuffer& name) override;
  bool ValidFile() override;

  short CountTypes() override;
  uint32_t GetIndType(short index) override;
  short Count(uint32_t type) override;

  Handle GetByID(uint32_t type, short id, SwizzleCallback callback) override;
  Handle GetByName(uint32_t type, const char* name, SwizzleCallback callback) override;
  Handle GetByIndex(uint32_t type, short index, SwizzleCallback callback) override;
  Handle GetByIDAndLanguage(uint32_t type, short id, signed char language,
                            SwizzleCallback callback) override;

  void GetName(Handle handle, StringBuffer& name) override;
  uint32_t GetResType(Handle handle) override;
  void GetID(Handle handle, short* id) override;
  void GetIndex(Handle handle, short* index) override;
  signed char GetLanguage(Handle handle) override;

  void FindUniqueName(uint32_t type, StringBuffer& name) override;
  short FindUniqueID(uint32_t type) override;

  void Detach(Handle handle) override;
  void Load(Handle handle) override;
  bool IsLittleEndian(Handle handle) override;
  void SetID(Handle handle, short id) override;

  void Add(Handle handle, uint32_t type, short id, const char* name, bool otherByteOrder) override;
  void AddWithLanguage(Handle handle, uint32_t type, short id, const char* name,
                       signed char language, bool otherByteOrder) override;
  void Write(Handle handle) override;
  void Remove(Handle handle) override;
  void SetInfo(Handle handle, short id, const char* name, signed char language) override;

  // Moves every resource block down over the free and map blocks and cuts the file.
  int Defrag();

  // For tests and tools: the index while open, the offset of the stored map (0 for none) and the
  // total size of the free blocks.
  const IFFResMap* GetMap() const { return m_map; }
  uint32_t GetMapOffset() const { return m_mapOffset; }

 protected:
  // Types kept out of the index when a file is opened.
  virtual bool IsHiddenType(uint32_t type) const;
  // Open without the hidden-type rule (for the behaviour file).
  int OpenIndex(const StringBuffer& name);

 private:
  struct BlockHeader {
    uint32_t type;
    uint32_t size;
    int16_t id;
    uint16_t flags;
    char name[64];
  };

  bool CheckOpen();
  bool ReadHeaderAt(uint32_t offset, BlockHeader* header);
  // A readable header of a block whose size is valid and which lies inside the file.
  bool ReadValidHeaderAt(uint32_t offset, BlockHeader* header);
  int WriteHeaderAt(uint32_t offset, const BlockHeader& header);
  int WriteFileHeader(uint32_t mapOffset);
  void DropStoredMap();
  void FreeBlock(uint32_t offset);
  // The offset of a block for n resource bytes.
  int FindBlock(uint32_t n, uint32_t* offset);
  int LoadNode(IFFResNode* node, uint32_t type, SwizzleCallback callback);
  int WriteNode(IFFResNode* node, uint32_t type);
  bool LoadStoredMap(uint32_t mapOffset);
  // Every node of the index names a block of the chain from offset 64, of its type and ID.
  bool IndexMatchesBlocks();
  void WalkBlocks();
  int FileSize();

  IFFResList* FindList(uint32_t type);
  IFFResNode* FindByID(uint32_t type, short id);
  IFFResNode* FindByIDAndLanguage(uint32_t type, short id, signed char language);
  IFFResNode* FindByName(uint32_t type, const char* name);
  IFFResNode* FindByHandle(Handle handle, uint32_t* type = nullptr);
  void EraseNode(IFFResNode* node);
  void DestroyIndex();

  IFFResMap* m_map;
  int32_t m_searchStart;
  uint32_t m_mapOffset;
  bool m_changed;
  bool m_hasReopenName;
  StackString<1024> m_reopenName;
};
