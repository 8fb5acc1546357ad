#include "game/simulator/files/IFFResFile2.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "base/ByteOrder.h"
#include "base/memory/MemoryHandle.h"
#include "base/memory/QvHeap.h"
#include "game/simulator/files/MemFileTestDevice.h"
#include "game/simulator/files/ReconBuilder.h"
#include "tools/iff/IffWriter.h"

namespace {

using IffBytes = std::vector<uint8_t>;

const uint32_t kStrType = IffType("STR#");
const uint32_t kObjType = IffType("OBJD");

Memory::HandleNode* IffHandle(const IffBytes& bytes) {
  Memory::HandleNode* handle = Memory::HAlloc_nodbg(MainHeap(), int(bytes.size()));
  if (!bytes.empty()) std::memcpy(Memory::HLock(handle), bytes.data(), bytes.size());
  return handle;
}

IffBytes IffHandleBytes(Memory::HandleNode* handle) {
  const uint8_t* data = static_cast<uint8_t*>(Memory::HLock(handle));
  return IffBytes(data, data + Memory::HGetSize(handle));
}

// The index as text, one line per node (type, ID, flags, offset, name), sorted: a walk lists the
// blocks in file order, a map in the order the index had.
std::string IffIndexText(const IFFResFile2& file) {
  std::vector<std::string> lines;
  for (const IFFResList& list : file.GetMap()->lists) {
    for (const IFFResNode& node : list.nodes) {
      char line[160];
      std::snprintf(
          line, sizeof line, "%.4s %d %04x %d %s\n",
          reinterpret_cast<const char*>(IffBytes{uint8_t(list.type >> 24), uint8_t(list.type >> 16),
                                                 uint8_t(list.type >> 8), uint8_t(list.type)}
                                            .data()),
          node.id, node.flags, node.offset, node.name.c_str());
      lines.push_back(line);
    }
  }
  std::sort(lines.begin(), lines.end());
  std::string text;
  for (const std::string& line : lines) text += line;
  return text;
}

struct IFFResFile2Fixture : ::testing::Test {
  MemFileTestDevice device;
  StackString<64> name{"lot.iff"};

  int OpenBytes(IFFResFile2& file, const IffBytes& bytes) {
    device.files["lot.iff"] = bytes;
    return file.Open(name);
  }
  IffBytes& Stored() { return device.files["lot.iff"]; }
};

TEST_F(IFFResFile2Fixture, CreateWritesTheHeaderTemplate) {
  IFFResFile2 file;
  ASSERT_EQ(0, file.Create(name));
  const char expected[] = "IFF FILE 2.5:TYPE FOLLOWED BY SIZE\0 QUILLON FARBEK & VORLO 1\0\0\0\0";
  ASSERT_EQ(64u, Stored().size());
  EXPECT_EQ(0, std::memcmp(expected, Stored().data(), 64));
  EXPECT_EQ(iResFile::kErrFileExists, file.Create(name));
  ASSERT_EQ(0, file.Open(name));
  EXPECT_EQ(0, file.CountTypes());
  EXPECT_EQ(0, file.Close());
  EXPECT_EQ(64u, Stored().size());  // unchanged: nothing written
}

// A file written, closed with its map, reopened by the map and by walking the blocks gives the same
// index; the map block's bytes are the packed index.
TEST_F(IFFResFile2Fixture, MapAndWalkGiveTheSameIndex) {
  IFFResFile2 file;
  ASSERT_EQ(0, file.Create(name));
  ASSERT_EQ(0, file.Open(name));
  file.Add(IffHandle({1, 2, 3}), kStrType, 128, "names", false);
  file.AddWithLanguage(IffHandle({4, 5}), kStrType, 129, "", 3, false);
  file.Add(IffHandle({6}), kObjType, 1, "chair", true);
  Memory::HandleNode* tree = IffHandle({9, 9});
  file.Add(tree, IffType("BHAV"), 4096, "main", false);
  ASSERT_EQ(0, file.Update());
  EXPECT_EQ(0, file.Close());

  const uint32_t mapOffset = LoadBE32(Stored().data() + 60);
  ASSERT_GT(mapOffset, 64u);
  EXPECT_EQ(0, std::memcmp(Stored().data() + mapOffset, "rsmp", 4));

  IFFResFile2 byMap;
  ASSERT_EQ(0, byMap.Open(name));
  EXPECT_EQ(mapOffset, byMap.GetMapOffset());
  const std::string mapped = IffIndexText(byMap);
  EXPECT_NE(std::string::npos, mapped.find("STR# 128 0000"));
  EXPECT_NE(std::string::npos, mapped.find("STR# 129 0300"));
  EXPECT_NE(std::string::npos, mapped.find("OBJD 1 0010"));
  EXPECT_EQ(std::string::npos, mapped.find("BHAV"));  // a hidden type
  EXPECT_EQ(2, byMap.CountTypes());
  byMap.Close();

  // The same file without its map (a 2.0 header) is walked.
  IffBytes walked = Stored();
  walked[11] = '0';
  IFFResFile2 byWalk;
  ASSERT_EQ(0, OpenBytes(byWalk, walked));
  EXPECT_EQ(0u, byWalk.GetMapOffset());
  EXPECT_EQ(mapped, IffIndexText(byWalk));

  // Resources read back, with the byte-order callback applied to the flagged one only.
  Memory::HandleNode* names = byWalk.GetByID(kStrType, 128, nullptr);
  ASSERT_NE(nullptr, names);
  EXPECT_EQ((IffBytes{1, 2, 3}), IffHandleBytes(names));
  EXPECT_EQ((IffBytes{4, 5}), IffHandleBytes(byWalk.GetByIDAndLanguage(kStrType, 129, 3, nullptr)));
  Memory::HandleNode* object =
      byWalk.GetByName(kObjType, "CHAIR", [](void* data, uint32_t) { *(uint8_t*)data = 0x66; });
  EXPECT_EQ((IffBytes{0x66}), IffHandleBytes(object));
  EXPECT_FALSE(byWalk.IsLittleEndian(object));
  EXPECT_EQ(nullptr, byWalk.GetByID(IffType("BHAV"), 4096, nullptr));
  EXPECT_EQ(iResFile::kErrNoResource, byWalk.GetError());
}

// Closing a changed file with 10,240 free bytes or more moves the resources together and appends
// the new map behind them; with fewer free bytes the file keeps its holes.
TEST_F(IFFResFile2Fixture, CloseDefragmentsFromTheThreshold) {
  for (uint32_t freeSize : {10240u, 10239u}) {
    SCOPED_TRACE(freeSize);
    IffWriter iff;
    iff.AddResource(kStrType, 1, "a", IffBytes(10, 1));
    iff.AddFreeBlock(freeSize - 100);
    iff.AddResource(kStrType, 2, "b", IffBytes(20, 2));
    iff.AddFreeBlock(100);
    iff.AddResource(kObjType, 3, "c", IffBytes(30, 3));
    IFFResFile2 file;
    ASSERT_EQ(0, OpenBytes(file, iff.Build(IffWriter::kVersion20)));
    file.SetID(file.GetByID(kStrType, 1, nullptr), 5);  // a change
    ASSERT_EQ(0, file.Close());
    const IffBytes& stored = Stored();
    const uint32_t mapOffset = LoadBE32(stored.data() + 60);
    if (freeSize >= 10240) {
      EXPECT_EQ(64u + 86 + 96 + 106, mapOffset);
      EXPECT_EQ(0, std::memcmp(stored.data() + 64 + 86, "STR#", 4));
      EXPECT_EQ(0, std::memcmp(stored.data() + 64 + 86 + 96, "OBJD", 4));
      EXPECT_EQ(mapOffset + LoadBE32(stored.data() + mapOffset + 4), stored.size());
    } else {
      // No defragmentation: the new map takes the front of the first free block.
      EXPECT_EQ(64u + 86, mapOffset);
      EXPECT_EQ(64u + 86 + 10139 + 96 + 100 + 106, stored.size());
    }
    IFFResFile2 again;
    ASSERT_EQ(0, again.Open(name));
    EXPECT_EQ((IffBytes(30, 3)), IffHandleBytes(again.GetByID(kObjType, 3, nullptr)));
    EXPECT_EQ((IffBytes(10, 1)), IffHandleBytes(again.GetByID(kStrType, 5, nullptr)));
    EXPECT_EQ(nullptr, again.GetByID(kStrType, 1, nullptr));
  }
}

// Bytes after the last block (one is enough) are no block. A resource added while they are
// there goes where the chain of blocks ends, not behind them, so the defragmentation of Close,
// which follows the chain, keeps it, and the stored map names it where it is.
TEST_F(IFFResFile2Fixture, ResourcesAddedToAFileWithBytesAfterItsLastBlockReadBack) {
  struct Case {
    const char* what;
    IffWriter::Version version;
    size_t trailing;
  };
  for (const Case& c : {Case{"2.0, one byte", IffWriter::kVersion20, 1},
                        Case{"2.0, 75 bytes", IffWriter::kVersion20, 75},
                        Case{"2.0, 300 bytes", IffWriter::kVersion20, 300},
                        Case{"2.5 with its map, one byte", IffWriter::kVersion25, 1},
                        Case{"2.0, none", IffWriter::kVersion20, 0}}) {
    SCOPED_TRACE(c.what);
    // 12,000 free bytes in two holes that the added resource does not fit: Close defragments.
    IffWriter iff;
    iff.AddResource(kStrType, 1, "a", IffBytes(10, 1));
    iff.AddFreeBlock(6000);
    iff.AddResource(kStrType, 2, "b", IffBytes(20, 2));
    iff.AddFreeBlock(6000);
    iff.AddResource(kObjType, 3, "c", IffBytes(30, 3));
    IffBytes bytes = iff.Build(c.version);
    bytes.insert(bytes.end(), c.trailing, 0xAB);
    IFFResFile2 file;
    ASSERT_EQ(0, OpenBytes(file, bytes));
    file.Add(IffHandle(IffBytes(7000, 0x5A)), kObjType, 77, "added", false);
    ASSERT_EQ(0, file.Close());
    const IffBytes& stored = Stored();
    EXPECT_EQ(64u + 86 + 96 + 106 + 7076, LoadBE32(stored.data() + 60));  // defragmented

    IFFResFile2 again;
    ASSERT_EQ(0, again.Open(name));
    EXPECT_EQ((IffBytes(7000, 0x5A)), IffHandleBytes(again.GetByID(kObjType, 77, nullptr)));
    EXPECT_EQ((IffBytes(10, 1)), IffHandleBytes(again.GetByID(kStrType, 1, nullptr)));
    EXPECT_EQ((IffBytes(20, 2)), IffHandleBytes(again.GetByID(kStrType, 2, nullptr)));
    EXPECT_EQ((IffBytes(30, 3)), IffHandleBytes(again.GetByID(kObjType, 3, nullptr)));
    const std::string mapped = IffIndexText(again);
    again.Close();
    // A walk of the blocks finds the same index as the map.
    IffBytes walked = Stored();
    walked[11] = '0';
    IFFResFile2 byWalk;
    ASSERT_EQ(0, OpenBytes(byWalk, walked));
    EXPECT_EQ(mapped, IffIndexText(byWalk));
  }
}

// A stored map that names a block the chain does not hold as it says (another ID, a free block, an
// offset inside a block or past the chain) is damaged: the file is opened by walking its blocks.
TEST_F(IFFResFile2Fixture, AMapThatDisagreesWithTheBlocksIsNotUsed) {
  IffWriter iff;
  iff.AddResource(kStrType, 1, "a", IffBytes(10, 1));
  iff.AddResource(kStrType, 2, "b", IffBytes(20, 2));
  const IffBytes good = iff.Build();
  const uint32_t second = iff.BlockOffsets()[1];
  struct Case {
    const char* what;
    size_t at;
    uint8_t value;
    short foundId;  // found by ID after opening
  };
  for (const Case& c : {Case{"agreeing map", 0, 'I', 2}, Case{"another ID", second + 9, 9, 9},
                        Case{"a free block", second + 11, 0x04, 1}}) {
    SCOPED_TRACE(c.what);
    IffBytes bytes = good;
    bytes[c.at] = c.value;
    IFFResFile2 file;
    ASSERT_EQ(0, OpenBytes(file, bytes));
    EXPECT_NE(nullptr, file.GetByID(kStrType, c.foundId, nullptr));
    if (c.foundId == 9) {
      EXPECT_EQ(nullptr, file.GetByID(kStrType, 2, nullptr));
    }
    if (c.foundId == 1) {
      EXPECT_EQ(1, file.Count(kStrType));  // the freed block is no resource
    }
  }
}

TEST_F(IFFResFile2Fixture, AChangeDropsTheStoredMap) {
  IffWriter iff;
  iff.AddResource(kStrType, 1, "a", IffBytes(10, 1));
  iff.AddResource(kStrType, 3, "b", IffBytes(10, 3));
  IFFResFile2 file;
  ASSERT_EQ(0, OpenBytes(file, iff.Build()));
  const uint32_t mapOffset = file.GetMapOffset();
  ASSERT_NE(0u, mapOffset);
  Memory::HandleNode* a = file.GetByID(kStrType, 1, nullptr);
  file.SetInfo(a, 2, "renamed", 0);
  EXPECT_EQ(0u, file.GetMapOffset());
  EXPECT_EQ(0, std::memcmp(file.GetBuffer() + mapOffset, "XXXX", 4));
  EXPECT_EQ(0x14, file.GetBuffer()[mapOffset + 11]);
  EXPECT_EQ(0u, LoadBE32(file.GetBuffer() + 60));
  EXPECT_EQ(0, std::memcmp(file.GetBuffer() + 64 + 12, "renamed", 8));

  // Same size: rewritten in place.
  static_cast<uint8_t*>(Memory::HLock(a))[0] = 0x77;
  file.Write(a);
  EXPECT_EQ(0x77, file.GetBuffer()[64 + 76]);
  // Larger: the old block is freed, the resource goes elsewhere.
  Memory::HandleNode* bigger = IffHandle(IffBytes(11, 8));
  file.Add(bigger, kStrType, 2, "renamed", false);
  file.Write(bigger);
  EXPECT_EQ(0, std::memcmp(file.GetBuffer() + 64, "XXXX", 4));
  EXPECT_EQ(0, file.Close());
  IFFResFile2 again;
  ASSERT_EQ(0, again.Open(name));
  EXPECT_EQ((IffBytes(11, 8)), IffHandleBytes(again.GetByName(kStrType, "renamed", nullptr)));
  EXPECT_EQ((IffBytes(10, 3)), IffHandleBytes(again.GetByID(kStrType, 3, nullptr)));
}

// Free blocks are taken whole on an exact fit, split from n + 152 bytes on, passed over between,
// and merged with their free neighbours when a search passes them.
TEST_F(IFFResFile2Fixture, FindingFreeBlocks) {
  struct Case {
    std::vector<uint32_t> freeBlocks;
    uint32_t resourceBytes;
    uint32_t expectedOffset;  // 0: appended at the end
    uint32_t restFree;        // size of a free block left behind the resource, 0 for none
  } cases[] = {
      {{150}, 30, 0, 0},
      {{150}, 74, 64 + 20 + 76, 0},
      {{200}, 30, 64 + 20 + 76, 94},
      {{100, 100}, 30, 64 + 20 + 76, 94},  // merged into 200, then split
  };
  for (const Case& c : cases) {
    IffWriter iff;
    iff.AddResource(kStrType, 1, "", IffBytes(20, 1));
    for (uint32_t size : c.freeBlocks) iff.AddFreeBlock(size);
    IFFResFile2 file;
    const IffBytes bytes = iff.Build(IffWriter::kVersion20);
    ASSERT_EQ(0, OpenBytes(file, bytes));
    Memory::HandleNode* handle = IffHandle(IffBytes(c.resourceBytes, 5));
    file.Add(handle, kObjType, 1, "", false);
    file.Write(handle);
    ASSERT_EQ(0, file.GetError());
    const uint32_t expected = c.expectedOffset ? c.expectedOffset : uint32_t(bytes.size());
    EXPECT_EQ(0, std::memcmp(file.GetBuffer() + expected, "OBJD", 4)) << c.resourceBytes;
    EXPECT_EQ(c.resourceBytes + 76, LoadBE32(file.GetBuffer() + expected + 4));
    if (c.restFree) {
      const uint32_t rest = expected + c.resourceBytes + 76;
      EXPECT_EQ(0, std::memcmp(file.GetBuffer() + rest, "XXXX", 4));
      EXPECT_EQ(c.restFree, LoadBE32(file.GetBuffer() + rest + 4));
      EXPECT_EQ(4, file.GetBuffer()[rest + 11]);
    }
    file.Close();
  }
}

TEST_F(IFFResFile2Fixture, UniqueIDsNamesAndLanguages) {
  IffWriter iff;
  for (int16_t id : {1, 5, 200}) iff.AddResource(kStrType, id, "s", {1});
  iff.AddResource(kObjType, 100, "chair", {1});
  iff.AddResource(kObjType, 101, "chair0", {1});
  iff.AddResource(kObjType, 102, "lamp", {2}, 3);
  iff.AddResource(IffType("TREE"), 1, "", {1});
  IFFResFile2 file;
  ASSERT_EQ(0, OpenBytes(file, iff.Build()));
  EXPECT_EQ(201, file.FindUniqueID(kStrType));
  EXPECT_EQ(129, file.FindUniqueID(kObjType));
  char text[64];
  StringBuffer unique(text, 64);
  unique.copy("Chair");
  file.FindUniqueName(kObjType, unique);
  EXPECT_STREQ("Chair1", unique.c_str());
  EXPECT_EQ(2, file.CountTypes());
  EXPECT_EQ(0u, file.GetIndType(3));
  EXPECT_EQ(iResFile::kErrTypeIndex, file.GetError());
  EXPECT_EQ(3, file.Count(kStrType));
  EXPECT_EQ(0, file.Count(IffType("TREE")));

  Memory::HandleNode* lamp = file.GetByIDAndLanguage(kObjType, 102, 3, nullptr);
  ASSERT_NE(nullptr, lamp);
  EXPECT_EQ(3, file.GetLanguage(lamp));
  EXPECT_EQ(nullptr, file.GetByID(kObjType, 102, nullptr));
  EXPECT_NE(nullptr, file.GetByIDAndLanguage(kObjType, 100, 3, nullptr));  // neutral fallback
  EXPECT_NE(nullptr, file.GetByIndex(kStrType, 3, nullptr));
  EXPECT_EQ(nullptr, file.GetByIndex(kStrType, 4, nullptr));
  EXPECT_EQ(nullptr, file.GetByName(kObjType, "", nullptr));
  EXPECT_EQ(iResFile::kErrNoName, file.GetError());

  // Release detaches and frees; the file reloads the resource on the next request.
  file.Release(lamp);
  EXPECT_EQ(0, file.GetError());
  short id = 0;
  file.GetID(lamp, &id);
  EXPECT_EQ(iResFile::kErrNoResource, file.GetError());
}

// Headers, map offsets and block sizes are bounded by the file: bad files fail their open, bad
// blocks fail their load, and nothing is read beyond the data.
TEST_F(IFFResFile2Fixture, BadFilesFailCleanly) {
  IffWriter iff;
  iff.AddResource(kStrType, 1, "a", IffBytes(40, 1));
  iff.AddResource(kObjType, 2, "b", IffBytes(20, 2));
  const IffBytes good = iff.Build();
  const uint32_t mapOffset = LoadBE32(good.data() + 60);

  IffBytes badByte = good;
  badByte[3] = 'X';
  IffBytes version21 = good;
  version21[11] = '1';
  IffBytes mapToFree = good;
  StoreBE32(mapToFree.data() + 60, 64);
  mapToFree[64 + 11] |= 0x04;
  IffBytes mapPastEnd = good;
  StoreBE32(mapPastEnd.data() + 60, uint32_t(good.size()) - 10);
  struct Case {
    const char* what;
    IffBytes bytes;
    int error;
  } cases[] = {
      {"template", badByte, iResFile::kErrNotIFF},
      {"version 2.1", version21, iResFile::kErrNotIFF},
      {"short header", IffBytes(good.begin(), good.begin() + 63), iResFile::kErrNotIFF},
      {"map at a free block", mapToFree, iResFile::kErrAlreadyOpen},
      {"map past the end", mapPastEnd, iResFile::kErrAlreadyOpen},
  };
  for (const Case& c : cases) {
    IFFResFile2 file;
    EXPECT_EQ(c.error, OpenBytes(file, c.bytes)) << c.what;
    EXPECT_FALSE(file.ValidFile()) << c.what;
  }

  // Cut at every length: either the open fails, or every resource it lists loads or fails with
  // an error, never beyond the data.
  for (size_t cut = 0; cut < good.size(); ++cut) {
    IFFResFile2 file;
    if (OpenBytes(file, IffBytes(good.begin(), good.begin() + long(cut))) != 0) continue;
    for (uint32_t type : {kStrType, kObjType}) {
      for (short i = 1; i <= file.Count(type); ++i) {
        Memory::HandleNode* handle = file.GetByIndex(type, i, nullptr);
        EXPECT_TRUE(handle != nullptr || file.GetError() != 0) << cut;
      }
    }
    EXPECT_LE(file.Count(kStrType) + file.Count(kObjType), 2);
  }

  // A map whose nodes point anywhere is not used: the blocks are walked.
  IffBytes wildMap = good;
  const uint32_t firstNode = mapOffset + 76 + 12 + 4 + 4 + 4 + 4;
  StoreBE32(wildMap.data() + firstNode, 0);
  wildMap[firstNode] = 0xF0;  // offset 240 (little-endian), inside the second block
  wildMap[firstNode + 1] = 0x00;
  IFFResFile2 file;
  ASSERT_EQ(0, OpenBytes(file, wildMap));
  EXPECT_EQ((IffBytes(40, 1)), IffHandleBytes(file.GetByID(kStrType, 1, nullptr)));
  EXPECT_EQ((IffBytes(20, 2)), IffHandleBytes(file.GetByID(kObjType, 2, nullptr)));

  // A block whose size runs past the end stops the walk; a huge size is never allocated.
  IffBytes huge = iff.Build(IffWriter::kVersion20);
  StoreBE32(huge.data() + 64 + 4, 0x3FFFFFFF);
  IFFResFile2 walked;
  ASSERT_EQ(0, OpenBytes(walked, huge));
  EXPECT_EQ(0, walked.CountTypes());
}

// A close whose contents cannot reach the device reports it and keeps everything for another try.
TEST_F(IFFResFile2Fixture, FailedFlushKeepsTheFile) {
  IFFResFile2 file;
  ASSERT_EQ(0, file.Create(name));
  ASSERT_EQ(0, file.Open(name));
  file.Add(IffHandle({1, 2, 3}), kStrType, 7, "kept", false);
  device.refuseWrites = true;
  EXPECT_NE(0, file.Close());
  EXPECT_TRUE(file.ValidFile());
  EXPECT_EQ(64u, Stored().size());
  device.refuseWrites = false;
  EXPECT_EQ(0, file.Close());
  IFFResFile2 again;
  ASSERT_EQ(0, again.Open(name));
  EXPECT_EQ((IffBytes{1, 2, 3}), IffHandleBytes(again.GetByID(kStrType, 7, nullptr)));
}

struct IffSavedRecord {
  int value = 0;
  void DoStream(ReconBuffer* s, int) { s->Recon32(&value); }
};

TEST_F(IFFResFile2Fixture, PackedObjectsAsResources) {
  IFFResFile2 file;
  ASSERT_EQ(0, file.Create(name));
  ASSERT_EQ(0, file.Open(name));
  IffSavedRecord record{42};
  EXPECT_EQ(0, ReconSaveObject(&record, &file, IffType("SIMR"), 3, 7));
  ASSERT_EQ(0, file.Close());
  IFFResFile2 again;
  ASSERT_EQ(0, again.Open(name));
  IffSavedRecord back;
  int version = 0;
  EXPECT_EQ(0, ReconLoadObject(&back, &again, IffType("SIMR"), 3, &version));
  EXPECT_EQ(42, back.value);
  EXPECT_EQ(7, version);
  EXPECT_EQ(iResFile::kErrNoResource, ReconLoadObject(&back, &again, IffType("SIMR"), 4, nullptr));
}

}  // namespace
