#include "game/simulator/persons/ObjectLinks.h"

#include <gtest/gtest.h>

#include <vector>

#include "game/ruq/RuqTukDescription.h"
#include "game/simulator/needs/CommodityKind.h"
#include "game/simulator/needs/Skills.h"
#include "game/simulator/objects/ObjSelector.h"
#include "game/simulator/objects/ObjectSimLink.h"
#include "game/simulator/objects/QueltVariableSet.h"
#include "game/simulator/objects/cXObject.h"
#include "game/simulator/persons/GameTime.h"
#include "game/simulator/persons/Neighbor.h"
#include "game/simulator/persons/SimulatorTestBits.h"
#include "game/simulator/persons/cXPerson.h"

namespace {

// Puts the game's start hour and the attribute store's copy back.
struct ObjectLinksStartHourGuard {
  ~ObjectLinksStartHourGuard() {
    GameTime::GameStartHour = m_hour;
    QueltVariableSet::s_gameStartHour = m_storeHour;
  }
  short m_hour = GameTime::GameStartHour;
  short m_storeHour = QueltVariableSet::s_gameStartHour;
};

TEST(ObjectLinksTest, TheSimulatorLinksTheObjectsWhileItExists) {
  ObjectLinksStartHourGuard hours;
  ObjectSimLink* before = GetObjectSimLink();
  const TreeTableEntryQuickData::CommodityKindMap kindsBefore =
      TreeTableEntryQuickData::GetCommodityKindMap();
  const ObjectOperandHooks hooksBefore = cXObject::sOperandHooks;
  EXPECT_FALSE(before->HasSimulator());
  {
    GameTime::GameStartHour = 9;  // the debug option's starting hour
    SimulatorTestWorld world;
    cSimulator& sim = world.simulator;
    EXPECT_EQ(QueltVariableSet::s_gameStartHour, 9);
    ObjectSimLink* link = GetObjectSimLink();
    EXPECT_TRUE(link->HasSimulator());
    // Author mode is the live mode's simulator mode 4.
    EXPECT_FALSE(link->IsAuthorMode());
    sim.SetMode(cSimulator::kModeAuthor);
    EXPECT_TRUE(link->IsAuthorMode());
    sim.SetMode(cSimulator::kModeLive);

    // An object's reset drops its input listeners and nobody else's.
    EXPECT_TRUE(sim.AddListener(40, 9, 7, 1));
    EXPECT_TRUE(sim.AddListener(41, 9, 7, 1));
    cXObject radio;
    radio.SetObjectID(40);
    world.objects.AddObject(&radio);
    radio.Reset(false);
    ASSERT_EQ(sim.GetListeners().size(), 1u);
    EXPECT_EQ(sim.GetListeners()[0].objectId, 41);
    // The operands find the live objects; the free-will switch reaches the simulator.
    EXPECT_EQ(radio.GetObjectFromID(40), &radio);
    cXObject::SetFreeWill(false);
    EXPECT_EQ(sim.GetGlobal(cSimulator::kFreeWill), 0);
    cXObject::SetFreeWill(true);
    EXPECT_EQ(sim.GetGlobal(cSimulator::kFreeWill), 1);

    // The catalogue's advertisements take old motive numbers.
    ASSERT_NE(TreeTableEntryQuickData::GetCommodityKindMap(), nullptr);
    for (int id : {1, 3, 0x01000002, 0x10000001, 5000}) {
      EXPECT_EQ(TreeTableEntryQuickData::GetCommodityKindMap()(id),
                Simulation::GetCommodityKindFromOldIndex(id))
          << id;
    }
    world.objects.RemoveObject(&radio);
  }
  // Gone with the simulator, and what was there before is back.
  EXPECT_EQ(GetObjectSimLink(), before);
  EXPECT_EQ(TreeTableEntryQuickData::GetCommodityKindMap(), kindsBefore);
  EXPECT_EQ(cXObject::sOperandHooks.findObject, hooksBefore.findObject);
  EXPECT_EQ(cXObject::sOperandHooks.getGlobal, hooksBefore.getGlobal);
}

// The objects ask the person, through the link, for its description (its selector's unless one
// is set on the person) and for the object its routing walks through.
TEST(ObjectLinksTest, TheObjectsReadAPersonsDescriptionAndIgnoredObject) {
  ObjectLinksStartHourGuard hours;
  SimulatorTestWorld world;
  ObjectSimLink* link = GetObjectSimLink();
  ObjSelector selector;
  cXPerson tuk(&selector);
  cXObject lamp;
  EXPECT_EQ(tuk.GetTukDescription(), nullptr);
  EXPECT_FALSE(link->HasPersonDescription(&tuk));
  EXPECT_FALSE(link->HasPersonDescription(&lamp));
  RuqTukDescription selectorLook, ownLook;
  selector.SetTukDescription(&selectorLook);
  EXPECT_EQ(tuk.GetTukDescription(), &selectorLook);
  EXPECT_TRUE(link->HasPersonDescription(&tuk));
  tuk.SetTukDescription(&ownLook);
  EXPECT_EQ(tuk.GetTukDescription(), &ownLook);
  tuk.SetTukDescription(nullptr);
  EXPECT_EQ(tuk.GetTukDescription(), &selectorLook);
  selector.SetTukDescription(nullptr);

  EXPECT_EQ(link->GetIgnoringObject(&tuk), nullptr);
  link->SetIgnoringObject(&tuk, &lamp);
  EXPECT_EQ(tuk.IgnoringObject(), &lamp);
  EXPECT_EQ(link->GetIgnoringObject(&tuk), &lamp);
  EXPECT_EQ(link->GetIgnoringObject(&lamp), nullptr);
  tuk.ClearIgnoringObject();
  EXPECT_EQ(link->GetIgnoringObject(&tuk), nullptr);
}

// The skill data operands read the person's record's skills; a person without a record has none.
TEST(ObjectLinksTest, SkillDataComesFromThePersonsRecord) {
  ObjectLinksStartHourGuard hours;
  SimulatorTestWorld world;
  ASSERT_NE(cXObject::sOperandHooks.skillData, nullptr);
  ObjSelector selector;
  cXPerson tuk(&selector);
  short out = -1;
  EXPECT_FALSE(cXObject::sOperandHooks.skillData(&tuk, 0, 3, &out));
  Neighbor record;
  record.InitializeManagers();
  ASSERT_NE(record.GetSkillManager(), nullptr);
  tuk.SetNeighbor(&record);
  const auto* skills = record.GetSkillManager();
  for (short skill : {0, 5, 13}) {
    SCOPED_TRACE(skill);
    const auto name = Simulation::Skills::SkillNames(skill);
    ASSERT_TRUE(cXObject::sOperandHooks.skillData(&tuk, skill, 3, &out));
    EXPECT_EQ(out, skills->GetMaximumLevel(name));
    ASSERT_TRUE(cXObject::sOperandHooks.skillData(&tuk, skill, 1, &out));
    EXPECT_EQ(out, skills->GetCurrentLevel(name));
  }
  EXPECT_FALSE(cXObject::sOperandHooks.skillData(&tuk, 0, 9, &out)) << "no such field";
  tuk.SetNeighbor(nullptr);
}

TEST(ObjectLinksTest, TheListenPrimitiveReachesTheSimulatorsListeners) {
  ObjectLinksStartHourGuard hours;
  EXPECT_FALSE(GetObjectSimLink()->AddListener(40, 9, 1, 3));  // no simulator
  SimulatorTestWorld world;
  cSimulator& sim = world.simulator;
  ObjectSimLink* link = GetObjectSimLink();
  // Two registrations of one listener, person and command keep one.
  EXPECT_TRUE(link->AddListener(40, 9, 1, 3));
  EXPECT_TRUE(link->AddListener(40, 9, 1, 3));
  EXPECT_TRUE(link->AddListener(40, 9, 5, 1));
  EXPECT_TRUE(link->AddListener(41, 9, 1, 3));
  ASSERT_EQ(sim.GetListeners().size(), 3u);
  link->RemoveListener(40, 9, 5, 1);
  ASSERT_EQ(sim.GetListeners().size(), 2u);
  link->RemoveAllForListener(40);
  ASSERT_EQ(sim.GetListeners().size(), 1u);
  EXPECT_EQ(sim.GetListeners()[0].objectId, 41);
}

}  // namespace
