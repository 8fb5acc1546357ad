// The shared options file: the text written (volumes, language, unlocks), the reader's rules for
// sections, keys, blanks and line ends, and the file on the internal memory.
#include "game/simulator/files/SharedOptionsManager.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/ngc/EWiiMemoryCard.h"
#include "game/simulator/files/UnlockManager.h"
#include "platform/nand/NANDHost.h"
#include "platform/nand/nand.h"
#include "tools/savefile/SaveFileWriter.h"

namespace {

// Uses its own UnlockManager, so the shared instance used by the options tests is not touched.
TEST(UnlockManager, RegistersUnlocksAndRefusesUnknownFeatures) {
  UnlockManager unlocks;
  EXPECT_FALSE(unlocks.IsFeatureUnlocked("LuckyKarma"));
  EXPECT_FALSE(unlocks.UnlockFeature("Moon", false));
  EXPECT_FALSE(unlocks.IsFeatureUnlocked("Moon"));
  // The three features are those a new manager starts with; the refused "Moon" has not been added.
  EXPECT_EQ(std::distance(unlocks.begin(), unlocks.end()), 3);
  // With `true` an unknown feature is added and unlocked in one step, where `false` was refused
  // above.
  EXPECT_TRUE(unlocks.UnlockFeature("Moon", true));
  EXPECT_TRUE(unlocks.IsFeatureUnlocked("Moon"));
  EXPECT_TRUE(unlocks.UnlockFeature("LuckyKarma", false));
  EXPECT_TRUE(unlocks.IsFeatureUnlocked("LuckyKarma"));
  unlocks.RegisterFeature("LuckyKarma");  // registering locks again
  EXPECT_FALSE(unlocks.IsFeatureUnlocked("LuckyKarma"));
}

// The manager is a single instance shared by the tests in this file, so its volumes and dictionary
// carry over from one test to the next.
TEST(SharedOptionsManager, WritesVolumesLanguageAndUnlocks) {
  SharedOptionsManager* options = SharedOptionsManager::GetInstance();
  struct Case {
    int8_t volume;
    const char* text;
  };
  // The value is the volume divided by 100 with three decimals. The negative case shows that the
  // volume is treated as signed and not clamped.
  const Case cases[] = {{80, "0.800"}, {0, "0.000"}, {100, "1.000"}, {-5, "-0.050"}};
  for (const Case& c : cases) {
    // Music stays at 7, giving "0.070" in each round, so a mix-up of the two volumes would show.
    // The stored volumes are used because no options callback is installed here.
    options->SetVolumes(c.volume, 7);
    options->UpdateDictionary();
    const std::string text = options->BuildSavedString();
    EXPECT_NE(text.find(std::string("SFXVolume=") + c.text + "\n"), std::string::npos) << text;
    EXPECT_NE(text.find("MusicVolume=0.070\n"), std::string::npos);
  }
  const std::string text = options->BuildSavedString();
  // Sections come out in name order, so "Options" stands at the very start, before "Unlocks".
  EXPECT_EQ(text.find("[Options]\n"), 0u);
  EXPECT_NE(text.find("CurrentLanguage=EN\n"), std::string::npos);
  EXPECT_NE(text.find("\n\n[Unlocks]\n"), std::string::npos);
  // Holds while the shared unlock manager still has this feature locked; the parsing test below
  // unlocks it, so it has to run later.
  EXPECT_NE(text.find("LuckyKarma=false\n"), std::string::npos);
  // Written as unlocked whatever the unlock manager holds.
  EXPECT_NE(text.find("MPGhost=true\n"), std::string::npos);
  EXPECT_NE(text.find("MPGhostNotified=true\n"), std::string::npos);
}

TEST(SharedOptionsManager, ParsesSectionsKeysBlanksAndLineEnds) {
  SharedOptionsManager* options = SharedOptionsManager::GetInstance();
  struct Case {
    const char* what;
    std::string text;
    const char* section;
    const char* key;
    const char* value;  // null: not set
  };
  // Each case names the section and key to look up after parsing. Where the value is null, the key
  // must be missing from that section, or the section itself must be missing.
  const Case cases[] = {
      {"blanks around brackets, key and value", "[ Unlocks ]\n\t LuckyKarma =  TRUE \n", "Unlocks",
       "LuckyKarma", "TRUE"},
      {"a key line before any section", "Orphan=1\n[S]\n", "", "Orphan", nullptr},
      {"an empty value", "[S]\nEmpty=\n", "S", "Empty", nullptr},
      {"an empty key", "[S]\n=5\n", "S", "", nullptr},
      {"the last line without a line end", "[S]\nLast=1", "S", "Last", nullptr},
      {"carriage return and line feed", savefile::WriteOptionsText({{"S", {{"K", "v"}}}}, "\r\n"),
       "S", "K", "v"},
      {"carriage returns alone", "[S]\rR=2\r", "S", "R", "2"},
      {"a header without its bracket", "[S]\n[Broken\nB=3\n", "S", "B", "3"},
      {"an empty header keeps the section", "[S]\n[ ]\nE=4\n", "S", "E", "4"},
      {"the first '=' splits", "[S]\nA=b=c\n", "S", "A", "b=c"},
  };
  for (const Case& c : cases) {
    // Parsing adds to what is there, so without clearing, a key from an earlier case could satisfy
    // a later one.
    options->ClearDictionary();
    options->ParseMemoryToDictionary(c.text);
    const auto& d = options->GetDictionary();
    auto section = d.find(c.section);
    const bool found = section != d.end() && section->second.count(c.key) != 0;
    if (c.value == nullptr) {
      EXPECT_FALSE(found) << c.what;
    } else {
      ASSERT_TRUE(found) << c.what;
      EXPECT_EQ(section->second.at(c.key), c.value) << c.what;
    }
  }
  // Unlocks in the file unlock their features, in any letter case.
  options->ClearDictionary();
  options->ParseMemoryToDictionary(
      savefile::WriteOptionsText({{"Unlocks", {{"LuckyKarma", "TrUe"}, {"Comet", "no"}}}}));
  // Both names in the section get registered, but "no" leaves Comet locked. Nova is not in the
  // text, so unlocking it below without adding it is refused.
  options->UpdateUnlockDictionary();
  EXPECT_TRUE(UnlockManager::GetInstance()->IsFeatureUnlocked("LuckyKarma"));
  EXPECT_FALSE(UnlockManager::GetInstance()->IsFeatureUnlocked("Comet"));
  EXPECT_FALSE(UnlockManager::GetInstance()->UnlockFeature("Nova", false));
}

// Gives a test its own temporary directory as the root of the emulated internal memory, so files
// are really written, and puts the previous root back afterwards.
class SharedOptionsFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = ::testing::TempDir() + "options_XXXXXX";
    // mkdtemp replaces the six X characters in place, which is why it gets the string's own
    // buffer.
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    m_base = pattern;
    m_savedRoot = NANDHostGetRoot();
    NANDHostSetRoot((m_base + "/home").c_str());
    NANDHostReset();
    // Comes after the root is switched, so the card works in the temporary directory.
    ASSERT_TRUE(m_card.InitMemoryCard());
  }
  void TearDown() override {
    NANDHostReset();
    NANDHostSetRoot(m_savedRoot.c_str());
    std::error_code ec;
    // The error code overload does not throw, so a failed cleanup cannot abort the test run.
    std::filesystem::remove_all(m_base, ec);
  }
  std::string m_base;
  std::string m_savedRoot;
  EWiiMemoryCard m_card;
};

TEST_F(SharedOptionsFileTest, SavesTheBlockAndLoadsItBack) {
  SharedOptionsManager* options = SharedOptionsManager::GetInstance();
  // The directory is new, so there is no file yet, and loading reports that with its own status
  // instead of a general failure.
  EXPECT_EQ(options->LoadFromMemoryCard(2), EMC_OPSTATUS_NOT_FOUND);
  options->SetVolumes(80, 20);
  options->UpdateDictionary();
  ASSERT_EQ(options->SaveToMemoryCard(2), EMC_OPSTATUS_SUCCESS);
  std::ifstream in(m_base + "/home/options.ini", std::ios::binary);
  const std::string stored((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The file has the full block size however short the text is; the text ends at the first zero.
  ASSERT_EQ(stored.size(), 1024u);
  EXPECT_EQ(stored.substr(0, stored.find('\0')), options->BuildSavedString());
  // Emptied so that the volume checked below can only have come from the file.
  options->ClearDictionary();
  ASSERT_EQ(options->LoadFromMemoryCard(2), EMC_OPSTATUS_SUCCESS);
  EXPECT_EQ(options->GetDictionary().at("Options").at("SFXVolume"), "0.800");
  // A failing write keeps the old file whole.
  options->SetVolumes(10, 10);
  options->UpdateDictionary();
  // Makes the move fail, the last step of saving. By then the new text with volume 10 is staged,
  // but the home file must still hold the 0.800 of the first save.
  NANDHostFailNextCall(NANDHostCall::Move, NAND_RESULT_ECC_CRIT);
  EXPECT_NE(options->SaveToMemoryCard(2), EMC_OPSTATUS_SUCCESS);
  options->ClearDictionary();
  ASSERT_EQ(options->LoadFromMemoryCard(2), EMC_OPSTATUS_SUCCESS);
  EXPECT_EQ(options->GetDictionary().at("Options").at("SFXVolume"), "0.800");
}

TEST_F(SharedOptionsFileTest, ALongTextIsCutToTheBlock) {
  SharedOptionsManager* options = SharedOptionsManager::GetInstance();
  // Ten lines such as "Feature0=false" take 15 bytes with the line feed and seventy such as
  // "Feature10=false" take 16: 1270 bytes, more than the block by themselves.
  for (int i = 0; i < 80; ++i)
    UnlockManager::GetInstance()->RegisterFeature("Feature" + std::to_string(i));
  options->UpdateDictionary();
  ASSERT_GT(options->BuildSavedString().size(), 1024u);
  ASSERT_EQ(options->SaveToMemoryCard(2), EMC_OPSTATUS_SUCCESS);
  options->ClearDictionary();
  ASSERT_EQ(options->LoadFromMemoryCard(2), EMC_OPSTATUS_SUCCESS);
  // "Options" sorts before "Unlocks", so it lies in the part that survives the cut.
  EXPECT_EQ(options->GetDictionary().count("Options"), 1u);
}

}  // namespace
