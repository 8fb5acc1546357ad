/*
 * Checks the observable rules of an inventory: how tokens stack, which adds are refused, how items
 * leave, and what a save stream holds. Tests build inventories on the stack, fill them through the
 * add calls or a hand-built byte payload, then read back indexes, counts and instance IDs. Indexes
 * shift when an earlier item goes, so tests that outlive a removal look items up by instance ID or
 * use the new index. The instance ID counter is shared by the inventories, so the wrap test sets
 * it explicitly before relying on exact values. Stream tests compare whole byte vectors, which
 * pins the layout at each version boundary.
 */
#include "game/simulator/persons/InventoryItems.h"

#include <gtest/gtest.h>

#include "game/ruq/RuqTestTables.h"

#include <memory>
#include <vector>

#include "game/simulator/objects/ObjectModule.h"
#include "game/simulator/objects/cXObject.h"
#include "game/simulator/persons/ClothingItem.h"
#include "game/simulator/persons/FamilyImpl.h"
#include "game/simulator/persons/HouseholdLinks.h"
#include "game/simulator/persons/InventoryTestBits.h"
#include "game/simulator/persons/MTObjectItem.h"
#include "game/simulator/persons/ObjectItem.h"
#include "game/simulator/persons/OwnableItem.h"
#include "game/simulator/persons/TokenItem.h"

namespace {

using namespace InvTest;

// Little-endian bytes as the save stream writes them.
struct LittleBytes {
  // Grows as the chained calls append; each call returns the same object, so a payload reads left
  // to right in stream order.
  std::vector<uint8_t> bytes;
  LittleBytes& U8(uint8_t v) {
    bytes.push_back(v);
    return *this;
  }
  // The value goes through uint16_t before the shift so a negative number yields its two's
  // complement high byte: -1 becomes FF FF.
  LittleBytes& I16(int16_t v) { return U8(uint8_t(v)).U8(uint8_t(uint16_t(v) >> 8)); }
  // Low half first, then the high half, each split again by I16: 1000 becomes E8 03 00 00.
  LittleBytes& I32(int32_t v) { return I16(int16_t(v)).I16(int16_t(uint32_t(v) >> 16)); }
};

// An ingredient stack is found by token ID and quality together, other tokens by ID alone. The
// returned index tells the two outcomes apart: an old index means a stack grew, a new one means an
// item was appended.
TEST_F(InventoryTest, IngredientStacksKeepTheirQualityOtherTokensStackWhateverTheQuality) {
  InventoryItems inv;
  EXPECT_EQ(inv.AddTokenItem(kFlour, 3, kQuality_Great, 0), 0);
  EXPECT_EQ(inv.AddTokenItem(kFlour, 5, kQuality_VeryNice, 0), 1);  // a second stack
  EXPECT_EQ(inv.AddTokenItem(kFlour, 5, kQuality_Great, 0), 0);     // grows the first
  EXPECT_EQ(inv.GetItem(0)->GetCount(), 8);
  // 8 + 995 would be 1003. The add still reports success at index 0, and the 4 above the cap do
  // not open another stack, as the final count of 3 items shows.
  EXPECT_EQ(inv.AddTokenItem(kFlour, 995, kQuality_Great, 0), 0);
  EXPECT_EQ(inv.GetItem(0)->GetCount(), 999);  // capped
  EXPECT_EQ(inv.AddTokenItem(kWood, 2, kQuality_Normal, 0), 2);
  EXPECT_EQ(inv.AddTokenItem(kWood, 2, kQuality_Perfect, 0), 2);
  EXPECT_EQ(inv.GetItem(2)->GetCount(), 4);
  EXPECT_EQ(inv.CountItems(), 3);
}

// Both fish share token and quality, so an ordinary token would merge here. Separate items are
// needed because each one carries its own weight, the last argument.
TEST_F(InventoryTest, FishNeverStackAndKeepTheirWeight) {
  InventoryItems inv;
  EXPECT_EQ(inv.AddTokenItem(kTrout, 1, kQuality_Nice, 12), 0);
  EXPECT_EQ(inv.AddTokenItem(kTrout, 1, kQuality_Nice, 30), 1);
  EXPECT_EQ(static_cast<TokenItem*>(inv.GetItem(0))->GetWeight(), 12);
  EXPECT_EQ(static_cast<TokenItem*>(inv.GetItem(1))->GetWeight(), 30);
  std::vector<const InventoryItem*> fish;
  inv.GetFishItems(fish);
  EXPECT_EQ(fish.size(), 2u);
}

TEST_F(InventoryTest, TokenSearchesAndCounts) {
  InventoryItems inv;
  inv.AddTokenItem(kFlour, 4, kQuality_Great, 0);
  inv.AddTokenItem(kFlour, 9, kQuality_Nice, 0);
  // kQuality_Any accepts the first stack of the token in insertion order; a definite quality must
  // match exactly.
  EXPECT_EQ(inv.GetTokenItemIndex(kFlour, kQuality_Any), 0);
  EXPECT_EQ(inv.GetTokenItemIndex(kFlour, kQuality_Nice), 1);
  EXPECT_EQ(inv.GetTokenItemIndex(kFlour, kQuality_Perfect), -1);
  // The count is the first stack's, whatever quality is asked.
  EXPECT_EQ(inv.GetTokenItemCount(kFlour, kQuality_Nice), 4);
  EXPECT_EQ(inv.GetTokenItemCount(kEgg, kQuality_Any), 0);
  EXPECT_EQ(inv.GetTokenItemCount(99, kQuality_Any), 0);  // no such token kind
  // The highest-quality ingredient of ingredient 10.
  EXPECT_EQ(inv.GetIngredient(10, 0), inv.GetItem(0));
  // No held stack belongs to ingredient 11, and the answer is null rather than an index, so
  // callers must test for it.
  EXPECT_EQ(inv.GetIngredient(11, 0), nullptr);
}

// Selection is by quality and not by position: the best stack sits at index 1 and the worst at
// index 2, so taking simply the first or last stack would fail one of the checks.
TEST_F(InventoryTest, RemovingTokensByBestAndWorstQuality) {
  InventoryItems inv;
  inv.AddTokenItem(kFlour, 5, kQuality_Nice, 0);     // 0
  inv.AddTokenItem(kFlour, 5, kQuality_Perfect, 0);  // 1
  inv.AddTokenItem(kFlour, 5, kQuality_Normal, 0);   // 2
  inv.AddTokenItem(kFlour, 5, kQuality_Normal, 0);   // grows 2
  inv.AddItem(new TokenItem(kFlour, 5, kQuality_Perfect), kQuality_Perfect);  // merges into 1
  ASSERT_TRUE(inv.RemoveTokenItem(kFlour, 1, InventoryItems::kRemoveBestQuality));
  EXPECT_EQ(inv.GetItem(1)->GetCount(), 5);  // 6 - 1
  // A mode other than 256 takes from the worst stack. The two quality-normal adds merged to 10, so
  // one removed leaves 9.
  ASSERT_TRUE(inv.RemoveTokenItem(kFlour, 1, 0));
  EXPECT_EQ(inv.GetItem(2)->GetCount(), 9);
  EXPECT_FALSE(inv.RemoveTokenItem(kEgg, 1, 0));

  EXPECT_FALSE(inv.RemoveTokenItem(kWood, 1, 0));  // only ingredient stacks count
}

// A stream payload of token stacks at version 226 (which AddTokenItem would merge).
std::vector<uint8_t> InvTokenPayload(const std::vector<std::pair<short, short>>& stacks,
                                     short id = kEgg) {
  // At version 226 there is no reserved byte, so the items follow the count directly. Each stack
  // takes 11 bytes: kind 2, s16 ID, s32 count, s16 quality and a last s16 of 0.
  LittleBytes w;
  w.I16(static_cast<short>(stacks.size()));
  for (const auto& [count, quality] : stacks) w.U8(2).I16(id).I32(count).I16(quality).I16(0);
  // A mask word count of 0 is still needed, since from version 122 the reader expects the mask
  // after the items.
  w.I32(0);
  return w.bytes;
}

// Ties can only be set up through the stream, because adding equal ingredient stacks would merge
// them. The pairs are count then quality, so {4, 3} is four eggs of quality 3.
TEST_F(InventoryTest, EqualQualitiesLastBestFirstWorstAndPerfectIsNeverTheWorst) {
  InventoryItems inv;
  ASSERT_TRUE(Read(inv, InvTokenPayload({{3, 3}, {4, 3}, {5, 1}, {6, 1}}), 226));
  ASSERT_EQ(inv.CountItems(), 4);
  inv.RemoveTokenItem(kEgg, 1, InventoryItems::kRemoveBestQuality);
  EXPECT_EQ(inv.GetItem(1)->GetCount(), 3);  // the last of the two quality-3 stacks
  EXPECT_EQ(inv.GetItem(0)->GetCount(), 3);
  inv.RemoveTokenItem(kEgg, 1, 0);
  EXPECT_EQ(inv.GetItem(2)->GetCount(), 4);  // the first of the two quality-1 stacks

  InventoryItems perfect;
  ASSERT_TRUE(Read(perfect, InvTokenPayload({{7, 6}}), 226));
  // Quality 6 is not below 6, so the worst-stack search finds no candidate and fails even though 7
  // eggs are held; the best-stack mode has no such limit.
  EXPECT_FALSE(perfect.RemoveTokenItem(kEgg, 1, 0));
  EXPECT_TRUE(perfect.RemoveTokenItem(kEgg, 1, InventoryItems::kRemoveBestQuality));
}

TEST_F(InventoryTest, RemovingTheWholeCountDestroysTheItem) {
  InventoryItems inv;
  inv.AddTokenItem(kWood, 3, kQuality_Normal, 0);
  inv.AddTokenItem(kEgg, 4, kQuality_Normal, 0);
  // Fewer than the stack holds only shrinks it: 4 - 3 leaves 1 and the item stays at its index.
  inv.RemoveItem(1, 3);
  EXPECT_EQ(inv.GetItem(1)->GetCount(), 1);
  // Removing all 3 destroys the wood stack, and the egg stack slides from index 1 to index 0.
  inv.RemoveItem(0, 3);
  EXPECT_EQ(inv.CountItems(), 1);
  EXPECT_EQ(inv.GetItem(0)->GetID(), kEgg);
  inv.RemoveItem(5, 1);  // out of range: nothing
  inv.RemoveItem(-1, 1);
  EXPECT_EQ(inv.CountItems(), 1);
}

TEST_F(InventoryTest, InstanceIDsStayValidAndAreNeverZero) {
  InventoryItems inv;
  inv.AddTokenItem(kWood, 1, kQuality_Normal, 0);
  inv.AddTokenItem(kEgg, 1, kQuality_Normal, 0);
  inv.AddTokenItem(kTrout, 1, kQuality_Normal, 0);
  // Kept across the removal below, because the egg's index changes from 1 to 0 while its instance
  // ID does not.
  const short egg = inv.GetItem(1)->GetInstanceID();
  EXPECT_GT(egg, 0);
  // Zero and negative IDs never match an item, which lets 0 stand for "no item".
  EXPECT_EQ(inv.GetItemByInstanceID(0), nullptr);
  EXPECT_EQ(inv.GetItemByInstanceID(-3), nullptr);
  inv.RemoveItem(0, 1);
  EXPECT_EQ(inv.GetItemByInstanceID(egg), inv.GetItem(0));
  EXPECT_TRUE(inv.RemoveItemByInstanceID(egg, 1));
  // The call before took the last egg and with it the item, so the same ID now finds nothing and
  // the result is false.
  EXPECT_FALSE(inv.RemoveItemByInstanceID(egg, 1));
  EXPECT_FALSE(inv.RemoveItemByInstanceID(0, 1));
}

TEST_F(InventoryTest, TheInstanceCounterWrapsToOnePastTheIDsInUse) {
  InventoryItem::SetNextInstanceID(1);
  InventoryItems inv;
  inv.AddTokenItem(kWood, 1, kQuality_Normal, 0);  // 1
  inv.AddTokenItem(kEgg, 1, kQuality_Normal, 0);   // 2
  // Two below overflow of a signed 16-bit ID: the three trout get 32766, 32767 and then a wrapped
  // value. The trout do not stack, so each one consumes an ID.
  InventoryItem::SetNextInstanceID(32766);
  inv.AddTokenItem(kTrout, 1, kQuality_Normal, 0);
  inv.AddTokenItem(kTrout, 1, kQuality_Normal, 0);
  inv.AddTokenItem(kTrout, 1, kQuality_Normal, 0);
  EXPECT_EQ(inv.GetItem(2)->GetInstanceID(), 32766);
  EXPECT_EQ(inv.GetItem(3)->GetInstanceID(), 32767);
  EXPECT_EQ(inv.GetItem(4)->GetInstanceID(), 3);  // 1 and 2 are still held
  EXPECT_EQ(inv.GetItemByInstanceID(32767), inv.GetItem(3));
  // A removed item's ID is free again.
  inv.RemoveItem(0, 1);
  // Puts the counter back on the ID the removed wood held. The egg still holds 2, but 1 is free,
  // so the new item receives it.
  InventoryItem::SetNextInstanceID(1);
  inv.AddTokenItem(kGlitter, 1, kQuality_Normal, 0);
  EXPECT_EQ(inv.GetItem(4)->GetInstanceID(), 1);
}

// The capacity test comes before the search for a stack to grow, so at 2 of 2 items even a wood
// token that needs no new slot is refused with -1 and the count stays 1.
TEST_F(InventoryTest, AFullInventoryRefusesEvenToGrowAStack) {
  InventoryItems inv;
  inv.SetMaxItems(2);
  inv.AddTokenItem(kWood, 1, kQuality_Normal, 0);
  EXPECT_FALSE(inv.InventoryFull());
  inv.AddTokenItem(kEgg, 1, kQuality_Normal, 0);
  EXPECT_TRUE(inv.InventoryFull());
  EXPECT_EQ(inv.AddTokenItem(kWood, 1, kQuality_Normal, 0), -1);
  EXPECT_EQ(inv.GetItem(0)->GetCount(), 1);
  EXPECT_EQ(inv.AddObjectItem(kVase, kQuality_Normal), -1);
  // Clothing does not test the capacity.
  Appearance::TablesSpec spec = Appearance::SampleAppearance();
  spec.types[3].name = "hat";
  Appearance::SetSpec straw;
  straw.name = "straw";
  straw.hitPoints = 50;
  straw.variations = {"a"};
  // Part 3 is emptied in all eight entries and then filled in entry 2 alone, so the straw hat is
  // the only clothing the tables offer for that part.
  for (int species = 0; species < 8; ++species) spec.ageGroups[species].parts[3].clear();
  spec.ageGroups[2].parts[3] = {straw};
  RuqTestTables tables(spec);
  // Index 2 means a third item in an inventory of capacity 2. The item count can therefore exceed
  // the maximum, which is why InventoryFull compares with >= and not with ==.
  EXPECT_EQ(inv.AddClothingItem(77), 2);
}

TEST_F(InventoryTest, ObjectItemsFromAGuid) {
  InventoryItems inv;
  const int index = inv.AddObjectItem(kVase, kQuality_Perfect);
  ASSERT_EQ(index, 0);
  const InventoryItem* item = inv.GetItem(0);
  EXPECT_EQ(item->GetCategory(), InventoryItem::kObjectItem);
  EXPECT_EQ(item->GetGuid(), kVase);
  EXPECT_EQ(item->GetNumAttributes(), 3);
  // The quality passed to the add is not kept for object items: Perfect goes in and None comes
  // back.
  EXPECT_EQ(item->GetQuality(), kQuality_None);
  EXPECT_EQ(inv.AddObjectItem(0x7777, kQuality_Normal), -1);  // no such selector
  // A multi-tile part's master has a group: refused.
  EXPECT_EQ(inv.AddObjectItem(0x3201, kQuality_Normal), -1);
  EXPECT_EQ(inv.GetObjectItemIndex(kVase), 0);
  // The search begins at the given index, so starting at 1 skips the only vase.
  EXPECT_EQ(inv.GetObjectItemIndex(kVase, 1), -1);
  EXPECT_TRUE(inv.RemoveObjectItem(kVase));
  EXPECT_FALSE(inv.RemoveObjectItem(kVase));
}

TEST_F(InventoryTest, ObjectsGoInWithTheirStateOnlyWhenMovable) {
  InventoryItems inv;
  cXObject* vase = Make(1, 20);
  EXPECT_EQ(inv.AddObjectItem(vase, kQuality_Normal), -1);  // bit 0x2 of data 43 not set
  // The same vase refused above is accepted here at index 0, which also shows that the refusal
  // added nothing.
  EXPECT_EQ(inv.AddObjectItemFromInteraction(vase, kQuality_Normal), 0);  // no flag test
  cXObject* moved = Movable(1, 21);
  moved->SetData(62, 5);
  // 0x21 has bit 0x20 and one unrelated bit set, so the check below can tell clearing the one bit
  // from zeroing the whole value.
  moved->SetData(8, 0x21);
  moved->SetData(30, 17);
  moved->SetAttr(1, 44);
  ASSERT_EQ(inv.AddObjectItem(moved, kQuality_Normal), 1);
  // The add changes the world object itself, not only the item recorded from it, so data 62 and
  // bit 0x20 are gone from the object afterwards.
  EXPECT_EQ(moved->GetData(62), 0);
  EXPECT_EQ(moved->GetData(8), 0x01);
  const auto* item = static_cast<const ObjectItem*>(inv.GetItem(1));
  EXPECT_EQ(item->GetDataEntries().size(), 71u);
  EXPECT_EQ(item->GetData(30), 17);
  EXPECT_EQ(item->GetData(22), -1);  // never recorded
  EXPECT_EQ(item->GetAttribute(1), 44);
  EXPECT_EQ(item->GetStaticAttributes().size(), 2u);
  // An object of a definition of type 9 never goes in.
  EXPECT_EQ(inv.AddObjectItem(Movable(9, 22), kQuality_Normal), -1);
}

TEST_F(InventoryTest, AnObjectOfATokensGuidGoesInAsOneToken) {
  InventoryItems inv;
  inv.AddTokenItem(kWood, 2, kQuality_Normal, 0);
  // The object's GUID is that of the wood token, so the add turns into a token add and grows the
  // stack at index 0 instead of appending an object item.
  EXPECT_EQ(inv.AddObjectItem(Make(2, 20), kQuality_Normal), 0);  // no flag test for tokens
  EXPECT_EQ(inv.GetItem(0)->GetCount(), 3);
}

TEST_F(InventoryTest, TransferMovesOneTokenThroughATemporaryObject) {
  InventoryItems from;
  InventoryItems to;
  from.AddTokenItem(kWood, 3, kQuality_Normal, 0);
  const short id = from.GetItem(0)->GetInstanceID();
  // The target comes first and the source second. The result is an index in the target.
  EXPECT_EQ(DoInventoryTransfer(&to, &from, id), 0);
  EXPECT_EQ(from.GetItem(0)->GetCount(), 2);  // one token, not two
  EXPECT_EQ(to.GetItem(0)->GetID(), kWood);
  EXPECT_EQ(to.GetItem(0)->GetCount(), 1);
  // The last token takes the emptied stack with it.
  InventoryItems single;
  single.AddTokenItem(kWood, 1, kQuality_Normal, 0);
  // The target already holds one wood, so the moved token merges at index 0 and brings the count
  // to 2.
  EXPECT_EQ(DoInventoryTransfer(&to, &single, single.GetItem(0)->GetInstanceID()), 0);
  EXPECT_EQ(single.CountItems(), 0);
  EXPECT_EQ(to.GetItem(0)->GetCount(), 2);
}

TEST_F(InventoryTest, TransferFailuresMoveNothing) {
  InventoryItems from;
  InventoryItems to;
  from.AddTokenItem(kWood, 3, kQuality_Normal, 0);
  const short wood = from.GetItem(0)->GetInstanceID();
  EXPECT_EQ(DoInventoryTransfer(nullptr, &from, wood), -1);
  EXPECT_EQ(DoInventoryTransfer(&to, nullptr, wood), -1);
  EXPECT_EQ(DoInventoryTransfer(&to, &from, 999), -1);
  // With capacity 0 an empty inventory already counts as full, since 0 >= 0.
  to.SetMaxItems(0);
  EXPECT_EQ(DoInventoryTransfer(&to, &from, wood), -1);
  // Checked after four failed attempts together, so none of them may have taken a token from the
  // source.
  EXPECT_EQ(from.GetItem(0)->GetCount(), 3);
  // A token that makes no object (egg) moves nothing.
  from.AddTokenItem(kEgg, 1, kQuality_Normal, 0);
  // Room is given back so that the next failure can only come from the egg making no object, not
  // from a full target.
  to.SetMaxItems(10);
  EXPECT_EQ(DoInventoryTransfer(&to, &from, from.GetItem(1)->GetInstanceID()), -1);
  EXPECT_EQ(from.CountItems(), 2);
}

TEST_F(InventoryTest, ATargetThatRefusesTheObjectLeavesTheSourceWhole) {
  InventoryItems from;
  InventoryItems to;
  // An item without the movable flag makes an object the target refuses.
  ASSERT_EQ(from.AddObjectItem(kVase, kQuality_Normal), 0);
  const short vase = from.GetItem(0)->GetInstanceID();
  EXPECT_EQ(DoInventoryTransfer(&to, &from, vase), -1);
  // The source gives up its item only once the target has accepted the object; a removal before
  // that would lose the vase here.
  EXPECT_EQ(from.CountItems(), 1);
  EXPECT_EQ(to.CountItems(), 0);
  // With the flag in its data it moves.
  from.GetItem(0)->SetData(43, 2);
  // Data 43 is carried from the item onto the temporary object, where the target's flag test finds
  // bit 0x2.
  EXPECT_EQ(DoInventoryTransfer(&to, &from, vase), 0);
  EXPECT_EQ(from.CountItems(), 0);
  EXPECT_EQ(to.GetItem(0)->GetGuid(), kVase);
}

// Combining two households' assets moves the first one's general inventory into the second's.
TEST_F(InventoryTest, CombiningHouseholdsMovesTheInventory) {
  FamilyImpl from(4), into(5);
  from.GetInventory()->AddTokenItem(kWood, 4, kQuality_Normal, 0);
  into.GetInventory()->AddTokenItem(kWood, 1, kQuality_Normal, 0);
  HouseholdLinks links;
  // The source household comes first here, the reverse of DoInventoryTransfer. Since both hold
  // wood, 4 + 1 ends as one stack of 5 and not as two items.
  EXPECT_TRUE(links.MergeInventories(&from, &into));
  EXPECT_EQ(from.GetInventory()->CountItems(), 0);
  ASSERT_EQ(into.GetInventory()->CountItems(), 1);
  EXPECT_EQ(into.GetInventory()->GetItem(0)->GetCount(), 5);
  EXPECT_FALSE(links.MergeInventories(nullptr, &into));
  EXPECT_FALSE(links.MergeInventories(&from, nullptr));
}

TEST_F(InventoryTest, MergeTakesWhatFitsAndLeavesTheRest) {
  InventoryItems here;
  InventoryItems other;
  here.AddTokenItem(kWood, 1, kQuality_Normal, 0);
  other.AddTokenItem(kWood, 4, kQuality_Normal, 0);
  other.AddObjectItem(kVase, kQuality_Normal);
  other.AddTokenItem(kEgg, 2, kQuality_Nice, 0);
  // Leaves one free slot. The wood merges into the existing stack, the vase takes the slot, and
  // the eggs then meet a full inventory.
  here.SetMaxItems(2);
  // False does not mean that nothing happened: accepted items have already left the other
  // inventory, so a second call with more room only has to move the rest.
  EXPECT_FALSE(here.MergeInventories(&other));
  EXPECT_EQ(here.GetItem(0)->GetCount(), 5);
  EXPECT_EQ(here.GetItem(1)->GetGuid(), kVase);  // object items are appended whatever the room
  ASSERT_EQ(other.CountItems(), 1);
  EXPECT_EQ(other.GetItem(0)->GetID(), kEgg);
  here.SetMaxItems(10);
  EXPECT_TRUE(here.MergeInventories(&other));
  EXPECT_EQ(other.CountItems(), 0);
  EXPECT_EQ(here.GetTokenItemIndex(kEgg, kQuality_Nice), 2);
}

TEST_F(InventoryTest, CollectedTokensAreMarkedInAMaskSizedByTheLargestID) {
  InventoryItems inv;
  EXPECT_EQ(inv.GetCollectedTokenMask().size(), 2u);  // (40 + 31) / 32
  inv.AddTokenItem(kGlitter, 1, kQuality_Normal, 0);
  inv.AddTokenItem(kTrout, 1, kQuality_Normal, 0);
  // Token ID n is bit n % 32 of word n / 32. Glitter is 40, so word 1, bit 8; trout is 2, so word
  // 0, bit 2.
  EXPECT_EQ(inv.GetCollectedTokenMask()[1], 1u << 8);
  EXPECT_EQ(inv.GetCollectedTokenMask()[0], 1u << 2);
  // Two words cover IDs 0 to 63, so 64 is the first ID outside; it must be ignored rather than
  // written past the vector.
  inv.MarkTokenAsBeingCollected(64);  // beyond the mask: not marked
  EXPECT_FALSE(inv.IsTokenCollected(64));
  inv.Clear();
  EXPECT_EQ(inv.CountItems(), 0);
  EXPECT_FALSE(inv.IsTokenCollected(kGlitter));
}

TEST_F(InventoryTest, EveryKindStreamsBackInOrderWithFreshInstanceIDs) {
  InventoryItems inv;
  inv.AddTokenItem(kFlour, 12, kQuality_Excellent, 0);
  inv.AddObjectItem(Movable(1, 20), kQuality_Normal);
  auto* owned = new OwnableItem;
  owned->AddOwner({6, 9});
  inv.AddItem(owned, kQuality_Normal);
  inv.AddItem(new ClothingItem(77, static_cast<Character::eSpecies>(0)), kQuality_Normal);
  auto* sofa = new MTObjectItem;
  sofa->AddSubItem(0, 0, std::make_unique<ObjectItem>(Selector(5)));
  inv.AddItem(sofa, kQuality_Normal);
  inv.MarkTokenAsBeingCollected(kGlitter);
  // Written before the read so the same bytes can be compared with what the restored inventory
  // writes at the end.
  const std::vector<uint8_t> bytes = Write(inv, 226);
  InventoryItems back;
  ASSERT_TRUE(Read(back, bytes, 226));
  ASSERT_EQ(back.CountItems(), 5);
  // The kind bytes in the order the items were added: token, object, ownable, clothing, multi-tile
  // object.
  const int kinds[5] = {2, 0, 1, 3, 4};
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(back.GetItem(i)->GetCategory(), kinds[i]);
    EXPECT_GT(back.GetItem(i)->GetInstanceID(), 0);
    // The IDs are handed out anew on reading, and the first inventory still holds its own, so a
    // saved instance ID must not be expected to survive a load.
    EXPECT_NE(back.GetItem(i)->GetInstanceID(), inv.GetItem(i)->GetInstanceID());
  }
  EXPECT_EQ(back.GetItem(0)->GetCount(), 12);
  EXPECT_EQ(back.GetItem(2)->GetOwnerID(), 6);
  EXPECT_EQ(back.GetItem(3)->GetID(), 77);
  EXPECT_EQ(back.GetItem(4)->GetGuid(), kSofaMaster);
  EXPECT_TRUE(back.IsTokenCollected(kGlitter));
  // Equal bytes despite different instance IDs show that the IDs are not part of the stream.
  EXPECT_EQ(Write(back, 226), bytes);
}

TEST_F(InventoryTest, TheReservedByteAndTheMaskFollowTheVersion) {
  InventoryItems inv;
  // Trout is bit 2, so the first mask word is 4 and the second 0 in the payloads below.
  inv.MarkTokenAsBeingCollected(kTrout);
  // 226: count, mask words, two words.
  EXPECT_EQ(Write(inv, 226), LittleBytes().I16(0).I32(2).I32(4).I32(0).bytes);
  EXPECT_EQ(Write(inv, 188), LittleBytes().I16(0).I32(2).I32(4).I32(0).bytes);
  // Versions 187 and 188 are the two sides of the reserved byte's limit, as 121 and 122 are for
  // the mask.
  EXPECT_EQ(Write(inv, 187), LittleBytes().I16(0).U8(0).I32(2).I32(4).I32(0).bytes);
  EXPECT_EQ(Write(inv, 122), LittleBytes().I16(0).U8(0).I32(2).I32(4).I32(0).bytes);
  EXPECT_EQ(Write(inv, 121), LittleBytes().I16(0).U8(0).bytes);
  InventoryItems back;
  // The reserved byte holds 7 here and the read still succeeds, so its value is skipped and not
  // checked.
  ASSERT_TRUE(Read(back, LittleBytes().I16(0).U8(7).bytes, 121));
  EXPECT_FALSE(back.IsTokenCollected(kTrout));
}

TEST_F(InventoryTest, AStoredMaskOfAnotherSizeClearsAndKeepsWhatFits) {
  InventoryItems inv;
  inv.MarkTokenAsBeingCollected(kTrout);
  // Three stored words: the first two are read, the third dropped.
  ASSERT_TRUE(Read(inv, LittleBytes().I16(0).I32(3).I32(1 << 5).I32(1).I32(-1).bytes, 226));
  EXPECT_FALSE(inv.IsTokenCollected(kTrout));
  // Bit 5 of the first stored word is ID 5, and bit 0 of the second is ID 32.
  EXPECT_TRUE(inv.IsTokenCollected(5));
  EXPECT_TRUE(inv.IsTokenCollected(32));
  // One stored word: the second word is cleared.
  InventoryItems one;
  one.MarkTokenAsBeingCollected(kGlitter);
  ASSERT_TRUE(Read(one, LittleBytes().I16(0).I32(1).I32(1 << 4).bytes, 226));
  EXPECT_FALSE(one.IsTokenCollected(kGlitter));
  EXPECT_TRUE(one.IsTokenCollected(4));
}

TEST_F(InventoryTest, AReadReplacesTheItemsAndTheMaskHeld) {
  InventoryItems saved;
  saved.AddTokenItem(kFlour, 3, kQuality_Nice, 0);
  saved.MarkTokenAsBeingCollected(kGlitter);
  // One version on each side of 122: the first stores a mask, the second does not.
  for (int version : {226, 121}) {
    const std::vector<uint8_t> bytes = Write(saved, version);
    InventoryItems inUse;
    inUse.AddTokenItem(kFlour, 5, kQuality_Nice, 0);
    // Adding the trout also marks it as collected, so the later check proves that the old mask is
    // dropped even when the stream carries none.
    inUse.AddTokenItem(kTrout, 1, kQuality_Normal, 0);
    ASSERT_TRUE(Read(inUse, bytes, version)) << version;
    ASSERT_EQ(inUse.CountItems(), 1) << version;
    EXPECT_EQ(inUse.GetItem(0)->GetCount(), 3) << version;
    EXPECT_FALSE(inUse.IsTokenCollected(kTrout)) << version;
    // At version 121 the glitter mark was never written, so after the read it is unset.
    EXPECT_EQ(inUse.IsTokenCollected(kGlitter), version >= 122) << version;
    // Read twice, still once.
    ASSERT_TRUE(Read(inUse, bytes, version)) << version;
    EXPECT_EQ(inUse.CountItems(), 1) << version;
  }
}

TEST_F(InventoryTest, DamagedInventoryStreamsFail) {
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
  };
  // The first case has a complete token payload behind its kind byte, so only the kind can make it
  // fail. The counts of 200 items and 1000 mask words ask for far more bytes than follow, and must
  // be rejected.
  const std::vector<Case> cases = {
      {"kind 5", LittleBytes().I16(1).U8(5).I16(kFlour).I32(1).I16(0).I16(0).I32(0).bytes},
      {"kind 255", LittleBytes().I16(1).U8(255).bytes},
      {"negative count", LittleBytes().I16(-1).I32(0).bytes},
      {"count beyond the data", LittleBytes().I16(200).U8(2).I16(1).bytes},
      {"negative mask words", LittleBytes().I16(0).I32(-1).bytes},
      {"mask words beyond the data", LittleBytes().I16(0).I32(1000).I32(0).bytes},
      {"truncated token", LittleBytes().I16(1).U8(2).I16(kFlour).bytes},
  };
  // Each case reads into a fresh inventory, so a failed read cannot influence the next one.
  for (const Case& c : cases) {
    InventoryItems inv;
    EXPECT_FALSE(Read(inv, c.bytes, 226)) << c.what;
  }
  // Kind 4 is the last kind.
  InventoryItems last;
  EXPECT_TRUE(Read(last, LittleBytes().I16(1).U8(4).I32(0).I32(0).I32(0).bytes, 226));
  // A multi-tile item whose payload is all zeros still counts as an item.
  EXPECT_EQ(last.CountItems(), 1);
}

}  // namespace
