// The sample data set reads back as the engine reads its index and archives: every type the engine
// starts is listed under its exact name, and every resource of the set lies in its type's archive
// under the hash of its name, byte for byte.
#include "tools/sampledata/SampleData.h"

#include "base/ByteOrder.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <algorithm>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/resource/EGlobalIndex.h"
#include "engine/resource/EIndexBlock.h"
#include "engine/resource/EResourceManager.h"
#include "engine/resource/ResourceTypeTable.h"
#include "game/simulator/files/NghResFile.h"
#include "game/simulator/files/ReconBuilder.h"
#include "tools/resindex/GlobalIndexWriter.h"
#include "tools/sampledata/SampleHousehold.h"

namespace {

uint32_t BE32(const uint8_t* p) { return LoadBE32(p); }

std::vector<uint8_t> ReadAll(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)),
                              std::istreambuf_iterator<char>());
}

class SampleDataTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_root = std::filesystem::temp_directory_path() /
             ("tuks-sampledata-" + std::to_string(getpid()));
    std::filesystem::remove_all(m_root);
    std::string error;
    ASSERT_TRUE(WriteSampleData(m_root.string(), &error)) << error;
    m_index = ReadAll(m_root / "DATA" / "INDEX.IND");
    ASSERT_TRUE(EGlobalIndex::ValidateIndexFolder(m_index.data(), uint32_t(m_index.size())));
  }
  void TearDown() override { std::filesystem::remove_all(m_root); }

  // Each type's name and its index block, in the folder's order.
  std::map<std::string, const uint8_t*> Blocks() const {
    std::map<std::string, const uint8_t*> blocks;
    const uint32_t count = BE32(m_index.data());
    for (uint32_t i = 0; i + 1 < count; i += 2) {
      const std::string name(
          reinterpret_cast<const char*>(m_index.data() + BE32(m_index.data() + 4 + 4 * i)));
      blocks[name] = m_index.data() + BE32(m_index.data() + 4 + 4 * (i + 1));
    }
    return blocks;
  }

  std::filesystem::path m_root;
  std::vector<uint8_t> m_index;
};

TEST_F(SampleDataTest, IndexListsEveryEngineType) {
  const uint32_t blocks = BE32(m_index.data());
  ASSERT_EQ(blocks, 2 * SampleResourceTypes().size());
  const auto found = Blocks();
  EXPECT_EQ(found.size(), SampleResourceTypes().size());
  for (const auto& [name, block] : found) {
    // The engine finds its managers' types by exact name.
    EXPECT_NE(FindResourceType(name.c_str()), nullptr) << name;
  }
  for (const char* started : {"shaders", "textures", "models", "fonts", "movies", "notetracks"})
    EXPECT_EQ(found.count(started), 1u) << started;
  // A type without resources has an empty block.
  EXPECT_EQ(EIndexBlock(found.at("socialanimationsets")).GetIndexSize(), 0u);
}

TEST_F(SampleDataTest, EveryResourceLiesInItsArchiveUnderItsNamesHash) {
  const auto blocks = Blocks();
  std::map<std::string, std::vector<uint8_t>> archives;
  std::set<std::string> names;
  for (const SampleResource& resource : SampleResources()) {
    ASSERT_FALSE(resource.bytes.empty()) << resource.name;
    names.insert(resource.type + "/" + resource.name);
    if (!archives.count(resource.type))
      archives[resource.type] = ReadAll(m_root / ArchiveWriter::ArchiveName(resource.type));
    const std::vector<uint8_t>& archive = archives[resource.type];
    const EIndexBlock block(blocks.at(resource.type));
    const uint32_t id = EResourceManager::CalcId(resource.name.c_str());
    uint32_t position = 0, length = 0;
    const bool seen = block.LookupId(id, position, length);
    if (seen) {
      ASSERT_EQ(length, resource.bytes.size()) << resource.name;
      ASSERT_LE(uint64_t(position) + length, archive.size()) << resource.name;
      EXPECT_NE(position, 0u) << resource.name;
      EXPECT_TRUE(std::equal(resource.bytes.begin(), resource.bytes.end(),
                             archive.begin() + position))
          << resource.name;
    }
    EXPECT_TRUE(seen) << resource.type << " " << resource.name;
  }
  // What the boot asks for by name.
  for (const char* wanted :
       {"flashes/pvn7_root", "flashes/pvn7_animated_main_menu", "flashes/QVL", "fonts/FRANKFUR",
        "shaders/EMPTY", "shaders/WHITELINE", "shaders/wii_start_screen_BG",
        "shaders/wii_start_screen_logo_eng_s", "quickdatas/ZARQUI", "quickdatas/TUKSUI",
        "quickdatas/CREATEATUK", "datasets/introload", "datasets/startscreen",
        "datasets/mainmenu", "datasets/GLOBALS"})
    EXPECT_EQ(names.count(wanted), 1u) << wanted;
}

// The town of a new game lies beside the data set under the name the game opens and imports as
// the game imports its default neighbourhood: the neighbourhood, its persons and families.
TEST_F(SampleDataTest, TheTownOfANewGameIsWrittenAsTheDefaultNeighbourhoodFile) {
  EXPECT_FALSE(std::filesystem::exists(m_root / "DEFAULT.NGH"));
  std::string error;
  ASSERT_TRUE(WriteSampleTown(m_root.string(), &error)) << error;
  const std::vector<uint8_t> town = ReadAll(m_root / "DEFAULT.NGH");
  ASSERT_EQ(town.size(), NghResFile::s_nghLayout17.GetTotalSize());
  NghResFile file(SampleHousehold::kDefaultNeighborhoodName);
  ASSERT_EQ(file.CopyDefaultNghImageToCache(town.data(), uint32_t(town.size())), 1);
  for (uint32_t type : {MakeReconTag('N', 'G', 'B', 'H'), MakeReconTag('N', 'B', 'R', 'S'),
                        MakeReconTag('F', 'A', 'M', 'I')})
    EXPECT_EQ(file.Count(type), 1) << std::hex << type;
}

}  // namespace
