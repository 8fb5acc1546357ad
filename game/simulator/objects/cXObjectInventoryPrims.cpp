// The inventory primitive (opcode 70) and the ownership primitive (opcode 82). The inventories,
// their items and the families' owned-object lists belong to the persons layer and are reached
// through the household service; these primitives choose an inventory and call it.
#include "base/ByteOrder.h"
#include "game/simulator/objects/HouseholdService.h"
#include "game/simulator/objects/cXObject.h"
#include "game/simulator/vm/TreeStack.h"

namespace {

// The operand record of the inventory primitive (16 bytes, big-endian words).
struct InvPrimParam {
  // Decodes the record in one go and needs at least 11 readable bytes. Byte 0 packs five fields:
  // 0x52 gives category 2, fromInstance set, fromRecord and fromObjectID clear, and desired 1.
  // Bytes 4 to 7 are shared: guid takes all four, id the last two and status the last one, so an
  // operation must use the one that fits it.
  explicit InvPrimParam(const uint8_t* operands)
      : category(operands[0] & 7),
        fromRecord((operands[0] & 0x08) != 0),
        fromInstance((operands[0] & 0x10) != 0),
        fromObjectID((operands[0] & 0x20) != 0),
        desired(operands[0] >> 6),
        operation(operands[1]),
        operandA(operands[2]),
        operandB(operands[3]),
        guid(static_cast<int32_t>(LoadBE32(operands + 4))),
        id(static_cast<short>(LoadBE16(operands + 6))),
        status(static_cast<signed char>(operands[7])),
        quality(operands[8]),
        weight(operands[9]),
        useQuality((operands[10] & 1) != 0),
        useWeight((operands[10] & 2) != 0) {}
  // Three bits, so 5 to 7 can occur although no category is defined for them; the operations
  // handle those values themselves.
  int category;
  bool fromRecord;
  bool fromInstance;
  bool fromObjectID;
  // Two bits, so always one of the four desired inventories below.
  int desired;
  int operation;
  // A and B are packed operands, not values. Depending on the operation they are read from or
  // written to.
  uint8_t operandA;
  uint8_t operandB;
  int32_t guid;
  short id;
  signed char status;
  // Like A and B, quality and weight are packed operands to be resolved, and they are read only
  // when their use flags are set.
  uint8_t quality;
  uint8_t weight;
  bool useQuality;
  bool useWeight;
};

// Item categories of the primitive; the multi-tile object is treated as an object.
constexpr int kInvObject = 0;
constexpr int kInvOwnable = 1;
constexpr int kInvToken = 2;
constexpr int kInvClothing = 3;
constexpr int kInvMultiTile = 4;
// GetTokenItemIndex's quality that matches every quality; RemoveTokenItem's best-stack mode.
constexpr int kInvAnyQuality = 7;
constexpr int kInvBestStack = 256;
// Desired inventories.
constexpr int kInvOwn = 0;
constexpr int kInvFamily = 1;
constexpr int kInvFridge = 2;
constexpr int kInvCrafting = 3;

bool InvIsObjectCategory(int category) { return category == kInvObject || category == kInvMultiTile; }

}  // namespace

// Works in two stages: first the stack object and the operand record select an inventory, then the
// operation runs on it. kTreeError means that an operand or a required thing was missing,
// kTreeFalse that the request was valid but found or did nothing. Without a frame the stack object
// counts as 0 and no result is written back to it.
int cXObject::TryInventory(StackElem* frame, const uint8_t* operands) {
  HouseholdService* households = GetHouseholdService();
  const InvPrimParam param(operands);
  const short stackID = frame != nullptr ? frame->GetStackObject() : 0;

  // The inventory, and the person record that may make objects from it.
  InventoryItems* inventory = nullptr;
  // Stays null for an object that is not a person; operation 14 relies on that to refuse.
  Neighbor* maker = nullptr;
  if (param.fromRecord) {
    // In this mode the stack object number is looked up as a neighbor and not as an object ID, so
    // the person need not be present as an object.
    Neighbor* record = households->FindNeighbor(stackID);
    if (record == nullptr) return OperandError(kErrNoSuchNeighbor);
    maker = record;
    if (param.desired == kInvOwn) {
      inventory = households->RecordInventory(record);
    } else if (param.desired == kInvFamily) {
      Family* family = households->FamilyOf(record);
      // Having no family is an ordinary state and gives false; a missing record or object is an
      // error.
      if (family == nullptr) return kTreeFalse;
      inventory = households->FamilyInventory(family);
    } else {
      // The fridge and crafting inventories are found through an object, so they cannot be asked
      // for with a record.
      return OperandError(kErrNoInventory);
    }
  } else {
    cXObject* object = GetObjectFromID(stackID);
    if (object == nullptr) return OperandError(kErrNoStackObject);
    if (object->IsPerson()) maker = object->GetNeighbor();
    switch (param.desired) {
      case kInvOwn:
        if (object->IsPerson()) {
          if (maker == nullptr) return OperandError(kErrNoSuchNeighbor);
          inventory = households->RecordInventory(maker);
        } else {
          inventory = object->GetInventory();
        }
        break;
      case kInvFamily: {
        if (!object->IsPerson()) return OperandError(kErrNotAPerson);
        if (maker == nullptr) return OperandError(kErrNoSuchNeighbor);
        Family* family = households->FamilyOf(maker);
        if (family == nullptr) return kTreeFalse;
        inventory = households->FamilyInventory(family);
        break;
      }
      // Just desired values 2 and 3 arrive here. The stack object need not be a person: its family
      // is looked up from the object itself.
      default: {
        Family* family = households->FamilyOfObject(object);
        if (family == nullptr) return kTreeFalse;
        inventory = param.desired == kInvFridge ? households->FridgeInventory(family)
                                                : households->CraftingInventory(family);
        break;
      }
    }
  }
  // One check for all the branches above; everything below may rely on an inventory.
  if (inventory == nullptr) return OperandError(kErrNoInventory);

  short a = 0;
  short b = 0;
  // a and b stay 0 until their reader runs, and a failed read or write makes the operation return
  // kTreeError. The operations read what they need before they change the inventory, so a bad
  // operand leaves it as it was.
  auto readA = [&] { return GetValueFromShortOwnerCombo(param.operandA, &a) == 1; };
  auto readB = [&] { return GetValueFromShortOwnerCombo(param.operandB, &b) == 1; };
  auto writeA = [&](short v) { return SetValueInShortOwnerCombo(param.operandA, v) == 1; };
  auto writeB = [&](short v) { return SetValueInShortOwnerCombo(param.operandB, v) == 1; };
  // Item A, for the operations that need one: none raises error 109.
  InventoryItem* item = nullptr;
  // Reads A as an index into the inventory. On failure the error is already raised where needed,
  // so callers just return kTreeError.
  auto needItem = [&] {
    if (!readA()) return false;
    item = households->GetItem(inventory, a);
    if (item == nullptr) {
      OperandError(kErrNoSuchInventoryItem);
      return false;
    }
    return true;
  };
  // The attribute named by temp 0 when item A has it.
  auto attributeInRange = [&](const HouseholdService::ItemFacts& facts) {
    // Indices run from 0 to one below the count: with three attributes temp 0 may be 0, 1 or 2.
    // Negative values are refused too.
    return GetTemp(0) >= 0 && GetTemp(0) < facts.numAttributes;
  };

  switch (param.operation) {
    case 0: {  // add
      // Categories 5 to 7 match no branch below and keep -1, which ends as false.
      int index = -1;
      if (InvIsObjectCategory(param.category) || param.category == kInvOwnable) {
        // With fromInstance, A names a live object to be added; otherwise the record's guid says
        // what to add.
        if (param.fromInstance) {
          if (!readA()) return kTreeError;
          cXObject* object = GetObjectFromID(a);
          if (object == nullptr) return OperandError(kErrNoSuchObject);
          index = param.category == kInvOwnable
                      ? households->AddOwnableObject(inventory, object)
                      : households->AddObjectItemFromInteraction(inventory, object);
        } else {
          index = param.category == kInvOwnable ? households->AddOwnableItem(inventory, param.guid)
                                                : households->AddObjectItem(inventory, param.guid);
        }
      } else if (param.category == kInvToken) {
        // Both stay 0 unless their use flag is set, and those zeros are then passed on to the
        // service.
        short quality = 0;
        short weight = 0;
        if (param.useQuality && GetValueFromShortOwnerCombo(param.quality, &quality) != 1)
          return kTreeError;
        if (param.useWeight && GetValueFromShortOwnerCombo(param.weight, &weight) != 1)
          return kTreeError;
        if (param.fromInstance && !readA()) return kTreeError;
        if (!readB()) return kTreeError;
        // The token's ID comes from A or from the record; B is read in either case.
        index = households->AddTokenItem(inventory, param.fromInstance ? a : param.id, b, quality,
                                         weight);
      } else if (param.category == kInvClothing) {
        if (param.fromInstance && !readA()) return kTreeError;
        index = households->AddClothingItem(inventory, param.fromInstance ? a : param.id);
      }
      // The new item's index replaces the stack object, so a later step can use it. On failure -1
      // is written there as well.
      if (frame != nullptr) frame->SetStackObject(static_cast<short>(index));
      return index != -1 ? kTreeTrue : kTreeFalse;
    }
    case 1: {  // remove
      if (param.category > kInvMultiTile) return kTreeTrue;
      // Here A is the index of the item itself. Tokens take the number to remove from B and other
      // categories remove one. The answer is true whatever the service did, and this form wins
      // when fromObjectID is set too.
      if (param.fromInstance) {
        if (!readA()) return kTreeError;
        int count = 1;
        if (param.category == kInvToken) {
          if (!readB()) return kTreeError;
          count = b;
        }
        households->RemoveItem(inventory, a, count);
        return kTreeTrue;
      }
      // The object named by A serves just to supply a definition GUID: one matching item leaves
      // the inventory, and the object is not touched here. An object that is gone gives false, not
      // an error.
      if (InvIsObjectCategory(param.category) && param.fromObjectID) {
        if (!readA()) return kTreeError;
        cXObject* object = GetObjectFromID(a);
        if (object == nullptr) return kTreeFalse;
        const int index = households->GetObjectItemIndex(
            inventory, static_cast<int32_t>(object->GetDefinitionGUID()));
        if (index < 0) return kTreeFalse;
        households->RemoveItem(inventory, index, 1);
        return kTreeTrue;
      }
      bool removed = false;
      switch (param.category) {
        case kInvOwnable:
          if (!readB()) return kTreeError;
          removed = households->RemoveOwnableItem(inventory, b, param.guid);
          break;
        case kInvToken:
          if (!readB()) return kTreeError;
          removed = households->RemoveIngredientTokens(inventory, param.id, b, kInvBestStack);
          break;
        case kInvClothing:
          removed = households->RemoveClothingItem(inventory, param.id);
          break;
        // Categories 0 and 4 arrive here, as anything above 4 has already returned.
        default:
          removed = households->RemoveObjectItem(inventory, param.guid);
          break;
      }
      return removed ? kTreeTrue : kTreeFalse;
    }
    case 2: {  // find
      // -1 stands for not found and is also what categories 5 to 7 get. It is written to A as
      // well, so A is overwritten even when the answer is false.
      int index = -1;
      switch (param.category) {
        case kInvObject:
        case kInvMultiTile:
          index = households->GetObjectItemIndex(inventory, param.guid);
          break;
        case kInvOwnable:
          if (!readB()) return kTreeError;
          index = households->GetOwnableItemIndex(inventory, b, param.guid);
          break;
        case kInvToken:
          index = households->GetTokenItemIndex(inventory, param.id, kInvAnyQuality);
          break;
        case kInvClothing:
          index = households->GetClothingItemIndex(inventory, param.id);
          break;
        default:
          break;
      }
      if (!writeA(static_cast<short>(index))) return kTreeError;
      // Index 0 is a valid hit, hence the comparison with zero rather than a plain truth test.
      return index >= 0 ? kTreeTrue : kTreeFalse;
    }
    case 3:
      // A is a destination here: the count goes into it and its former value is not read.
      return writeA(static_cast<short>(households->CountItems(inventory))) ? kTreeTrue
                                                                           : kTreeError;
    case 4:
      if (!needItem() || !readB()) return kTreeError;
      households->AddItemAttribute(item, b);
      return kTreeTrue;
    case 5: {
      if (!needItem()) return kTreeError;
      const HouseholdService::ItemFacts facts = households->GetItemFacts(item);
      // The item's own category decides, not the one in the operand record; items other than plain
      // objects give false.
      if (facts.category != kInvObject) return kTreeFalse;
      // An attribute the item does not have is not read.
      if (!attributeInRange(facts)) return kTreeTrue;
      return writeB(households->GetItemAttribute(item, GetTemp(0))) ? kTreeTrue : kTreeError;
    }
    case 6:
      if (!needItem()) return kTreeError;
      return writeB(static_cast<short>(households->GetItemFacts(item).numAttributes))
                 ? kTreeTrue
                 : kTreeError;
    case 7:
    case 8:
    case 9: {
      if (!needItem()) return kTreeError;
      const HouseholdService::ItemFacts facts = households->GetItemFacts(item);
      // The three operations differ only in the fact they copy to B: owner, category or count, cut
      // down to a short.
      const int value = param.operation == 7   ? facts.ownerID
                        : param.operation == 8 ? facts.category
                                               : facts.count;
      return writeB(static_cast<short>(value)) ? kTreeTrue : kTreeError;
    }
    case 10:
      if (!needItem()) return kTreeError;
      // The status is the last byte of the word that also holds guid and id, so the record carries
      // no usable guid for this operation.
      households->SetItemStatusText(item, param.status);
      return kTreeTrue;
    case 11:
      return writeA(static_cast<short>(households->GetNonTokenCount(inventory))) ? kTreeTrue
                                                                                 : kTreeError;
    case 12: {
      if (!readA()) return kTreeError;
      // Unlike the operations that use needItem, a missing item is no error here: it answers true
      // and changes nothing, as does an attribute out of range. B is read after that check, so a
      // bad B goes unnoticed in those cases.
      item = households->GetItem(inventory, a);
      if (item == nullptr || !attributeInRange(households->GetItemFacts(item))) return kTreeTrue;
      if (!readB()) return kTreeError;
      households->SetItemAttribute(item, GetTemp(0), b);
      return kTreeTrue;
    }
    case 13:
      if (param.category > kInvMultiTile) return OperandError(kErrBadInventoryCategory);
      // Copies the record's id to A for tokens and clothing and writes 0 for the others; no item
      // is looked up.
      return writeA(param.category == kInvToken || param.category == kInvClothing ? param.id : 0)
                 ? kTreeTrue
                 : kTreeError;
    case 14: {
      // Undefined categories pass as true without doing anything, while tokens, clothing and
      // ownables answer false because no object is made from them.
      if (param.category > kInvMultiTile) return kTreeTrue;
      if (!InvIsObjectCategory(param.category)) return kTreeFalse;
      // Only a person record makes objects from an inventory.
      if (maker == nullptr) return kTreeFalse;
      if (!readA()) return kTreeError;
      cXObject* made = households->CreateObjectFromInventory(maker, inventory, a);
      if (made == nullptr) return kTreeFalse;
      // The new object becomes the stack object, so the next step can work on it directly.
      if (frame != nullptr) frame->SetStackObject(made->GetObjectID());
      return kTreeTrue;
    }
    case 15:
    case 16: {
      if (!readA()) return kTreeError;
      item = households->GetItem(inventory, a);
      // A missing item and one that is not a token both answer false without raising an error.
      if (item == nullptr || households->GetItemFacts(item).category != kInvToken) return kTreeFalse;
      if (param.operation == 15) {
        short data = 0;
        households->GetTokenData(item, &data);
        return writeB(data) ? kTreeTrue : kTreeError;
      }
      if (!readB()) return kTreeError;
      households->SetTokenData(item, b);
      return kTreeTrue;
    }
    // An unknown operation number counts as success, but the inventory must still have been found
    // first.
    default:
      return kTreeTrue;
  }
}

// The stack object must be a person with a record; the record's family is then the one whose
// owned-object list is read or changed. Each failed step up to there raises its own error.
int cXObject::TryOwnership(StackElem* frame, const uint8_t* operands) {
  HouseholdService* households = GetHouseholdService();
  cXObject* person = GetObjectFromID(frame != nullptr ? frame->GetStackObject() : 0);
  if (person == nullptr) return OperandError(kErrNoStackObject);
  if (!person->IsPerson()) return OperandError(kErrNotAPerson);
  Neighbor* record = person->GetNeighbor();
  if (record == nullptr) return OperandError(kErrNoSuchNeighbor);
  Family* family = households->FamilyOf(record);
  // The operands are big-endian words: the operation at byte 0 and the two words that give the
  // value at bytes 2 and 4.
  const short operation = static_cast<short>(LoadBE16(operands));
  short value = 0;
  // The word at byte 4 is passed first and the one at byte 2 second, the reverse of their order in
  // the record. The value is resolved before the family is checked, so a bad operand is an error
  // even for a person without a family.
  if (InterpValue(static_cast<short>(LoadBE16(operands + 4)), static_cast<short>(LoadBE16(operands + 2)),
                  nullptr, nullptr, &value, nullptr) != 1) {
    return kTreeError;
  }
  // A record without a family owns nothing and can own nothing.
  if (family == nullptr) return kTreeFalse;
  switch (operation) {
    case 0:
      households->AddOwnedObject(family, value);
      return kTreeTrue;
    case 1:
      households->RemoveOwnedObject(family, value);
      return kTreeTrue;
    case 2:
      // The one operation here whose answer depends on the list; adding and removing answer true
      // whatever the list held before.
      return households->CheckForOwnedObject(family, value) ? kTreeTrue : kTreeFalse;
    // An unknown operation gives false here, whereas the inventory primitive answers true.
    default:
      return kTreeFalse;
  }
}
