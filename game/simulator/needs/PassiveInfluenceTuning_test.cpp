/*
 * Checks the tuning on small database images. InfluenceImage turns row specs into a
 * "PassiveInfluenceData" table, and each test writes that to a test disc, loads it and runs
 * Initialize on it. The first test reads the effects from a tuning of its own. The second fills
 * the shared instance, asks person templates for their effects and clears the instance at the end.
 */
#include "game/simulator/needs/PassiveInfluenceTuning.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/file/ENgcFile.h"
#include "engine/resource/ERQuickdata.h"
#include "game/simulator/persons/SpaceLinks.h"
#include "platform/dvd/DVDTestDisc.h"
#include "tools/quickdata/QuickdataImageBuilder.h"
#include "tools/resindex/ByteWriter.h"

namespace {

using namespace Simulation;

struct InfluenceRowSpec {
  uint16_t id;
  uint8_t animation;
  std::vector<uint8_t> moodlets;
  std::vector<uint16_t> topics;
  uint32_t trait;
  uint8_t skill;
  uint16_t points;
};

// Each list that is not empty goes into a blob of its own with its length in front. The length
// counts elements and not bytes, so the topics 12, 0, 300 have length 3 although they take six
// bytes. An empty list gets no pointer, and its field stays zero.
std::vector<uint8_t> InfluenceImage(const std::vector<InfluenceRowSpec>& specs) {
  QuickdataImageBuilder b;
  std::vector<QdRow> rows;
  int n = 0;
  for (const InfluenceRowSpec& s : specs) {
    std::vector<QdPointer> pointers;
    if (!s.moodlets.empty()) {
      ByteWriter blob;
      blob.U32(uint32_t(s.moodlets.size()));
      for (uint8_t v : s.moodlets) blob.U8(v);
      pointers.push_back({12, QdTarget::Blob(b.AddBlob(blob.take()), 4)});
    }
    if (!s.topics.empty()) {
      ByteWriter blob;
      blob.U32(uint32_t(s.topics.size()));
      for (uint16_t v : s.topics) blob.U16(v);
      pointers.push_back({16, QdTarget::Blob(b.AddBlob(blob.take()), 4)});
    }
    ByteWriter w;
    // The fields are written in the order of PassiveInfluenceData and add up to 28 bytes. The two
    // zero words before the trait lie at offsets 12 and 16, where the pointers to the moodlets and
    // the topics belong.
    w.U16(s.id).U16(0).U32(0).U8(s.animation).U8(0).U8(0).U8(0).U32(0).U32(0).U32(s.trait);
    w.U8(s.skill).U8(0).U16(s.points);
    // Counting from 100 keeps the row names at three digits for the first 900 rows, so their text
    // order is also the order of the specs.
    rows.push_back({"r" + std::to_string(100 + n++), w.take(), pointers});
  }
  b.AddTable("PassiveInfluenceData", 28, rows);
  return b.Build();
}

TEST(PassiveInfluenceTuningTest, EffectsPerInfluenceAndTrait) {
  DVDTestDisc disc;
  disc.Write("influence.bin",
             InfluenceImage({
                 {7, 3, {55, 0, 200, 65}, {12, 0, 300}, 0, 2, 40},  // the default effect of 7
                 {7, 9, {191, 1}, {}, 0x11000005, 8, 5},            // a trait's effect of 7
                 {8, 1, {1, 2, 3}, {20}, 0, 4, 6},                  // odd pair list: no moodlets
                 {9, 1, {1, 2, 3, 171}, {21}, 0, 4, 6},             // origin 171 ends the row
                 {10, 1, {}, {}, 0x01000001, 0, 0},                 // a motive, not a trait
                 {7, 2, {56, 0}, {13}, 0, 3, 50},                   // the default of 7 again
             }));
  EFile* file =
      ENgcFile::Creator(nullptr, "influence.bin", "r", EFile::kDeviceDisc, EFile::kAccessAny, 0, 0);
  ERQuickdata db;
  ASSERT_TRUE(file != nullptr && db.Load(file, 0));
  PassiveInfluenceTuning tuning;
  tuning.Initialize(&db);
  const PassiveInfluenceEntry* seven = tuning.GetPassiveInfluenceEntry(7);
  ASSERT_NE(seven, nullptr);
  // The three rows of influence 7 make two effects, because the first and the last both have trait
  // 0 and are merged.
  ASSERT_EQ(seven->effects.size(), 2u);
  const PassiveInfluenceEffect& def = seven->effects.at(0);
  EXPECT_EQ(def.animation, 2);  // overwritten by the later row
  EXPECT_EQ(def.moodlets, (std::vector<Moodlets::MoodletWithOrigin>{
                              {Moodlets::MoodletNames(55), Moodlets::Origin(0)},
                              {Moodlets::MoodletNames(200), Moodlets::Origin(65)},
                              {Moodlets::MoodletNames(56), Moodlets::Origin(0)}}));  // appended
  EXPECT_EQ(def.topics, (std::vector<uint16_t>{12, 13}));  // 0 and 300 skipped
  EXPECT_EQ(def.skillIncrement.skill, Skills::kFishing);
  EXPECT_EQ(def.skillIncrement.amount, 50);
  EXPECT_EQ(seven->effects.at(0x11000005).animation, 0);  // 9 is not below 5: keeps its value

  // Only the pair list of this row is rejected; its topic and skill points are still there.
  const PassiveInfluenceEffect& odd = tuning.GetPassiveInfluenceEntry(8)->effects.at(0);
  EXPECT_TRUE(odd.moodlets.empty());
  EXPECT_EQ(odd.topics, std::vector<uint16_t>{20});
  EXPECT_EQ(odd.skillIncrement.amount, 6);

  // The pair (1, 2) was added before origin 171 ended the filling, so the topic 21 and the skill
  // of the row were never read.
  const PassiveInfluenceEffect& cut = tuning.GetPassiveInfluenceEntry(9)->effects.at(0);
  EXPECT_EQ(cut.moodlets.size(), 1u);
  EXPECT_TRUE(cut.topics.empty());
  EXPECT_EQ(cut.skillIncrement.skill, Skills::kNoSkill);

  // The only row of influence 10 was skipped for its trait, so no entry was made and the lookup
  // gives null, just as for 11, which has no row.
  EXPECT_EQ(tuning.GetPassiveInfluenceEntry(10), nullptr);
  EXPECT_EQ(tuning.GetPassiveInfluenceEntry(11), nullptr);
  file->Destroy();
}

TEST(PassiveInfluenceTuningTest, TemplateInfluencesFeelTheTraitsEffectElseTheDefault) {
  DVDTestDisc disc;
  disc.Write("influence.bin", InfluenceImage({
                                  {7, 3, {55, 0}, {12}, 0, 2, 40},
                                  {7, 4, {191, 1}, {}, 0x11000005, 8, 5},
                                  {8, 1, {60, 2}, {}, 0x11000006, 3, 1},
                              }));
  EFile* file =
      ENgcFile::Creator(nullptr, "influence.bin", "r", EFile::kDeviceDisc, EFile::kAccessAny, 0, 0);
  ERQuickdata db;
  ASSERT_TRUE(file != nullptr && db.Load(file, 0));
  // The templates below are given only an influence id, so the data goes into the shared instance
  // and not into a local one.
  PassiveInfluenceTuning* tuning = PassiveInfluenceTuning::GetInstance();
  tuning->Initialize(&db);
  SpaceLinks links;
  ASSERT_EQ(PassiveInfluenceSystem::GetServices(), &links);
  PassiveInfluencePersonTemplate stereo(nullptr, 0, 2, 0x80, PassiveInfluencePerson::kNoLimitation,
                                        7);
  const InfluenceEffect trait = stereo.GetEffect(0x11000005);
  EXPECT_EQ(trait.animation, 4);
  EXPECT_EQ(trait.moodlets, (std::vector<InfluenceMoodlet>{{191, 1}}));
  EXPECT_EQ(trait.skill.skill, 8);
  // Influence 7 has no effect for this trait, so its default is used. The effect that influence 8
  // has for the same trait plays no part.
  const InfluenceEffect other = stereo.GetEffect(0x11000006);
  EXPECT_EQ(other.moodlets, (std::vector<InfluenceMoodlet>{{55, 0}}));
  EXPECT_EQ(other.topics, (std::vector<uint16_t>{12}));
  EXPECT_EQ(other.skill.amount, 40);
  // No default and another trait, or no entry: nothing, and no skill.
  PassiveInfluencePersonTemplate eight(nullptr, 0, 2, 0x80, PassiveInfluencePerson::kNoLimitation,
                                       8);
  PassiveInfluencePersonTemplate none(nullptr, 0, 2, 0x80, PassiveInfluencePerson::kNoLimitation,
                                      99);
  for (const PassiveInfluencePersonTemplate* empty : {&eight, &none}) {
    EXPECT_TRUE(empty->GetMoodlets(0x11000005).empty());
    EXPECT_EQ(empty->GetSkillIncrement(0x11000005).skill, InfluenceSkillIncrement::kNoSkill);
  }
  // Influence 8 does have an effect for this trait, so the empty results above come from the
  // missing default and not from a missing entry.
  EXPECT_EQ(eight.GetMoodlets(0x11000006).size(), 1u);
  // The shared instance outlives this test, so it is emptied to keep these rows from reaching
  // others.
  tuning->Clear();
  file->Destroy();
}

}  // namespace
