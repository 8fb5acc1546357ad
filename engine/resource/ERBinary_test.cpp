/*
 * Tests loading of opaque blocks, first from written files handed straight to Load, then through
 * the binaries manager and an archive. A block may hold an embedded image whose pointers are file
 * offsets until ERQuickdata turns them into usable ones in place, so the tests also check that a
 * second pass gives the same result. Archive work runs inside RunWithLoader, and the resources are
 * released before the manager shuts down.
 */
#include "engine/resource/ERBinary.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "base/RelPtr.h"
#include "engine/resource/DataResourceTestFile.h"
#include "engine/resource/EBinaryManager.h"
#include "engine/resource/ERQuickdata.h"
#include "engine/resource/ResourceTestSupport.h"
#include "engine/resource/ResourceTypeTable.h"
#include "tools/dataresources/BinaryWriter.h"

namespace {

class BinaryTest : public ::testing::Test {
 protected:
  // Passes the file's own size as the resource length, so a shortened file is also a shortened
  // resource.
  bool Load(ERBinary& binary, const std::vector<uint8_t>& file) {
    return binary.Load(m_files.Open(file), static_cast<unsigned int>(file.size()));
  }
  DataResourceTestFiles m_files;
};

TEST_F(BinaryTest, LoadsTheBlockAlignedAndReplacesAnOldOne) {
  ERBinary binary;
  ASSERT_TRUE(Load(binary, WriteBinaryResource("first", {1, 2, 3, 4, 5})));
  ASSERT_EQ(binary.GetDataSize(), 5u);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(binary.GetData()) % 8, 0u);
  EXPECT_EQ(std::memcmp(binary.GetData(), "\1\2\3\4\5", 5), 0);
  EXPECT_EQ(binary.GetResSize(), 5u);

  ASSERT_TRUE(Load(binary, WriteBinaryResource("second", {9})));
  EXPECT_EQ(binary.GetDataSize(), 1u);
  EXPECT_EQ(*static_cast<const uint8_t*>(binary.GetData()), 9);
}

TEST_F(BinaryTest, RejectedOrTruncatedFilesLeaveItEmpty) {
  const std::vector<uint8_t> good = WriteBinaryResource("blob", std::vector<uint8_t>(40, 0x5A));
  // The accepted version is exactly 7, so 6 and 8 are both refused. An empty block is refused too,
  // because Load reports success only when it has read at least one byte.
  std::vector<std::vector<uint8_t>> bad = {
      WriteBinaryResource("blob", {1, 2}, 6),
      WriteBinaryResource("blob", {1, 2}, 8),
      WriteBinaryResource("blob", {}),
  };
  // Adds every shorter prefix, from no bytes to one byte missing, so the cut falls in the header
  // as well as in the block.
  for (size_t cut = 0; cut < good.size(); ++cut) bad.emplace_back(good.begin(), good.begin() + cut);
  for (size_t i = 0; i < bad.size(); ++i) {
    ERBinary binary;
    // A good block goes in first, so the checks below show that a failed load also drops the old
    // data.
    ASSERT_TRUE(Load(binary, good));
    EXPECT_FALSE(Load(binary, bad[i])) << i;
    EXPECT_EQ(binary.GetData(), nullptr) << i;
    EXPECT_EQ(binary.GetDataSize(), 0u) << i;
  }
}

TEST_F(BinaryTest, EmbeddedObjectDatabaseRelocatesOnce) {
  // Payload at 16: a pointer to the text at 24, then the text.
  std::vector<uint8_t> payload = {0, 0, 0, 24, 0, 0, 0, 0, 'd', 'b', 0, 0};
  ERBinary binary;
  ASSERT_TRUE(Load(binary, WriteBinaryResource("objects", WriteEmbeddedImage(payload, {16}))));
  void* first = ERQuickdata::FixupExQuickdataBin(&binary);
  ASSERT_EQ(first, static_cast<unsigned char*>(binary.GetData()) + 16);
  const auto* name = static_cast<const RelPtr<const char>*>(first);
  EXPECT_STREQ(name->get(), "db");
  // Relocating again would treat a finished pointer as an offset, so the second call must return
  // the same payload and leave the pointer alone.
  EXPECT_EQ(ERQuickdata::FixupExQuickdataBin(&binary), first);
  EXPECT_STREQ(name->get(), "db");
  EXPECT_EQ(ERQuickdata::FixupExQuickdataBin(nullptr), nullptr);

  ERBinary empty;
  EXPECT_EQ(ERQuickdata::FixupExQuickdataBin(&empty), nullptr);
}

TEST_F(BinaryTest, BinariesLoadFromTheArchiveAndNeverReadTheNextResource) {
  // The header of SHORT claims 100 bytes; its archive entry holds 3, and NEXT follows it.
  std::vector<uint8_t> shortFile = WriteBinaryResource("SHORT", std::vector<uint8_t>(100, 1));
  // 100 - 97 = 3 block bytes remain, while the header still says 100.
  shortFile.resize(shortFile.size() - 97);
  m_files.AddType(
      "binaries",
      {{"DATA", WriteBinaryResource("DATA", {7, 8, 9})},
       {"SHORT", shortFile},
       {"NEXT", WriteBinaryResource("NEXT", std::vector<uint8_t>(200, 2))},
       {"OBJDB",
        WriteBinaryResource("OBJDB", WriteEmbeddedImage({0, 0, 0, 20, 'o', 'k', 0, 0}, {16}))}});
  ASSERT_TRUE(m_files.WriteIndex());
  const int status = restest::RunWithLoader([&] {
    restest::ManagerScope binaries(_binaryman, "binaries");
    EXPECT_EQ(_binaryman.GetTypeId(), kBinariesTypeId);
    auto* data = static_cast<ERBinary*>(_binaryman.AddRef("DATA", nullptr, 0));
    auto* cut = static_cast<ERBinary*>(_binaryman.AddRef("SHORT", nullptr, 0));
    ASSERT_NE(data, nullptr);
    ASSERT_NE(cut, nullptr);
    ASSERT_EQ(data->GetDataSize(), 3u);
    EXPECT_EQ(static_cast<const uint8_t*>(data->GetData())[2], 9);
    // AddRef still hands out the resource when its block does not fit, so callers have to check
    // for null data.
    EXPECT_EQ(cut->GetData(), nullptr);
    EXPECT_EQ(cut->GetDataSize(), 0u);
    // The object database inside a binary relocates once; a second pass changes nothing.
    auto* objects = static_cast<ERBinary*>(_binaryman.AddRef("OBJDB", nullptr, 0));
    ASSERT_NE(objects, nullptr);
    auto* payload =
        static_cast<const RelPtr<const char>*>(ERQuickdata::FixupExQuickdataBin(objects));
    ASSERT_NE(payload, nullptr);
    EXPECT_STREQ(payload->get(), "ok");
    EXPECT_EQ(ERQuickdata::FixupExQuickdataBin(objects), payload);
    EXPECT_STREQ(payload->get(), "ok");
    _binaryman.DelRef(objects, EResourceManager::kDelRefNormal);
    _binaryman.DelRef(data, EResourceManager::kDelRefNormal);
    _binaryman.DelRef(cut, EResourceManager::kDelRefNormal);
    _binaryman.Shutdown();
  });
  EXPECT_EQ(status, 0);
}

}  // namespace
