// Listening for controller input (opcode 39), notifying plans (47) and lot transitions (69): a
// tree registers an object to hear a command of one person, and gathers the persons who travel
// to another lot or starts the move there.
#include "game/simulator/objects/GameFlowService.h"
#include "game/simulator/objects/ObjectOperandHooks.h"
#include "game/simulator/objects/ObjectSimLink.h"
#include "game/simulator/objects/PresentationHooks.h"
#include "game/simulator/objects/PrimitiveHooks.h"
#include "game/simulator/objects/cXObject.h"
#include "game/simulator/vm/TreeStack.h"

namespace {

// The listen record (16 bytes, of which these are read).
struct ListenForInputParam {
  const uint8_t* bytes;

  short GetListenerData() const { return static_cast<short>(bytes[0] << 8 | bytes[1]); }
  short GetTukData() const { return static_cast<short>(bytes[2] << 8 | bytes[3]); }
  uint8_t GetTukOwner() const { return bytes[4]; }
  uint8_t GetListenerOwner() const { return bytes[5]; }
  bool GetFlagTurnOffThisEvent() const { return (bytes[6] & 0x01) != 0; }
  bool GetFlagTurnOffAllEvents() const { return (bytes[6] & 0x02) != 0; }
  uint8_t GetInputIndex() const { return bytes[7]; }
  // The controller command the input index stands for.
  uint32_t GetCommand() const {
    switch (GetInputIndex()) {
      case 1: return 5;
      case 2: return 6;
      case 3: return 1;
      case 4: return 2;
      case 5: return 3;
      case 6: return 4;
      default: return 0;
    }
  }
};
constexpr int kListenEntrySimulationEvent = 33;

// The lot-transition record: the house (packed operand), the kind (packed operand), the mode.
constexpr int kLotHouse = 0;
constexpr int kLotKind = 1;
constexpr int kLotMode = 2;
constexpr int kLotTravelField = 43;  // a person who travels along (non-zero)
constexpr int kLotTransitionField = 46;
constexpr int kLotTravellerTemps = 6;
constexpr int kLotGatherFromTransition = 4;  // the transition type that names its one traveller
constexpr int kLotMoveTransitionType = 3;
constexpr int kLotMaxRecords = 0x8000;  // a walk of the records ends after this many
// Neighbourhood variables 21 to 25 keep simulator globals 0, 1, 5, 7 and 8 across the move.
constexpr struct {
  short variable;
  short global;
} kLotKeptGlobals[] = {{21, 0}, {22, 1}, {23, 5}, {24, 7}, {25, 8}};

short* LotRecordFields(short id) {
  if (id <= 0 || cXObject::sOperandHooks.neighborPersonData == nullptr) return nullptr;
  return cXObject::sOperandHooks.neighborPersonData(id);
}

// Calls visit with each person record ID in the neighbourhood's order until it answers false.
template <typename Visit>
void ForEachLotRecord(Visit visit) {
  short (*next)(short) = cXObject::sPrimitiveHooks.nextNeighborID;
  if (next == nullptr) return;
  int walked = 0;
  for (short id = next(0); id != 0 && walked < kLotMaxRecords; id = next(id), ++walked) {
    if (!visit(id)) return;
  }
}

}  // namespace

int cXObject::TryListenForInput(StackElem*, const uint8_t* operands) {
  const ListenForInputParam param{operands};
  // An operand's own failure is replaced by the primitive's code.
  const short* listenerRef = nullptr;
  if (InterpValue(param.GetListenerOwner(), param.GetListenerData(), &listenerRef, nullptr,
                  nullptr, nullptr) != 1 ||
      listenerRef == nullptr) {
    RaiseError(kErrNoTargetObject);
    return kTreeError;
  }
  const short listenerID = *listenerRef;
  cXObject* listener = GetObjectFromID(listenerID);
  if (listener == nullptr) {
    RaiseError(kErrNoTargetObject);
    return kTreeError;
  }
  if (listener->GetTreeID(kListenEntrySimulationEvent) == 0) {
    RaiseError(kErrNoSimulationEventTree);
    return kTreeError;
  }
  short personID = 0;
  if (!param.GetFlagTurnOffAllEvents()) {
    const short* personRef = nullptr;
    cXObject* person = nullptr;
    if (InterpValue(param.GetTukOwner(), param.GetTukData(), &personRef, nullptr, nullptr,
                    nullptr) == 1 &&
        personRef != nullptr) {
      personID = *personRef;
      person = GetObjectFromID(personID);
    }
    if (person == nullptr || !person->IsPerson()) {
      RaiseError(kErrNotAPerson);
      return kTreeError;
    }
  }
  ObjectSimLink* simulator = GetObjectSimLink();
  const uint32_t command = param.GetCommand();
  const auto listenerKey = static_cast<uint16_t>(listenerID);
  const auto personKey = static_cast<uint16_t>(personID);
  if (param.GetFlagTurnOffThisEvent()) {
    simulator->RemoveListener(listenerKey, personKey, command, param.GetInputIndex());
    return kTreeTrue;
  }
  if (param.GetFlagTurnOffAllEvents()) {
    simulator->RemoveAllForListener(listenerKey);
    return kTreeTrue;
  }
  return simulator->AddListener(listenerKey, personKey, command, param.GetInputIndex())
             ? kTreeTrue
             : kTreeFalse;
}

int cXObject::TryNotifyPlans(StackElem*, const uint8_t*) { return kTreeTrue; }

int cXObject::TryLotTransition(StackElem*, const uint8_t* operands) {
  GameFlowService* flow = GetGameFlowService();
  if (operands[kLotMode] != 0) {
    // Gather the travellers into temps 0 to 5.
    for (int t = 0; t < kLotTravellerTemps; ++t) m_temps[t] = 0;
    if (flow->GetTransitionType() == kLotGatherFromTransition) {
      m_temps[0] = flow->GetTransitioningNeighborID();
    } else {
      int found = 0;
      ForEachLotRecord([&](short id) {
        const short* fields = LotRecordFields(id);
        if (fields != nullptr && fields[kLotTravelField] != 0) m_temps[found++] = id;
        return found < kLotTravellerTemps;
      });
    }
    if (flow->GetSelectedPerson() != nullptr)
      flow->SetInitialTukSelection(flow->GetSelectedNeighborID());
    return kTreeTrue;
  }

  // Both operands are read before anything changes, so a failed read leaves every record alone.
  short house = 0;
  if (GetValueFromShortOwnerCombo(operands[kLotHouse], &house) != 1) return kTreeError;
  short kind = 0;
  if (GetValueFromShortOwnerCombo(operands[kLotKind], &kind) != 1) return kTreeError;

  // The leading record: temp 0's, else the selected person's, else the primary person's.
  short leader = LotRecordFields(m_temps[0]) != nullptr ? m_temps[0] : 0;
  if (leader == 0) {
    if (flow->GetSelectedPerson() != nullptr) {
      const short selected = flow->GetSelectedNeighborID();
      if (LotRecordFields(selected) != nullptr) {
        leader = selected;
        flow->SetInitialTukSelection(leader);
      }
    } else {
      const short primary = flow->GetPrimaryNeighborID();
      if (LotRecordFields(primary) != nullptr) leader = primary;
    }
  }
  // Nobody to lead the move: nothing moves.
  if (leader == 0) return kTreeFalse;

  ForEachLotRecord([&](short id) {
    if (id != leader) {
      if (short* fields = LotRecordFields(id)) fields[kLotTravelField] = 0;
    }
    return true;
  });
  const short transition = LotRecordFields(leader)[kLotTransitionField];

  for (const auto& kept : kLotKeptGlobals) {
    short value = 0;
    short* global = nullptr;
    if (sOperandHooks.getGlobal != nullptr && sOperandHooks.getGlobal(kept.global, &global, &value) &&
        global != nullptr)
      value = *global;
    short* variable = sOperandHooks.neighborhoodVariable != nullptr
                          ? sOperandHooks.neighborhoodVariable(kept.variable)
                          : nullptr;
    if (variable != nullptr) *variable = value;
  }
  flow->SetTransitionType(kLotMoveTransitionType);
  const PresentationHooks& presentation = sPresentationHooks;
  flow->SetPreviousLot(presentation.currentLotNumber != nullptr ? presentation.currentLotNumber()
                                                                : 0);
  TransitionToLot(house, kind, transition);
  return kTreeTrue;
}
