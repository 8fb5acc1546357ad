#include "ui/targets/personmenu/SMInventoryTarget.h"

#include <optional>
#include <string>
#include <vector>

#include "engine/utility/Localization.h"
#include "game/simulator/persons/InventoryItem.h"
#include "game/simulator/persons/InventoryItems.h"
#include "game/simulator/persons/InventoryTables.h"
#include "game/simulator/persons/InventoryTestBits.h"
#include "tools/locfiles/LanguageFileWriter.h"
#include "ui/targets/livemode/PickerTestBits.h"
#include "ui/targets/personmenu/PersonMenuTestBits.h"
#include "ui/targets/personmenu/TukMenu.h"

namespace {

// An inventory item of the kind the test says.
class PanelTestItem : public InventoryItem {
 public:
  enum Kind { kBook, kRecipe, kFish, kIngredient, kThing, kHiddenThing };
  PanelTestItem(Kind kind, short id) : m_kind(kind), m_id(id) {
    m_token.flags = kind == kIngredient ? InventoryTokens::kFlagIngredient : 0u;
  }
  short GetID() const override { return m_id; }
  int GetCount() const override { return m_kind == kIngredient ? 3 : 1; }
  int GetGuid() const override { return 0x1000 + m_id; }
  int GetCategory() const override {
    return m_kind == kFish || m_kind == kIngredient ? kTokenItem : kObjectItem;
  }
  int GetQuality() const override { return m_kind == kFish ? 4 : kQuality_None; }
  const InventoryTokens* GetToken() const override {
    return GetCategory() == kTokenItem ? &m_token : nullptr;
  }
  void DoStream(ReconBuffer*, int) override {}
  bool IsRecipe() const override { return m_kind == kRecipe; }
  bool IsBook() const override { return m_kind == kBook; }
  bool IsFish() const override { return m_kind == kFish; }
  bool IsHidden() const override { return m_kind == kHiddenThing; }

 private:
  Kind m_kind;
  short m_id;
  InventoryTokens m_token{};
};

// The selected Tuk carries a book, a recipe, a fish of quality 4, three ingredients, a thing and a
// hidden thing.
class SMInventoryTargetTest : public PersonMenuTest {
 protected:
  void SetUp() override {
    PersonMenuTest::SetUp();
    InventoryItems& inventory = m_record->GetInventory();
    inventory.SetMaxItems(20);
    short id = 1;
    for (PanelTestItem::Kind kind :
         {PanelTestItem::kBook, PanelTestItem::kRecipe, PanelTestItem::kFish,
          PanelTestItem::kIngredient, PanelTestItem::kThing, PanelTestItem::kHiddenThing}) {
      auto* item = new PanelTestItem(kind, id++);
      m_items.push_back(item);
      ASSERT_GE(inventory.AddItem(item, kQuality_Normal), 0);
    }
    m_panel.emplace();
  }
  void TearDown() override {
    m_panel.reset();
    PersonMenuTest::TearDown();
  }
  std::vector<const InventoryItem*> Listed(unsigned filter) {
    m_panel->SetFilter(filter);
    m_panel->OnLoad();
    Set("SM1_0_ready");
    std::vector<const InventoryItem*> listed = m_panel->GetItems();
    m_panel->OnExit();
    return listed;
  }

  std::vector<const InventoryItem*> m_items;
  std::optional<UI::SMInventoryTarget> m_panel;
};

// Each row's filter: the fish only under fishing, the ingredients and the recipe under meals, the
// hidden thing nowhere.
TEST_F(SMInventoryTargetTest, EachRowListsItsItems) {
  const std::vector<const InventoryItem*>& i = m_items;
  struct Case {
    unsigned filter;
    std::vector<const InventoryItem*> listed;
  };
  const Case cases[] = {{11, {i[0], i[1], i[2], i[3], i[4]}},
                        {12, {i[0]}},
                        {13, {i[2]}},
                        {14, {i[1], i[3]}},
                        {15, {i[4]}},
                        {16, {}}};
  for (const Case& c : cases) EXPECT_EQ(Listed(c.filter), c.listed) << c.filter;
}

// A fish of quality 4 shows quality value 2 and is disabled, as a token item; the ingredients'
// count shows as "x3"; an object item is enabled.
TEST_F(SMInventoryTargetTest, QuantityQualityAndTheEnabledItems) {
  m_panel->SetFilter(11);
  m_panel->OnLoad();
  Set("SM1_0_ready");
  EXPECT_EQ(Ask("SM1_grid1Quality_2"), "2");
  EXPECT_EQ(Ask("SM1_grid1Enable_2"), "0");
  EXPECT_EQ(Ask("SM1_grid1Quantity_3"), "x3");
  EXPECT_EQ(Ask("SM1_grid1Quality_4"), "0") << "an object item has no quality";
  EXPECT_EQ(Ask("SM1_grid1Enable_4"), "1");
  EXPECT_EQ(Ask("SM1_grid1Quantity_5"), "x0") << "an empty cell";
}

// Moving from the books row to the meals row exits the panel and loads it again with filter 14;
// choosing a token item leaves the menu open.
TEST_F(SMInventoryTargetTest, TheMealsRowReloadsThePanel) {
  ASSERT_TRUE(m_arbiter->CreateTukMenuTarget(8, 1));
  auto* menu = static_cast<UI::TukMenu*>(m_arbiter->GetTarget(InGameTarget::kTukMenu).get());
  UI::SMInventoryTarget& inventory = menu->GetLayout().GetInventoryPanel();
  Set("pvn7_main_tuk_menu_ready");
  Set("SM1_0_ready");
  EXPECT_EQ(inventory.GetFilter(), 12u);
  EXPECT_EQ(Ask("SM1_grid1_totalNumber"), "1");
  Set("SM1_Highlight", "lvl1_3");
  EXPECT_EQ(inventory.GetFilter(), 14u);
  EXPECT_EQ(inventory.GetSubMenuType(), UI::SMGrid1Base::kInventory);
  Set("SM1_0_ready");
  EXPECT_EQ(Ask("SM1_grid1_totalNumber"), "2");
  Set("SM1_Choice", "grid1_1");
  EXPECT_NE(m_arbiter->GetTarget(InGameTarget::kTukMenu), nullptr);
}

// The selected Tuk of a town whose objects database has the books table (InventoryTest's), with
// the texts of book 0's keys in the language table.
class SMInventoryBooksTest : public InventoryTest, public PickerUi {
 protected:
  void SetUp() override {
    InventoryTest::SetUp();
    StartUi();
    LanguageFileWriter writer;
    writer.Add(int32_t(InvTest::kBookNameKey), "Cooking Basics")
        .Add(int32_t(InvTest::kBookDescriptionKey), "Recipes for a first kitchen");
    const auto texts = writer.TextBody();
    const auto keys = writer.KeyBody();
    ASSERT_TRUE(localization::BuildLanguageTable(texts.data(), uint32_t(texts.size()), keys.data(),
                                                 uint32_t(keys.size()), nullptr, 0));
    Globs::pNeighborhood = &m_town;
    m_record = m_town.AddNewNeighbor(&m_selector);
    m_record->InitializeManagers();
    m_person = std::make_unique<cXPerson>(&m_selector);
    m_person->SetNeighbor(m_record);
    _globals.SetSelectedPerson(m_person.get());
  }
  void TearDown() override {
    _globals.SetSelectedPerson(nullptr);
    if (m_person != nullptr) m_person->SetNeighbor(nullptr);
    m_person.reset();
    Globs::pNeighborhood = nullptr;
    localization::UnloadLanguageStrings();
    StopUi();
    InventoryTest::TearDown();
  }
  static std::string Text(const unsigned short* text) {
    std::string out;
    for (; *text != 0; ++text) out += char(*text);
    return out;
  }

  Neighborhood m_town;
  ObjSelector m_selector;
  Neighbor* m_record = nullptr;
  std::unique_ptr<cXPerson> m_person;
};

// A book is named and described by the texts of its row's keys in the books table, found by the
// item's book ID; book 2's keys have no texts, so it shows none (not the catalogue's).
TEST_F(SMInventoryBooksTest, ABookShowsItsRowsNameAndDescription) {
  ASSERT_GE(AddBookToTukInventory(m_record, 0), 0);
  ASSERT_GE(AddBookToTukInventory(m_record, 2), 0);
  UI::SMInventoryTarget panel;
  panel.SetFilter(UI::SMInventoryTarget::kFilterBooks);
  panel.InitGridData();
  ASSERT_EQ(panel.GetItems().size(), 2u);
  struct Case {
    unsigned index;
    const char* name;
    const char* description;
  };
  const Case cases[] = {{0, "Cooking Basics", "Recipes for a first kitchen"}, {1, "", ""}};
  for (const Case& c : cases) {
    unsigned short name[UIObjectBase::kWideBufferSize] = {};
    unsigned short description[UIObjectBase::kWideBufferSize] = {};
    panel.OnGetGridName(c.index, name);
    panel.OnGetGridDesc(c.index, description);
    EXPECT_EQ(Text(name), c.name) << c.index;
    EXPECT_EQ(Text(description), c.description) << c.index;
  }
}

}  // namespace
