// The sample data set reads back as the engine reads its index: every type the engine starts is
// listed under its exact name, with an empty block.
#include "tools/sampledata/SampleData.h"

#include "base/ByteOrder.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "engine/resource/EGlobalIndex.h"
#include "engine/resource/EIndexBlock.h"
#include "engine/resource/ResourceTypeTable.h"

namespace {

uint32_t BE32(const uint8_t* p) { return LoadBE32(p); }

TEST(SampleDataTest, IndexListsEveryEngineTypeWithAnEmptyBlock) {
  const std::filesystem::path root =
      std::filesystem::temp_directory_path() / ("tuks-sampledata-" + std::to_string(getpid()));
  std::filesystem::remove_all(root);
  std::string error;
  ASSERT_TRUE(WriteSampleData(root.string(), &error)) << error;

  std::ifstream in(root / "DATA" / "INDEX.IND", std::ios::binary);
  ASSERT_TRUE(in.good());
  const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                   std::istreambuf_iterator<char>());
  ASSERT_TRUE(EGlobalIndex::ValidateIndexFolder(bytes.data(), uint32_t(bytes.size())));

  // Pairs of blocks: the type name, then its index block.
  const uint32_t blocks = BE32(bytes.data());
  ASSERT_EQ(blocks, 2 * SampleResourceTypes().size());
  std::set<std::string> names;
  for (uint32_t i = 0; i < blocks; i += 2) {
    const std::string name(
        reinterpret_cast<const char*>(bytes.data() + BE32(bytes.data() + 4 + 4 * i)));
    names.insert(name);
    // The engine finds its managers' types by exact name.
    EXPECT_NE(FindResourceType(name.c_str()), nullptr) << name;
    const EIndexBlock block(bytes.data() + BE32(bytes.data() + 4 + 4 * (i + 1)));
    EXPECT_EQ(block.GetIndexSize(), 0u) << name;
  }
  EXPECT_EQ(names.size(), SampleResourceTypes().size());
  for (const char* started : {"shaders", "textures", "models", "fonts", "movies", "notetracks"}) {
    EXPECT_EQ(names.count(started), 1u) << started;
  }
  std::filesystem::remove_all(root);
}

}  // namespace
