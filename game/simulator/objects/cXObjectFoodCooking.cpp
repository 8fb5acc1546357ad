// The food-cooking primitive (opcode 76): recipes a person knows, the ingredients of a recipe taken
// from the household's inventories (with what is missing and what it would cost), food tokens, and
// the numbers of the recipe rows ("FoodResult") copied into locals, temps or attributes. Records,
// families, inventories and the recipe rows are reached through the household service.
#include <vector>

#include "base/ByteOrder.h"
#include "game/simulator/objects/FoodResult.h"
#include "game/simulator/objects/HouseholdService.h"
#include "game/simulator/objects/cXObject.h"
#include "game/simulator/vm/TreeStack.h"

namespace {

// Inventory kinds of the operand.
constexpr int kCookOwn = 0;
constexpr int kCookFamily = 1;
constexpr int kCookFridge = 2;
// Operations.
constexpr int kCookTakeIngredients = 0;
constexpr int kCookHasRecipe = 1;
constexpr int kCookLearn = 2;
constexpr int kCookForget = 3;
constexpr int kCookCopyValues = 4;
constexpr int kCookFillAttributes = 5;
constexpr int kCookAddTokens = 6;
constexpr int kCookRemoveTokens = 7;
constexpr int kCookCost = 8;
constexpr int kCookRowValues = 9;
constexpr int kCookIsSpecial = 10;
constexpr int kCookCountValues = 11;
constexpr int kCookNextStage = 12;
// The quality that stands for any quality, and the removal modes of the best and worst stacks.
constexpr int kCookAnyQuality = 7;
// These two are passed to RemoveIngredientTokens in the place where RemoveTokenItem takes a
// quality. Qualities from the operand or temp 1 lie between -4 and 11, so neither value can be
// mistaken for one.
constexpr int kCookBestStack = 256;
constexpr int kCookWorstStack = -256;
// Removing "all" of a stack asks for more than a stack holds.
constexpr int kCookWholeStack = 0x7fffffff;
// The price a type-only slot starts its search for the cheapest token at.
constexpr short kCookNoPrice = 9999;
// The destinations of the copy operation.
constexpr int kCookToLocals = 0;
constexpr int kCookToAttributes = 1;
constexpr int kCookToTemps = 2;
// Attributes the fill operation writes.
constexpr int kCookAttrFoodKinds = 14;
constexpr int kCookAttrIngredients = 32;
constexpr int kCookAttrKey = 36;
constexpr int kCookAttrZero = 37;
constexpr int kCookAttrLevel = 38;
constexpr int kCookAttrFoodKind9 = 40;
constexpr int kCookAttrSpecial = 43;
constexpr int kCookAttrFoodKind10 = 44;
// The temp that receives the cost of operation 0.
constexpr int kCookCostTemp = 4;

// The raw operand words.
struct CookOperands {
  // The fields are read big-endian whatever the host's byte order: byte 0 is a signed target, byte
  // 1 the operation, bytes 2 and 3 the flags, bytes 4 to 7 the packed word. For example, flag
  // bytes 00 32 give 0x0032: quantity 3, the quality taken from temp 1, and no quality priority.
  explicit CookOperands(const uint8_t* operands)
      : target(static_cast<int8_t>(operands[0])),
        operation(operands[1]),
        flags(LoadBE16(operands + 2)),
        word(LoadBE32(operands + 4)) {}
  int target;
  int operation;
  uint16_t flags;
  uint32_t word;
  bool QualityPriority() const { return (flags & 1) != 0; }
  bool QualityInTemp1() const { return (flags & 2) != 0; }
  // The upper twelve bits of the flags, so 0 to 4095.
  int Quantity() const { return flags >> 4; }
  // Two bits allow the value 3, which names no inventory kind; the inventory then stays null.
  int InventoryKind() const { return static_cast<int>(word & 3); }
  // Six bits hold 0 to 63, so a recipe or token with a larger ID can only be named through temp 0.
  short OwnID() const { return static_cast<short>((word >> 2) & 0x3f); }
  bool UseNeighbor() const { return (word & (1u << 8)) != 0; }
  int Start() const { return static_cast<int>((word >> 9) & 0x7f); }
  int End() const { return static_cast<int>((word >> 16) & 0x7f); }
  bool RecipeInTemp0() const { return (word & (1u << 23)) != 0; }
  // Four bits shifted down by 4, giving -4 to 11. A raw field of 11 gives 7, the value for any
  // quality.
  int QualityField() const { return static_cast<int>((word >> 24) & 0xf) - 4; }
  bool RemoveAll() const { return (word & (1u << 28)) != 0; }
};

// Whether the operation works on a person record.
bool CookTakesRecord(int operation) {
  // The ranges depend on the numeric order of the operation constants: 0 to 3 and 6 to 8 match. An
  // operation inserted between them would change which ones demand a person record.
  return (operation >= kCookTakeIngredients && operation <= kCookForget) ||
         (operation >= kCookAddTokens && operation <= kCookCost);
}

}  // namespace

// Resolves the stack object, then the record, the inventory, and the ID and quality, before it
// dispatches on the operation. A failure in an early step therefore ends the call even if the
// chosen operation would not have used that value.
int cXObject::TryFoodCooking(StackElem* frame, const uint8_t* operands) {
  HouseholdService* households = GetHouseholdService();
  const CookOperands op(operands);
  const short stackID = frame != nullptr ? frame->GetStackObject() : 0;

  cXObject* stackObject = nullptr;
  // Operation 10 only looks at a recipe row, so it runs without a stack object and leaves this
  // pointer null. The fridge case below has to allow for that.
  if (op.operation != kCookIsSpecial) {
    stackObject = GetObjectFromID(stackID);
    if (stackObject == nullptr) return OperandError(kErrNoStackObject);
  }

  // The person record. With the fridge and without a record ID only the token operations go
  // without one: they use the fridge of the family living on the stack object's lot.
  Neighbor* record = nullptr;
  // After this block the record is non-null for operations 0 to 3 and 8. For 6 and 7 it may be
  // null, but only with the fridge and without the neighbour bit.
  if (CookTakesRecord(op.operation)) {
    if (op.UseNeighbor()) {
      record = households->FindNeighbor(stackID);
      if (record == nullptr) return OperandError(kErrNoSuchNeighbor);
    } else if (op.InventoryKind() != kCookFridge || op.operation < kCookAddTokens ||
               op.operation == kCookCost) {
      if (!stackObject->IsPerson()) return OperandError(kErrNotAPerson);
      record = stackObject->GetNeighbor();
      if (record == nullptr) return OperandError(kErrNoSuchNeighbor);
    }
  }

  // The inventory.
  InventoryItems* inventory = nullptr;
  Family* family = record != nullptr ? households->FamilyOf(record) : nullptr;
  // This runs for every operation, not just those that move tokens. With the fridge kind, a copy
  // of recipe values also ends in kTreeFalse here when the stack object has no family.
  switch (op.InventoryKind()) {
    case kCookOwn:
      if (record != nullptr) inventory = households->RecordInventory(record);
      break;
    case kCookFamily:
      if (family != nullptr) inventory = households->FamilyInventory(family);
      break;
    case kCookFridge:
      // The operation that fetches no stack object has no lot to find a family by.
      if (stackObject == nullptr && record == nullptr) break;
      // A record's own family takes precedence; the stack object's family is looked up only when
      // there is no record.
      if (record == nullptr) family = households->FamilyOfObject(stackObject);
      if (family == nullptr) return kTreeFalse;
      inventory = households->FridgeInventory(family);
      break;
    default:
      break;
  }

  const short id = op.RecipeInTemp0() ? GetTemp(0) : op.OwnID();
  // Temp 1 uses the same encoding as the operand field: its low four bits less 4. A temp of 11
  // gives 7, any quality, and a temp of 4 gives quality 0.
  const int quality = op.QualityInTemp1() ? (GetTemp(1) & 15) - 4 : op.QualityField();

  switch (op.operation) {
    case kCookTakeIngredients: {
      if (!households->HasRecipe(record, id)) return OperandError(kErrNoSuchRecipe);
      // A known recipe the table lacks has nothing to cook.
      if (households->FindRecipe(id) == nullptr) return OperandError(kErrNoSuchRecipe);
      FoodCookingParam param;
      param.operation = op.operation;
      param.inventoryKind = op.InventoryKind();
      param.id = id;
      param.quality = quality;
      // The ID was copied into the parameter first because the call overwrites temp 0, where the
      // recipe ID may have come from.
      return RemoveAndGetIngredientQuality(record, param) ? kTreeTrue : kTreeFalse;
    }
    case kCookHasRecipe:
      return households->HasRecipe(record, id) ? kTreeTrue : kTreeFalse;
    case kCookLearn:
      households->AddRecipe(record, id);
      return kTreeTrue;
    case kCookForget:
      households->RemoveRecipe(record, id);
      return kTreeTrue;
    case kCookCopyValues: {
      // The ID comes straight from the operand, so the temp 0 bit has no effect on this operation.
      // An unknown recipe answers true before the target and bounds are looked at, and nothing is
      // written.
      const FoodResult* row = households->FindRecipe(op.OwnID());
      if (row == nullptr) return kTreeTrue;
      // Every destination written must exist, as must the end bound the tree gives.
      const int start = op.Start();
      // One past the last index written. The start is a seven-bit field and cannot be negative, so
      // checking this upper bound is enough.
      const int last = start + FoodResult::kNumRecipeValues;
      // The operand's end is only checked against the destination's size; it does not shorten the
      // copy, which writes the full set of recipe values. Since the check comes before the loop, a
      // copy is either complete or not begun.
      auto fits = [&](int count) { return op.End() <= count && last <= count; };
      switch (op.target) {
        case kCookToLocals:
          if (frame == nullptr || !fits(frame->GetNumLocals())) return OperandError(kErrBadOwner);
          for (int i = 0; i < FoodResult::kNumRecipeValues; ++i)
            frame->SetLocal(start + i, row->recipeValues[i]);
          break;
        case kCookToAttributes:
          if (!fits(stackObject->GetNumAttr())) return OperandError(kErrBadAttributeIndex);
          for (int i = 0; i < FoodResult::kNumRecipeValues; ++i)
            stackObject->SetAttr(start + i, row->recipeValues[i]);
          break;
        case kCookToTemps:
          if (!fits(kNumTemps)) return OperandError(kErrBadTempIndex);
          for (int i = 0; i < FoodResult::kNumRecipeValues; ++i)
            SetTemp(start + i, row->recipeValues[i]);
          break;
        default:
          return OperandError(kErrBadFoodTarget);
      }
      return kTreeTrue;
    }
    case kCookFillAttributes: {
      // This operation accepts a recipe only through temp 0; an ID in the operand alone is an
      // error.
      if (!op.RecipeInTemp0()) return OperandError(kErrNoSuchRecipe);
      const FoodResult* row = households->FindRecipe(GetTemp(0));
      if (row == nullptr) return kTreeTrue;
      // Attributes past the object's own are dropped by SetAttr.
      cXObject* o = stackObject;
      for (int i = 0; i < FoodResult::kNumRecipeValues; ++i) o->SetAttr(i, row->recipeValues[i]);
      // Kinds 0 to 8 become pairs of kind number and value from attribute 14 on. Kind 0 fills 14
      // and 15, and kind 8 fills 30 and 31, which ends just below the ingredient attributes at 32.
      for (int k = 0; k <= 8; ++k) {
        o->SetAttr(kCookAttrFoodKinds + 2 * k, static_cast<short>(k));
        o->SetAttr(kCookAttrFoodKinds + 2 * k + 1, row->foodValues[k]);
      }
      // Kinds 9 and 10 lie outside the run of pairs and in the opposite order, value first: 40
      // holds the value and 41 the number 9, then 44 the value and 45 the number 10.
      o->SetAttr(kCookAttrFoodKind9, row->foodValues[9]);
      o->SetAttr(kCookAttrFoodKind9 + 1, 9);
      o->SetAttr(kCookAttrFoodKind10, row->foodValues[10]);
      o->SetAttr(kCookAttrFoodKind10 + 1, 10);
      for (int i = 0; i < FoodResult::kNumSlots; ++i) {
        const IngredientType* type = households->RecipeIngredientType(*row, i);
        if (type == nullptr) continue;
        // The sign tells a reader what the slot asks for: a negated type means any token of that
        // type, and the token's ID replaces it when the recipe names one. A slot without a type
        // leaves its attribute as it was.
        o->SetAttr(kCookAttrIngredients + i, static_cast<short>(-type->GetType()));
        if (const IngredientToken* token = households->RecipeIngredientToken(*row, i))
          o->SetAttr(kCookAttrIngredients + i, token->id);
      }
      o->SetAttr(kCookAttrKey, row->id);
      o->SetAttr(kCookAttrZero, 0);
      o->SetAttr(kCookAttrLevel, row->level);
      o->SetAttr(kCookAttrSpecial, row->special);
      return kTreeTrue;
    }
    case kCookAddTokens:
      if (inventory == nullptr) return kTreeFalse;
      // The service reports failure as -1; any other result counts as added.
      return households->AddTokenItem(inventory, id, op.Quantity(), quality, 0) != -1
                 ? kTreeTrue
                 : kTreeFalse;
    case kCookRemoveTokens: {
      if (inventory == nullptr) return kTreeFalse;
      const int count = op.RemoveAll() ? kCookWholeStack : op.Quantity();
      // Any quality leaves the choice of stack to the service, where the priority bit picks the
      // worst stack instead of the best. A definite quality removes from that quality only.
      const bool removed =
          quality == kCookAnyQuality
              ? households->RemoveIngredientTokens(
                    inventory, id, count, op.QualityPriority() ? kCookWorstStack : kCookBestStack)
              : households->RemoveTokenItem(inventory, id, count, quality);
      return removed ? kTreeTrue : kTreeFalse;
    }
    case kCookCost: {
      const FoodResult* row = households->FindRecipe(id);
      if (row == nullptr) return kTreeFalse;
      // The cost is narrowed to the sixteen bits of a temp. Nothing is taken or paid by this
      // operation.
      SetTemp(0, static_cast<short>(CostOfRecipe(record, row)));
      return kTreeTrue;
    }
    case kCookRowValues: {
      const FoodResult* row = households->FindRecipe(id);
      if (row == nullptr) return kTreeFalse;
      SetTemp(0, row->firstValue);
      SetTemp(1, row->secondValue);
      return kTreeTrue;
    }
    // An unknown recipe is an error here and in the count below, whereas the cost and row-value
    // operations answer kTreeFalse for it.
    case kCookIsSpecial: {
      const FoodResult* row = households->FindRecipe(id);
      if (row == nullptr) return OperandError(kErrNoSuchRecipe);
      return row->special == 1 ? kTreeTrue : kTreeFalse;
    }
    case kCookCountValues: {
      const FoodResult* row = households->FindRecipe(id);
      if (row == nullptr) return OperandError(kErrNoSuchRecipe);
      short count = 0;
      // An entry of -1 is not counted, while 0 is. Values 5, -1, 0 would add 2 to the count.
      for (int i = 0; i < FoodResult::kNumRecipeValues; ++i)
        if (row->recipeValues[i] != -1) ++count;
      SetTemp(0, count);
      return kTreeTrue;
    }
    case kCookNextStage: {
      const short stage = GetTemp(0);
      // Counts down through a short range: 5 gives 4, 4 gives 3 and 3 gives 2. Every other input,
      // 2 included, gives -1.
      SetTemp(0, stage >= 3 && stage <= 5 ? static_cast<short>(stage - 1) : -1);
      return kTreeTrue;
    }
    default:
      return OperandError(kErrBadFoodOperation);
  }
}

// Takes what the inventories hold and reports through temps: one temp per slot for the quality,
// and temp 4 for the cost of what is missing. The caller must have checked that the recipe row
// exists, because a null row would come back as a cost of 0 and so as success.
bool cXObject::RemoveAndGetIngredientQuality(Neighbor* record, const FoodCookingParam& param) {
  HouseholdService* households = GetHouseholdService();
  const FoodResult* row = households->FindRecipe(param.id);
  // Cleared first because a slot whose type has no tokens returns from CheckIngredient without
  // writing its temp, which would otherwise keep an old value.
  for (int i = 0; i < FoodResult::kNumSlots; ++i) SetTemp(i, 0);
  Family* family = households->FamilyOf(record);
  InventoryItems* own = households->RecordInventory(record);
  InventoryItems* shared = family != nullptr ? households->FamilyInventory(family) : nullptr;
  InventoryItems* fridge = family != nullptr ? households->FridgeInventory(family) : nullptr;
  // The chosen kind goes to the front and the others follow. The family kind gives family, own,
  // fridge; the fridge kind gives fridge, own, family. Entries are null for a record without a
  // family, and the search skips them.
  InventoryItems* order[3] = {own, shared, fridge};
  if (param.inventoryKind == kCookFamily) {
    order[0] = shared;
    order[1] = own;
  } else if (param.inventoryKind == kCookFridge) {
    order[0] = fridge;
    order[1] = own;
    order[2] = shared;
  }
  short cost = 0;
  short tokenIDs[FoodResult::kNumSlots] = {};
  if (FillIngredients(record, tokenIDs, row, order[0], order[1], order[2], &cost) == 1) {
    // The ingredients are back in place, but the slot temps still show the qualities found. The -1
    // marks the recipe as unaffordable.
    SetTemp(kCookCostTemp, -1);
    return false;
  }
  SetTemp(kCookCostTemp, cost);
  // False with a positive temp 4 means that the ingredients on hand have been removed and the rest
  // is affordable but still to be paid for; no funds are deducted here. True means there is
  // nothing to pay.
  return cost <= 0;
}

// Returns 0 when the missing ingredients can be afforded and 1 when they cannot. With a cost of
// 30, funds of 30 keep the ingredients taken, while funds of 25 put them all back.
int cXObject::FillIngredients(Neighbor* record, short* tokenIDs, const FoodResult* recipe,
                              InventoryItems* first, InventoryItems* second,
                              InventoryItems* third, short* cost) {
  if (recipe == nullptr) return 0;
  std::vector<TakenIngredient> taken;
  TakeIngredients(recipe, first, second, third, cost, tokenIDs, &taken);
  HouseholdService* households = GetHouseholdService();
  // A record without a family has no money to buy with.
  Family* family = households->FamilyOf(record);
  const int funds = family != nullptr ? households->GetFunds(family) : 0;
  if (*cost <= funds) return 0;
  PutIngredientsBack(taken);
  return 1;
}

void cXObject::TakeIngredients(const FoodResult* recipe, InventoryItems* first,
                               InventoryItems* second, InventoryItems* third, short* cost,
                               short* tokenIDs, std::vector<TakenIngredient>* taken) {
  HouseholdService* households = GetHouseholdService();
  // Each item is removed before the next slot is checked. If two slots want the same token and
  // only one is held, the second slot finds none and adds its price to the cost.
  for (int slot = 0; slot < FoodResult::kNumSlots; ++slot) {
    bool found = false;
    const IngredientFound hit =
        CheckIngredient(households->RecipeIngredientType(*recipe, slot),
                        households->RecipeIngredientToken(*recipe, slot), cost, tokenIDs, first,
                        second, third, slot, &found);
    if (!found || hit.item == nullptr) continue;
    // The ID and quality are read while the item is still in its inventory; after the removal
    // below they are needed to restore it.
    const HouseholdService::ItemFacts facts = households->GetItemFacts(hit.item);
    taken->push_back({hit.inventory, facts.id, facts.quality});
    RemoveItemFromInventory(hit.inventory, hit.item);
  }
}

// Returns one unit per entry to the inventory it came from, at its old quality. The cost and the
// temps are left as they are.
void cXObject::PutIngredientsBack(const std::vector<TakenIngredient>& taken) {
  HouseholdService* households = GetHouseholdService();
  for (const TakenIngredient& t : taken)
    households->AddTokenItem(t.inventory, t.id, 1, t.quality, 0);
}

// Handles one slot in one of three ways: no type means the slot is unused, a token means exactly
// that ingredient, and a type alone means any token of that type. It only looks and adds to the
// running cost; the caller removes the item.
cXObject::IngredientFound cXObject::CheckIngredient(const IngredientType* type,
                                                    const IngredientToken* token, short* cost,
                                                    short* tokenIDs, InventoryItems* first,
                                                    InventoryItems* second, InventoryItems* third,
                                                    int slot, bool* found) {
  HouseholdService* households = GetHouseholdService();
  IngredientFound result;
  if (type == nullptr) {
    // -1 marks an unused slot, as distinct from 0 for an ingredient that was not found.
    SetTemp(slot, -1);
    tokenIDs[slot] = -1;
    return result;
  }
  // Listed from last to first. The token branch overwrites its result on each hit, so `first` has
  // the last word there; the type-only branch stops at its first hit and so meets `third` before
  // the others.
  InventoryItems* const searched[3] = {third, second, first};
  if (token != nullptr) {
    tokenIDs[slot] = token->id;
    // Every inventory that holds it replaces the one before: the first inventory wins.
    for (InventoryItems* inventory : searched) {
      if (inventory == nullptr) continue;
      if (InventoryItem* item = households->GetIngredient(inventory, token->id)) {
        result.inventory = inventory;
        result.item = item;
      }
    }
    if (result.item != nullptr) {
      *found = true;
      SetTemp(slot, static_cast<short>(households->GetItemFacts(result.item).quality));
    } else {
      *cost = static_cast<short>(*cost + token->cost);
      SetTemp(slot, 0);
    }
    return result;
  }
  std::vector<const IngredientToken*> tokens;
  households->IngredientTokensByType(type->GetType(), &tokens);
  // Leaves the cost, the temp and the token ID untouched, so a type without tokens costs nothing.
  if (tokens.empty()) return result;
  short cheapest = kCookNoPrice;
  short cheapestID = -1;
  for (const IngredientToken* candidate : tokens) {
    // Strictly less, so the earlier of two equally cheap tokens is kept: prices 12, 8, 8 choose
    // the second. The price matters only if no candidate is held, since a held token ends the
    // search whatever it costs.
    if (candidate->cost < cheapest) {
      cheapest = candidate->cost;
      cheapestID = candidate->id;
    }
    // The first inventory that holds the token ends the search.
    for (InventoryItems* inventory : searched) {
      if (inventory == nullptr) continue;
      InventoryItem* item = households->GetIngredient(inventory, candidate->id);
      if (item == nullptr) continue;
      const HouseholdService::ItemFacts facts = households->GetItemFacts(item);
      *found = true;
      result.inventory = inventory;
      result.item = item;
      SetTemp(slot, static_cast<short>(facts.quality));
      tokenIDs[slot] = facts.id;
      return result;
    }
  }
  *cost = static_cast<short>(*cost + cheapest);
  SetTemp(slot, 0);
  // Nothing was held, so the slot names the cheapest token as the one to buy.
  tokenIDs[slot] = cheapestID;
  return result;
}
