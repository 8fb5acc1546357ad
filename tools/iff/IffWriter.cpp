/*
 * Collects resource and free blocks in memory and turns them into a complete file in Build. The
 * file is the header, the blocks in the order they were added and, for version 2.5 on request, an
 * index block that points back at them. Block headers are big-endian, the index stream
 * little-endian. BlockOffsets and Build work out block sizes by the same rule, which keeps the
 * offsets in the index in step with the bytes written.
 */
#include "tools/iff/IffWriter.h"

#include <cstring>

#include "base/ByteOrder.h"

namespace {

void IffPutLE32(std::vector<uint8_t>& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(uint8_t(v >> (8 * i)));
}

void IffPutLE16(std::vector<uint8_t>& out, uint16_t v) {
  out.push_back(uint8_t(v));
  out.push_back(uint8_t(v >> 8));
}

constexpr uint32_t kIffHeaderSize = 64, kIffBlockHeaderSize = 76;

}  // namespace

uint32_t IffType(const char* code) { return LoadBE32(code); }

void IffWriter::AddResource(uint32_t type, int16_t id, const std::string& name,
                            const std::vector<uint8_t>& bytes, int8_t language,
                            bool otherByteOrder) {
  // The cast to uint8_t keeps a negative language from spreading its sign: -1 gives 0xFF00.
  const uint16_t flags = uint16_t((uint8_t(language) << 8) | (otherByteOrder ? 0x10 : 0));
  m_blocks.push_back({type, id, flags, name, bytes, 0});
}

void IffWriter::AddFreeBlock(uint32_t size) {
  // A size below 76 is raised to that of a bare header, so freeSize is never 0 here; a nonzero
  // freeSize is what marks a block as free in the other methods.
  m_blocks.push_back({IffType("XXXX"), 0, 0x04, "", {}, size < 76 ? 76 : size});
}

std::vector<uint8_t> IffWriter::FileHeader(uint32_t mapOffset, Version version) {
  static const char kTemplate[] = "IFF FILE 2.5:TYPE FOLLOWED BY SIZE\0 QUILLON FARBEK & VORLO 1";
  // The range is copied by length because the text holds a 0 byte in the middle.
  std::vector<uint8_t> header(kTemplate, kTemplate + 60);
  if (version == kVersion20) header[11] = '0';
  header.resize(64);
  StoreBE32(header.data() + 60, version == kVersion20 ? 0 : mapOffset);
  return header;
}

std::vector<uint8_t> IffWriter::BlockHeader(uint32_t type, uint32_t size, int16_t id,
                                            uint16_t flags, const std::string& name) {
  std::vector<uint8_t> header(kIffBlockHeaderSize, 0);
  StoreBE32(header.data(), type);
  StoreBE32(header.data() + 4, size);
  StoreBE16(header.data() + 8, uint16_t(id));
  StoreBE16(header.data() + 10, flags);
  // At most 63 characters are copied, so the zeroed 64-byte field keeps its terminating 0.
  std::memcpy(header.data() + 12, name.data(), name.size() < 63 ? name.size() : 63);
  return header;
}

std::vector<uint32_t> IffWriter::BlockOffsets() const {
  std::vector<uint32_t> offsets;
  uint32_t at = kIffHeaderSize;
  for (const Block& block : m_blocks) {
    offsets.push_back(at);
    // With a resource of 3 bytes first and a free block next, the offsets are 64 and 64 + 79 =
    // 143.
    at += block.freeSize ? block.freeSize : kIffBlockHeaderSize + uint32_t(block.bytes.size());
  }
  return offsets;
}

std::vector<uint8_t> IffWriter::Build(Version version, bool withMap) const {
  const std::vector<uint32_t> offsets = BlockOffsets();
  std::vector<uint8_t> body;
  uint32_t freeTotal = 0;
  for (const Block& block : m_blocks) {
    const uint32_t size =
        block.freeSize ? block.freeSize : kIffBlockHeaderSize + uint32_t(block.bytes.size());
    const std::vector<uint8_t> header =
        BlockHeader(block.type, size, block.id, block.flags, block.name);
    body.insert(body.end(), header.begin(), header.end());
    if (block.freeSize) {
      // The free size includes the header already written, so a block of 100 adds 24 zeros.
      body.resize(body.size() + size - kIffBlockHeaderSize, 0);
      freeTotal += size;
    } else {
      body.insert(body.end(), block.bytes.begin(), block.bytes.end());
    }
  }
  const bool map = withMap && version == kVersion25;
  // The index goes right behind the last block, so its offset is known before the file header is
  // made.
  const uint32_t mapOffset = kIffHeaderSize + uint32_t(body.size());
  std::vector<uint8_t> file = FileHeader(map ? mapOffset : 0, version);
  file.insert(file.end(), body.begin(), body.end());
  if (!map) return file;

  // The index: one list per type in order of first appearance.
  std::vector<uint32_t> types;
  for (const Block& block : m_blocks) {
    if (block.freeSize) continue;
    bool seen = false;
    for (uint32_t t : types) seen = seen || t == block.type;
    if (!seen) types.push_back(block.type);
  }
  std::vector<uint8_t> stream = {0, 0, 0, 0, 0, 0, 0, 0, 'p', 'm', 's', 'r'};
  IffPutLE32(stream, freeTotal);
  IffPutLE32(stream, uint32_t(types.size()));
  for (uint32_t type : types) {
    IffPutLE32(stream, type);
    uint32_t count = 0;
    for (const Block& block : m_blocks) count += !block.freeSize && block.type == type;
    IffPutLE32(stream, count);
    for (size_t i = 0; i < m_blocks.size(); ++i) {
      const Block& block = m_blocks[i];
      if (block.freeSize || block.type != type) continue;
      IffPutLE32(stream, offsets[i]);
      IffPutLE16(stream, uint16_t(block.id));
      IffPutLE16(stream, block.flags);
      // The stream's positions count from the body, after the 12-byte header.
      const std::string name = block.name.substr(0, 63);
      stream.insert(stream.end(), name.begin(), name.end());
      stream.push_back(0);
      // "abcd" with its 0 takes 5 bytes and gets a pad byte; "names" takes 6 and gets none.
      if ((stream.size() - 12) & 1) stream.push_back(0);
    }
  }
  // The index doesn't list its own block, as its types and nodes come from m_blocks alone.
  const std::vector<uint8_t> mapHeader =
      BlockHeader(IffType("rsmp"), kIffBlockHeaderSize + uint32_t(stream.size()), 0, 0x10, "");
  file.insert(file.end(), mapHeader.begin(), mapHeader.end());
  file.insert(file.end(), stream.begin(), stream.end());
  return file;
}
