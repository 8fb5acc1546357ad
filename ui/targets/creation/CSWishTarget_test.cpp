// The lifetime-wish panel: the database's lifetime wishes four to a page with their names (a wish
// without a row of the table is "DEF_unknown"), no selection for a person without a lifetime
// wish, a choice on the second page that reaches the edited person, and an empty list without a
// database.
#include "ui/targets/creation/CSWishTarget.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "base/memory/FPHeap.h"
#include "game/ruq/CharacterTestSupport.h"
#include "game/ruq/RuqTukDescription.h"
#include "game/ruq/creation/RuqCreationViews.h"
#include "game/simulator/goals/WishesDatabase.h"
#include "tools/wishdata/WishDataWriter.h"
#include "ui/core/UIDB.h"
#include "ui/targets/creation/CreateATukView.h"

namespace UI {
namespace {

std::string WishAsk(CSWishTarget& panel, const char* name) {
  char* answer = panel.GetVariable(name);
  std::string text = answer != nullptr ? answer : "(null)";
  if (answer != nullptr) TuksKelFreeFunc(answer);
  return text;
}

std::string WishAskText(CSWishTarget& panel, const char* name) {
  unsigned short* answer = panel.GetLocalizable(name);
  std::string text;
  for (int i = 0; answer != nullptr && answer[i] != 0; ++i) text += char(answer[i]);
  if (answer != nullptr) TuksKelFreeFunc(answer);
  return text;
}

class CSWishTargetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_world.Loaded());
    m_world.AddModels(0);
    UIDB::UIDBInit();
  }
  void TearDown() override {
    CSLevel2Base::SetView(nullptr);
    UIDB::UIDBShutdown();
    SetRuqCreationViews(nullptr);
  }
  // The sample's 23 lifetime wishes and one (id 1000, the lowest) that the table does not name.
  void LoadWishes() {
    WishDataSpec data = SampleWishData();
    WishEventSpec unnamed = data.lifetimeWishes.front();
    unnamed.id = 1000;
    data.lifetimeWishes.push_back(unnamed);
    const std::vector<uint8_t> bytes = WriteWishData(data);
    m_body.assign((bytes.size() + 3) / 4, 0);
    std::memcpy(m_body.data(), bytes.data(), bytes.size());
    m_wishes = std::make_unique<WishesDatabase>();
    ASSERT_TRUE(m_wishes->LoadWishes(reinterpret_cast<const uint8_t*>(m_body.data()), bytes.size()));
  }
  chartest::CharacterWorld m_world;
  std::unique_ptr<WishesDatabase> m_wishes;
  std::vector<uint32_t> m_body;
};

TEST_F(CSWishTargetTest, FourToAPageAndAChoiceOnTheSecondPage) {
  LoadWishes();
  m_world.Run([] {
    CreateATukView view;
    CSLevel2Base::SetView(&view);
    ASSERT_FALSE(view.GetTukDesc()->GetWishesManager().IsLifetimeWishChosen());
    CSWishTarget panel;
    panel.OnLoad();
    panel.SetVariable("CS1_4_ready", "1");
    EXPECT_EQ(WishAsk(panel, "CS1_lifeTimeWish_totalNumber"), "24");
    EXPECT_EQ(WishAsk(panel, "CS1_lifeTimeWish_currentPage"), "0");
    // No lifetime wish yet: nothing selected.
    EXPECT_EQ(WishAskText(panel, "CS1_lifeTimeWishSelectedName"), "");
    EXPECT_EQ(panel.GetStatus().selected, -1);
    // Wishes in the database's order (by id): the unnamed one, then emperorEvil (0x0552).
    EXPECT_EQ(WishAskText(panel, "CS1_lifeTimeWish_0"), "DEF_unknown");
    EXPECT_EQ(WishAskText(panel, "CS1_lifeTimeWish_1"), "CS1_wishName_emperorEvil");
    EXPECT_EQ(WishAskText(panel, "CS1_infos_item_1"), "CS1_wishDesc_emperorEvil");
    // The second page fills the other half of the buffer; its second wish is chosen.
    panel.SetVariable("CS1_lifeTimeWish_ScrollNext", "1");
    EXPECT_EQ(WishAsk(panel, "CS1_lifeTimeWish_currentPage"), "1");
    const std::string slot = std::to_string(panel.GetPageBufferId(1));
    const std::string control = "wish_" + slot;
    panel.OnButtonSelect(control.c_str());
    EXPECT_EQ(panel.GetStatus().selected, 5);
    EXPECT_EQ(WishAsk(panel, ("CS1_lifeTimeWish_selected_" + slot).c_str()), "1");
    EXPECT_EQ(WishAsk(panel, "CS1_lifeTimeWish_selected_0"), "0");
    const Simulation::WishesManager& chosen = view.GetTukDesc()->GetWishesManager();
    ASSERT_TRUE(chosen.IsLifetimeWishChosen());
    EXPECT_EQ(chosen.GetLifetimeWish().GetEventId(), WishesDatabase::GetCurrent()->GetLifetimeWishEventByIndex(5)->eventId);
    EXPECT_EQ(WishAskText(panel, "CS1_lifeTimeWishSelectedName"), WishAskText(panel, ("CS1_lifeTimeWish_" + slot).c_str()));
    // Back on the first page the flag of that buffer slot no longer shows.
    panel.SetVariable("CS1_lifeTimeWish_ScrollPrev", "1");
    EXPECT_EQ(WishAsk(panel, ("CS1_lifeTimeWish_selected_" + slot).c_str()), "0");
    // Opened again, the panel finds the person's wish.
    panel.OnExit();
    panel.OnLoad();
    EXPECT_EQ(panel.GetStatus().selected, 5);
  });
}

TEST_F(CSWishTargetTest, WithoutADatabaseTheListIsEmpty) {
  m_world.Run([] {
    ASSERT_EQ(WishesDatabase::GetCurrent(), nullptr);
    CreateATukView view;
    CSLevel2Base::SetView(&view);
    CSWishTarget panel;
    panel.OnLoad();
    panel.SetVariable("CS1_4_ready", "1");
    EXPECT_EQ(WishAsk(panel, "CS1_lifeTimeWish_totalNumber"), "0");
    panel.OnButtonSelect("wish_0");
    EXPECT_EQ(panel.GetStatus().selected, -1);
    EXPECT_FALSE(view.GetTukDesc()->GetWishesManager().IsLifetimeWishChosen());
  });
}

}  // namespace
}  // namespace UI
