// The person switcher: who it lists, the icons it shows for the highlighted person and the one
// under the pointer, and whom a choice hands the player's control to.
#include "ui/targets/town/TukSwitcherTarget.h"

#include "game/level/lots/AbstractLot.h"
#include "ui/core/MenuIcons.h"
#include "ui/targets/town/TownTestBits.h"

namespace {

using GameTables::LotSpec;

// Two public lots with their own map icons.
const std::vector<LotSpec> kSwitcherLots = {
    {"lot_a", 0, "A01", 0, 0, 16, 16, "LogicalLot", "Public", "Editable", 3, 0, 0x0A},
    {"lot_b", 0, "A01", 16, 0, 16, 16, "LogicalLot", "Public", "Editable", 3, 0, 0x0B},
};

class TukSwitcherTest : public TownTest {
 protected:
  AbstractLot* LotOwner(int id) {
    return LotsLayout::GetInstance()->GetLogicalLotFromID(id)->GetOwner();
  }
};

// A baby is never listed: a parent and a baby list the parent alone, and the selected person's
// place in the list is the current index.
TEST_F(TukSwitcherTest, BabiesAreNotListed) {
  m_records[1]->SetTukType(Neighbor::kBaby);
  ASSERT_TRUE(m_arbiter->CreateTarget(InGameTarget::kTukSwitcher));
  ASSERT_NE(m_arbiter->GetTukSwitcher(), nullptr);
  EXPECT_EQ(Ask("SSW_num_of_tuks"), "1");
  EXPECT_EQ(Ask("SSW_tukSelected"), "0");
  EXPECT_EQ(m_arbiter->GetTukSwitcher()->GetNeighborInFamilyList(0), m_records[0]);
  EXPECT_EQ(m_arbiter->GetTukSwitcher()->GetNeighborInFamilyList(1), nullptr);
  // Beyond the list: no name and mood 0.
  EXPECT_EQ(AskText("SSW_tukName_1"), "");
  EXPECT_EQ(Ask("SSW_moodValue_1"), "0.000000");

  // The selected child is the current entry of a list of two.
  m_arbiter->DestoryTarget(InGameTarget::kTukSwitcher);
  m_records[1]->SetTukType(Neighbor::kChild);
  _globals.SetSelectedPerson(m_persons[1].get());
  ASSERT_TRUE(m_arbiter->CreateTarget(InGameTarget::kTukSwitcher));
  EXPECT_EQ(Ask("SSW_num_of_tuks"), "2");
  EXPECT_EQ(Ask("SSW_tukSelected"), "1");
}

// The arbiter refuses the switcher while a member of the household is not on the lot.
TEST_F(TukSwitcherTest, EveryMemberMustBeOnTheLot) {
  m_spawner.UnregisterTuk(m_persons[2].get());
  EXPECT_FALSE(m_arbiter->CreateTarget(InGameTarget::kTukSwitcher));
  EXPECT_EQ(m_arbiter->GetTukSwitcher(), nullptr);
}

// Highlighting index 2 makes it current; the pointer over index 0 shows 0's icons without changing
// the current index, and moving the pointer out shows index 2's again. A person off the lot shows
// the placeholder as its place; a person without an action shows its portrait as the action.
TEST_F(TukSwitcherTest, ThePointerShowsItsPersonsIconsUntilItLeaves) {
  LayOut(kSwitcherLots, 0);
  m_records[2]->SetTukType(Neighbor::kTeen);
  m_persons[0]->ChangeCurrentLot(LotOwner(1), nullptr);
  m_persons[2]->ChangeCurrentLot(LotOwner(2), nullptr);
  m_spawner.UnregisterTuk(m_persons[1].get());
  UI::TukSwitcherTarget switcher;
  ASSERT_EQ(switcher.GetNumOfTuks(), 3);
  Set("pvn7_tuk_switcher_ready");
  EXPECT_EQ(switcher.GetPlaceIcon(), 0x0Au);
  EXPECT_EQ(TakeCalls("Engine_init"), std::vector<std::string>{"Engine_init_Flash"});

  Set("SSW_Highlight", "2");
  EXPECT_EQ(switcher.GetCurrentIndex(), 2);
  EXPECT_EQ(switcher.GetPlaceIcon(), 0x0Bu);
  Set("SSW_mouseOver", "0");
  EXPECT_EQ(switcher.GetPlaceIcon(), 0x0Au);
  EXPECT_EQ(switcher.GetCurrentIndex(), 2);
  Set("SSW_mouseOut");
  EXPECT_EQ(switcher.GetPlaceIcon(), 0x0Bu);
  Set("SSW_mouseOver", "1");
  EXPECT_EQ(switcher.GetPlaceIcon(), UIObjectBase::get_placeholder_shader_id());
  // No action running: the action icon is the person's portrait.
  EXPECT_EQ(switcher.GetTaskIcon(), GetShaderForObject(m_persons[1].get(), nullptr));
}

// A member waiting in the spawner's limbo (not spawned on the lot) shows the icon of the lot where
// it waits; once it leaves the spawner's lists it shows the placeholder.
TEST_F(TukSwitcherTest, APersonInLimboShowsTheLotWhereItWaits) {
  LayOut(kSwitcherLots, 0);
  m_records[2]->SetTukType(Neighbor::kTeen);
  m_persons[0]->ChangeCurrentLot(LotOwner(2), nullptr);
  // Registered while no household is selected, the teen goes to limbo at the lot it stands on.
  m_spawner.UnregisterTuk(m_persons[2].get());
  _gd.SetSelectedFamily(0);
  m_spawner.RegisterTuk(m_persons[2].get(), false);
  _gd.SetSelectedFamily(kFamilyNumber);
  const uint32_t id = uint32_t(m_persons[2]->GetID());
  ASSERT_TRUE(m_spawner.IsLimboTuk(id));
  ASSERT_FALSE(m_spawner.IsTukSpawned(id));
  const AbstractLot* waits = m_spawner.GetLimboTukLot(id);
  ASSERT_NE(waits, nullptr);
  ASSERT_EQ(waits->GetLogicalLotID(), 1);

  UI::TukSwitcherTarget switcher;
  ASSERT_EQ(switcher.GetNumOfTuks(), 3);
  Set("pvn7_tuk_switcher_ready");
  EXPECT_EQ(switcher.GetPlaceIcon(), 0x0Bu);
  Set("SSW_Highlight", "2");
  EXPECT_EQ(switcher.GetPlaceIcon(), 0x0Au);
  m_spawner.UnregisterTuk(m_persons[2].get());
  Set("SSW_mouseOver", "0");
  Set("SSW_mouseOut");
  EXPECT_EQ(switcher.GetPlaceIcon(), UIObjectBase::get_placeholder_shader_id());
}

// A choice within the list hands control to that person; a negative choice and a choice beyond
// the list (after a highlight of another person) switch nobody; every choice plays the closing
// clip, and its end closes the switcher.
TEST_F(TukSwitcherTest, AChoiceBeyondTheListSwitchesNobody) {
  ASSERT_TRUE(m_arbiter->CreateTarget(InGameTarget::kTukSwitcher));
  Set("SSW_Highlight", "1");
  Set("SSW_Choice", "5");
  EXPECT_EQ(_globals.GetSelectedPerson(), m_persons[0].get());
  Set("SSW_Choice", "-1");
  EXPECT_EQ(_globals.GetSelectedPerson(), m_persons[0].get());
  EXPECT_EQ(TakeCalls("Engine_outro").size(), 2u);

  Set("SSW_Choice", "1");
  EXPECT_EQ(_globals.GetSelectedPerson(), m_persons[1].get());
  EXPECT_EQ(TakeCalls("Engine_outro").size(), 1u);
}

TEST_F(TukSwitcherTest, TheClosingClipsEndClosesTheSwitcher) {
  ASSERT_TRUE(m_arbiter->CreateTarget(InGameTarget::kTukSwitcher));
  Set("SSW_outroFinished");
  for (int frame = 0; frame < 4; ++frame) m_arbiter->Update();
  EXPECT_EQ(m_arbiter->GetTukSwitcher(), nullptr);
}

}  // namespace
