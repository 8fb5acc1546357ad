#include "ui/targets/personmenu/SMWishTarget.h"

#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "game/simulator/goals/WishesDatabase.h"
#include "game/simulator/goals/WishesManager.h"
#include "tools/wishdata/WishDataWriter.h"
#include "ui/targets/NewTrcTarget.h"
#include "ui/targets/personmenu/PersonMenuTestBits.h"

namespace {

class SMWishTargetTest : public PersonMenuTest {
 protected:
  void SetUp() override {
    PersonMenuTest::SetUp();
    m_panel.emplace();
  }
  void TearDown() override {
    m_panel.reset();
    // The warning window's question waits in the message target's queue.
    UI::NewTrcTarget::Shutdown();
    PersonMenuTest::TearDown();
  }
  // The movie records the panel's own function too.
  std::vector<std::string> Functions() const override {
    std::vector<std::string> names = PersonMenuTest::Functions();
    names.push_back("Engine_removeGridItem_Flash");
    return names;
  }
  std::optional<UI::SMWishTarget> m_panel;
};

// Without active wishes the panel has the no-wish text and no cells; a slot's score beyond the
// six wish slots is empty; a cancel answered "no" or about an empty slot changes nothing.
TEST_F(SMWishTargetTest, NoActiveWishes) {
  m_panel->OnLoad();
  Set("SM1_0_ready");
  EXPECT_EQ(Ask("SM1_grid1_totalNumber"), "0");
  EXPECT_EQ(AskText("SM1_grid1NoItem"), "Tuk_Menu_No_Wishes");
  EXPECT_EQ(AskText("SM1_grid1_instructions"), "SM1_Cancel_Wish");
  EXPECT_EQ(AskText("SM1_grid1WishesScore_0"), "");
  EXPECT_EQ(AskText("SM1_grid1WishesScore_7"), "");
  TakeCalls();
  m_panel->WishDeleteSelectionCallback(1);
  m_panel->WishDeleteSelectionCallback(0);
  EXPECT_TRUE(TakeCalls("Engine_removeGridItem").empty());
  EXPECT_EQ(m_panel->GetWishesCount(), 0u);
}

// The sample's three wish trees in the selected Tuk's pending slots 0, 2 and 5, all accepted: the
// panel lists them packed from cell 0 in slot order with their points; "yes" to the cancel question on cell 1 takes that wish out of the
// active wishes and the list closes up; "no" keeps it.
TEST_F(SMWishTargetTest, ActiveWishesInSlotsZeroTwoAndFiveFillCellsZeroToTwo) {
  const std::vector<uint8_t> bytes = WriteWishData(SampleWishData());
  std::vector<uint32_t> body((bytes.size() + 3) / 4, 0);
  std::memcpy(body.data(), bytes.data(), bytes.size());
  WishesDatabase database;
  ASSERT_TRUE(database.LoadWishes(reinterpret_cast<const uint8_t*>(body.data()), bytes.size()));
  ASSERT_GE(database.GetNumTrees(), 3);
  Simulation::WishesManager* wishes = m_record->GetWishesManager();
  ASSERT_NE(wishes, nullptr);
  const int slots[] = {0, 2, 5};
  for (int i = 0; i < 3; ++i) {
    const Wishes::Tree* tree = database.GetTreeByIndex(i);
    Wishes::Bookmark* pending = wishes->GetPendingWishFromId(slots[i]);
    pending->identifier.treeId = tree->GetId();
    pending->identifier.node = tree->GetRoot();
    ASSERT_TRUE(wishes->Add2ActiveBookmark(pending->identifier)) << i;
  }
  m_panel->OnLoad();
  Set("SM1_0_ready");
  EXPECT_EQ(Ask("SM1_grid1_totalNumber"), "3");
  EXPECT_EQ(m_panel->GetWishesCount(), 3u);
  // Each filled cell's score is "+" and the points (as a money amount, which this fixture's
  // texts leave empty).
  for (int cell = 0; cell < 3; ++cell)
    EXPECT_EQ(AskText(("SM1_grid1WishesScore_" + std::to_string(cell)).c_str()).substr(0, 1), "+")
        << cell;
  EXPECT_EQ(AskText("SM1_grid1WishesScore_3"), "");
  EXPECT_EQ(AskText("SM1_grid1WishesScore_7"), "");
  // "No" keeps the list; "yes" cancels the wish of cell 1 (slot 2's) and the list closes up.
  m_panel->DisplayWarningWindow(1);
  TakeCalls();
  m_panel->WishDeleteSelectionCallback(1);
  EXPECT_EQ(m_panel->GetWishesCount(), 3u);
  m_panel->WishDeleteSelectionCallback(0);
  EXPECT_EQ(m_panel->GetWishesCount(), 2u);
  EXPECT_EQ(wishes->GetSelectedActiveBookmark(wishes->GetPendingWishFromId(2)->identifier),
            nullptr);
  EXPECT_NE(wishes->GetSelectedActiveBookmark(wishes->GetPendingWishFromId(5)->identifier),
            nullptr);
  EXPECT_EQ(TakeCalls("Engine_removeGridItem").size(), 1u);
}

}  // namespace
