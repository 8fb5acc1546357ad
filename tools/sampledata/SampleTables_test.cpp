// The objects database of the sample data set, read as the disc gives it, holds the moodlet, skill
// and inventory-token tables, and the game's own readers take every row: each moodlet type with its
// row's tuning and its name among the sample's texts, each of the fourteen skills with its levels,
// each token kind with its ID, each book with its texts.
#include "tools/sampledata/SampleTables.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/resource/DataResourceTestFile.h"
#include "engine/resource/ERQuickdata.h"
#include "game/simulator/needs/Moodlet.h"
#include "game/simulator/needs/MoodletManager.h"
#include "game/simulator/needs/Skills.h"
#include "game/simulator/persons/InventoryTables.h"
#include "tools/locfiles/LanguageFileWriter.h"
#include "tools/objdb/ObjectDatabaseWriter.h"
#include "tools/sampledata/SampleData.h"
#include "tools/sampledata/SampleTexts.h"

namespace {

using Simulation::Moodlets::MoodletManager;

class SampleTablesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::vector<uint8_t> bytes;
    for (const SampleResource& r : SampleResources())
      if (r.type == "quickdatas" && r.name == ObjectDatabaseWriter::kObjectsDatabase)
        bytes = r.bytes;
    ASSERT_FALSE(bytes.empty());
    ASSERT_TRUE(m_database.Load(m_files.Open(bytes), 0, unsigned(bytes.size())));
  }
  void TearDown() override {
    MoodletManager::DestroyMoodletTable();
    Simulation::Skills::SkillManager::DestroySkillTable();
  }

  DataResourceTestFiles m_files;
  ERQuickdata m_database;
};

TEST_F(SampleTablesTest, EveryMoodletRowBecomesATypeWithItsTuning) {
  MoodletManager::CreateMoodletTable(&m_database);
  ASSERT_TRUE(MoodletManager::IsMoodletTableBuilt());
  EXPECT_EQ(MoodletManager::GetMoodletDictionary()->size(), SampleTables::Moodlets().size());
  for (const SampleTables::Moodlet& m : SampleTables::Moodlets()) {
    SCOPED_TRACE(m.name);
    const auto* prototype = MoodletManager::FindPrototype(Simulation::Moodlets::MoodletNames(m.code));
    ASSERT_NE(prototype, nullptr);
    const Simulation::Moodlets::Moodlet* type = prototype->GetMoodlet();
    EXPECT_EQ(type->EffectValue(), m.effect);
    EXPECT_EQ(type->TimeoutTukMinutes(), m.timeoutMinutes < 0 ? -1 : m.timeoutMinutes * 60);
    EXPECT_EQ(type->AxisEffected(), m.axis);
    EXPECT_EQ(type->IsExtreme(), m.extreme);
    EXPECT_EQ(type->AttemptAutoSolve(), m.motive);
    EXPECT_EQ(type->ShowBalloon(), m.motive && m.effect < 0);
    EXPECT_EQ(type->GetMoodletCategory(), m.motive ? SampleTables::kMotiveCategory
                                                   : SampleTables::kSurroundingsCategory);
    EXPECT_FALSE(type->PermaMoodlet());
    EXPECT_EQ(type->DelayTimer(), 0);
    EXPECT_EQ(type->SolveTime(), 0);
    EXPECT_EQ(type->MoodletPolarity(), Simulation::Moodlets::kPolarityFromEffect);
    // The name is a text of the sample's language files.
    const std::string key = std::string("moodlet_") + m.name;
    EXPECT_EQ(type->MoodletNameKey(), uint32_t(LanguageFileWriter::KeyId(key)));
    EXPECT_TRUE(std::any_of(SampleTexts().begin(), SampleTexts().end(),
                            [&](const SampleText& t) { return !t.ui && key == t.key; }));
    EXPECT_EQ(type->Shader(), 0u);
    EXPECT_EQ(type->GetTopic(), 0);
    EXPECT_EQ(type->GetIncreasedEffectiveness(), 0);
    EXPECT_EQ(type->GetReducedEffectiveness(), 0);
  }
}

TEST_F(SampleTablesTest, EverySkillHasItsLevelsAndEveryTokenKindItsRow) {
  using Simulation::Skills::SkillManager;
  SkillManager::CreateSkillTable(&m_database);
  for (int code = 0; code < Simulation::Skills::kSkillCount; ++code) {
    SCOPED_TRACE("skill " + std::to_string(code));
    const Simulation::Skills::SkillsData* row =
        SkillManager::GetSkillQData(Simulation::Skills::SkillNames(code));
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->skill, code);
    EXPECT_EQ(row->maxLevel, SampleTables::kSkillMaxLevel);
    EXPECT_EQ(row->childMaxLevel, SampleTables::kSkillChildMaxLevel);
    for (int level = 1; level <= 10; ++level)
      EXPECT_EQ(uint32_t(row->levelPoints[level - 1]), SampleTables::LevelPoints(level));
    // Teens, young adults, adults and elders learn every skill.
    for (int age = 1; age < 5; ++age) EXPECT_TRUE(row->ageGroups[age]);
    EXPECT_FALSE(row->category[5]);  // shown
  }

  const ERQTable<InventoryTokens>* tokens = nullptr;
  ASSERT_TRUE(m_database.GetTable<InventoryTokens>("InventoryTokens", &tokens));
  ASSERT_EQ(tokens->rowCount, 5);
  std::vector<uint16_t> ids;
  for (int i = 0; i < tokens->rowCount; ++i) ids.push_back(tokens->rows.get()[i].tokenID);
  std::sort(ids.begin(), ids.end());
  EXPECT_EQ(ids, (std::vector<uint16_t>{SampleTables::kPebbleToken, SampleTables::kPlankToken,
                                        SampleTables::kPerchToken, SampleTables::kBlueDyeToken,
                                        SampleTables::kKeepsakeToken}));
}

// Each sample book's row, in book order, carries its number, price, kind and level, and the keys
// of its name and description, both texts of the sample's language files in both languages.
TEST_F(SampleTablesTest, EveryBookRowCarriesItsNameAndDescriptionKeys) {
  const ERQTable<BooksData>* books = nullptr;
  ASSERT_TRUE(m_database.GetTable<BooksData>("BooksData", &books));
  ASSERT_EQ(books->rowSize, int32_t(sizeof(BooksData)));
  ASSERT_EQ(books->rowCount, int32_t(SampleTables::Books().size()));
  for (int i = 0; i < books->rowCount; ++i) {
    const SampleTables::Book& book = SampleTables::Books()[size_t(i)];
    SCOPED_TRACE(book.word);
    const BooksData& row = books->rows.get()[i];
    EXPECT_EQ(row.id, book.id);
    EXPECT_EQ(row.price, book.price);
    EXPECT_EQ(row.kind, book.kind);
    EXPECT_EQ(row.level, book.level);
    const std::pair<uint32_t, const char*> keys[] = {{row.nameKey, "Name"},
                                                     {row.descriptionKey, "Description"}};
    for (const auto& [key, field] : keys) {
      const std::string name = SampleTables::BookTextKey(book, field);
      EXPECT_EQ(key, uint32_t(LanguageFileWriter::KeyId(name))) << field;
      EXPECT_TRUE(std::any_of(SampleTexts().begin(), SampleTexts().end(), [&](const SampleText& t) {
        return !t.ui && name == t.key && t.english[0] != 0 && t.french[0] != 0;
      })) << field;
    }
  }
}

}  // namespace
