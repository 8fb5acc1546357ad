// The sample lot's pieces that open screens. The player's Tuk picks "Buy Books" from the
// bookshelf's pie menu, walks to it, and the entry's tree opens the bookstore's shopping screen
// through the in-game screens (shop type 0, the bookshelf as the object that asked) and waits
// until the screen answers. The screen's grid over the sample's books then buys two books and sells
// the one the Tuk owned in the same visit: the household's funds fall by the difference, the new
// books enter the Tuk's inventory and the sold one leaves it. The phone's
// entry opens the person picker over every person (filter 0).
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/utility/Localization.h"
#include "game/app/EGlobal.h"
#include "game/app/GameUi.h"
#include "game/simulator/objects/ObjectModule.h"
#include "game/simulator/objects/cXObject.h"
#include "game/simulator/persons/ActionQueue.h"
#include "game/simulator/persons/Family.h"
#include "game/simulator/persons/Interaction.h"
#include "game/simulator/persons/InventoryItems.h"
#include "game/simulator/persons/InventoryTables.h"
#include "game/simulator/persons/Neighbor.h"
#include "game/simulator/persons/ObjTestTuk.h"
#include "game/simulator/persons/cXPerson.h"
#include "tests/live/LiveHouseholdTest.h"
#include "tools/locfiles/LanguageFileWriter.h"
#include "tools/sampledata/SampleHousehold.h"
#include "tools/sampledata/SampleTables.h"
#include "tools/sampledata/SampleTexts.h"
#include "ui/targets/buildbuy/ShoppingGrid.h"

namespace {

std::string Ascii(const unsigned short* text) {
  std::string out;
  for (; text != nullptr && *text != 0; ++text) out += char(*text);
  return out;
}

// The game loads the sample's language tables; here the books' names are put in alone: the
// English names of the sample books, in book order.
std::vector<std::string> LoadTheBookNames() {
  LanguageFileWriter texts;
  std::vector<std::string> names;
  for (const SampleTables::Book& book : SampleTables::Books()) {
    const std::string key = SampleTables::BookTextKey(book, "Name");
    names.emplace_back();
    for (const SampleText& text : SampleTexts())
      if (key == text.key) names.back() = text.english;
    texts.AddKey(key, names.back());
  }
  const auto body = texts.TextBody();
  const auto keys = texts.KeyBody();
  EXPECT_TRUE(localization::BuildLanguageTable(body.data(), uint32_t(body.size()), keys.data(),
                                               uint32_t(keys.size()), nullptr, 0));
  return names;
}

// What the in-game screens were asked to open.
struct ShopsAsked {
  std::vector<std::pair<int, short>> shops;
  std::vector<int> pickers;  // the filters
};
ShopsAsked g_asked;

bool RecordShopping(int shop, short stackObject) {
  g_asked.shops.emplace_back(shop, stackObject);
  return true;
}

bool RecordPicker(int filter, int, int, bool) {
  g_asked.pickers.push_back(filter);
  return true;
}

class BookshelfShoppingTest : public LiveHouseholdTest {
 protected:
  void SetUp() override {
    LiveHouseholdTest::SetUp();
    g_asked = {};
    m_savedUi = GetGameUi();
    GameUi ui = m_savedUi;
    ui.startShopping = &RecordShopping;
    ui.createTukPickerTarget = &RecordPicker;
    SetGameUi(ui);
  }
  void TearDown() override {
    cXObject::sbModalDialogDisplayed = false;
    cXObject::overrideDialogReturnCode = kTreeHalt;
    SetGameUi(m_savedUi);
    localization::UnloadLanguageStrings();  // the book names a case put in
    LiveHouseholdTest::TearDown();
  }
  bool TicksUntil(const std::function<bool()>& done, int limit) {
    for (int t = 0; t < limit; ++t) {
      if (done()) return true;
      m_home.TickAndAnimate();
    }
    return done();
  }
  static cXObject* Piece(int32_t guid) {
    for (cXObject* o : GetObjectModule()->GetObjects())
      if (int32_t(o->GetDefinitionGUID()) == guid) return o;
    return nullptr;
  }
  // Loads the household, and queues the selected Tuk's one pie-menu entry on the piece.
  cXPerson* QueueTheEntryOn(cXObject** piece, int32_t guid) {
    LoadSlotFromTheMainMenu();
    if (!FramesUntil([this] { return m_home.Live()->IsInitialized(); }, 400)) return nullptr;
    for (int i = 0; i < 30; ++i) Frame();
    cXPerson* selected = _globals.GetSelectedPerson();
    *piece = Piece(guid);
    if (selected == nullptr || *piece == nullptr) return nullptr;
    InteractionList menu;
    ObjTestTuk(selected, *piece).AppendInteractionsForMenu(menu, 20, false);
    Interaction entry;
    int offered = 0;
    for (auto it = menu.begin(); it != menu.end(); it++) {
      if (it->GetTreeTabEntryIndex() != 0) continue;
      entry = *it;
      ++offered;
    }
    EXPECT_EQ(offered, 1);
    if (offered != 1 || !selected->GetActionQueue().Insert(entry, 0)) return nullptr;
    return selected;
  }
  // The instance ids of the books in the Tuk's inventory.
  static std::vector<short> BookInstances(Neighbor* record) {
    std::vector<short> books;
    InventoryItems& inventory = record->GetInventory();
    for (auto it = inventory.Begin(); it != inventory.End(); ++it)
      if ((*it)->IsBook()) books.push_back((*it)->GetInstanceID());
    return books;
  }

  GameUi m_savedUi;
};

TEST_F(BookshelfShoppingTest, BuyBooksOpensTheBookstoreWhereOneVisitBuysAndSellsBooks) {
  Run([this] {
    cXObject* shelf = nullptr;
    cXPerson* selected = QueueTheEntryOn(&shelf, SampleHousehold::kBookshelfGuid);
    ASSERT_NE(selected, nullptr);

    // The walk, then the bookstore (type 0) opened for the bookshelf, asked once while the Tuk
    // waits for the screen.
    ASSERT_TRUE(TicksUntil([] { return !g_asked.shops.empty(); }, 3000)) << "no shop opened";
    ASSERT_EQ(g_asked.shops.size(), 1u);
    EXPECT_EQ(g_asked.shops[0].first, SampleHousehold::kBookstoreShopType);
    EXPECT_EQ(g_asked.shops[0].second, shelf->GetID());
    EXPECT_TRUE(cXObject::sbModalDialogDisplayed);
    for (int i = 0; i < 30; ++i) m_home.TickAndAnimate();
    EXPECT_EQ(g_asked.shops.size(), 1u);
    EXPECT_TRUE(cXObject::sbModalDialogDisplayed);

    // The screen's grid over the sample's books, for a Tuk who already owns one book: the whole
    // stock listed and the owned book on the inventory side; two of the first book bought and the
    // owned one sold in the same visit; one check-out settles both: the funds fall by the two
    // prices less the owned book's worth, the two new books enter the inventory and the owned one
    // (that very item) leaves it.
    Neighbor* record = selected->GetNeighbor();
    ASSERT_NE(record, nullptr);
    Family* family = record->GetFamily();
    ASSERT_NE(family, nullptr);
    const int ownedWorth = SampleTables::Books()[1].price / 2;
    ASSERT_TRUE(record->BuyBook(&InventoryTables::Books()[1], ownedWorth));
    const std::vector<short> ownedBefore = BookInstances(record);
    ASSERT_EQ(ownedBefore.size(), 1u);
    const int funds = family->GetFunds();
    {
      const std::vector<std::string> names = LoadTheBookNames();
      UI::ShoppingGrid grid;
      grid.SetShoppingType(UI::ShoppingGrid::kBookstore);
      grid.SetShoppingObjectID(shelf->GetID());
      grid.Init();
      grid.InitShoppingData();
      ASSERT_EQ(grid.GetLeftList().Size(), int(SampleTables::Books().size()));
      ASSERT_EQ(grid.GetRightList().Size(), 1);
      // The stock shows each book under its name.
      for (int i = 0; i < grid.GetLeftList().Size(); ++i) {
        EXPECT_FALSE(names[size_t(i)].empty()) << i;
        EXPECT_EQ(Ascii(grid.GetLeftList()[i]->name), names[size_t(i)]) << i;
      }
      EXPECT_EQ(Ascii(grid.GetRightList()[0]->name), names[1]);
      const int price = SampleTables::Books()[0].price;
      grid.SetShoppingAction(UI::ShoppingGrid::kIncoming);
      grid.UpdateIncoming(0);
      grid.UpdateIncoming(0);
      EXPECT_EQ(grid.GetStatus().total, 2 * price);
      grid.SetShoppingAction(UI::ShoppingGrid::kOutgoing);
      grid.UpdateOutgoing(0);  // the owned book; the bought ones follow it in the list
      grid.UpdateOutgoing(0);  // refused: only one is held
      EXPECT_EQ(grid.GetStatus().total, 2 * price - ownedWorth);
      grid.Checkout();
      EXPECT_EQ(family->GetFunds(), funds - (2 * price - ownedWorth));
    }
    const std::vector<short> ownedAfter = BookInstances(record);
    EXPECT_EQ(ownedAfter.size(), 2u);
    for (short id : ownedAfter) EXPECT_NE(id, ownedBefore[0]);

    // The screen answers (check-out ends the visit with true): the tree goes on and the
    // interaction ends; the screen is not asked again.
    cXObject::SetOverrideDialogReturnCode(kTreeTrue);
    ASSERT_TRUE(TicksUntil([] { return !cXObject::sbModalDialogDisplayed; }, 50));
    for (int i = 0; i < 30; ++i) m_home.TickAndAnimate();
    EXPECT_EQ(g_asked.shops.size(), 1u);
  });
}

TEST_F(BookshelfShoppingTest, ThePhoneOpensThePersonPickerOverEveryPerson) {
  Run([this] {
    cXObject* phone = nullptr;
    ASSERT_NE(QueueTheEntryOn(&phone, SampleHousehold::kPhoneGuid), nullptr);
    ASSERT_TRUE(TicksUntil([] { return !g_asked.pickers.empty(); }, 3000)) << "no picker opened";
    EXPECT_EQ(g_asked.pickers, std::vector<int>{SampleHousehold::kPhoneFilter});
    EXPECT_TRUE(g_asked.shops.empty());
    // The player leaves the picker without a choice: the tree ends; the picker is not asked again.
    cXObject::SetOverrideDialogReturnCode(kTreeFalse);
    ASSERT_TRUE(TicksUntil([] { return !cXObject::sbModalDialogDisplayed; }, 50));
    for (int i = 0; i < 30; ++i) m_home.TickAndAnimate();
    EXPECT_EQ(g_asked.pickers.size(), 1u);
  });
}

}  // namespace
