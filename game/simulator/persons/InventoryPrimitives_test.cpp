/*
 * Runs the inventory and ownership primitives on hand-built 16-byte operand blocks and checks what
 * comes back: the tree result, the tree error, the temps, the stack object and the contents of the
 * inventories. InvOps and OwnOps encode the operands, while the fixture supplies the runner, the
 * frame, the person and the four shared inventories. The runner carries temps and the error from
 * one call to the next, and the frame carries the stack object, so steps that depend on them set
 * them again first. The last two tests leave the primitives and cover the object's save stream and
 * the hook that supplies token names.
 */
#include <array>
#include <string>

#include "game/simulator/files/BString2.h"
#include "game/simulator/files/ReconBuffer.h"
#include "game/simulator/objects/UIStringParser.h"
#include "game/simulator/persons/InventoryPrimitivesTestBits.h"
#include "game/simulator/persons/PrimitiveLinks.h"
#include "game/simulator/persons/TokenItem.h"

namespace {

using namespace InvTest;

// Operand bytes of the inventory primitive.
enum : uint8_t {
  // These bits share byte 0 with the item category, which takes the low three bits. For example,
  // 0x02 | kFromInstance is 0x12: a token, named by its index instead of its ID.
  kFromRecord = 0x08,
  kFromInstance = 0x10,
  kFromObjectID = 0x20,
  // The top two bits form one field, not two flags: 0 is the own inventory and 0xC0 is crafting,
  // not family plus fridge. Code that reads it has to compare the masked pair.
  kDesiredFamily = 0x40,
  kDesiredFridge = 0x80,
  kDesiredCrafting = 0xC0,
};

// Bytes 0 to 3 are the flags, the operation and operands A and B; bytes 4 to 7 hold the GUID or
// token ID. The rest stay 0, which leaves the quality operand in bytes 8 and 10 switched off.
std::array<uint8_t, 16> InvOps(uint8_t flags, uint8_t operation, uint8_t a, uint8_t b,
                               int32_t guidOrID = 0) {
  std::array<uint8_t, 16> ops{};
  ops[0] = flags;
  ops[1] = operation;
  ops[2] = a;
  ops[3] = b;
  // Most significant byte first: 0x7E571234 is stored as 7E 57 12 34. The unsigned cast keeps the
  // shift well defined for negative GUIDs.
  for (int i = 0; i < 4; ++i) ops[4 + i] = static_cast<uint8_t>(uint32_t(guidOrID) >> (24 - 8 * i));
  return ops;
}

using InventoryPrimitiveTest = InventoryPrimTest;

// Adding one flour token through each way of choosing the inventory: the one that receives it,
// or the error, or false where the Part answers false.
TEST_F(InventoryPrimitiveTest, TheInventoryIsChosenByPathAndDesire) {
  InventoryItems* vase = runner->GetInventory();
  ASSERT_NE(vase, nullptr) << "world objects get their own inventory";
  struct Case {
    std::string name;
    uint8_t flags;
    short stackObject;
    int result;
    short error;
    InventoryItems* receiver;
  };
  // An ID that belongs to neither a live object nor a person record, so it serves both failing
  // lookups.
  const short noObject = 99;
  // In the kFromRecord cases the stack object holds a record ID instead of an object ID. The
  // fridge and crafting inventories belong to the lot, so asking for them through a record raises
  // an error, while any live stack object reaches them.
  const Case cases[] = {
      {"person, own", 0, kTukObjectID, kTreeTrue, 0, &Own()},
      {"object, own", 0, kRunnerID, kTreeTrue, 0, vase},
      {"person, family", kDesiredFamily, kTukObjectID, kTreeTrue, 0, &Shared()},
      {"object, family", kDesiredFamily, kRunnerID, kTreeError, cXObject::kErrNotAPerson, nullptr},
      {"fridge of the lot", kDesiredFridge, kRunnerID, kTreeTrue, 0, &Fridge()},
      {"crafting of the lot", kDesiredCrafting, kTukObjectID, kTreeTrue, 0, &Crafting()},
      {"no stack object", 0, noObject, kTreeError, cXObject::kErrNoStackObject, nullptr},
      {"record, own", kFromRecord, recordID, kTreeTrue, 0, &Own()},
      {"record, family", kFromRecord | kDesiredFamily, recordID, kTreeTrue, 0, &Shared()},
      {"record, fridge", kFromRecord | kDesiredFridge, recordID, kTreeError,
       cXObject::kErrNoInventory, nullptr},
      {"record, crafting", kFromRecord | kDesiredCrafting, recordID, kTreeError,
       cXObject::kErrNoInventory, nullptr},
      {"no record", kFromRecord, noObject, kTreeError, cXObject::kErrNoSuchNeighbor, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // All five start empty, so a count of 1 afterwards can come from this case alone.
    for (InventoryItems* inv : {&Own(), &Shared(), &Fridge(), &Crafting(), vase}) inv->Clear();
    // The error stays on the runner until it is reset, and a success case expects to read 0.
    runner->SetTreeError(0);
    frame.SetStackObject(c.stackObject);
    // Operand A is temp 0, so the new index lands there and the stack object is left as the case
    // set it.
    EXPECT_EQ(Inventory(InvOps(0x02 | c.flags, 0, Temp(0), Literal(1), kFlour)), c.result);
    EXPECT_EQ(runner->GetTreeError(), c.error);
    // Checking all five also proves that nothing landed elsewhere; a null receiver demands five
    // empty inventories.
    for (InventoryItems* inv : {&Own(), &Shared(), &Fridge(), &Crafting(), vase})
      EXPECT_EQ(inv->CountItems(), inv == c.receiver ? 1 : 0);
  }
  // A person without a record, and a lot without a family.
  frame.SetStackObject(kTukObjectID);
  // The person is still a live object here, but its own inventory is reached through the record,
  // so cutting the link is enough to raise the error.
  tuk->SetNeighbor(nullptr);
  EXPECT_EQ(Inventory(InvOps(0x02, 0, Temp(0), Literal(1), kFlour)), kTreeError);
  EXPECT_EQ(runner->GetTreeError(), cXObject::kErrNoSuchNeighbor);
  // The link has to be back before the next call, or a missing record could be mistaken for the
  // effect of the lot.
  tuk->SetNeighbor(record);
  s_lotOfTiles = false;
  runner->SetTreeError(0);
  // Without a family lot the fridge request goes false and raises nothing, unlike the request
  // through a record above.
  EXPECT_EQ(Inventory(InvOps(0x02 | kDesiredFridge, 0, Temp(0), Literal(1), kFlour)), kTreeFalse);
  EXPECT_EQ(runner->GetTreeError(), 0);
}

TEST_F(InventoryPrimitiveTest, AddingATokenWritesTheIndexOrMinusOneWhenFull) {
  // The trout takes index 0, so the flour sits at 1 and a written index cannot be confused with a
  // zero default.
  Own().AddTokenItem(kTrout, 1, kQuality_Normal, 0);
  Own().AddTokenItem(kFlour, 2, kQuality_Nice, 0);
  // Flour of quality 1 joins its stack at index 1 (quality from temp 1 with the flag).
  runner->SetTemp(1, 1);
  // Operand A is 0 here, which names the stack-object field as the place for the resulting index.
  auto add = InvOps(0x02, 0, 0, Literal(3), kFlour);
  // Byte 8 names the operand that holds the quality, and byte 10 set to 1 makes the primitive use
  // it.
  add[8] = Temp(1);
  add[10] = 1;
  EXPECT_EQ(Inventory(add), kTreeTrue);
  EXPECT_EQ(frame.GetStackObject(), 1);
  // The stack of 2 grows by 3 to 5, and no new item appears.
  EXPECT_EQ(Own().GetItem(1)->GetCount(), 5);
  // Full: -1 in the stack-object field, false, nothing added.
  Own().SetMaxItems(2);
  // The successful add replaced the stack object with index 1. It must name the person again,
  // because the next call finds its inventory through it.
  frame.SetStackObject(kTukObjectID);
  // Two items against a limit of 2 count as full, even though this flour would have joined an
  // existing stack.
  EXPECT_EQ(Inventory(add), kTreeFalse);
  EXPECT_EQ(frame.GetStackObject(), -1);
  EXPECT_EQ(Own().GetItem(1)->GetCount(), 5);
}

TEST_F(InventoryPrimitiveTest, FindingATokenMatchesEveryQualityAndWritesTheIndex) {
  Own().AddTokenItem(kEgg, 1, kQuality_Normal, 0);
  // An excellent stack is stored while the search below gives no quality, so a match shows that
  // quality is ignored.
  Own().AddTokenItem(kFlour, 1, kQuality_Excellent, 0);
  EXPECT_EQ(Inventory(InvOps(0x02, 2, Temp(3), 0, kFlour)), kTreeTrue);
  EXPECT_EQ(runner->GetTemp(3), 1);
  // The first item, at index 0, is found too; only -1 answers false.
  EXPECT_EQ(Inventory(InvOps(0x02, 2, Temp(3), 0, kEgg)), kTreeTrue);
  EXPECT_EQ(runner->GetTemp(3), 0);
  EXPECT_EQ(Inventory(InvOps(0x02, 2, Temp(3), 0, kSalt)), kTreeFalse);
  EXPECT_EQ(runner->GetTemp(3), -1);
  // Objects by GUID; a category past the kinds finds nothing.
  Own().AddObjectItem(kVase, kQuality_Normal);
  // The vase follows the egg and the flour, hence index 2: objects and tokens share one list.
  EXPECT_EQ(Inventory(InvOps(0x00, 2, Temp(3), 0, kVase)), kTreeTrue);
  EXPECT_EQ(runner->GetTemp(3), 2);
  // The same GUID that was just found is missed under category 5, and temp 3 is overwritten with
  // -1.
  EXPECT_EQ(Inventory(InvOps(0x05, 2, Temp(3), 0, kVase)), kTreeFalse);
  EXPECT_EQ(runner->GetTemp(3), -1);
}

TEST_F(InventoryPrimitiveTest, RemovingTokensByIDTakesFromTheBestStackAndByInstanceFromTheIndex) {
  Own().AddTokenItem(kFlour, 3, kQuality_Nice, 0);       // 0
  Own().AddTokenItem(kFlour, 3, kQuality_Excellent, 0);  // 1
  Own().AddTokenItem(kFlour, 3, kQuality_Normal, 0);     // 2
  // Of three flour stacks, the excellent one at index 1 is chosen over the earlier one at 0: 3 - 2
  // leaves 1, and index 0 keeps its 3.
  EXPECT_EQ(Inventory(InvOps(0x02, 1, 0, Literal(2), kFlour)), kTreeTrue);
  EXPECT_EQ(Own().GetItem(1)->GetCount(), 1);
  EXPECT_EQ(Own().GetItem(0)->GetCount(), 3);
  // By instance: B from the stack at index A, whatever its quality.
  EXPECT_EQ(Inventory(InvOps(0x02 | kFromInstance, 1, Literal(2), Literal(3), 0)), kTreeTrue);
  // Index 2 held 3 and loses 3, so the emptied stack leaves the list. The two before it keep their
  // indexes, as the qualities below confirm.
  EXPECT_EQ(Own().CountItems(), 2);
  EXPECT_EQ(Own().GetItem(0)->GetQuality(), kQuality_Nice);
  EXPECT_EQ(Own().GetItem(1)->GetQuality(), kQuality_Excellent);
  // A token nobody holds.
  EXPECT_EQ(Inventory(InvOps(0x02, 1, 0, Literal(1), kSalt)), kTreeFalse);
}

TEST_F(InventoryPrimitiveTest, RemovingObjectsByGUIDByLiveObjectAndByIndex) {
  // An object of another definition than the vases, used to show that the kind has to match.
  cXObject* wood = Make(2, 40);
  Own().AddObjectItem(kVase, kQuality_Normal);
  Own().AddObjectItem(kVase, kQuality_Normal);
  // The live object's definition names the item; an object of another kind removes nothing.
  runner->SetTemp(5, kRunnerID);
  // Temp 5 holds an object ID, not an item index. The runner is itself a vase, so one of the two
  // vase items goes.
  EXPECT_EQ(Inventory(InvOps(0x00 | kFromObjectID, 1, Temp(5), 0, 0)), kTreeTrue);
  EXPECT_EQ(Own().CountItems(), 1);
  runner->SetTemp(5, wood->GetObjectID());
  EXPECT_EQ(Inventory(InvOps(0x00 | kFromObjectID, 1, Temp(5), 0, 0)), kTreeFalse);
  // No object has ID 77. Removal treats that as nothing to remove and answers false, whereas
  // adding from a missing object is an error.
  runner->SetTemp(5, 77);
  EXPECT_EQ(Inventory(InvOps(0x00 | kFromObjectID, 1, Temp(5), 0, 0)), kTreeFalse);
  EXPECT_EQ(Inventory(InvOps(0x00, 1, 0, 0, kVase)), kTreeTrue);
  // Two vases were added: one went by live object and one by GUID, so a third removal finds none.
  EXPECT_EQ(Inventory(InvOps(0x00, 1, 0, 0, kVase)), kTreeFalse);
  // None of the false answers above raised an error.
  EXPECT_EQ(runner->GetTreeError(), 0);
}

TEST_F(InventoryPrimitiveTest, AddingFromALiveObjectNeedsTheObject) {
  cXObject* vase = Movable(1, 41);
  runner->SetTemp(5, vase->GetObjectID());
  EXPECT_EQ(Inventory(InvOps(0x00 | kFromInstance, 0, Temp(5), 0)), kTreeTrue);
  // Operand B is 0, so the index of the new item, 0, was written over the stack object.
  EXPECT_EQ(frame.GetStackObject(), 0);
  EXPECT_EQ(Own().GetItem(0)->GetGuid(), kVase);
  // The person has to be the stack object again; otherwise the next call would fail on the
  // inventory before it looked for object 88.
  frame.SetStackObject(kTukObjectID);
  runner->SetTemp(5, 88);
  EXPECT_EQ(Inventory(InvOps(0x00 | kFromInstance, 0, Temp(5), 0)), kTreeError);
  EXPECT_EQ(runner->GetTreeError(), cXObject::kErrNoSuchObject);
  EXPECT_EQ(Own().CountItems(), 1);
}

// Operations that need item A raise 109 for an index that names no item, 4 to 6 as 7 to 10.
TEST_F(InventoryPrimitiveTest, OperationsOnAMissingItemRaise109) {
  // With a single item, index 0 is the one valid value and 1 is the first one past the end.
  Own().AddObjectItem(kVase, kQuality_Normal);
  for (uint8_t operation = 4; operation <= 10; ++operation) {
    SCOPED_TRACE(operation);
    runner->SetTreeError(0);
    // 55 is a marker: several of these operations write their answer to B, and a failing one must
    // leave it alone.
    runner->SetTemp(2, 55);
    EXPECT_EQ(Inventory(InvOps(0x00, operation, Literal(1), Temp(2))), kTreeError);
    EXPECT_EQ(runner->GetTreeError(), cXObject::kErrNoSuchInventoryItem);
    EXPECT_EQ(runner->GetTemp(2), 55);
    runner->SetTreeError(0);
    // -1 is what a failed search writes, so passing a search result straight on has to be refused
    // as well.
    EXPECT_EQ(Inventory(InvOps(0x00, operation, Literal(-1), Temp(2))), kTreeError);
  }
  EXPECT_EQ(Own().GetItem(0)->GetNumAttributes(), 3) << "nothing was added";
}

TEST_F(InventoryPrimitiveTest, ItemQueriesAndAttributes) {
  Own().AddObjectItem(kVase, kQuality_Normal);          // 0
  Own().AddTokenItem(kFlour, 4, kQuality_Great, 0);     // 1
  Own().AddTokenItem(kEgg, 1, kQuality_Normal, 0);      // 2
  // Puts b in temp 2 and passes temp 2 as operand B, so the same temp supplies the input and shows
  // the output. Checks of B read temp 2 right after the call, because the next run overwrites it.
  auto run = [&](uint8_t category, uint8_t op, int a, int b = 0) {
    runner->SetTemp(2, static_cast<short>(b));
    return Inventory(InvOps(category, op, Literal(a), Temp(2), category == 2 ? kFlour : 77));
  };
  // Attributes: the vase's three (adding one does nothing to any kind of item), written and read
  // back by temp 0 inside only.
  ASSERT_EQ(Own().GetItem(0)->GetNumAttributes(), 3);
  // Operation 4 answers true although the vase still has 3 attributes afterwards.
  EXPECT_EQ(run(0, 4, 0, 11), kTreeTrue);
  EXPECT_EQ(run(0, 6, 0), kTreeTrue);
  EXPECT_EQ(runner->GetTemp(2), 3);
  // Temp 0 is the attribute index for operations 5 and 12; it is not passed in the operands.
  runner->SetTemp(0, 2);
  EXPECT_EQ(run(0, 12, 0, 40), kTreeTrue);
  EXPECT_EQ(Own().GetItem(0)->GetAttribute(2), 40);
  // -7 goes in as a marker and the 40 written before comes out, so the value was really read from
  // the item.
  EXPECT_EQ(run(0, 5, 0, -7), kTreeTrue);
  EXPECT_EQ(runner->GetTemp(2), 40);
  // Valid indexes are 0 to 2; 3 and -1 lie just outside on either side. A read then leaves the
  // marker in B and a write changes nothing, yet both answer true.
  for (short outside : {3, -1}) {
    runner->SetTemp(0, outside);
    EXPECT_EQ(run(0, 5, 0, -7), kTreeTrue);
    EXPECT_EQ(runner->GetTemp(2), -7);
    EXPECT_EQ(run(0, 12, 0, 41), kTreeTrue);
  }
  EXPECT_EQ(Own().GetItem(0)->GetNumAttributes(), 3);
  runner->SetTemp(0, 2);
  // Operation 12 lets a missing item pass with true, where operations 4 to 10 raise an error.
  EXPECT_EQ(run(0, 12, 5, 41), kTreeTrue) << "past the end: nothing";
  EXPECT_EQ(Own().GetItem(0)->GetAttribute(2), 40);
  EXPECT_EQ(run(2, 6, 1), kTreeTrue);
  EXPECT_EQ(runner->GetTemp(2), -1) << "a token has no attributes";
  // Operation 5 on a token item goes false and leaves B alone.
  runner->SetTemp(0, 0);
  EXPECT_EQ(run(2, 5, 1, -7), kTreeFalse);
  EXPECT_EQ(runner->GetTemp(2), -7);
  EXPECT_EQ(run(2, 5, 2, -7), kTreeFalse);
  EXPECT_EQ(runner->GetTemp(2), -7);
  // Owner, category, count; status text from byte 7.
  EXPECT_EQ(run(2, 8, 1), kTreeTrue);
  // The category written for a token is 2, the same number that selects tokens in byte 0.
  EXPECT_EQ(runner->GetTemp(2), 2);
  EXPECT_EQ(run(2, 9, 1), kTreeTrue);
  EXPECT_EQ(runner->GetTemp(2), 4);
  EXPECT_EQ(run(0, 7, 0), kTreeTrue);
  EXPECT_EQ(runner->GetTemp(2), Own().GetItem(0)->GetOwnerID());
  auto status = InvOps(0, 10, Literal(0), 0);
  // The byte is read as signed: 0xFD is 253, and 253 - 256 gives -3.
  status[7] = 0xFD;
  EXPECT_EQ(Inventory(status), kTreeTrue);
  EXPECT_EQ(Own().GetItem(0)->GetStatusText(), -3);
  // Counts.
  EXPECT_EQ(Inventory(InvOps(0, 3, Temp(5), 0)), kTreeTrue);
  // Operation 3 counts list entries of all kinds: one vase and two token stacks make 3, with the 4
  // flour as a single entry.
  EXPECT_EQ(runner->GetTemp(5), 3);
  EXPECT_EQ(Inventory(InvOps(0, 11, Temp(5), 0)), kTreeTrue);
  // Operation 11 with category 0 gives 1, the vase alone.
  EXPECT_EQ(runner->GetTemp(5), 1);
}

TEST_F(InventoryPrimitiveTest, CategoryIDsTokenDataAndOperationsPastTheTable) {
  Own().AddObjectItem(kVase, kQuality_Normal);       // 0
  Own().AddTokenItem(kTrout, 1, kQuality_Normal, 0);  // 1
  struct Case {
    uint8_t category;
    int result;
    // Expected content of temp 3, which is preset to 99; 99 therefore means that nothing was
    // written.
    short written;
  };
  // Operation 13: 0 for objects, ownables and multi-tile objects, the ID for tokens and clothing.
  const Case ids[] = {{0, kTreeTrue, 0},  {1, kTreeTrue, 0},  {2, kTreeTrue, 0x1234},
                      {3, kTreeTrue, 0x1234}, {4, kTreeTrue, 0}, {5, kTreeError, 99},
                      {7, kTreeError, 99}};
  for (const Case& c : ids) {
    SCOPED_TRACE(int(c.category));
    runner->SetTemp(3, 99);
    runner->SetTreeError(0);
    // The operand is 0x7E571234 but a temp is 16 bits wide, so the low half, 0x1234, is what
    // arrives.
    EXPECT_EQ(Inventory(InvOps(c.category, 13, Temp(3), 0, 0x7E571234)), c.result);
    EXPECT_EQ(runner->GetTemp(3), c.written);
    EXPECT_EQ(runner->GetTreeError(), c.result == kTreeError ? cXObject::kErrBadInventoryCategory : 0);
  }
  // Token data: only on a token item.
  runner->SetTemp(2, 250);
  // Byte 0 says category 0, yet the call works on a token: the kind is taken from the item at the
  // index, not from the operand.
  EXPECT_EQ(Inventory(InvOps(0, 16, Literal(1), Temp(2))), kTreeTrue);
  EXPECT_EQ(static_cast<TokenItem*>(Own().GetItem(1))->GetData(), 250);
  // Cleared so that the 250 read back must come from the item and not from the earlier input.
  runner->SetTemp(2, 0);
  EXPECT_EQ(Inventory(InvOps(0, 15, Literal(1), Temp(2))), kTreeTrue);
  EXPECT_EQ(runner->GetTemp(2), 250);
  EXPECT_EQ(Inventory(InvOps(0, 15, Literal(0), Temp(2))), kTreeFalse);
  EXPECT_EQ(Inventory(InvOps(0, 16, Literal(0), Temp(2))), kTreeFalse);
  // Index 2 is past the end; here that is a plain false, without the error operations 4 to 10
  // raise.
  EXPECT_EQ(Inventory(InvOps(0, 16, Literal(2), Temp(2))), kTreeFalse);
  // 17 and above change nothing.
  for (uint8_t op : {17, 200, 255}) EXPECT_EQ(Inventory(InvOps(2, op, Temp(2), Temp(2), kFlour)), kTreeTrue);
  EXPECT_EQ(Own().CountItems(), 2);
}

TEST_F(InventoryPrimitiveTest, AnObjectMadeFromAnItemBecomesTheStackObject) {
  Own().AddObjectItem(kVase, kQuality_Normal);
  Own().AddTokenItem(kFlour, 1, kQuality_Normal, 0);
  EXPECT_EQ(Inventory(InvOps(0x00, 14, Literal(0), 0)), kTreeTrue);
  // The stack object now holds the ID of the new object, replacing the person's.
  const short made = frame.GetStackObject();
  EXPECT_NE(made, kTukObjectID);
  ASSERT_NE(runner->GetObjectFromID(made), nullptr);
  EXPECT_EQ(runner->GetObjectFromID(made)->GetDefinitionGUID(), static_cast<uint32_t>(kVase));
  // No item there, another category, no person to make it for.
  frame.SetStackObject(kTukObjectID);
  EXPECT_EQ(Inventory(InvOps(0x00, 14, Literal(5), 0)), kTreeFalse);
  EXPECT_EQ(frame.GetStackObject(), kTukObjectID);
  EXPECT_EQ(Inventory(InvOps(0x02, 14, Literal(1), 0)), kTreeFalse);
  // Category 6 answers true without making anything, while category 2 answers false; in both cases
  // the stack object stays.
  EXPECT_EQ(Inventory(InvOps(0x06, 14, Literal(1), 0)), kTreeTrue);
  EXPECT_EQ(frame.GetStackObject(), kTukObjectID);
  // The runner gets a vase of its own, so the false below is due to the stack object not being a
  // person and not to an empty inventory.
  runner->GetInventory()->AddObjectItem(kVase, kQuality_Normal);
  frame.SetStackObject(kRunnerID);
  EXPECT_EQ(Inventory(InvOps(0x00, 14, Literal(0), 0)), kTreeFalse);
  EXPECT_EQ(frame.GetStackObject(), kRunnerID);
}

// --- Ownership.

std::array<uint8_t, 16> OwnOps(int16_t operation, int16_t data, int16_t owner = cXObject::kOwnerLiteral) {
  // Three 16-bit words, high byte first: the operation, the data and the way the data is read. An
  // operation of -1 becomes FF FF and a data value of -4 becomes FF FC.
  std::array<uint8_t, 16> ops{};
  ops[0] = static_cast<uint8_t>(uint16_t(operation) >> 8);
  ops[1] = static_cast<uint8_t>(operation);
  ops[2] = static_cast<uint8_t>(uint16_t(data) >> 8);
  ops[3] = static_cast<uint8_t>(data);
  ops[4] = static_cast<uint8_t>(uint16_t(owner) >> 8);
  ops[5] = static_cast<uint8_t>(owner);
  return ops;
}

// Operation 0 adds, 1 removes and 2 asks whether the value is present; 3 and -1 lie outside and
// answer false without touching the list.
TEST_F(InventoryPrimitiveTest, TheOwnedListKeepsEachValueOnce) {
  EXPECT_EQ(Ownership(OwnOps(2, 31)), kTreeFalse);
  EXPECT_EQ(Ownership(OwnOps(0, 31)), kTreeTrue);
  EXPECT_EQ(Ownership(OwnOps(0, 31)), kTreeTrue);
  EXPECT_EQ(Ownership(OwnOps(0, -4)), kTreeTrue);
  // The second add of 31 answered true but left one entry. Values keep the order in which they
  // were added, and negative ones keep their sign.
  EXPECT_EQ(family->GetOwnedObjects(), (std::vector<short>{31, -4}));
  EXPECT_EQ(Ownership(OwnOps(2, 31)), kTreeTrue);
  EXPECT_EQ(Ownership(OwnOps(1, 31)), kTreeTrue);
  EXPECT_EQ(Ownership(OwnOps(1, 31)), kTreeTrue) << "removing an absent value";
  EXPECT_EQ(Ownership(OwnOps(2, 31)), kTreeFalse);
  EXPECT_EQ(Ownership(OwnOps(3, -4)), kTreeFalse);
  EXPECT_EQ(Ownership(OwnOps(-1, -4)), kTreeFalse);
  EXPECT_EQ(family->GetOwnedObjects(), (std::vector<short>{-4}));
  // The value through an operand: temp 6.
  runner->SetTemp(6, 500);
  // With kOwnerTemp the 6 is a temp index, so the list receives 500, the content of temp 6, and
  // not 6.
  EXPECT_EQ(Ownership(OwnOps(0, 6, cXObject::kOwnerTemp)), kTreeTrue);
  EXPECT_EQ(family->GetOwnedObjects(), (std::vector<short>{-4, 500}));
}

TEST_F(InventoryPrimitiveTest, OwnershipNeedsAPersonWithARecordAndAFamily) {
  frame.SetStackObject(kRunnerID);
  EXPECT_EQ(Ownership(OwnOps(0, 1)), kTreeError);
  EXPECT_EQ(runner->GetTreeError(), cXObject::kErrNotAPerson);
  frame.SetStackObject(99);
  EXPECT_EQ(Ownership(OwnOps(0, 1)), kTreeError);
  EXPECT_EQ(runner->GetTreeError(), cXObject::kErrNoStackObject);
  frame.SetStackObject(kTukObjectID);
  // A bad operand raises its own error and changes nothing.
  runner->SetTreeError(0);
  // The 99 is taken as a temp index here and is out of range; as a literal it would have been an
  // ordinary value.
  EXPECT_EQ(Ownership(OwnOps(0, 99, cXObject::kOwnerTemp)), kTreeError);
  EXPECT_EQ(runner->GetTreeError(), cXObject::kErrBadTempIndex);
  EXPECT_TRUE(family->GetOwnedObjects().empty());
  // A record without a family gives a plain false, while a person without a record, tested next,
  // is an error.
  record->SetFamily(nullptr);
  EXPECT_EQ(Ownership(OwnOps(0, 1)), kTreeFalse);
  tuk->SetNeighbor(nullptr);
  EXPECT_EQ(Ownership(OwnOps(0, 1)), kTreeError);
  EXPECT_EQ(runner->GetTreeError(), cXObject::kErrNoSuchNeighbor);
  tuk->SetNeighbor(record);
  record->SetFamily(family);
}

// --- The object's own inventory in its save stream, and token names.

TEST_F(InventoryPrimitiveTest, AnObjectSavesItsInventoryFromVersion191) {
  runner->GetInventory()->AddTokenItem(kFlour, 4, kQuality_Great, 0);
  runner->GetInventory()->AddObjectItem(kVase, kQuality_Normal);
  short id = 50;
  // 190 is the last version without the inventory, 191 the first with it, and 226 a later one.
  for (int version : {190, 191, 226}) {
    SCOPED_TRACE(version);
    std::vector<uint8_t> bytes(8192);
    ReconBuffer writer(bytes.data(), int(bytes.size()), ReconBuffer::kWrite);
    runner->ReconStream(&writer, version, false);
    ASSERT_FALSE(writer.Failed());
    const int size = writer.GetPosition();
    cXObject* copy = Make(1, id++);
    // A marker item: if loading an old stream cleared or replaced the inventory, the egg would be
    // gone.
    if (version < 191) copy->GetInventory()->AddTokenItem(kEgg, 1, kQuality_Normal, 0);
    // The reader is limited to the bytes actually written, so reading too much fails, and the
    // position check below catches reading too little.
    ReconBuffer reader(bytes.data(), size, ReconBuffer::kRead);
    copy->ReconStream(&reader, version, false);
    EXPECT_FALSE(reader.Failed());
    EXPECT_EQ(reader.GetPosition(), size);
    InventoryItems& back = *copy->GetInventory();
    if (version < 191) {
      ASSERT_EQ(back.CountItems(), 1) << "the load leaves the inventory alone";
      EXPECT_EQ(back.GetItem(0)->GetID(), kEgg);
      continue;
    }
    ASSERT_EQ(back.CountItems(), 2);
    EXPECT_EQ(back.GetItem(0)->GetID(), kFlour);
    EXPECT_EQ(back.GetItem(0)->GetCount(), 4);
    EXPECT_EQ(back.GetItem(0)->GetQuality(), kQuality_Great);
    EXPECT_EQ(back.GetItem(1)->GetGuid(), kVase);
  }
}

TEST_F(InventoryPrimitiveTest, TokenNamesOfUIStringsComeFromTheTokensDisplayRecord) {
  // Static, so that the lambda below can write to it without a capture. It keeps its value between
  // runs of the test, hence the separate reset.
  static uint32_t asked;
  asked = 0;
  const UIStringHooks previous = gUIStringHooks;
  // Notes the requested key and reports success without filling in any text; the test is about
  // which key is asked for.
  gUIStringHooks.localizedText = [](uint32_t key, BString2*) {
    asked = key;
    return true;
  };
  {
    // Constructing this installs the tokenName hook and its destruction puts the previous one
    // back, so the hook may be used inside this block only.
    PrimitiveLinks primitives;
    ASSERT_NE(gUIStringHooks.tokenName, nullptr);
    BString2 name;
    EXPECT_TRUE(gUIStringHooks.tokenName(kFlour, &name));
    EXPECT_EQ(asked, kNameKey);
    asked = 0;
    EXPECT_FALSE(gUIStringHooks.tokenName(kTrout, &name)) << "no display record";
    EXPECT_FALSE(gUIStringHooks.tokenName(99, &name)) << "no token";
    // Both failures came before any text lookup, so the key is still the 0 set above.
    EXPECT_EQ(asked, 0u);
  }
  // Has to be checked before the whole struct is restored on the next line, which would make the
  // comparison true in any case.
  EXPECT_EQ(gUIStringHooks.tokenName, previous.tokenName);
  gUIStringHooks = previous;
  SetHouseholdService(&links);
}

}  // namespace
