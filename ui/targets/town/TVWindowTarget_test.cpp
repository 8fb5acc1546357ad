// The town view's lot window: what it shows of a lot, whether the household can pay, and what
// buying, selling and cancelling do to the funds and the household's home.
#include "ui/targets/town/TVWindowTarget.h"

#include "engine/resource/EResourceManager.h"
#include "engine/utility/Localization.h"
#include "game/level/lots/LogicalLot.h"
#include "game/simulator/objects/ObjDefinitionFields.h"
#include "game/simulator/objects/cXObject.h"
#include "tools/locfiles/LanguageFileWriter.h"
#include "tools/objdb/InstalledObjectCatalogue.h"
#include "ui/core/UI2D.h"
#include "ui/core/UIObjectBase.h"
#include "ui/targets/buildbuy/BuildBuyUtils.h"
#include "ui/targets/town/TownTestBits.h"
#include "ui/targets/town/TownViewList.h"

namespace {

using GameTables::LotSpec;
using UI::TVWindowTarget;

// The home (lot 1; lots are numbered in the order of their rows' names), and an empty lot of 24 by 16 tiles at a terrain price of 300 (ten times the
// row's 30).
const std::vector<LotSpec> kWindowTown = {
    {"lot1_home", 0, "A01", 0, 0, 16, 16, "LogicalLot", "Private", "EditableForPlayer", 0, 0, 0, 10},
    {"lot2_corner", 0, "A01", 16, 0, 24, 16, "LogicalLot", "Private", "EditableForPlayer", 0, 0, 0, 30},
};

class TVWindowTest : public TownTest {
 protected:
  void SetUp() override {
    TownTest::SetUp();
    LayOut(kWindowTown, 1);
    m_town.MoveIn(m_family, 1, false);
    m_family->SetFunds(1000, nullptr);
  }
  void TearDown() override {
    _globals.GetCheatRecord().enable_free_items = false;
    TownTest::TearDown();
  }
  std::shared_ptr<UI::TownViewNode> Node(int lotId, UI::eTownViewFlagTypes type) {
    auto node = std::make_shared<UI::TownViewNode>();
    node->lotId = lotId;
    node->type = type;
    return node;
  }
};

// A lot without a building: window type 1, the size of its bounds, its terrain price, no
// upgrades; the household can pay the terrain while its funds reach the price.
TEST_F(TVWindowTest, ALotWithoutABuildingShowsItsSizeAndTerrainPrice) {
  TVWindowTarget window;
  window.ShowHouseInfoWindow(Node(2, UI::kFlagEmptyLot), UI::kTVWMovingBuy);
  EXPECT_EQ(Ask("TVW_windowType"), "1");
  EXPECT_EQ(Ask("TVW_maxUpgrade"), "0");
  EXPECT_EQ(AskText("TVW_terrainSize"), "Size: 24 x 16");
  EXPECT_EQ(window.GetTerrainPriceValue(), 300);
  EXPECT_EQ(window.GetUnfurnishedPriceValue(), 0);
  EXPECT_EQ(Ask("TVW_terrainEnoughMoney"), "1");
  m_family->SetFunds(300, nullptr);
  EXPECT_EQ(Ask("TVW_terrainEnoughMoney"), "1");
  m_family->SetFunds(299, nullptr);
  EXPECT_EQ(Ask("TVW_terrainEnoughMoney"), "0");
  // The author-mode money switch pays for everything and keeps the funds whole.
  _globals.SetAuthorModeCheats();
  EXPECT_EQ(Ask("TVW_terrainEnoughMoney"), "1");
  EXPECT_EQ(window.ComputeRemainMoney(), 299);
  _globals.GetCheatRecord().enable_free_items = false;
  EXPECT_EQ(window.ComputeRemainMoney(), -1);
  // Outside the buy states every price is affordable.
  window.SetState(UI::kTVWSell);
  EXPECT_TRUE(window.HasEnoughMoney(1000000));
}

// A lot with a building shows the shell's icon by the shell's style and model: the shell sold
// outside the style rows (wild and wacky, model 3) has its own icon; a model with no place in its
// style's row, and a name that is no shell's, show none. No catalogue knows the shell's upgrades.
TEST_F(TVWindowTest, ALotWithABuildingShowsTheShellsIcon) {
  LogicalLot* lot = UI::TownViewTable::GetLotPtrFromLotID(2);
  ASSERT_NE(lot, nullptr);
  struct Case {
    const char* name;
    uint32_t icon;
  } cases[] = {
      {"shell_ww_tower_03_up01", EResourceManager::CalcId("WW_Shell_03_1_256x256", true)},
      {"shell_ad_any_05_up01", UIObjectBase::get_blank_shader_id()},
      {"fence_ad_any_05", UIObjectBase::get_blank_shader_id()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ObjSelector selector;
    selector.SetName(c.name);
    cXObject shell(&selector);
    lot->SetShell(&shell);
    TVWindowTarget window;
    window.ShowHouseInfoWindow(Node(2, UI::kFlagEmptyLot), UI::kTVWMovingBuy);
    EXPECT_EQ(Ask("TVW_windowType"), "2");
    EXPECT_EQ(Ask("TVW_maxUpgrade"), "0");
    UI2D::UI2DRecord* icon = UI2D::Instance()->FindEntry("TVW_buyingHouseIcon");
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->shaderId, c.icon);
    lot->SetShell(nullptr);
  }
  UI::BuildBuyUtils::DestroySingleton();
}

// The description under the window's title: a building's own catalogue description (none without
// a catalogue record), the empty lot's text for a lot without one, and in the sell
// states the sale's text.
TEST_F(TVWindowTest, ABuildingIsDescribedByItsCatalogueDescription) {
  ObjectDatabaseWriter db;
  db.Namespace("global");
  db.Namespace("template_person");
  db.Namespace("pvn7_baby");
  db.Namespace("cottage")
      .AddObject(1, 0x7001, ObjDbDefinitionRecord({{ObjDefFields::kCatalogID, 30}}))
      .AddCatalog(30, 701, 702, 0)
      // A catalogue ID without a record: no texts.
      .AddObject(2, 0x7002, ObjDbDefinitionRecord({{ObjDefFields::kCatalogID, 31}}));
  InstalledObjectCatalogue catalogue(db);
  LanguageFileWriter w;
  w.AddUIKey("TVW_EmptyLot_Description", "Room to build");
  w.AddUIKey("TVW_SellHouse", "Sell this house");
  w.AddUIKey("TVW_SellEmptyTerrain", "Sell this lot");
  w.AddUIKey("TV1_Size", "Size:");
  w.Add(701, "Cottage").Add(702, "A cosy cottage");
  const auto texts = w.TextBody();
  const auto keys = w.KeyBody();
  ASSERT_TRUE(localization::BuildLanguageTable(texts.data(), uint32_t(texts.size()), keys.data(),
                                               uint32_t(keys.size()), nullptr, 0));
  LogicalLot* lot = UI::TownViewTable::GetLotPtrFromLotID(2);
  ASSERT_NE(lot, nullptr);
  cXObject described(catalogue.Selector(0x7001));
  cXObject undescribed(catalogue.Selector(0x7002));
  struct Case {
    const char* name;
    cXObject* shell;
    UI::eTVWindowStates state;
    const char* text;
  };
  const Case cases[] = {
      {"a building", &described, UI::kTVWMovingBuy, "A cosy cottage"},
      {"a building without a description", &undescribed, UI::kTVWMovingBuy, ""},
      {"an empty lot", nullptr, UI::kTVWMovingBuy, "Room to build"},
      {"a building for sale", &described, UI::kTVWSell, "Sell this house"},
      {"an empty lot for sale", nullptr, UI::kTVWSell, "Sell this lot"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    lot->SetShell(c.shell);
    TVWindowTarget window;
    window.ShowHouseInfoWindow(Node(2, UI::kFlagEmptyLot), c.state);
    EXPECT_EQ(AskText("TVW_houseDescription"), c.text);
    lot->SetShell(nullptr);
  }
  UI::BuildBuyUtils::DestroySingleton();
}

// Selling with choice 1 credits the lot's current value; with choice 0 the terrain value (no
// building); cancelling restores the funds of the start.
TEST_F(TVWindowTest, SellingCreditsTheChosenValueAndCancellingRestoresTheFunds) {
  const int house = m_family->GetHouseValue();
  const LogicalLot* home = LotsLayout::GetInstance()->GetLogicalLotFromID(1);
  {
    TVWindowTarget window;
    window.ShowHouseInfoWindow(Node(1, UI::kFlagHome), UI::kTVWSell);
    ASSERT_TRUE(window.IsSellWindowState());
    Set("TVW_Choice", "choice_1");
    EXPECT_EQ(window.GetCurrentState(), UI::kTVWSold);
    EXPECT_EQ(m_family->GetFunds(), house + 1000 + home->ComputeCurrentValue());
  }
  m_family->SetFunds(1000, nullptr);
  TVWindowTarget window;
  window.ShowHouseInfoWindow(Node(1, UI::kFlagHome), UI::kTVWSell);
  Set("TVW_Choice", "choice_0");
  EXPECT_EQ(m_family->GetFunds(), house + 1000 + 100);
  EXPECT_TRUE(window.IsFurnitureToPutInInventory());
  window.ShowHouseInfoWindow(Node(1, UI::kFlagHome), UI::kTVWSell);
  Set("TVW_Choice", "-1");
  EXPECT_EQ(window.GetCurrentState(), UI::kTVWCancelled);
  EXPECT_EQ(m_family->GetFunds(), 1000);
}

// Buying lot 2 moves the household in (house number 2, just moved in), takes the terrain price and
// makes lot 2 the player's lot; a purchase beyond the funds changes nothing.
TEST_F(TVWindowTest, BuyingALotMovesTheHouseholdIn) {
  TVWindowTarget window;
  window.ShowHouseInfoWindow(Node(2, UI::kFlagEmptyLot), UI::kTVWEntryBuy);
  m_family->SetFunds(299, nullptr);
  EXPECT_FALSE(window.BuyAndMoveInSelectedLot());
  EXPECT_EQ(m_family->GetHouseNumber(), 1);
  EXPECT_EQ(m_family->GetFunds(), 299);

  m_family->SetFunds(1000, nullptr);
  window.BuyConfirmationWindowCallback(1);
  EXPECT_EQ(m_family->GetHouseNumber(), 1) << "no";
  window.BuyConfirmationWindowCallback(0);
  EXPECT_EQ(window.GetCurrentState(), UI::kTVWBought);
  EXPECT_EQ(m_family->GetHouseNumber(), 2);
  EXPECT_TRUE(m_family->GetJustMovedIn());
  EXPECT_EQ(m_family->GetFunds(), 700);
  EXPECT_EQ(LotsLayout::GetInstance()->GetPlayerLogicalLotId(), 2);
}

// Moving within the same lot keeps the household on it and resets no former lot.
TEST_F(TVWindowTest, MovingWithinTheSameLotKeepsIt) {
  TVWindowTarget window;
  window.ShowHouseInfoWindow(Node(1, UI::kFlagHome), UI::kTVWEntryBuy);
  EXPECT_TRUE(window.BuyAndMoveInSelectedLot());
  EXPECT_EQ(m_family->GetHouseNumber(), 1);
  EXPECT_EQ(LotsLayout::GetInstance()->GetPlayerLogicalLotId(), 1);
  EXPECT_EQ(m_family->GetFunds(), 900);
}

}  // namespace
