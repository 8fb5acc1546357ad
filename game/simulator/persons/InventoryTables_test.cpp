#include "game/simulator/persons/InventoryTables.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/resource/EResourceManager.h"
#include "engine/utility/Localization.h"
#include "game/simulator/persons/InventoryTestBits.h"
#include "game/simulator/files/BString2.h"
#include "game/simulator/objects/UIStringParser.h"
#include "game/simulator/persons/ObjectItem.h"
#include "game/simulator/persons/PrimitiveLinks.h"
#include "game/simulator/persons/TokenItem.h"
#include "tools/locfiles/LanguageFileWriter.h"

namespace {

using namespace InvTest;

TEST(BookObjects, ModelKindsChooseTheBookObject) {
  struct Case {
    int model;
    uint32_t guid;
  };
  const Case cases[] = {{0, 0xa0e59f03u},  {1, 0xa0e59f03u},  {2, 0xd33e61b1u},  {6, 1856155872u},
                        {10, 0x4f7d36ccu}, {11, 0xa0e59f03u}, {14, 0xa0e59f03u}, {16, 0x4f7d36ccu},
                        {20, 0xdb08715cu}, {30, 0xc9a0bf4eu}, {31, 0xa0e59f03u}, {255, 0xa0e59f03u}};
  for (const Case& c : cases) {
    BooksData row{};
    row.modelKind = static_cast<uint8_t>(c.model);
    EXPECT_EQ(static_cast<uint32_t>(GetBookGuidFromBookData(&row)), c.guid) << c.model;
    EXPECT_EQ(IsABook(static_cast<int>(c.guid)), c.model != 20) << c.model;
  }
  EXPECT_EQ(static_cast<uint32_t>(GetBookGuidFromBookData(nullptr)), 0xa0e59f03u);
  EXPECT_FALSE(IsABook(0x12345));
  EXPECT_FALSE(IsABook(0));
}

TEST_F(InventoryTest, BookRowsByIndex) {
  EXPECT_EQ(GetBookDataFromID(-1), nullptr);
  EXPECT_EQ(GetBookDataFromID(3), nullptr);  // three rows
  ASSERT_NE(GetBookDataFromID(2), nullptr);
  EXPECT_EQ(GetBookDataFromID(2)->price, 60);
  EXPECT_EQ(GetBookDataFromID(0)->kind, 1);
  EXPECT_EQ(GetBookDataFromID(2)->modelKind, 14);
  // The name and description keys are the row's last two words.
  EXPECT_EQ(GetBookDataFromID(2)->nameKey.Get(), InvTest::kBookNameKey + 2);
  EXPECT_EQ(GetBookDataFromID(2)->descriptionKey.Get(), InvTest::kBookDescriptionKey + 2);
}

TEST_F(InventoryTest, ABookEntersThePersonsInventoryWithItsValues) {
  Neighbor person;
  InventoryItems& inv = person.GetInventory();
  ASSERT_EQ(AddBookToTukInventory(&person, 0), 0);
  const InventoryItem* book = inv.GetItem(0);
  EXPECT_EQ(book->GetGuid(), kPlainBook);
  const short expected[6] = {0, 1, 2, 0, 9, 0};  // ID, kind, level, model kind, extra, 0
  for (int i = 0; i < 6; ++i) EXPECT_EQ(book->GetAttribute(i), expected[i]) << i;
  EXPECT_EQ(book->GetCost(), 40);
  EXPECT_TRUE(book->IsBook());
  // Model kind 20's object is not taken for a book.
  ASSERT_EQ(AddBookToTukInventory(&person, 1), 1);
  EXPECT_EQ(inv.GetItem(1)->GetGuid(), kModel20Book);
  EXPECT_FALSE(inv.GetItem(1)->IsBook());
  std::vector<const InventoryItem*> books;
  inv.GetBookItems(books);
  ASSERT_EQ(books.size(), 1u);
  EXPECT_EQ(books[0], book);
  EXPECT_EQ(AddBookToTukInventory(&person, 7), -1);
  EXPECT_EQ(AddBookToTukInventory(nullptr, 0), -1);
}

TEST_F(InventoryTest, ABookForAFullInventoryLeavesItUnchanged) {
  Neighbor person;
  InventoryItems& inv = person.GetInventory();
  inv.SetMaxItems(1);
  inv.AddTokenItem(kWood, 1, kQuality_Normal, 0);
  EXPECT_EQ(AddBookToTukInventory(&person, 0), -1);
  EXPECT_EQ(inv.CountItems(), 1);
}

TEST_F(InventoryTest, TheFirstUnknownCompositionOfTheSkillAtTheLevel) {
  Neighbor person;
  EXPECT_EQ(GetUnlearnedComposition(&person), -1);  // level 0: none needs 0
  person.GetSkillManager()->AddSkillPoints(Simulation::Skills::kGuitar, 3, false, false);
  ASSERT_EQ(person.GetSkillManager()->GetCurrentLevel(Simulation::Skills::kGuitar), 3);
  // The new levels taught the skill's compositions up to level 3.
  EXPECT_EQ(GetUnlearnedComposition(&person), -1);
  person.KnownCompositions().clear();
  // Row 12 needs 5, 13 is not of the skill, 14 needs 2, 15 needs 3.
  EXPECT_EQ(GetUnlearnedComposition(&person), 14);
  person.AddComposition(14);
  EXPECT_EQ(GetUnlearnedComposition(&person), 15);
  person.AddComposition(15);
  EXPECT_EQ(GetUnlearnedComposition(&person), -1);
}

TEST_F(InventoryTest, IngredientAndClothingLookups) {
  std::vector<const IngredientToken*> type4;
  InventoryItems::GetIngredientTokensByType(type4, 4);
  ASSERT_EQ(type4.size(), 1u);
  EXPECT_EQ(type4[0]->id, 10);
  std::vector<const IngredientToken*> none;
  InventoryItems::GetIngredientTokensByType(none, 9);
  EXPECT_TRUE(none.empty());
  ASSERT_NE(TokenItem::FindIngredientToken(11), nullptr);
  EXPECT_EQ(TokenItem::FindIngredientToken(11)->cost, 3);
  EXPECT_EQ(TokenItem::FindIngredientToken(12), nullptr);
  ASSERT_NE(InventoryItems::GetClothingItemLookupFromID(77), nullptr);
  EXPECT_STREQ(InventoryItems::GetClothingItemLookupFromID(77)->GetSetName(), "straw");
  EXPECT_EQ(InventoryItems::GetClothingItemLookupFromID(0), nullptr);
  EXPECT_EQ(InventoryItems::GetTokenFromID(0), nullptr);
  EXPECT_EQ(InventoryItems::GetTokenIDFromGUID(kWoodObject), kWood);
  EXPECT_EQ(InventoryItems::GetTokenIDFromGUID(0), 0);
}

TEST_F(InventoryTest, TokenDisplayRecordsAndIcons) {
  const InventoryTokens* flour = InventoryItems::GetTokenFromID(kFlour);
  ASSERT_NE(flour, nullptr);
  uint32_t key = 0;
  EXPECT_TRUE(flour->GetNameKey(key));
  EXPECT_EQ(key, kNameKey);
  EXPECT_EQ(flour->GetSmallShaderSymbol(false), kSmallIcon);
  const InventoryTokens* egg = InventoryItems::GetTokenFromID(kEgg);
  EXPECT_FALSE(egg->GetNameKey(key));
  EXPECT_EQ(egg->GetSmallShaderSymbol(true), EResourceManager::CalcId("REL_FRIEND", true));
}

// The small icon's order: the display record's icon, the catalogue icon of the token's object
// (its data set's picture shader), "REL_FRIEND"; preferring the object puts its icon first.
TEST_F(InventoryTest, ATokensSmallIconFallsBackToItsObjectsCatalogueIcon) {
  const uint32_t none = EResourceManager::CalcId("REL_FRIEND", true);
  struct Case {
    short token;
    uint32_t displayFirst;
    uint32_t objectFirst;
  };
  const Case cases[] = {
      {kFlour, kSmallIcon, kSmallIcon},     // display record, no object
      {kWood, kWoodIcon, kWoodIcon},        // object only
      {kWoodChips, kSmallIcon, kWoodIcon},  // both
      {kEgg, none, none},                   // neither
  };
  for (const Case& c : cases) {
    const InventoryTokens* token = InventoryItems::GetTokenFromID(c.token);
    ASSERT_NE(token, nullptr) << c.token;
    EXPECT_EQ(token->GetSmallShaderSymbol(false), c.displayFirst) << c.token;
    EXPECT_EQ(token->GetSmallShaderSymbol(true), c.objectFirst) << c.token;
  }
}

// A text of the language table as a plain string (the test texts are ASCII).
std::string Ascii(const unsigned short* text) {
  std::string out;
  for (; text != nullptr && *text != 0; ++text) out += char(*text);
  return out;
}

TEST_F(InventoryTest, ATokenWithoutDisplayRecordIsNamedByItsObjectsCatalogue) {
  LanguageFileWriter language;
  language.Add(int32_t(kWoodNameKey), "Firewood").Add(int32_t(kWoodDescriptionKey), "Dry logs");
  const auto texts = language.TextBody();
  const auto keys = language.KeyBody();
  ASSERT_TRUE(localization::BuildLanguageTable(texts.data(), uint32_t(texts.size()), keys.data(),
                                               uint32_t(keys.size()), nullptr, 0));
  const InventoryTokens* wood = InventoryItems::GetTokenFromID(kWood);
  ASSERT_NE(wood, nullptr);
  uint32_t key = 0;
  EXPECT_FALSE(wood->GetNameKey(key));
  EXPECT_EQ(Ascii(wood->GetCatalogName()), "Firewood");
  EXPECT_EQ(Ascii(wood->GetCatalogDescription()), "Dry logs");
  // A token of no object has no catalogue texts.
  const InventoryTokens* egg = InventoryItems::GetTokenFromID(kEgg);
  EXPECT_EQ(egg->GetCatalogName(), nullptr);
  EXPECT_EQ(egg->GetCatalogDescription(), nullptr);
  localization::UnloadLanguageStrings();
}

// The texts trees show name a book by the books table's row and its name key; a row without a
// text, an ID past the table and a negative one give no name. The skill, trait and relationship
// names answer from their tables, which this fixture does not load: no name, and no fault.
TEST_F(InventoryTest, TheTextsNameABookByItsRowsNameKey) {
  LanguageFileWriter language;
  language.Add(int32_t(kBookNameKey + 2), "Patience").Add(int32_t(kBookNameKey), "Knots");
  const auto texts = language.TextBody();
  const auto keys = language.KeyBody();
  ASSERT_TRUE(localization::BuildLanguageTable(texts.data(), uint32_t(texts.size()), keys.data(),
                                               uint32_t(keys.size()), nullptr, 0));
  PrimitiveLinks links;
  const UIStringHooks& hooks = gUIStringHooks;
  ASSERT_NE(hooks.bookName, nullptr);
  BString2 name;
  EXPECT_TRUE(hooks.bookName(2, &name));
  EXPECT_EQ(Ascii(name.c_str()), "Patience");
  EXPECT_TRUE(hooks.bookName(0, &name));
  EXPECT_EQ(Ascii(name.c_str()), "Knots");
  EXPECT_FALSE(hooks.bookName(1, &name)) << "a name key without text";
  EXPECT_FALSE(hooks.bookName(3, &name)) << "past the table";
  EXPECT_FALSE(hooks.bookName(-1, &name));
  ASSERT_NE(hooks.skillName, nullptr);
  ASSERT_NE(hooks.traitName, nullptr);
  ASSERT_NE(hooks.relationshipName, nullptr);
  EXPECT_FALSE(hooks.skillName(3, &name));
  EXPECT_FALSE(hooks.traitName(0x11000003u, &name));
  EXPECT_FALSE(hooks.relationshipName(2, true, &name));
  localization::UnloadLanguageStrings();
}

}  // namespace
