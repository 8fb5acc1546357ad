// The family-creation view's slots: persons in the lowest slots, a deletion that closes the gap
// while the others keep their standing places, the lowest free place for a newcomer, the family's
// size by sex and whether it has an adult, and the family handed to the game data with its name.
#include "ui/targets/creation/CreateAFamilyView.h"

#include <gtest/gtest.h>

#include <string>

#include "game/app/EFamilyConstructData.h"
#include "game/app/GameData.h"
#include "game/ruq/CharacterTestSupport.h"
#include "game/ruq/RuqTukDescription.h"
#include "game/ruq/creation/RuqTukRenderer.h"
#include "game/ruq/RuqTukState.h"
#include "game/ruq/creation/RuqCreationViews.h"
#include "game/simulator/persons/ENeighborhoodCustomChar.h"
#include "game/world/PlumbBob.h"
#include "ui/core/ScreenTargetTables.h"

namespace UI {
namespace {

// Keeps the low byte of each 16-bit unit, enough for the ASCII names used here. A null pointer
// gives an empty string, and at most 256 units are copied.
std::string Narrow(const unsigned short* units) {
  std::string s;
  for (int i = 0; units != nullptr && units[i] != 0 && i < 256; ++i) s += char(units[i]);
  return s;
}

RuqTukDescription Person(int species, const char* first, const char* last) {
  RuqTukDescription d(species);
  d.SetFirstName(first);
  d.SetLastName(last);
  return d;
}

class CreateAFamilyViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_world.Loaded());
    m_world.AddModels(0);
    EFamilyConstructData* data = _gd.CreateCreateAFamilyData();
    // The records start unoccupied, so a new view finds nobody to take over. Each still gets a
    // description object, since the storing test reads names and species back through it.
    for (int i = 0; i < EFamilyConstructData::kSlotCount; ++i) {
      data->GetSlot(i).SetTukInSlot(false);
      data->GetSlot(i).SetCustomTukDescription(new RuqTukDescription(Character::kAdultMale));
    }
    // The storing test needs an empty family name to see the fallback to a person's last name.
    data->GetFamilyName().erase();
  }
  void TearDown() override { SetRuqCreationViews(nullptr); }
  // Walks the slots in order and puts a blank after each name, so the expected text ends in one:
  // three persons give "Ada Cy Di ". Empty slots leave no trace here, so a gap has to be checked
  // by other means.
  static std::string Names(const CreateAFamilyView& view) {
    std::string s;
    for (int slot = 0; slot < CreateAFamilyView::kNumSlots; ++slot)
      if (view.HasTukInSlot(slot)) s += Narrow(view.GetTukFirstName(slot)) + " ";
    return s;
  }

  chartest::CharacterWorld m_world;
};

TEST_F(CreateAFamilyViewTest, DeletingTheSecondOfFourClosesTheGapAndKeepsTheStandingPlaces) {
  m_world.Run([] {
    CreateAFamilyView view;
    const char* names[] = {"Ada", "Bo", "Cy", "Di"};
    // Each save makes its slot the current one, so after slots 0 to 3 the current slot is 3.
    for (int i = 0; i < 4; ++i) view.SaveNewTuk(Person(Character::kAdultMale, names[i], "Brook"), i, true);
    EXPECT_EQ(view.GetCurrentTukSlot(), 3);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(view.GetTukRenderer(i)->GetPositionNum(), unsigned(i));
    EXPECT_TRUE(_gd.GetCreateAFamilyData()->GetSlot(2).IsNewTukInSlot());
    view.SetCurrentTukSlot(1);
    ASSERT_TRUE(view.DeleteCurrentTuk());
    EXPECT_EQ(Names(view), "Ada Cy Di ");
    EXPECT_EQ(view.GetNumberOfCreatedTuks(), 3);
    EXPECT_EQ(view.GetCurrentTukSlot(), 1);
    // Bo leaves place 1. Cy and Di move from slots 2 and 3 to slots 1 and 2 but go on standing at
    // 2 and 3, so slot and place no longer agree.
    const unsigned positions[] = {0, 2, 3};
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(view.GetTukRenderer(i)->GetPositionNum(), positions[i]) << i;
      // Unlike the place, the character id follows the slot: for Cy it has to be 1 now, in the
      // renderer and in the state.
      EXPECT_EQ(view.GetTukRenderer(i)->GetCharId(), i);
      EXPECT_EQ(view.GetTukState(i)->GetCharId(), i);
    }
    // The shift empties the last slot, not the one that was deleted.
    EXPECT_EQ(view.GetTukState(3), nullptr);
    // A newcomer in slot 3 stands on the lowest free place, 1.
    view.SaveNewTuk(Person(Character::kAdultFemale, "Eve", "Brook"), 3, true);
    EXPECT_EQ(view.GetTukRenderer(3)->GetPositionNum(), 1u);
    // A slot that holds a person is not taken again.
    view.SaveNewTuk(Person(Character::kAdultFemale, "Fay", "Brook"), 3, true);
    EXPECT_EQ(Narrow(view.GetTukFirstName(3)), "Eve");
  });
}

TEST_F(CreateAFamilyViewTest, ThePlumbBobSpinsAndBobsOverTheCurrentPersonsHead) {
  m_world.Run([] {
    CreateAFamilyView view;
    const PlumbBobModel* bob = view.GetPlumbBob();
    ASSERT_NE(bob, nullptr);
    EXPECT_TRUE(bob->bobbing);
    EXPECT_TRUE(bob->rotating);
    EXPECT_EQ(bob->baseHeight, PlumbBob::s_plumbBobParms.baseHeight);
    // Without a current person nothing is set up or placed.
    view.DrawPlumbBob(nullptr);
    EXPECT_EQ(bob->position.z, 0.0f);
    const ELights& lights = view.GetPlumbBobLights();
    EXPECT_EQ(lights.numDirLights, 0);
    view.SaveNewTuk(Person(Character::kAdultMale, "Ada", "Brook"), 0, true);
    view.SaveNewTuk(Person(Character::kAdultFemale, "Bea", "Brook"), 1, true);
    view.Update();
    // Saving Bea made slot 1 current; going back to 0 makes the head checked below Ada's.
    view.SetCurrentTukSlot(0);
    view.DrawPlumbBob(nullptr);
    // The light: the tuned colour, dimmed by the ambient factor, from above and behind.
    EXPECT_FLOAT_EQ(lights.ambient.colour.y,
                    PlumbBob::s_plumbBobParms.colour.y * PlumbBob::s_plumbBobParms.ambientFactor);
    EXPECT_FLOAT_EQ(lights.dir[0].colour.x, PlumbBob::s_plumbBobParms.colour.x);
    EXPECT_FLOAT_EQ(lights.dir[0].direction.z, -0.5773f);
    EVec3 head;
    view.GetTukRenderer(0)->GetBonePos(27, head);
    // Exact comparisons, so the position has to be bone 27's own point with nothing added; the
    // base height is checked as a separate field above.
    EXPECT_EQ(bob->position.x, head.x);
    EXPECT_EQ(bob->position.y, head.y);
    EXPECT_EQ(bob->position.z, head.z);
  });
}

TEST_F(CreateAFamilyViewTest, DeletingTheOnlyPersonLeavesNoCurrentSlot) {
  m_world.Run([] {
    CreateAFamilyView view;
    EXPECT_FALSE(view.DeleteCurrentTuk());  // none yet
    view.SaveNewTuk(Person(Character::kAdultMale, "Ada", "Brook"), 0, true);
    EXPECT_EQ(view.GetCurrentTukSlot(), 0);
    EXPECT_TRUE(view.DeleteCurrentTuk());
    // With nobody left there is no neighbour to move to, so the current slot becomes -1 instead of
    // staying at 0.
    EXPECT_EQ(view.GetCurrentTukSlot(), -1);
    EXPECT_EQ(view.GetNumberOfCreatedTuks(), 0);
    EXPECT_EQ(view.GetTukState(0), nullptr);
    EXPECT_EQ(view.GetTukFaceShader(0), nullptr);
  });
}

TEST_F(CreateAFamilyViewTest, SizeBySexAndTheAdultRule) {
  m_world.Run([] {
    CreateAFamilyView view;
    view.SaveNewTuk(Person(Character::kChildFemale, "Ada", "Brook"), 0, true);
    EXPECT_FALSE(view.DoesFamilyContainAdult());
    view.SaveNewTuk(Person(Character::kElderFemale, "Bo", "Brook"), 1, true);
    view.SaveNewTuk(Person(Character::kTeenMale, "Cy", "Brook"), 2, true);
    EXPECT_TRUE(view.DoesFamilyContainAdult());
    int total = 0, men = 0, women = 0;
    view.GetFamilySizeInfo(total, men, women);
    EXPECT_EQ(total, 3);
    EXPECT_EQ(men, 0);  // a teen is not counted
    // Bo alone counts as a woman: an elder is included, the child Ada is not. The total of 3 is
    // therefore larger than men plus women.
    EXPECT_EQ(women, 1);
    view.SaveNewTuk(Person(Character::kAdultMale, "Di", "Brook"), 3, true);
    total = men = women = 0;
    view.GetFamilySizeInfo(total, men, women);
    EXPECT_EQ(total, 4);
    EXPECT_EQ(men, 1);
  });
}

TEST_F(CreateAFamilyViewTest, TheFamilyIsStoredUnderTheLowestPersonsLastNameUnlessItHasItsOwn) {
  m_world.Run([] {
    // The records belong to the game data and outlive the view in the inner block, which is how
    // the second view can read them.
    EFamilyConstructData& data = *_gd.GetCreateAFamilyData();
    {
      CreateAFamilyView view;
      data.GetSlot(4).SetTukInSlot(true);  // a record the view does not hold
      EXPECT_FALSE(view.SaveData2Neighborhood());  // nobody to store
      EXPECT_FALSE(data.GetSlot(4).IsTukInSlot());  // and the record is emptied
      // Marked again to show that a successful store also empties a record the view has no person
      // for.
      data.GetSlot(4).SetTukInSlot(true);
      view.SaveNewTuk(Person(Character::kAdultMale, "Ada", "Brook"), 0, true);
      view.SaveNewTuk(Person(Character::kAdultFemale, "Bo", "Moss"), 1, true);
      EXPECT_TRUE(view.SaveData2Neighborhood());
      // No family name is set yet, so Ada's last name is used; Bo's "Moss" in slot 1 does not
      // count.
      EXPECT_EQ(Narrow(data.GetFamilyName().c_str()), "Brook");
      EXPECT_TRUE(data.GetSlot(0).IsTukInSlot());
      EXPECT_TRUE(data.GetSlot(1).IsTukInSlot());
      EXPECT_FALSE(data.GetSlot(4).IsTukInSlot());
      EXPECT_EQ(Narrow(data.GetSlot(1).GetCustomTukDescription()->GetFirstName()), "Bo");
      EXPECT_EQ(data.GetSlot(1).GetCustomTukDescription()->GetSpecies(), Character::kAdultFemale);
      const unsigned short own[] = {'L', 'a', 'r', 'c', 'h', 0};
      view.SetFamilyName(own);
      EXPECT_TRUE(view.SaveData2Neighborhood());
      // The name set on the view wins over "Brook", both as the name stored before and as the last
      // name in slot 0.
      EXPECT_EQ(Narrow(data.GetFamilyName().c_str()), "Larch");
    }
    // A new view takes the stored persons back from the records.
    CreateAFamilyView again;
    EXPECT_EQ(again.GetNumberOfCreatedTuks(), 2);
    // "Moss" was never the family name, so reading it back shows that a person's own last name is
    // kept in the record.
    EXPECT_EQ(Narrow(again.GetTukLastName(1)), "Moss");
    EXPECT_EQ(Narrow(again.GetFamilyName()), "Larch");
  });
}

}  // namespace
}  // namespace UI
