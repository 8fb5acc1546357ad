/*
 * Exercises the kinds of item an inventory can hold (token stacks, objects, ownable objects,
 * clothing and multi-tile objects), alone and through the inventory's own add, find and remove
 * calls. The save format is checked from both sides: Payload streams an item into bytes at a
 * chosen version, KindBytes spells out the bytes expected, and ReadPayload loads bytes into a
 * fresh item. Versions are passed explicitly because the layout changes between them. Clothing
 * tests install appearance tables first, since a clothing item looks up its body part and set when
 * it is made.
 */
#include <gtest/gtest.h>

#include "game/ruq/RuqTestTables.h"

#include <memory>
#include <string>
#include <vector>

#include "game/simulator/objects/cXMTObject.h"
#include "game/simulator/objects/cXObject.h"
#include "game/simulator/persons/ClothingItem.h"
#include "game/ruq/RuqServices.h"
#include "game/ruq/TukBodyPart.h"
#include "game/simulator/persons/Neighborhood.h"
#include "game/simulator/persons/Globs.h"
#include "game/simulator/persons/Family.h"
#include "game/simulator/persons/InventoryTestBits.h"
#include "game/simulator/persons/MTObjectItem.h"
#include "game/simulator/persons/ObjectItem.h"
#include "game/simulator/persons/OwnableItem.h"
#include "game/simulator/persons/TokenItem.h"
#include "game/simulator/objects/RelMatrix.h"

namespace {

using namespace InvTest;

// Little-endian bytes as the save stream writes them.
struct KindBytes {
  std::vector<uint8_t> bytes;
  // Returns the object itself, so a payload can be written as one chain in stream order.
  KindBytes& U8(uint8_t v) {
    bytes.push_back(v);
    return *this;
  }
  // Low byte first. The cast to unsigned before the shift keeps the sign out of it: -2 becomes FE
  // FF.
  KindBytes& I16(int16_t v) { return U8(uint8_t(v)).U8(uint8_t(uint16_t(v) >> 8)); }
  // Low half first, so 300 becomes 2C 01 00 00.
  KindBytes& I32(int32_t v) { return I16(int16_t(v)).I16(int16_t(uint32_t(v) >> 16)); }
};

// The bytes an item's own payload takes at the version.
std::vector<uint8_t> Payload(InventoryItem& item, int version) {
  // A default-built buffer just counts: the first pass gives the size and the second fills a
  // vector of exactly that size. Streaming must therefore leave the item unchanged, or the two
  // passes would differ.
  ReconBuffer counter;
  item.DoStream(&counter, version);
  std::vector<uint8_t> bytes(static_cast<size_t>(counter.GetPosition()));
  ReconBuffer writer(bytes.data(), static_cast<int>(bytes.size()), ReconBuffer::kWrite);
  item.DoStream(&writer, version);
  return bytes;
}

// Takes the bytes by value because the buffer wants a pointer it may write through.
bool ReadPayload(InventoryItem& item, std::vector<uint8_t> bytes, int version) {
  ReconBuffer reader(bytes.data(), static_cast<int>(bytes.size()), ReconBuffer::kRead);
  item.DoStream(&reader, version);
  // Bytes left over count as failure too, so a reader that stops early is noticed even when no
  // error was raised.
  return !reader.Failed() && reader.GetPosition() == static_cast<int>(bytes.size());
}

TEST_F(InventoryTest, TokenCountsAreCappedAndQualitiesBelongToIngredientsAndFish) {
  // The cap of 999 applies in the constructor as well as when counting up. The excess is lost,
  // which is why taking 9 away later gives 990 and not 1196.
  TokenItem big(kWood, 1200, kQuality_Great);
  EXPECT_EQ(big.GetCount(), 999);
  big.IncrementCount(5);
  EXPECT_EQ(big.GetCount(), 999);
  big.DecrementCount(9);
  EXPECT_EQ(big.GetCount(), 990);
  EXPECT_EQ(big.GetQuality(), kQuality_None);  // a resource
  // Setting a quality on a resource is silently ignored.
  big.SetQuality(kQuality_Nice);
  EXPECT_EQ(big.GetQuality(), kQuality_None);
  EXPECT_TRUE(big.IsResource());
  EXPECT_EQ(big.GetGuid(), kWoodObject);
  EXPECT_TRUE(big.HasGuid(kWoodObject));

  TokenItem flour(kFlour, 2, kQuality_Great);
  EXPECT_EQ(flour.GetQuality(), kQuality_Great);
  EXPECT_TRUE(flour.IsIngredient());
  EXPECT_EQ(flour.GetCost(), 7);  // the "Ingredient" row's cost
  ASSERT_NE(flour.GetIngredientToken(), nullptr);
  EXPECT_EQ(flour.GetIngredientToken()->id, 10);

  TokenItem trout(kTrout, 1, kQuality_Nice);
  // The price of a fish comes from the value stored with the token, unlike that of flour, which
  // comes from a table row.
  trout.SetData(25);
  EXPECT_EQ(trout.GetCost(), 25);
  EXPECT_EQ(trout.GetIngredientToken(), nullptr);

  TokenItem glitter(kGlitter, 1, kQuality_Normal);
  EXPECT_TRUE(glitter.IsHidden());
  EXPECT_TRUE(glitter.IsDye());
  // An ID without a token row still makes an item; it answers a null token, GUID 0 and false
  // instead of failing.
  TokenItem unknown(55, 1, kQuality_Normal);
  EXPECT_EQ(unknown.GetToken(), nullptr);
  EXPECT_EQ(unknown.GetGuid(), 0);
  EXPECT_FALSE(unknown.IsIngredient());
}

TEST_F(InventoryTest, ATokenTurnedIntoAnObjectStaysAtCountZero) {
  TokenItem wood(kWood, 1, kQuality_Normal);
  cXObject* made = wood.MakeObject(nullptr, 0);
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->GetDefinitionGUID(), static_cast<uint32_t>(kWoodObject));
  EXPECT_EQ(made->GetData(41), 1);
  // The last piece is used up but the item itself stays, so the caller still holds a valid item
  // and has to deal with the empty stack.
  EXPECT_EQ(wood.GetCount(), 0);
  EXPECT_EQ(wood.MakeObject(nullptr, 0), nullptr);  // nothing left
  TokenItem egg(kEgg, 3, kQuality_Normal);         // no object flag
  // A refusal must not cost anything: the count is still 3 afterwards.
  EXPECT_EQ(egg.MakeObject(nullptr, 0), nullptr);
  EXPECT_EQ(egg.GetCount(), 3);
}

TEST_F(InventoryTest, TokenPayloadByVersion) {
  TokenItem flour(kFlour, 300, kQuality_Great);
  flour.SetData(-2);
  flour.SetWeight(9);
  // The fields are the ID, a 32-bit count, the quality (3 is Great) and the data value, 10 bytes
  // in all. At 219 and 135 the data value is absent; at 134 the quality is too and the count has
  // 16 bits, which leaves 4 bytes.
  EXPECT_EQ(Payload(flour, 226),
            KindBytes().I16(kFlour).I32(300).I16(3).I16(-2).bytes);
  EXPECT_EQ(Payload(flour, 219), KindBytes().I16(kFlour).I32(300).I16(3).bytes);
  EXPECT_EQ(Payload(flour, 135), KindBytes().I16(kFlour).I32(300).I16(3).bytes);
  EXPECT_EQ(Payload(flour, 134), KindBytes().I16(kFlour).I16(300).bytes);
  TokenItem back;
  // Loads into an empty token, so everything checked below comes from the stream; the token row is
  // found again from the ID.
  ASSERT_TRUE(ReadPayload(back, Payload(flour, 226), 226));
  EXPECT_EQ(back.GetID(), kFlour);
  EXPECT_EQ(back.GetCount(), 300);
  EXPECT_EQ(back.GetQuality(), kQuality_Great);
  EXPECT_EQ(back.GetData(), -2);
  EXPECT_EQ(back.GetWeight(), 0);  // not saved
  EXPECT_NE(back.GetToken(), nullptr);
}

TEST_F(InventoryTest, ObjectItemsStreamAllUsedDataCompactlyFromVersion222) {
  cXObject* vase = Make(1, 20);
  // Sets the first and the last valid index, so that a shift by one in either layout would show.
  vase->SetData(0, 11);
  vase->SetData(73, -5);
  ObjectItem item(vase);
  // Of the 74 indices 0 to 73 an object item keeps 71.
  ASSERT_EQ(item.GetDataEntries().size(), 71u);
  const std::vector<uint8_t> compact = Payload(item, 222);
  const std::vector<uint8_t> pairs = Payload(item, 221);
  // GUID, status, 3 attributes, no semi-attributes, 2 static ones, the count, then 71 values or
  // 71 pairs.
  const size_t head = 4 + 1 + 2 + 6 + 2 + 2 + 4 + 2;
  // The head is 23 bytes, so the compact form takes 23 + 142 = 165 bytes and the pairs 23 + 284 =
  // 307. The compact form can leave the indices out because a full count of 71 already tells which
  // ones they are.
  EXPECT_EQ(compact.size(), head + 71 * 2);
  EXPECT_EQ(pairs.size(), head + 71 * 4);
  ObjectItem back;
  ASSERT_TRUE(ReadPayload(back, compact, 222));
  EXPECT_EQ(back.GetDataEntries().size(), 71u);
  EXPECT_EQ(back.GetData(0), 11);
  EXPECT_EQ(back.GetData(73), -5);
  EXPECT_EQ(back.GetData(22), -1);
  EXPECT_EQ(back.GetGuid(), kVase);
  EXPECT_EQ(back.GetNumAttributes(), 3);

  // One entry fewer: index/value pairs even at 222.
  ObjectItem seventy;
  for (int i = 0; i < 70; ++i) seventy.SetData(i, static_cast<short>(i));
  // 13 bytes of head and 280 of pairs. The full count of 71 selects the compact form, not the
  // version alone, since the indices of a partial set have to be written.
  EXPECT_EQ(Payload(seventy, 222).size(), 4 + 1 + 2 + 2 + 2 + 2 + 70 * 4u);
}

TEST_F(InventoryTest, ObjectItemPayloadBeforeTheListsCarriesTheObsoleteFields) {
  ObjectItem item;
  // A value that these old layouts have no room for.
  item.SetData(5, 9);
  // 109-142: two obsolete values and one more, then the payload ends.
  EXPECT_EQ(Payload(item, 142), KindBytes().I32(0).U8(0xFF).I16(0).I16(0).I16(0).I16(0).bytes);
  EXPECT_EQ(Payload(item, 113), KindBytes().I32(0).U8(0xFF).I16(0).I16(0).I16(0).I16(0).bytes);
  // 109-112: the pair and the obsolete flag.
  EXPECT_EQ(Payload(item, 112), KindBytes().I32(0).U8(0xFF).I16(0).I16(0).I16(0).U8(0).bytes);
  // Below 109: only the flag.
  EXPECT_EQ(Payload(item, 108), KindBytes().I32(0).U8(0xFF).I16(0).U8(0).bytes);
  ObjectItem back;
  EXPECT_TRUE(ReadPayload(back, Payload(item, 142), 142));
  // The load succeeds but the value at index 5 is gone, because the payload ends before any data
  // list.
  EXPECT_EQ(back.GetDataEntries().size(), 0u);
}

TEST_F(InventoryTest, DataIndicesOutsideTheObjectDataFailTheStream) {
  // GUID, status, no attributes, no semi or static attributes, one entry { 74, 1 }.
  ObjectItem item;
  // Index 74 is the first one past the object data, and a negative index is refused as well; 73 is
  // still accepted.
  EXPECT_FALSE(ReadPayload(item, KindBytes().I32(1).U8(0).I16(0).I16(0).I16(0).I16(1).I16(74).I16(1).bytes, 226));
  ObjectItem low;
  EXPECT_FALSE(ReadPayload(low, KindBytes().I32(1).U8(0).I16(0).I16(0).I16(0).I16(1).I16(-1).I16(1).bytes, 226));
  ObjectItem edge;
  EXPECT_TRUE(ReadPayload(edge, KindBytes().I32(1).U8(0).I16(0).I16(0).I16(0).I16(1).I16(73).I16(1).bytes, 226));
  EXPECT_EQ(edge.GetData(73), 1);
  // Counts the data cannot hold.
  ObjectItem counts;
  // A negative attribute count fails.
  EXPECT_FALSE(ReadPayload(counts, KindBytes().I32(1).U8(0).I16(-1).bytes, 226));
  ObjectItem many;
  // Claims 30000 attributes with two bytes left, so the read has to fail and not return a
  // half-filled item as good.
  EXPECT_FALSE(ReadPayload(many, KindBytes().I32(1).U8(0).I16(30000).I16(0).bytes, 226));
  // SetData ignores indices beyond the object data.
  ObjectItem set;
  // Outside a stream the same bad index is no error: the call does nothing.
  set.SetData(74, 3);
  EXPECT_EQ(set.GetDataEntries().size(), 0u);
  set.SetData(73, 3);
  // A second write to an index replaces the first value and adds no second entry.
  set.SetData(73, 4);
  EXPECT_EQ(set.GetData(73), 4);
}

TEST_F(InventoryTest, OwnersAreKeptHighestFirst) {
  OwnableItem item;
  // An owner is a person and a number of points. Owners are sorted on insertion, so the main owner
  // is the first one whatever the order of the calls.
  item.AddOwner({5, 30});
  item.AddOwner({7, 50});
  EXPECT_EQ(item.GetOwnerID(), 7);
  item.AddOwner({9, 50});
  ASSERT_EQ(item.GetOwners().size(), 3u);
  EXPECT_EQ(item.GetOwners()[1].person, 9);  // after the equal 7
  EXPECT_EQ(item.GetOwnershipPoints(5), 30);
  // Someone who owns nothing has 0 points here, whereas kinds without ownership answer -1.
  EXPECT_EQ(item.GetOwnershipPoints(4), 0);
  // With no owners at all the owner is 0, not the -1 of the other kinds.
  EXPECT_EQ(OwnableItem().GetOwnerID(), 0);
  OwnableItem back;
  std::vector<uint8_t> bytes = Payload(item, 226);
  ASSERT_TRUE(ReadPayload(back, bytes, 226));
  ASSERT_EQ(back.GetOwners().size(), 3u);
  // The order survives saving: person 5 with 30 points is still last.
  EXPECT_EQ(back.GetOwners()[2].person, 5);
  EXPECT_EQ(back.GetCategory(), InventoryItem::kOwnableItem);
}

TEST_F(InventoryTest, TheMostOwnedItemOfAPersonIsFound) {
  InventoryItems inv;
  auto* a = new OwnableItem;
  auto* b = new OwnableItem;
  a->AddOwner({5, 10});
  b->AddOwner({5, 20});
  inv.AddItem(a, kQuality_Normal);
  inv.AddItem(b, kQuality_Normal);
  // Person 5 has 10 points in the first item and 20 in the second, so index 1 is found even though
  // index 0 comes first.
  EXPECT_EQ(inv.GetOwnableItemIndex(5, 0), 1);
  EXPECT_EQ(inv.GetOwnableItemIndex(6, 0), -1);  // no points
  // Removal picks the item by the same person and value, and one item is left.
  EXPECT_TRUE(inv.RemoveOwnableItem(5, 0));
  EXPECT_EQ(inv.CountItems(), 1);
}

TEST_F(InventoryTest, OwnersComeFromAndGoBackToTheObjectsMatrix) {
  InventoryItems inv;
  cXObject* vase = Movable(1, 20);
  RelMatrix* matrix = vase->GetRelMatrix();
  ASSERT_NE(matrix, nullptr);
  // Gives person 3 a share of 40; person 4 gets an explicit 0 to see how an empty share is
  // treated.
  matrix->SetValue(3, 0, 40);
  matrix->SetValue(4, 0, 0);
  ASSERT_EQ(inv.AddOwnableItem(vase), 0);
  EXPECT_EQ(inv.GetItem(0)->GetOwnerID(), 3);
  EXPECT_EQ(inv.GetItem(0)->GetOwnershipPoints(4), 0);
  // Emptied first, so the 40 read at the end can only have been written back from the item.
  matrix->Clear();
  // Despite its name this call goes from the item to the object: it puts the stored owners into
  // the object's matrix.
  static_cast<OwnableItem*>(inv.GetItem(0))->LoadItemInfo(vase, nullptr, 0);
  EXPECT_EQ(matrix->GetValue(3, 0), 40);
}

// An item taken from a live sofa keeps a tile item per tile and the icon of the last tile whose
// definition has a catalogue record.
TEST_F(InventoryTest, AMultiTileItemTakesItsTilesCatalogueIcon) {
  // Makes a live tile. A null lead makes it the first of its object; later tiles pass the first
  // one, which ties them together.
  auto part = [this](int16_t definition, short id, cXMTObject* lead) {
    auto* tile = new cXMTObject(Selector(definition), lead);
    tile->SetObjectID(id);
    tile->Initialize();
    m_made.push_back(tile);
    m_objects->AddObject(tile);
    return tile;
  };
  cXMTObject* left = part(5, 60, nullptr);
  part(6, 61, left);
  const MTObjectItem item(left);
  EXPECT_EQ(item.CountSubItems(), 2);
  // Both tiles have an icon, and the right one wins because it comes last; a lone left tile keeps
  // its own, and an item without tiles answers 0.
  EXPECT_EQ(item.GetShader(), kSofaRightIcon);
  const MTObjectItem alone(part(5, 62, nullptr));
  EXPECT_EQ(alone.GetShader(), kSofaLeftIcon);
  EXPECT_EQ(MTObjectItem().GetShader(), 0u);
}

TEST_F(InventoryTest, MultiTileItemsAnswerPerTile) {
  MTObjectItem item;
  auto left = std::make_unique<ObjectItem>(Selector(5));
  auto right = std::make_unique<ObjectItem>(Selector(6));
  left->SetData(34, 0);
  right->SetData(7, 12);
  // Tiles are addressed by a pair of coordinates and handed over to the item, so left and right
  // are null after these calls.
  item.AddSubItem(0, 0, std::move(left));
  item.AddSubItem(1, 0, std::move(right));
  // No tile lies at (1, 2). Reads there answer -1 and writes do nothing, so callers may probe any
  // position.
  EXPECT_EQ(item.GetAttribute(1, 2, 0), -1);
  EXPECT_EQ(item.GetData(1, 0, 7), 12);
  EXPECT_EQ(item.GetGuid(1, 0), 0x3202);
  EXPECT_EQ(item.GetGuid(0, 1), -1);
  EXPECT_EQ(item.GetNumAttributes(0, 0), 8);
  item.SetAttribute(0, 0, 2, 6);
  EXPECT_EQ(item.GetAttribute(0, 0, 2), 6);
  item.SetData(5, 5, 1, 1);  // no tile there: nothing
  // The item as a whole goes by the GUID of its master, while HasGuid also accepts those of its
  // tiles.
  EXPECT_EQ(item.GetGuid(), kSofaMaster);
  EXPECT_TRUE(item.HasGuid(0x3202));
  EXPECT_TRUE(item.HasGuid(kSofaMaster));
  EXPECT_FALSE(item.HasGuid(kVase));
  EXPECT_FALSE(item.IsHidden());
  // One tile with data 34 set is enough to hide the whole item.
  item.SetData(1, 0, 34, 1);
  EXPECT_TRUE(item.IsHidden());
  // Two tiles, but still one thing in the inventory.
  EXPECT_EQ(item.GetCount(), 1);
  EXPECT_EQ(item.GetQuality(), kQuality_None);

  MTObjectItem back;
  ASSERT_TRUE(ReadPayload(back, Payload(item, 226), 226));
  EXPECT_EQ(back.CountSubItems(), 2);
  EXPECT_EQ(back.GetData(1, 0, 7), 12);
}

TEST_F(InventoryTest, ClothingTakesItsPartSetAndHitPointsFromTheAppearanceData) {
  const auto hat = static_cast<Character::eBodyPart>(3);
  const auto species = static_cast<Character::eSpecies>(1);
  Appearance::TablesSpec spec = Appearance::SampleAppearance();
  spec.types[hat].name = "hat";
  spec.types[hat].flags |= 0x80;
  Appearance::SetSpec cap;
  cap.name = "cap";
  cap.hitPoints = 10;
  cap.variations = {"a"};
  Appearance::SetSpec straw = cap;
  straw.name = "straw";
  straw.hitPoints = 80;
  // The two sets differ in hit points and in place, so the checks below can tell which one the
  // item found.
  straw.variations = {"a", "b"};
  spec.ageGroups[species].parts[hat] = {cap, straw};
  // Has to be in place before the first clothing item is made, as the constructor reads the body
  // part, set and hit points from it.
  RuqTestTables tables(spec);
  ClothingItem item(77, species);
  EXPECT_EQ(item.GetBodyPart(), hat);
  // Item 77 is the straw hat, second in the list and so index 1, with that set's 80 hit points and
  // not the cap's 10.
  EXPECT_EQ(item.GetClothingSetIndex(), 1);
  EXPECT_EQ(item.GetCurrentHitPoints(), 80);
  EXPECT_TRUE(item.IsDyable());
  EXPECT_EQ(item.GetGuid(), -1);
  EXPECT_EQ(item.GetCategory(), InventoryItem::kClothingItem);
  ClothingItem unknown(5, species);
  // An unknown ID gives an item without a body part instead of an error.
  EXPECT_EQ(unknown.GetBodyPart(), Character::kBodyPartNone);
  EXPECT_EQ(ClothingItem::FindClothingItemID("hat", "straw"), 77);
  // The cap exists in the appearance data but has no item, and 0 says so.
  EXPECT_EQ(ClothingItem::FindClothingItemID("hat", "cap"), 0);

  InventoryItems inv;
  EXPECT_EQ(inv.AddClothingItem(77), 0);
  EXPECT_EQ(static_cast<ClothingItem*>(inv.GetItem(0))->GetSpecies(), species);  // the first
  // An ID that fits nothing is refused with -1, and the hat stays the one item there.
  EXPECT_EQ(inv.AddClothingItem(78), -1);
  EXPECT_EQ(inv.GetClothingItemIndex(77), 0);
  static_cast<ClothingItem*>(inv.GetItem(0))->SetNeighborID(4);
  EXPECT_EQ(inv.GetClothingItem(4, hat), inv.GetItem(0));
  std::vector<ClothingItem*> choose;
  inv.GetChooseableClothingItems(choose, hat, species, 5);
  // The hat belongs to person 4, so person 5 is offered nothing.
  EXPECT_TRUE(choose.empty());
  inv.GetChooseableClothingItems(choose, hat, species, 4);
  EXPECT_EQ(choose.size(), 1u);
  EXPECT_TRUE(inv.RemoveClothingItem(77));
  EXPECT_FALSE(inv.RemoveClothingItem(77));
}

// While the household's inventory decides (no archetypes), a worn hat's place in the creation
// screens' list is its own item's among the household's hats of the species, counted from 1; a hat
// without an item finds the first item of its set; a set nobody owns, or no edited person, gives 0.
TEST_F(InventoryTest, AHatsPlaceInTheCreationListIsItsItemsAmongTheHouseholdsHats) {
  const auto hat = static_cast<Character::eBodyPart>(7);
  const auto species = static_cast<Character::eSpecies>(1);
  Appearance::TablesSpec spec = Appearance::SampleAppearance();
  spec.types[hat].name = "hat";
  Appearance::SetSpec cap;
  cap.name = "cap";
  cap.variations = {"a"};
  Appearance::SetSpec straw = cap;
  straw.name = "straw";
  spec.ageGroups[species].parts[hat] = {cap, straw};
  RuqTestTables tables(spec);
  Neighborhood town;
  Neighborhood* savedTown = Globs::pNeighborhood;
  // The global must point at this town while the household is looked up; it is put back at the
  // end, before the local town is destroyed.
  Globs::pNeighborhood = &town;
  auto* record = new Neighbor(Neighbor::kAdult);
  town.GetNeighborList().Slots().push_back(record);
  record->SetID(1);
  Family* family = town.MakeNewFamily();
  ASSERT_EQ(town.AddToFamily(record, family), 0);
  InventoryItems* inventory = family->GetInventory();
  ASSERT_NE(inventory, nullptr);
  // Two items of the same set, so that a place in the list can tell an item from its set.
  ASSERT_EQ(inventory->AddClothingItem(77), 0);  // two straw hats
  ASSERT_EQ(inventory->AddClothingItem(77), 1);
  // Static so that the lambda below can read it without a capture, and so that the test can change
  // the edited person later on.
  static int s_editedID = 1;
  const RuqServices saved = GetRuqServices();
  RuqServices services = saved;
  services.familyCreationOpen = [] { return true; };
  services.uidbGetInt = [](const char* name) {
    return std::string(name) == "RUQ_neighborID" ? s_editedID
                                                 : std::string(name) == "RUQ_mode" ? 1 : 0;
  };
  SetRuqServices(&services);
  // A precondition: with archetypes in use the inventory would not decide and the places below
  // would mean nothing.
  ASSERT_FALSE(RuqUtils::UseArchetype());
  std::unique_ptr<TukBodyPart> part(TukBodyPart::CreateInstance(hat, species));
  ASSERT_NE(part, nullptr);
  part->SetClothingSetIndex(1);
  EXPECT_EQ(part->GetClothingSetUIIndex(), 1) << "the first straw hat";
  // The second straw hat is at index 1, which counted from 1 is place 2. The set index is
  // unchanged, so the difference comes from the item alone.
  part->SetClothingItem(static_cast<ClothingItem*>(inventory->GetItem(1)));
  EXPECT_EQ(part->GetClothingSetUIIndex(), 2) << "its own straw hat";
  // The item is removed first, or it would still decide the place in the next check.
  part->SetClothingItem(nullptr);
  part->SetClothingSetIndex(0);
  EXPECT_EQ(part->GetClothingSetUIIndex(), 0) << "nobody owns a cap";
  part->SetClothingSetIndex(1);
  s_editedID = 0;
  EXPECT_EQ(part->GetClothingSetUIIndex(), 0) << "no edited person";
  s_editedID = 1;
  SetRuqServices(&saved);
  Globs::pNeighborhood = savedTown;
}

TEST_F(InventoryTest, ClothingPayloadGainsTheDamagedFlagAt123) {
  ClothingItem item;
  item.SetIsDamaged(true);
  // Beyond 65535, so the value comes back intact only if the field is wider than 16 bits.
  item.SetCurrentHitPoints(70000);
  // Adds up to 14 bytes, the full size at version 122; from 123 on the damaged flag comes on top.
  const size_t without = 2 + 1 + 4 + 2 + 4 + 1;
  EXPECT_EQ(Payload(item, 122).size(), without);
  EXPECT_GT(Payload(item, 123).size(), without);
  ClothingItem back;
  ASSERT_TRUE(ReadPayload(back, Payload(item, 123), 123));
  EXPECT_TRUE(back.GetIsDamaged());
  EXPECT_EQ(back.GetCurrentHitPoints(), 70000);
  EXPECT_EQ(back.GetBodyPart(), Character::kBodyPartNone);
}

}  // namespace
