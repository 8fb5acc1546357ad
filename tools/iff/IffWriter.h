// Writes IFF resource files for tests and the sample data set, from the format alone: a 64-byte
// header ("IFF FILE 2.5:TYPE FOLLOWED BY SIZE\0 QUILLON FARBEK & VORLO 1" and the big-endian map
// offset at 60), then blocks of a 76-byte big-endian header (type, size, ID, flags with the
// language in the high byte, 0x04 free, 0x10 other byte order; a 64-byte name) and the resource
// bytes. With a map, an 'rsmp' block (ID 0, flags 0x10) goes last: a 12-byte packed-object
// header (0, version 0 and the tag 'rsmp', least significant byte first) and the index as the
// save stream stores it, least significant byte first: the total size of the free blocks, the list
// count, and per type its code, node count and per node the block offset, 16-bit ID, 16-bit flags
// and the name (zero-terminated, padded to an even length).
//
//   IffWriter iff;
//   iff.AddResource(IffType("STR#"), 128, "names", {...});
//   std::vector<uint8_t> file = iff.Build();
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// A four-character type code: IffType("rsmp").
uint32_t IffType(const char* code);

class IffWriter {
 public:
  enum Version { kVersion20, kVersion25 };

  // A resource block, in the order of the calls.
  void AddResource(uint32_t type, int16_t id, const std::string& name,
                   const std::vector<uint8_t>& bytes, int8_t language = 0,
                   bool otherByteOrder = false);
  // A free block of size bytes in all (at least 76).
  void AddFreeBlock(uint32_t size);

  // The file. A version 2.0 file has no map; version 2.5 has one when withMap is set.
  std::vector<uint8_t> Build(Version version = kVersion25, bool withMap = true) const;

  // The offset each added block gets in the built file, in the order added.
  std::vector<uint32_t> BlockOffsets() const;

  // The 64 header bytes of a version 2.5 file naming the map at mapOffset.
  static std::vector<uint8_t> FileHeader(uint32_t mapOffset, Version version = kVersion25);
  // One block header.
  static std::vector<uint8_t> BlockHeader(uint32_t type, uint32_t size, int16_t id, uint16_t flags,
                                          const std::string& name);

 private:
  struct Block {
    uint32_t type;
    int16_t id;
    uint16_t flags;
    std::string name;
    std::vector<uint8_t> bytes;
    uint32_t freeSize;  // free blocks: their whole size
  };
  std::vector<Block> m_blocks;
};
