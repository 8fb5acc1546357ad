// Generic calls on households, persons and their actions: family moves and money, guests and
// service persons, pregnancy, birth and death, the person's state and its current action. The
// households and persons are reached through the household service, the game-wide state through
// the game-flow service.
#include <vector>

#include "game/simulator/objects/FoodResult.h"
#include "game/simulator/objects/GameFlowService.h"
#include "game/simulator/objects/HouseholdService.h"
#include "game/simulator/objects/ObjectModule.h"
#include "game/simulator/objects/ObjectSimLink.h"
#include "game/simulator/objects/cXObject.h"
#include "game/simulator/vm/TreeStack.h"

namespace {

// Person-record fields these calls read and write.
constexpr int kHhFieldFamily = 40;
constexpr int kHhFieldPreviousFamily = 45;
constexpr int kHhFieldServiceTarget = 81;
// The person kind whose family move takes another record's last name.
constexpr int kHhNamedTukType = 4;
constexpr int kHhFirstServiceKind = 1;
constexpr int kHhLastServiceKind = 8;
constexpr int kHhGrimReaper = 3;
constexpr int kHhBabysitter = 5;
// A record of this age type that is not spawned is deleted rather than sent again.
constexpr uint32_t kHhStaleServiceAge = 32;
constexpr int kHhTombstoneFlowRequest = 23;

// A missing frame reads as ID 0, so callers skip the null check and let the lookup that follows
// decide the outcome.
short HhStackID(const StackElem* frame) { return frame != nullptr ? frame->GetStackObject() : 0; }

}  // namespace

// --- Family and money.

int cXObject::TryGenericTukCallAddToFamily(StackElem* frame, const uint8_t*) {
  // Temp 1 names the family to join and temp 0 the record whose last name may be taken over. A
  // record in family 2 with temp 1 at 3 ends in family 3, and its previous-family field then holds
  // 2.
  HouseholdService* households = GetHouseholdService();
  Neighbor* record = households->FindNeighbor(HhStackID(frame));
  if (record == nullptr) return OperandError(kErrNoSuchNeighbor);
  const short oldNumber = households->GetRecordField(record, kHhFieldFamily);
  Family* family = nullptr;
  // 1 or more names a family, which is made if it does not exist yet; 0 or a negative number means
  // the selected family.
  if (GetTemp(1) >= 1) {
    family = households->GetFamily(GetTemp(1));
    if (family == nullptr) family = households->MakeNewFreePlayFamily(GetTemp(1));
  } else {
    family = households->GetFamily(GetGameFlowService()->GetSelectedFamilyNumber());
  }
  // A record without a family skips the removal. A nonzero answer from the removal is a refusal
  // and ends the call before any add is tried.
  Family* oldFamily = households->FamilyOf(record);
  if (oldFamily != nullptr && households->RemoveFromFamily(record) != 0) return kTreeFalse;
  if (households->AddToFamily(record, family) != 0) {
    // The record must not be left without the family it had.
    if (oldFamily != nullptr) households->AddToFamily(record, oldFamily);
    return kTreeFalse;
  }
  // Comes after both failure exits, so the field changes only for a completed move.
  households->SetRecordField(record, kHhFieldPreviousFamily, oldNumber);
  // The name step is optional: without a namer, a person object or the right kind the name is left
  // alone and the move still counts as done.
  Neighbor* namer = households->FindNeighbor(GetTemp(0));
  cXObject* person = households->PersonOfRecord(record);
  if (namer != nullptr && person != nullptr && households->GetTukType(person) == kHhNamedTukType)
    households->TakeLastName(person, namer);
  return kTreeTrue;
}

int cXObject::TryGenericTukCallRemoveFromFamily(StackElem* frame, const uint8_t*) {
  HouseholdService* households = GetHouseholdService();
  Neighbor* record = households->FindNeighbor(HhStackID(frame));
  if (record == nullptr) return OperandError(kErrNoSuchNeighbor);
  return households->RemoveFromFamily(record) == 0 ? kTreeTrue : kTreeFalse;
}

int cXObject::TryGenericTukCallCreateNewPlayerFamily(StackElem*, const uint8_t*) {
  HouseholdService* households = GetHouseholdService();
  Neighbor* record = households->FindNeighbor(GetTemp(0));
  if (record == nullptr) return OperandError(kErrNoSuchNeighbor);
  // Walks the numbers from 1 to the count, both included, and settles on the first family that is
  // missing or has no members. With members in 1 to 3 and none in 4, the record in temp 0 goes to
  // 4 and temp 1 becomes 4.
  const int count = households->GetNumModifiableFamilies();
  for (int number = 1; number <= count; ++number) {
    Family* family = households->GetFamily(number);
    if (family != nullptr && households->CountMembers(family) != 0) continue;
    if (family == nullptr) family = households->MakeNewFreePlayFamily(number);
    households->AddToFamily(record, family);
    SetTemp(1, static_cast<short>(number));
    return kTreeTrue;
  }
  return kTreeFalse;
}

int cXObject::TryGenericTukCallCombineAssets(StackElem*, const uint8_t*) {
  HouseholdService* households = GetHouseholdService();
  Family* from = households->GetFamily(GetTemp(0));
  Family* into = households->GetFamily(GetGameFlowService()->GetSelectedFamilyNumber());
  // A family merged into itself would double its money and its inventory.
  if (from == nullptr || into == nullptr || from == into) return kTreeFalse;
  // The other family's net worth, not just its funds, is added: a worth of 700 and selected-family
  // funds of 50 make 750.
  households->SetFunds(into, households->GetNetWorth(from) + households->GetFunds(into));
  return households->MergeInventories(from, into) ? kTreeTrue : kTreeFalse;
}

int cXObject::TryGenericTukCallIsTokenIDInTemp0Valid(StackElem*, const uint8_t*) {
  return GetHouseholdService()->ActiveInventoryHasToken(GetTemp(0)) ? kTreeTrue : kTreeFalse;
}

int cXObject::TryGenericTukCallSetToNextPartyGuest(StackElem*, const uint8_t*) {
  // Temp 0 is the cursor of a walk over the guests: the tree starts it at 0 and calls again until
  // false. With guests 11, 12 and 13 it becomes 11, then 12, then 13. The list is fetched anew at
  // each call, so a guest who has gone from it in between ends the walk.
  const std::vector<short> guests = GetGameFlowService()->GetPartyGuests();
  if (guests.empty()) return kTreeFalse;
  if (GetTemp(0) == 0) {
    SetTemp(0, guests.front());
    return kTreeTrue;
  }
  for (size_t i = 0; i + 1 < guests.size(); ++i) {
    if (guests[i] == GetTemp(0)) {
      SetTemp(0, guests[i + 1]);
      return kTreeTrue;
    }
  }
  return kTreeFalse;  // not a guest, or the last one
}

// --- Visitors and service persons.

int cXObject::TryGenericTukCallInviteTukOver(StackElem* frame, const uint8_t*) {
  cXObject* host = GetGameFlowService()->GetSelectedPerson();
  if (host == nullptr) return kTreeError;  // no error code: there is nobody to invite to
  cXObject* guest = this;
  // The selected person cannot be its own guest, so the guest is then the object named by local 0
  // and must be a person. When any other object runs the call, that object is itself the guest and
  // is not checked.
  if (host == this) {
    guest = GetObjectFromID(frame != nullptr ? frame->GetLocal(0) : 0);
    if (guest == nullptr || !guest->IsPerson()) return kTreeFalse;
  }
  GetHouseholdService()->InviteTukOver(guest, host, GetTemp(0) == 0);
  return kTreeTrue;
}

int cXObject::TryGenericTukCallCallServiceNPC(StackElem* frame, const uint8_t*) {
  HouseholdService* households = GetHouseholdService();
  cXObject* target = IsPerson() ? this : GetObjectFromID(HhStackID(frame));
  if (target == nullptr) return OperandError(kErrNoStackObject);
  // May stay null here, as only the babysitter check below insists on a requester.
  Neighbor* requester = target->IsPerson() ? target->GetNeighbor() : nullptr;
  const short kind = GetTemp(0);
  if (kind < kHhFirstServiceKind || kind > kHhLastServiceKind)
    return OperandError(kErrBadServiceType);
  if (kind == kHhBabysitter && requester == nullptr) return OperandError(kErrNoSuchNeighbor);
  // The replacement lot is written back to temp 1, so the tree can see which lot was used: an
  // invalid 40 with the target on lot 6 becomes 6.
  if (!households->IsValidLot(GetTemp(1)))
    SetTemp(1, static_cast<short>(households->LotIDAt(target)));
  // Must come after the fallback, which could otherwise replace the 0 with the target's lot.
  if (kind == kHhGrimReaper) SetTemp(1, 0);
  const int lot = GetTemp(1);

  Neighbor* person = nullptr;
  // The first record of this kind on this lot decides, and the walk stops there. Stopping also
  // means the list is not stepped through further after a deletion that may have changed it.
  for (const HouseholdService::ServicePerson& known : households->GetServicePeople()) {
    if (known.record == nullptr || known.kind != kind || known.lot != lot) continue;
    if (known.spawned) return kTreeTrue;  // on its way already
    if (known.ageType == kHhStaleServiceAge)
      households->DeleteCharacter(known.record);
    else
      person = known.record;
    break;
  }
  // Still null when no record matched or a stale one was just deleted; a known idle record is sent
  // again instead of making another.
  if (person == nullptr) person = households->CreateServicePerson(kind, requester, lot);
  if (person == nullptr) return kTreeFalse;  // nobody could be made

  households->SetRecordField(person, kHhFieldServiceTarget, target->GetObjectID());
  // The target's own place is the fallback. A valid lot with a main entrance overrides it, with x
  // and y exchanged: an entrance at (1, 2, 3) gives (2, 1, 3).
  EVec3 position = target->GetLocationVec();
  EVec3 entrance(0.0f, 0.0f, 0.0f);
  if (households->IsValidLot(lot) && households->GetMainEntrance(lot, &entrance))
    position = EVec3(entrance.y, entrance.x, entrance.z);
  households->SendServicePerson(person, lot, position);
  return kTreeTrue;
}

int cXObject::TryGenericTukCallCookedFoodOnBBQ(StackElem*, const uint8_t*) {
  if (GetGameFlowService()->GetSelectedPerson() == this) GetHouseholdService()->CountBarbecue();
  return kTreeTrue;
}

// --- Pregnancy, birth and death.

int cXObject::TryGenericTukCallMakeTukPregnant(StackElem* frame, const uint8_t* operands) {
  HouseholdService* households = GetHouseholdService();
  // Code 73 makes the stack-object person pregnant, code 72 this one.
  const bool ofStackObject = GenericCallCode(operands) == 73;
  cXObject* mother = ofStackObject ? GetObjectFromID(HhStackID(frame)) : this;
  if (mother == nullptr) return OperandError(kErrNoStackObject);
  if (!mother->IsPerson()) return OperandError(kErrNotAPerson);
  Neighbor* record = mother->GetNeighbor();
  if (record == nullptr) return OperandError(kErrNoSuchNeighbor);
  int32_t fatherGUID = 0;
  cXObject* father = GetObjectFromID(GetTemp(0));
  if (father != nullptr && father->IsPerson() && father->GetNeighbor() != nullptr)
    fatherGUID = households->GetRecordGUID(father->GetNeighbor());
  // Temp 0 at 0 means no father is named and is accepted. Any other value must lead to a person
  // with a record and a nonzero GUID, otherwise the call fails before the pregnancy starts.
  if (GetTemp(0) != 0 && fatherGUID == 0) return OperandError(kErrNoSuchNeighbor);
  return households->MakePregnant(record, fatherGUID) ? kTreeTrue : kTreeFalse;
}

int cXObject::TryGenericTukCallPostPartermCleanUp(StackElem*, const uint8_t*) {
  if (!IsPerson()) return OperandError(kErrNotAPerson);
  GetHouseholdService()->PostBirthCleanUp(this);
  return kTreeTrue;
}

int cXObject::TryGenericTukCallNotifyTukDeath(StackElem*, const uint8_t*) {
  if (!IsPerson()) return OperandError(kErrNotAPerson);
  Neighbor* record = GetNeighbor();
  if (record == nullptr) return OperandError(kErrNoSuchNeighbor);
  GetHouseholdService()->OnDeath(record);
  return kTreeTrue;
}

int cXObject::TryGenericTukCallDeathPlaceTombstone(StackElem* frame, const uint8_t*) {
  cXObject* person = GetObjectFromID(HhStackID(frame));
  if (person == nullptr || !person->IsPerson()) return OperandError(kErrNotAPerson);
  GameFlowService* flow = GetGameFlowService();
  // Being a person is not enough: for anyone but the selected person the call raises an error and
  // posts nothing.
  if (flow->GetSelectedPerson() != person) return OperandError(kErrOperandOutOfRange);
  flow->SetFlowRequest(kHhTombstoneFlowRequest);
  return kTreeTrue;
}

// --- The person's state.

int cXObject::TryGenericTukCallAddLifeTimeHapinessPoint(StackElem*, const uint8_t*) {
  if (!IsPerson()) return OperandError(kErrNotAPerson);
  if (Neighbor* record = GetNeighbor())
    GetHouseholdService()->AddLifetimeHappiness(record, static_cast<float>(GetTemp(0)));
  return kTreeTrue;
}

int cXObject::TryGenericTukCallMaxOutMotives(StackElem*, const uint8_t*) {
  if (cXObject* selected = GetGameFlowService()->GetSelectedPerson())
    GetHouseholdService()->MaxOutMotives(selected);
  return kTreeTrue;
}

int cXObject::TryGenericTukCallSocializeWhileDrinkingAlone(StackElem*, const uint8_t*) {
  if (!IsPerson()) return OperandError(kErrNotAPerson);
  Neighbor* record = GetNeighbor();
  if (record == nullptr) return OperandError(kErrNoSuchNeighbor);
  // Temps 0 and 1 go in by address, so the service can both read them and leave its results there.
  GetHouseholdService()->SocializeWhileDrinkingAlone(record, &m_temps[0], &m_temps[1]);
  return kTreeTrue;
}

int cXObject::TryGenericTukCallIsBedTime(StackElem*, const uint8_t*) {
  if (!IsPerson()) return kTreeFalse;  // only a person has a behaviour state to ask
  return GetHouseholdService()->ShouldBeInBed(this) ? kTreeTrue : kTreeFalse;
}

int cXObject::TryGenericTukCallCheckEventListeners(StackElem* frame, const uint8_t* operands) {
  // A result of 0 becomes true and every other one is passed on unchanged, so a halt stays a halt.
  // A negative temp 1 is widened with its sign first: -1 arrives as 4294967295.
  const int result =
      GetHouseholdService()->NotifyEvent(GetTemp(0), static_cast<uint32_t>(GetTemp(1)), frame,
                                         operands, GetObjectFromID(HhStackID(frame)));
  return result == 0 ? kTreeTrue : result;
}

int cXObject::TryGenericTukCallBreedPets(StackElem*, const uint8_t*) {
  SetTemp(2, 0);
  return kTreeTrue;
}

// --- Actions.

int cXObject::TryGenericTukCallAbortInteractions(StackElem* frame, const uint8_t*) {
  cXObject* object = GetObjectFromID(HhStackID(frame));
  if (object == nullptr) return OperandError(kErrNoStackObjectOperand);
  if (ObjectModule* objects = GetObjectSimLink()->GetObjectModule()) objects->CleanupPeople(object);
  return kTreeTrue;
}

int cXObject::TryGenericTukCallSetInteractionCancelled(StackElem*, const uint8_t* operands) {
  if (!IsPerson()) return OperandError(kErrNotAPerson);
  // Code 81 sets the mark, code 82 clears it.
  GetHouseholdService()->SetCurrentActionCancelled(this, GenericCallCode(operands) == 81);
  return kTreeTrue;
}

int cXObject::TryGenericTukCallCancelStackObjectsInteraction(StackElem* frame, const uint8_t*) {
  cXObject* person = GetObjectFromID(HhStackID(frame));
  if (person == nullptr) return OperandError(kErrNoStackObject);
  if (!person->IsPerson()) return OperandError(kErrNotAPerson);
  GetHouseholdService()->CancelLastAction(person);
  return kTreeTrue;
}

// --- Recipes and ingredients.

int cXObject::CostOfRecipe(Neighbor* record, const FoodResult* recipe) {
  // A cost of 0 also covers a missing record, recipe or family, so a caller cannot tell those from
  // a free recipe.
  if (record == nullptr || recipe == nullptr) return 0;
  HouseholdService* households = GetHouseholdService();
  Family* family = households->FamilyOf(record);
  if (family == nullptr) return 0;
  InventoryItems* own = households->RecordInventory(record);
  InventoryItems* fridge = households->FridgeInventory(family);
  InventoryItems* shared = households->FamilyInventory(family);
  // The tokens the slots would use are taken out so that no token counts twice, then go back.
  std::vector<TakenIngredient> taken;
  short cost = 0;
  short tokenIDs[FoodResult::kNumSlots] = {};
  TakeIngredients(recipe, own, fridge, shared, &cost, tokenIDs, &taken);
  // The taken tokens must be handed back before any return, or merely asking for the price would
  // use up the ingredients.
  PutIngredientsBack(taken);
  return cost;
}

void cXObject::RemoveItemFromInventory(InventoryItems* inventory, const InventoryItem* item) {
  if (inventory == nullptr || item == nullptr) return;
  HouseholdService* households = GetHouseholdService();
  // Copied out before the removal, since the item may no longer exist afterwards. One token with
  // the same ID and quality goes, whichever item that is.
  const HouseholdService::ItemFacts facts = households->GetItemFacts(item);
  households->RemoveTokenItem(inventory, facts.id, 1, facts.quality);
}
