#include "game/simulator/needs/Skills.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/file/ENgcFile.h"
#include "engine/resource/ERQuickdata.h"
#include "game/simulator/files/ReconBuffer.h"
#include "game/simulator/goals/WishesManager.h"
#include "game/simulator/needs/EventManager.h"
#include "game/simulator/objects/GameFlowService.h"
#include "game/simulator/objects/cXObject.h"
#include "game/simulator/persons/FamilyImpl.h"
#include "game/simulator/persons/Globs.h"
#include "game/simulator/persons/LifeEventScreens.h"
#include "game/simulator/persons/Neighbor.h"
#include "platform/dvd/DVDTestDisc.h"
#include "tools/quickdata/QuickdataImageBuilder.h"
#include "tools/resindex/ByteWriter.h"

namespace {

using namespace Simulation::Skills;

struct SkillRowSpec {
  uint8_t code;
  uint8_t maxLevel, childMax;
  std::vector<uint32_t> points;  // per level
  uint8_t ages;                  // bits: child, teen, young adult, adult, elder
  bool logic = false;
  bool hidden = false;
};

std::vector<uint8_t> SkillsImage(const std::vector<SkillRowSpec>& specs) {
  QuickdataImageBuilder b;
  std::vector<QdRow> rows;
  int n = 0;
  for (const SkillRowSpec& s : specs) {
    ByteWriter w;
    w.U8(s.code);
    for (int i = 0; i < 7; ++i) w.U8(0);
    for (int i = 0; i < 7; ++i) w.U8(i == 5 && s.hidden ? 1 : (i == 0 ? 1 : 0));
    w.U8(s.logic).U8(s.maxLevel).U8(s.childMax).U8(0).U8(0);
    for (int i = 0; i < 10; ++i) w.U32(i < int(s.points.size()) ? s.points[size_t(i)] : 0);
    for (int i = 0; i < 5; ++i) w.U8((s.ages >> i) & 1);
    w.U8(0).U8(0).U8(0).U32(0).U32(0).U32(0);
    rows.push_back({"s" + std::to_string(100 + n++), w.take(), {}});
  }
  b.AddTable("SkillsData", 80, rows);
  return b.Build();
}

struct LevelCounter : Simulation::Events::EventListener {
  int ProcessEvent(Simulation::Events::EventID id, unsigned int type,
                   const Simulation::Events::EventNotifyParams&) override {
    heard.push_back({id, type});
    return 1;
  }
  std::vector<std::pair<int, unsigned>> heard;
};

class SkillsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_disc.Write("skills.bin",
                 SkillsImage({{kCooking, 3, 3, {100, 200, 300}, 0x1F},
                              {kLogic, 10, 10, {10, 10, 10, 10, 10, 10, 10, 10, 10, 10}, 0x1F},
                              {kPainting, 8, 5, {1, 1, 1, 1, 1, 1, 1, 1}, 0x1F, true},
                              {kChess, 3, 3, {10, 10, 10}, 0x18},  // adults and elders
                              {kCooking, 2, 2, {5, 5}, 0x1F},      // a second row: ignored
                              {kGuitar, 11, 3, {1}, 0x1F},         // maximum above 10: skipped
                              {kWriting, 3, 3, {1, 1, 1}, 0x1F, false, true},  // not shown
                              {20, 3, 3, {1}, 0x1F}}));            // code out of range: skipped
    m_file =
        ENgcFile::Creator(nullptr, "skills.bin", "r", EFile::kDeviceDisc, EFile::kAccessAny, 0, 0);
    ASSERT_TRUE(m_file != nullptr && m_db.Load(m_file, 0));
    SkillManager::CreateSkillTable(&m_db);
    Globs::pEventManager = &m_bus;
  }
  void TearDown() override {
    Globs::pEventManager = nullptr;
    SkillManager::DestroySkillTable();
    if (m_file != nullptr) m_file->Destroy();
  }
  DVDTestDisc m_disc;
  EFile* m_file = nullptr;
  ERQuickdata m_db;
  Simulation::Events::EventManager m_bus;
};

TEST_F(SkillsTest, PointsLevelsProgressAndTheLevelEvent) {
  EXPECT_EQ(SkillManager::GetSkillQData(kCooking)->maxLevel, 3);
  EXPECT_EQ(SkillManager::GetSkillQData(kGuitar), nullptr);
  Neighbor tuk;
  LevelCounter counter;
  m_bus.AddEvent(&counter, 32, Simulation::Events::kAnyEventType);
  SkillManager& skills = *tuk.GetSkillManager();
  const struct {
    float add;
    int level, progress;
  } steps[] = {{299, 1, 99}, {1, 2, 0}, {300, 3, 0}};
  for (const auto& s : steps) {
    skills.AddSkillPoints(kCooking, s.add, false, false);
    EXPECT_EQ(skills.GetCurrentLevel(kCooking), s.level) << s.add;
    EXPECT_EQ(skills.GetCurrentLevelProgress(kCooking), s.progress) << s.add;
  }
  EXPECT_EQ(counter.heard, (std::vector<std::pair<int, unsigned>>{{32, 2}, {32, 2}, {32, 2}}));
  skills.AddSkillPoints(kCooking, 10000, false, false);  // at the maximum: nothing more
  EXPECT_FLOAT_EQ(skills.GetSkill(kCooking)->GetCurrentPoints(), 600);
  EXPECT_EQ(skills.GetNumberOfSkillsPocessed(), 1);
  // Out of range.
  EXPECT_EQ(skills.GetCurrentLevel(static_cast<SkillNames>(14)), 0);
  EXPECT_EQ(skills.GetMaximumLevel(static_cast<SkillNames>(14)), 10);
  skills.AddSkillPoints(static_cast<SkillNames>(14), 100, false, false);
  // A skill without a row never rises.
  skills.AddSkillPoints(kGuitar, 100, false, false);
  EXPECT_EQ(skills.GetCurrentLevel(kGuitar), 0);
  EXPECT_EQ(skills.GetSkill(kGuitar)->GetSkillID(), kNoSkill);
  short value = -1;
  EXPECT_TRUE(skills.GetSkillData(kCooking, 3, &value));
  EXPECT_EQ(value, 3);
  EXPECT_FALSE(skills.GetSkillData(kCooking, 9, &value));
  EXPECT_EQ(value, 0);
  m_bus.RemoveEvents(&counter);
}

// The wishes hear every gain in a skill they know (code + 1): a level-up from 0 is a first level,
// a later one a further level; both report the level reached, and points within a level are a
// gain only once the skill is learnt.
TEST_F(SkillsTest, GainsAndLevelsAreToldToTheOwnersWishes) {
  Neighbor tuk;
  Simulation::WishesManager& wishes = *tuk.GetWishesManager();
  SkillManager& skills = *tuk.GetSkillManager();
  const int cooking = int(kCooking) + 1;
  const struct {
    float add;
    int heard;
    uint32_t last;
    int param, param2;
  } steps[] = {
      {50, 0, 0, 0, 0},              // points at level 0: not yet a gain
      {249, 2, 62317, cooking, 1},   // 0 -> 1: first level (23847), then the level reached
      {1, 3, 62317, cooking, 2},     // 1 -> 2: a gain (35230), a further level (45135), level 2
      {10, 1, 35230, cooking, 0},    // within level 2: a gain only
  };
  for (const auto& s : steps) {
    const int before = wishes.GetNotificationCount();
    skills.AddSkillPoints(kCooking, s.add, false, false);
    EXPECT_EQ(wishes.GetNotificationCount() - before, s.heard) << s.add;
    if (s.heard == 0) continue;
    EXPECT_EQ(wishes.GetLastNotification().type, s.last) << s.add;
    EXPECT_EQ(wishes.GetLastNotification().param, s.param) << s.add;
    EXPECT_EQ(wishes.GetLastNotification().param2, s.param2) << s.add;
  }
}

// The flow answers which person is selected; the tutorials asked for are recorded.
struct SelectedFlow : GameFlowService {
  cXObject* GetSelectedPerson() override { return selected; }
  cXObject* selected = nullptr;
};
std::vector<int> s_tutorials;

// The selected person's first points in a skill ask for the skills tutorial once; points for a
// person who is not selected, or in a skill that already has points, ask for nothing.
TEST_F(SkillsTest, TheSelectedPersonsFirstPointsShowTheSkillsTutorial) {
  Neighbor tuk, other;
  // Only the identity of the live person matters here: it is compared, never used.
  int liveA = 0, liveB = 0;
  tuk.SetPerson(reinterpret_cast<cXObject*>(&liveA));
  other.SetPerson(reinterpret_cast<cXObject*>(&liveB));
  SelectedFlow flow;
  flow.selected = tuk.GetPerson();
  GameFlowService* savedFlow = SetGameFlowService(&flow);
  const LifeEventScreens savedScreens = GetLifeEventScreens();
  LifeEventScreens screens;
  screens.showTutorial = [](int id, const char* key, bool flag) {
    EXPECT_STREQ(key, "tutorial.skills");
    EXPECT_FALSE(flag);
    s_tutorials.push_back(id);
  };
  SetLifeEventScreens(&screens);
  s_tutorials.clear();
  other.GetSkillManager()->AddSkillPoints(kCooking, 10, false, false);
  EXPECT_TRUE(s_tutorials.empty());
  tuk.GetSkillManager()->AddSkillPoints(kCooking, 10, false, false);
  tuk.GetSkillManager()->AddSkillPoints(kCooking, 10, false, false);
  EXPECT_EQ(s_tutorials, std::vector<int>{19});
  SetLifeEventScreens(&savedScreens);
  SetGameFlowService(savedFlow);
  tuk.SetPerson(nullptr);
  other.SetPerson(nullptr);
}

// A live person that answers its record; it has no behaviour, so the trees it is asked to run
// are not found.
struct RecordPerson : cXObject {
  explicit RecordPerson(Neighbor* r) : record(r) {}
  Neighbor* GetNeighbor() override { return record; }
  Neighbor* record;
};

// A new level of a shown skill is told to the selected household only, and the skill-unlocked
// tutorial only for the selected person's first level; a skill not shown tells nobody.
TEST_F(SkillsTest, TheSelectedPersonsFirstLevelOfAShownSkillShowsTheUnlockedTutorial) {
  FamilyImpl home(3), away(4);
  Neighbor tuk, sibling, stranger;
  tuk.SetFamily(&home);
  sibling.SetFamily(&home);
  stranger.SetFamily(&away);
  RecordPerson liveTuk(&tuk), liveSibling(&sibling), liveStranger(&stranger);
  tuk.SetPerson(&liveTuk);
  sibling.SetPerson(&liveSibling);
  stranger.SetPerson(&liveStranger);
  SelectedFlow flow;
  flow.selected = &liveTuk;
  GameFlowService* savedFlow = SetGameFlowService(&flow);
  const LifeEventScreens savedScreens = GetLifeEventScreens();
  LifeEventScreens screens;
  screens.showTutorial = [](int id, const char* key, bool) {
    EXPECT_STREQ(key, id == 20 ? "tutorial.skillunlocked" : "tutorial.skills");
    s_tutorials.push_back(id);
  };
  SetLifeEventScreens(&screens);
  s_tutorials.clear();
  sibling.GetSkillManager()->AddSkillPoints(kCooking, 100, false, true);
  stranger.GetSkillManager()->AddSkillPoints(kCooking, 100, false, true);
  EXPECT_TRUE(s_tutorials.empty());
  tuk.GetSkillManager()->AddSkillPoints(kCooking, 99, false, true);  // just below level 1
  EXPECT_EQ(s_tutorials, std::vector<int>{19});
  tuk.GetSkillManager()->AddSkillPoints(kCooking, 1, false, true);   // level 1
  tuk.GetSkillManager()->AddSkillPoints(kCooking, 200, false, true);  // level 2: no tutorial
  EXPECT_EQ(s_tutorials, (std::vector<int>{19, 20}));
  tuk.GetSkillManager()->AddSkillPoints(kWriting, 1, false, true);  // a skill not shown
  EXPECT_EQ(tuk.GetSkillManager()->GetCurrentLevel(kWriting), 1);
  EXPECT_EQ(s_tutorials, (std::vector<int>{19, 20, 19}));
  SetLifeEventScreens(&savedScreens);
  SetGameFlowService(savedFlow);
  for (Neighbor* r : {&tuk, &sibling, &stranger}) {
    r->SetPerson(nullptr);
    r->SetFamily(nullptr);
  }
}

TEST_F(SkillsTest, AgeLimitsAndTheLearningMultiplier) {
  Neighbor child(Neighbor::kChild), teen(Neighbor::kTeen), adult;
  child.GetSkillManager()->AddSkillPoints(kPainting, 100, false, false);
  adult.GetSkillManager()->AddSkillPoints(kPainting, 100, false, false);
  EXPECT_EQ(child.GetSkillManager()->GetCurrentLevel(kPainting), 5);  // the child maximum
  EXPECT_EQ(adult.GetSkillManager()->GetCurrentLevel(kPainting), 8);
  EXPECT_FALSE(teen.GetSkillManager()->CanTakeClass(kChess));
  teen.GetSkillManager()->AddSkillPoints(kChess, 100, false, false);
  EXPECT_FLOAT_EQ(teen.GetSkillManager()->GetSkill(kChess)->GetCurrentPoints(), 0);
  EXPECT_TRUE(adult.GetSkillManager()->CanTakeClass(kChess));

  // Logic at level 6 adds 0.15 to a logic-boosted skill's multiplier (cooking is not boosted).
  SkillManager& skills = *adult.GetSkillManager();
  skills.AddSkillPoints(kLogic, 60, false, false);
  ASSERT_EQ(skills.GetCurrentLevel(kLogic), 6);
  EXPECT_FLOAT_EQ(skills.GetSkill(kLogic)->ComputeMultiplier(), 1.0f);
  skills.ChangeSkillMultiplier(kCooking, 0.5f);
  EXPECT_FLOAT_EQ(skills.GetSkill(kCooking)->ComputeMultiplier(), 1.5f);
  skills.AddSkillPoints(kCooking, 100, true, false);
  EXPECT_FLOAT_EQ(skills.GetSkill(kCooking)->GetCurrentPoints(), 150);
  skills.HandlePassiveSkillIncrements({{kCooking, 10}, {kNoSkill, 99}}, 2.0f);
  EXPECT_FLOAT_EQ(skills.GetSkill(kCooking)->GetCurrentPoints(), 180);
}

TEST_F(SkillsTest, TheSavedRecordByVersion) {
  Neighbor tuk;
  tuk.GetSkillManager()->AddSkillPoints(kCooking, 250, false, false);
  tuk.GetSkillManager()->AddSkillPoints(kLogic, 42, false, false);
  std::vector<uint8_t> bytes(200);
  ReconBuffer out(bytes.data(), int(bytes.size()), ReconBuffer::kWrite);
  tuk.GetSkillManager()->DoStream(&out, 226);
  ASSERT_FALSE(out.Failed());
  EXPECT_EQ(out.GetPosition(), 14 * 4 + 4);  // the points, then an empty flag map

  for (const auto& [version, cooking] : {std::pair{226, 250.0f}, {171, 250.0f}, {136, 0.0f}}) {
    Neighbor copy;
    ReconBuffer in(bytes.data(), out.GetPosition(), ReconBuffer::kRead);
    copy.GetSkillManager()->DoStream(&in, version);
    EXPECT_FALSE(in.Failed()) << version;
    EXPECT_FLOAT_EQ(copy.GetSkillManager()->GetSkill(kCooking)->GetCurrentPoints(), cooking)
        << version;
  }
  // A flag map claiming more entries than the data hold fails the load.
  std::vector<uint8_t> bad(bytes.begin(), bytes.begin() + out.GetPosition());
  bad[14 * 4] = 0xFF;
  bad[14 * 4 + 1] = 0xFF;
  Neighbor damaged;
  ReconBuffer in(bad.data(), int(bad.size()), ReconBuffer::kRead);
  damaged.GetSkillManager()->DoStream(&in, 226);
  EXPECT_TRUE(in.Failed());
}

}  // namespace
