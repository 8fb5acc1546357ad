// Shopping: the stock and inventory lists, the cart's money and quantity rules, check-out through
// the Tuk's record, and the screen's levels, titles and endings.
#include "ui/targets/buildbuy/ShoppingTarget.h"

#include <algorithm>
#include <string>

#include "engine/utility/Localization.h"
#include "game/simulator/persons/InventoryTestBits.h"
#include "platform/libc/libc.h"
#include "tools/locfiles/LanguageFileWriter.h"
#include "ui/targets/livemode/PickerTestBits.h"

namespace {

using InvTest::kFlour;
using UI::ShoppingGrid;

class ShoppingTest : public InventoryTest, public PickerUi {
 protected:
  static constexpr int kFunds = 500;

  void SetUp() override {
    InventoryTest::SetUp();
    StartUi();
    Globs::pNeighborhood = &m_town;
    m_family = static_cast<FamilyImpl*>(m_town.BaseMakeNewFamily(true, 1));
    m_family->SetFunds(kFunds, nullptr);
    m_record = m_town.AddNewNeighbor(&m_selector);
    m_record->InitializeManagers();
    m_record->SetFamily(m_family);
    m_person = std::make_unique<cXPerson>(&m_selector);
    m_person->SetNeighbor(m_record);
    _globals.SetSelectedPerson(m_person.get());
    TakeCalls();
  }
  void TearDown() override {
    _globals.SetSelectedPerson(nullptr);
    m_person->SetNeighbor(nullptr);
    m_person.reset();
    m_record->SetFamily(nullptr);
    Globs::pNeighborhood = nullptr;
    StopUi();
    InventoryTest::TearDown();
  }

  InventoryItems& Inventory() { return m_record->GetInventory(); }
  // The books of the Tuk's inventory by book id.
  std::vector<int> BookIds() {
    std::vector<int> ids;
    for (auto it = Inventory().Begin(); it != Inventory().End(); ++it)
      if ((*it)->IsBook()) ids.push_back((*it)->GetAttribute(0));
    std::sort(ids.begin(), ids.end());
    return ids;
  }
  // An open screen of the type, its movie ready.
  std::unique_ptr<UI::ShoppingTarget> Open(uint32_t type, short object = 0) {
    auto screen = std::make_unique<UI::ShoppingTarget>(type, object);
    Set("pvn7_shopping_ready");
    return screen;
  }
  static void Choose(const char* name) {
    Set("SHP_Highlight", name);
    Set("SHP_Choice", name);
  }

  Neighborhood m_town;
  ObjSelector m_selector;
  FamilyImpl* m_family = nullptr;
  Neighbor* m_record = nullptr;
  std::unique_ptr<cXPerson> m_person;
};

// A bookstore visit: two of one book bought, one owned book sold, then "validate": the books
// enter and leave the inventory, the funds fall by the total and the behaviour goes on with 1.
TEST_F(ShoppingTest, ABookstoreVisitBuysSellsAndSettlesTheFunds) {
  ASSERT_GE(AddBookToTukInventory(m_record, 0), 0);  // owned, worth 40
  auto screen = Open(ShoppingGrid::kBookstore);
  ShoppingGrid& grid = screen->GetLayout().GetGrid();
  ASSERT_EQ(grid.GetLeftList().Size(), 3);

  Choose("shopping_2");  // book 2 at 60
  Choose("shopping_2");
  EXPECT_EQ(grid.GetStatus().total, 120);
  EXPECT_EQ(Ask("SHP_rightQuantity_2"), "2");
  Set("SHP_Highlight", "lvl0_1");  // sell
  ASSERT_TRUE(grid.IsOutgoing());
  Choose("shopping_0");  // the owned book
  EXPECT_EQ(grid.GetStatus().total, 80);
  Choose("validate");

  EXPECT_EQ(BookIds(), (std::vector<int>{2, 2}));
  EXPECT_EQ(m_family->GetFunds(), kFunds - 80);
  screen->Update();
  EXPECT_TRUE(screen->ToExit());
  EXPECT_EQ(DialogResult(), kTreeTrue);
}

// The money rule at its boundary: with funds 100 and a total of 80 an item at 25 cannot be bought
// and one at 20 can, leaving a total of 100.
TEST_F(ShoppingTest, AnItemIsBoughtOnlyWhileTheFundsCoverIt) {
  ShoppingGrid grid;
  grid.SetShoppingType(ShoppingGrid::kSupermarket);
  grid.SetFundsAndTotal(100, 80);
  UI::stShoppingParam item;
  item.id = 1;
  item.price = 25;
  grid.GetLeftList().Add(item);
  item.id = 2;
  item.price = 20;
  grid.GetLeftList().Add(item);
  EXPECT_FALSE(grid.CanDoIncomingAction(0));
  EXPECT_TRUE(grid.CanDoIncomingAction(1));
  EXPECT_FALSE(grid.CanDoIncomingAction(2)) << "no item";
  grid.UpdateIncoming(0);
  EXPECT_TRUE(grid.GetCart().empty());
  grid.UpdateIncoming(1);
  EXPECT_EQ(grid.GetStatus().total, 100);
  EXPECT_FALSE(grid.CanDoIncomingAction(1)) << "nothing left";
}

// An item sold once and bought never, with one held, cannot be sold again.
TEST_F(ShoppingTest, SellingBeyondBoughtAndHeldIsRefused) {
  ShoppingGrid grid;
  grid.SetShoppingType(ShoppingGrid::kBookstore);
  grid.SetShoppingAction(ShoppingGrid::kOutgoing);
  grid.SetFundsAndTotal(0, 0);
  UI::stShoppingParam item;
  item.id = 3;
  item.price = 30;
  item.quantity = 1;
  grid.GetRightList().Add(item);
  grid.UpdateOutgoing(0);
  ASSERT_EQ(grid.GetCart().size(), 1u);
  EXPECT_EQ(grid.GetCart()[0].sold, 1);
  EXPECT_EQ(grid.GetStatus().total, -30);
  EXPECT_FALSE(grid.CanDoOutgoingAction(0));
  grid.UpdateOutgoing(0);
  EXPECT_EQ(grid.GetCart()[0].sold, 1);
  EXPECT_EQ(grid.GetStatus().total, -30);
}

// Every ingredient sold at the supermarket is offered twice: at a random quality from -2 to 5 and
// its price, and at quality 6 for 1.5 times the price (truncated). The row not for sale is not.
TEST_F(ShoppingTest, EveryIngredientIsOfferedTwice) {
  clib::srand(7);
  ShoppingGrid grid;
  grid.SetShoppingType(ShoppingGrid::kSupermarket);
  grid.RetrieveFromSupermarket();
  const UI::ShoppingList& list = grid.GetLeftList();
  ASSERT_EQ(list.Size(), 6);
  struct Row {
    int id, price, premium;
  };
  const Row rows[] = {{10, 7, 10}, {11, 3, 4}, {13, 9, 13}};
  for (int r = 0; r < 3; ++r) {
    const auto normal = list[2 * r];
    const auto best = list[2 * r + 1];
    EXPECT_EQ(normal->id, rows[r].id);
    EXPECT_EQ(normal->price, rows[r].price);
    EXPECT_GE(int(normal->quality), -2);
    EXPECT_LE(int(normal->quality), 5);
    EXPECT_EQ(best->id, rows[r].id);
    EXPECT_EQ(best->price, rows[r].premium);
    EXPECT_EQ(int(best->quality), 6);
    EXPECT_NE(normal->ingredient, nullptr);
  }
  // The generator covers -2 to 5 and nothing else.
  int low = 100, high = -100;
  for (int i = 0; i < 400; ++i) {
    const int q = ShoppingGrid::GetRandomQuality();
    low = std::min(low, q);
    high = std::max(high, q);
  }
  EXPECT_EQ(low, -2);
  EXPECT_EQ(high, 5);
}

// The first move enables the done entry once; later moves leave it; after a check-out emptied
// the cart the next move enables it again.
TEST_F(ShoppingTest, TheDoneEntryIsEnabledOncePerCart) {
  auto screen = Open(ShoppingGrid::kBookstore);
  TakeCalls();
  Choose("shopping_0");
  Choose("shopping_1");
  EXPECT_EQ(TakeCalls("Engine_setLvl0Enable"),
            std::vector<std::string>{"Engine_setLvl0Enable_Flash|2|1"});
  screen->GetLayout().GetGrid().Checkout();
  Choose("shopping_0");
  EXPECT_EQ(TakeCalls("Engine_setLvl0Enable").size(), 1u);
}

// A second stack of an ingredient already listed adds its whole count.
TEST_F(ShoppingTest, ASecondStackAddsItsCount) {
  InventoryItems first;
  InventoryItems second;
  first.AddTokenItem(kFlour, 3, kQuality_Nice, 0);
  second.AddTokenItem(kFlour, 4, kQuality_Nice, 0);
  ShoppingGrid grid;
  UI::ShoppingList list;
  grid.AddIngredientToList(first.GetItem(0), list);
  grid.AddIngredientToList(second.GetItem(0), list);
  ASSERT_EQ(list.Size(), 1);
  EXPECT_EQ(list[0]->quantity, 7);
}

// A cart entry made by a sale from the inventory (index 0 there) and grown by purchases of the
// same book from the stock (index 2 there) buys that book at check-out, not the stock's first.
TEST_F(ShoppingTest, CheckOutSettlesTheItemOfTheCartsKey) {
  ASSERT_TRUE(m_record->BuyBook(GetBookDataFromID(2), 60));  // owned at the store's price
  auto screen = Open(ShoppingGrid::kBookstore);
  ShoppingGrid& grid = screen->GetLayout().GetGrid();
  Set("SHP_Highlight", "lvl0_1");
  Choose("shopping_0");  // sell the owned book 2
  Set("SHP_Highlight", "lvl0_0");
  Choose("shopping_2");  // buy book 2 twice
  Choose("shopping_2");
  ASSERT_EQ(grid.GetCart().size(), 1u);
  EXPECT_EQ(grid.GetCart()[0].listIndex, 0u);
  Choose("validate");
  EXPECT_EQ(BookIds(), (std::vector<int>{2, 2}));
  EXPECT_EQ(m_family->GetFunds(), kFunds - 60);
}

// A cart entry whose first move came from the longer list keeps an index past the end of the
// other list; check-out still settles the item of the entry's key in the list it settles. Bought
// first at the stock's third place and sold twice (the Tuk's one copy and the one just bought),
// the inventory's only book 2 goes; sold first at the inventory's fourth place (after three copies
// of book 0 bought at three prices) and bought twice, one more book 2 comes.
TEST_F(ShoppingTest, CheckOutFindsTheItemWhenTheCartsIndexIsPastTheOtherList) {
  struct Move {
    const char* action;  // the level-0 entry: "lvl0_0" buys, "lvl0_1" sells
    const char* cell;
  };
  struct Case {
    const char* name;
    std::vector<std::pair<short, int>> owned;  // book id and the price it was bought at
    std::vector<Move> moves;
    unsigned listIndex;
    std::vector<int> booksAfter;
    int fundsAfter;
  };
  const Case cases[] = {
      {"bought at 2, sold twice",
       {{2, 60}},
       {{"lvl0_0", "shopping_2"}, {"lvl0_1", "shopping_0"}, {"lvl0_1", "shopping_0"}},
       2,
       {},
       kFunds + 60},
      {"sold at 3, bought twice",
       {{0, 40}, {0, 10}, {0, 20}, {2, 60}},
       {{"lvl0_1", "shopping_3"}, {"lvl0_0", "shopping_2"}, {"lvl0_0", "shopping_2"}},
       3,
       {0, 0, 0, 2, 2},
       kFunds - 60},
  };
  for (const Case& c : cases) {
    Inventory().Clear();
    m_family->SetFunds(kFunds, nullptr);
    for (const auto& [id, price] : c.owned)
      ASSERT_TRUE(m_record->BuyBook(GetBookDataFromID(id), price));
    auto screen = Open(ShoppingGrid::kBookstore);
    ShoppingGrid& grid = screen->GetLayout().GetGrid();
    ASSERT_EQ(grid.GetLeftList().Size(), 3) << c.name;
    ASSERT_EQ(grid.GetRightList().Size(), int(c.owned.size())) << c.name;
    for (const Move& move : c.moves) {
      Set("SHP_Highlight", move.action);
      Choose(move.cell);
    }
    ASSERT_EQ(grid.GetCart().size(), 1u) << c.name;
    EXPECT_EQ(grid.GetCart()[0].listIndex, c.listIndex) << c.name;
    Set("SHP_Highlight", "lvl0_2");
    Choose("validate");
    EXPECT_EQ(BookIds(), c.booksAfter) << c.name;
    EXPECT_EQ(m_family->GetFunds(), c.fundsAfter) << c.name;
  }
}

// A filter index above 5 selects filter 5; both filter answers agree.
TEST_F(ShoppingTest, AFilterAbove5SelectsFilter5) {
  auto screen = Open(ShoppingGrid::kBookstore);
  struct Case {
    const char* name;
    const char* filter;
  };
  const Case cases[] = {{"filter_2", "2"}, {"filter_5", "5"}, {"filter_6", "5"}, {"filter_40", "5"}};
  for (const Case& c : cases) {
    Set("SHP_Highlight", c.name);
    EXPECT_EQ(Ask("SHP_currentFilter"), c.filter) << c.name;
    EXPECT_EQ(Ask("SHP_filter_selected"), c.filter) << c.name;
  }
  EXPECT_EQ(AskText("SHP_shopping_title"),
            "SHP_shopping | SHP_buy | <COLOR_FFFFFFFF>SHP_cooking_recipe");
}

// The done action's title is the stock's name and the action in white, with no filter part.
TEST_F(ShoppingTest, TheDoneTitleHasNoFilterPart) {
  auto screen = Open(ShoppingGrid::kSupermarket);
  TakeCalls();
  Set("SHP_Highlight", "lvl0_2");
  EXPECT_EQ(AskText("SHP_shopping_title"), "SHP_shopping | <COLOR_FFFFFFFF>DEF_done");
  EXPECT_EQ(TakeCalls("Engine_ShowValidation").size(), 1u);
}

// At the fridge, leaving the grid checks out: the flour taken out reaches the Tuk and leaves the
// fridge, no money changes hands; the quit choice goes to the grid without a question and ends
// with 1.
TEST_F(ShoppingTest, LeavingTheFridgeChecksOut) {
  m_family->GetFridgeInventory()->AddTokenItem(kFlour, 3, kQuality_Nice, 0);
  auto screen = Open(ShoppingGrid::kFridge);
  ShoppingGrid& grid = screen->GetLayout().GetGrid();
  ASSERT_EQ(grid.GetLeftList().Size(), 1);
  Choose("shopping_0");
  Choose("shopping_0");
  EXPECT_EQ(Inventory().GetTokenItemCount(kFlour, kQuality_Nice), 0) << "not before leaving";
  Set("SHP_Highlight", "lvl0_1");
  EXPECT_EQ(Inventory().GetTokenItemCount(kFlour, kQuality_Nice), 2);
  EXPECT_EQ(m_family->GetFridgeInventory()->GetTokenItemCount(kFlour, kQuality_Nice), 1);
  EXPECT_EQ(m_family->GetFunds(), kFunds);

  Set("SHP_Choice", "-1");
  EXPECT_EQ(QueuedQuestions(), 0u);
  screen->Update();
  EXPECT_EQ(DialogResult(), kTreeTrue);
}

// In a shop the quit choice asks first: the second button keeps the screen, the first leaves with
// 0 and buys nothing.
TEST_F(ShoppingTest, QuittingAShopAsksFirst) {
  auto screen = Open(ShoppingGrid::kBookstore);
  Choose("shopping_1");
  Set("SHP_Choice", "-1");
  ASSERT_EQ(QueuedQuestions(), 1u);
  Answer(1);
  EXPECT_FALSE(screen->ToExit());
  Answer(0);
  EXPECT_TRUE(screen->ToExit());
  EXPECT_EQ(DialogResult(), kTreeFalse);
  screen.reset();
  EXPECT_TRUE(BookIds().empty());
  EXPECT_EQ(m_family->GetFunds(), kFunds);
}

// The language table of the test's texts for as long as it lives.
struct TestLanguage {
  explicit TestLanguage(LanguageFileWriter& writer) {
    const auto texts = writer.TextBody();
    const auto keys = writer.KeyBody();
    loaded = localization::BuildLanguageTable(texts.data(), uint32_t(texts.size()), keys.data(),
                                              uint32_t(keys.size()), nullptr, 0);
  }
  ~TestLanguage() { localization::UnloadLanguageStrings(); }
  bool loaded = false;
};

std::string Ascii(const unsigned short* text) {
  std::string out;
  for (; text != nullptr && *text != 0; ++text) out += char(*text);
  return out;
}

// A book is named by the text of its row's name key, in the store's stock and in the Tuk's
// inventory alike; a key without a text leaves the book unnamed.
TEST_F(ShoppingTest, BooksAreNamedByTheirRowsNameKey) {
  LanguageFileWriter writer;
  writer.Add(int32_t(InvTest::kBookNameKey + 0), "Cooking Basics")
      .Add(int32_t(InvTest::kBookNameKey + 2), "Tales of the Lake");
  TestLanguage language(writer);
  ASSERT_TRUE(language.loaded);
  ASSERT_GE(AddBookToTukInventory(m_record, 0), 0);
  auto screen = Open(ShoppingGrid::kBookstore);
  ShoppingGrid& grid = screen->GetLayout().GetGrid();
  ASSERT_EQ(grid.GetLeftList().Size(), 3);
  EXPECT_EQ(Ascii(grid.GetLeftList()[0]->name), "Cooking Basics");
  EXPECT_EQ(grid.GetLeftList()[1]->name, nullptr) << "key 811 has no text";
  EXPECT_EQ(Ascii(grid.GetLeftList()[2]->name), "Tales of the Lake");
  ASSERT_EQ(grid.GetRightList().Size(), 1);
  EXPECT_EQ(Ascii(grid.GetRightList()[0]->name), "Cooking Basics");
  const std::string shown = AskText("SHP_itemName_0");
  EXPECT_TRUE(shown.ends_with(" Cooking Basics")) << shown;
}

// A type above 3 is the bookstore for the layout and the grid alike.
TEST_F(ShoppingTest, ATypeAbove3IsTheBookstoreForLayoutAndGrid) {
  auto screen = Open(7);
  EXPECT_EQ(screen->GetType(), 0u);
  EXPECT_EQ(screen->GetLayout().GetGrid().GetInfo().type, ShoppingGrid::kBookstore);
  EXPECT_EQ(Ask("SHP_screenMode"), "0");
  EXPECT_TRUE(screen->GetLayout().HasDoneButton());
}

}  // namespace
