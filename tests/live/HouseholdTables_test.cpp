// The sample household lives by the tables of its own objects database: a Tuk whose need falls past
// a step of the motive ladder gets that step's moodlet with the values of its "MoodletsData" row,
// its skills turn to the next level exactly at the points "SkillsData" gives, and the household's
// inventory holds the token kinds of "InventoryTokens" and keeps them through the save stream.
#include <gtest/gtest.h>

#include <cstdint>
#include <iterator>
#include <string>
#include <vector>

#include "game/simulator/files/ReconBuffer.h"
#include "game/simulator/needs/CommodityManager.h"
#include "game/simulator/needs/MoodManager.h"
#include "game/simulator/needs/MoodletManager.h"
#include "game/simulator/needs/Skills.h"
#include "game/simulator/persons/Family.h"
#include "game/simulator/persons/Globs.h"
#include "game/simulator/persons/InventoryItem.h"
#include "game/simulator/persons/InventoryItems.h"
#include "game/simulator/persons/InventoryTables.h"
#include "game/simulator/persons/Neighbor.h"
#include "game/simulator/persons/Neighborhood.h"
#include "game/simulator/persons/cSimulator.h"
#include "game/simulator/persons/cXPerson.h"
#include "game/statemachine/ELiveMode.h"
#include "tests/live/LiveHouseholdTest.h"
#include "tools/sampledata/SampleHousehold.h"
#include "tools/sampledata/SampleTables.h"

namespace {

using Simulation::Moodlets::MoodletInstance;
using Simulation::Moodlets::MoodletManager;
using Simulation::Moodlets::MoodletNames;

class HouseholdTablesTest : public LiveHouseholdTest {
 protected:
  // The household in live mode, its frames running; the first Tuk's record.
  Neighbor* EnterLiveMode() {
    LoadSlotFromTheMainMenu();
    EXPECT_TRUE(FramesUntil([this] { return m_home.Live()->IsInitialized(); }, 400));
    for (int i = 0; i < 120; ++i) Frame();
    const std::vector<cXPerson*> tuks = LiveTuks();
    EXPECT_EQ(tuks.size(), 2u);
    return tuks.empty() ? nullptr : tuks[0]->GetNeighbor();
  }
};

const SampleTables::Moodlet* SampleMoodlet(int code) {
  for (const SampleTables::Moodlet& m : SampleTables::Moodlets())
    if (m.code == code) return &m;
  return nullptr;
}

// The need set to the value and the ladder's step taken, as the Tuk's moodlet update takes it.
void SetNeed(Neighbor* record, uint32_t need, float value) {
  record->GetCommodityManager()->SetCommodity(Simulation::CommodityKind(need), value);
  record->GetMoodletManager()->UpdateWithCurrentMotives();
}

TEST_F(HouseholdTablesTest, AFallingNeedGivesTheLaddersMoodletWithItsRowsValues) {
  Run([this] {
    Neighbor* record = EnterLiveMode();
    ASSERT_NE(record, nullptr);
    MoodletManager* moodlets = record->GetMoodletManager();
    // Each step of the ladder of the five needs the furniture serves: just short of the bound no
    // moodlet, at the bound the step's moodlet (and the step before it gone).
    const struct {
      uint32_t need;
      float shortOf, bound;
      int moodlet, before;  // before: the moodlet of the step before (-1: none)
    } cases[] = {
        {SampleHousehold::kBladder, -59.9f, -60.0f, 87, -1},
        {SampleHousehold::kBladder, -89.9f, -90.0f, 146, 87},
        {SampleHousehold::kHunger, -29.9f, -30.0f, 93, -1},
        {SampleHousehold::kHunger, -59.9f, -60.0f, 195, 93},
        {SampleHousehold::kHunger, -79.9f, -80.0f, 170, 195},
        {SampleHousehold::kEnergy, -49.9f, -50.0f, 164, -1},
        {SampleHousehold::kEnergy, -69.9f, -70.0f, 188, 164},
        {SampleHousehold::kEnergy, -89.9f, -90.0f, 57, 188},
        {SampleHousehold::kHygiene, -29.9f, -30.0f, 85, -1},
        {SampleHousehold::kHygiene, -59.9f, -60.0f, 165, 85},
        {SampleHousehold::kFun, -19.9f, -20.0f, 173, -1},
        {SampleHousehold::kFun, -49.9f, -50.0f, 174, 173},
        // Rising: a hygiene of 90 is squeaky clean, a fun above 10 and above 50 comfortable.
        {SampleHousehold::kHygiene, 89.9f, 90.0f, 169, -1},
        {SampleHousehold::kFun, 10.0f, 10.1f, 3, -1},
        {SampleHousehold::kFun, 50.0f, 50.1f, 41, 3},
    };
    for (const auto& c : cases) {
      SCOPED_TRACE("moodlet " + std::to_string(c.moodlet));
      const SampleTables::Moodlet* row = SampleMoodlet(c.moodlet);
      ASSERT_NE(row, nullptr);
      // From the middle of the need, then to the step before's bound when there is one.
      SetNeed(record, c.need, 0.0f);
      SetNeed(record, c.need, c.shortOf);
      EXPECT_FALSE(moodlets->HasElement(MoodletNames(c.moodlet))) << c.shortOf;
      if (c.before >= 0) {
        EXPECT_TRUE(moodlets->HasElement(MoodletNames(c.before)));
      }
      const float axisBefore = record->GetMoodManager()->GetAxisTarget(row->axis);
      SetNeed(record, c.need, c.bound);
      const MoodletInstance* got = moodlets->GetElement(MoodletNames(c.moodlet));
      ASSERT_NE(got, nullptr) << c.bound;
      if (c.before >= 0) {
        EXPECT_FALSE(moodlets->HasElement(MoodletNames(c.before)));
      }
      EXPECT_EQ(got->EffectValue(), row->effect);
      EXPECT_EQ(got->TimeoutCount(), row->timeoutMinutes < 0 ? -1 : row->timeoutMinutes * 60);
      EXPECT_EQ(got->Axis(), row->axis);
      EXPECT_EQ(got->GetMoodlet()->IsExtreme(), row->extreme);
      // Its effect went into the mood, less the step it replaced.
      const SampleTables::Moodlet* replaced = c.before >= 0 ? SampleMoodlet(c.before) : nullptr;
      EXPECT_EQ(record->GetMoodManager()->GetAxisTarget(row->axis) - axisBefore,
                float(row->effect - (replaced != nullptr ? replaced->effect : 0)));
    }
    // On the road: a hungry Tuk's own tick gives it the moodlet.
    SetNeed(record, SampleHousehold::kHunger, 0.0f);
    ASSERT_FALSE(moodlets->HasElement(MoodletNames(93)));
    record->GetCommodityManager()->SetCommodity(Simulation::CommodityKind(SampleHousehold::kHunger),
                                                -40.0f);
    for (int t = 0; t < 60 && !moodlets->HasElement(MoodletNames(93)); ++t)
      m_home.TickAndAnimate();
    EXPECT_TRUE(moodlets->HasElement(MoodletNames(93)));
  });
}

TEST_F(HouseholdTablesTest, ASkillTurnsToItsNextLevelAtTheTablesPoints) {
  Run([this] {
    Neighbor* record = EnterLiveMode();
    ASSERT_NE(record, nullptr);
    Simulation::Skills::SkillManager* skills = record->GetSkillManager();
    const auto cooking = Simulation::Skills::kCooking;
    ASSERT_NE(Simulation::Skills::SkillManager::GetSkillQData(cooking), nullptr);
    uint32_t total = 0;
    std::vector<uint32_t> totals;  // the points that reach each level
    for (int level = 1; level <= SampleTables::kSkillMaxLevel; ++level)
      totals.push_back(total += SampleTables::LevelPoints(level));
    EXPECT_EQ(skills->GetMaximumLevel(cooking), SampleTables::kSkillMaxLevel);
    // Points added up to one short of each level's total, then the last point.
    float points = 0.0f;
    for (size_t i = 0; i < totals.size(); ++i) {
      const int level = int(i) + 1;
      skills->AddSkillPoints(cooking, float(totals[i]) - 1.0f - points, false, false);
      points = float(totals[i]) - 1.0f;
      EXPECT_EQ(skills->GetCurrentLevel(cooking), level - 1) << points;
      skills->AddSkillPoints(cooking, 1.0f, false, false);
      points += 1.0f;
      EXPECT_EQ(skills->GetCurrentLevel(cooking), level) << points;
    }
    // Halfway to level 2 is 50 percent of the way; the top level takes no more points.
    Simulation::Skills::SkillManager fresh(record);
    fresh.AddSkillPoints(cooking, float(totals[0] + SampleTables::LevelPoints(2) / 2), false,
                         false);
    EXPECT_EQ(fresh.GetCurrentLevelProgress(cooking), 50);
    skills->AddSkillPoints(cooking, 500.0f, false, false);
    EXPECT_EQ(skills->GetSkill(cooking)->GetCurrentPoints(), float(totals.back()));
  });
}

TEST_F(HouseholdTablesTest, TheHouseholdsInventoryHoldsTheTokenKindsThroughTheSaveStream) {
  Run([this] {
    ASSERT_NE(EnterLiveMode(), nullptr);
    Family* family = GetNeighborhood()->GetFamily(SampleHousehold::kFamilyNumber);
    ASSERT_NE(family, nullptr);
    InventoryItems* inventory = family->GetInventory();
    ASSERT_NE(inventory, nullptr);
    const struct {
      uint16_t token;
      bool fish, hidden, crafting, resource, dye;
    } kinds[] = {
        {SampleTables::kPebbleToken, false, false, false, true, false},
        {SampleTables::kPlankToken, false, false, true, false, false},
        {SampleTables::kPerchToken, true, false, false, false, false},
        {SampleTables::kBlueDyeToken, false, false, true, false, true},
        {SampleTables::kKeepsakeToken, false, true, false, false, false},
    };
    for (const auto& k : kinds) {
      SCOPED_TRACE("token " + std::to_string(k.token));
      const InventoryTokens* row = InventoryItems::GetTokenFromID(short(k.token));
      ASSERT_NE(row, nullptr);
      EXPECT_EQ(row->IsFish(), k.fish);
      EXPECT_EQ(row->IsHidden(), k.hidden);
      ASSERT_GE(inventory->AddTokenItem(short(k.token), 3, kQuality_Normal, 0), 0);
    }
    EXPECT_EQ(InventoryItems::GetTokenFromID(SampleTables::kKeepsakeToken + 1), nullptr);
    // A second catch is a fish of its own; a second pebble grows the stack.
    ASSERT_GE(inventory->AddTokenItem(SampleTables::kPerchToken, 1, kQuality_Nice, 0), 0);
    ASSERT_GE(inventory->AddTokenItem(SampleTables::kPebbleToken, 2, kQuality_Normal, 0), 0);
    ASSERT_EQ(inventory->CountItems(), int(std::size(kinds)) + 1);

    // Out through the save stream and into an empty inventory: every item comes back as a token
    // of its kind, described by its row.
    const int version = GetSaveFileVersion();
    ReconBuffer counter;
    inventory->DoStream(&counter, version);
    std::vector<uint8_t> bytes(size_t(counter.GetPosition()));
    ReconBuffer writer(bytes.data(), int(bytes.size()), ReconBuffer::kWrite);
    inventory->DoStream(&writer, version);
    InventoryItems loaded;
    ReconBuffer reader(bytes.data(), int(bytes.size()), ReconBuffer::kRead);
    loaded.DoStream(&reader, version);
    ASSERT_EQ(loaded.CountItems(), inventory->CountItems());
    for (int i = 0; i < loaded.CountItems(); ++i) {
      const InventoryItem* item = loaded.GetItem(i);
      const InventoryItem* was = inventory->GetItem(i);
      SCOPED_TRACE("item " + std::to_string(i));
      EXPECT_EQ(item->GetCategory(), 2);
      EXPECT_EQ(item->GetID(), was->GetID());
      EXPECT_EQ(item->GetCount(), was->GetCount());
      EXPECT_EQ(item->GetQuality(), was->GetQuality());
      ASSERT_NE(item->GetToken(), nullptr);
      for (const auto& k : kinds) {
        if (k.token != item->GetID()) continue;
        EXPECT_EQ(item->IsFish(), k.fish);
        EXPECT_EQ(item->IsHidden(), k.hidden);
        EXPECT_EQ(item->IsCrafting(), k.crafting);
        EXPECT_EQ(item->IsResource(), k.resource);
        EXPECT_EQ(item->IsDye(), k.dye);
      }
    }
    EXPECT_EQ(loaded.GetTokenItemCount(SampleTables::kPebbleToken, kQuality_Any), 5);
    inventory->Clear();
  });
}

}  // namespace
