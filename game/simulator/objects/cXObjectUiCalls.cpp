// Generic calls that reach the screens and the game's flow: the loading screen, the build/buy
// lock, the selected person, the person-creation mode, the pie menu, marks on the current action,
// simulator switches and the amount in a menu item's text.
#include "game/simulator/files/BString2.h"
#include "game/simulator/files/StringBuffer2.h"
#include "game/simulator/objects/GameFlowService.h"
#include "game/simulator/objects/HouseholdService.h"
#include "game/simulator/objects/ObjectModule.h"
#include "game/simulator/objects/ObjectSimLink.h"
#include "game/simulator/objects/TreeTable.h"
#include "game/simulator/objects/UIStringParser.h"
#include "game/simulator/objects/cXObject.h"
#include "game/simulator/vm/TreeStack.h"

namespace {

constexpr int kUiCallLoadMode = 7;
constexpr int kUiCallCreationFlowRequest = 8;
constexpr int kUiCallHudBusyTransition = 3;
// Indexes of simulator globals, for UiCallSetGlobal and UiCallGetGlobal; they are not data slots
// of an object.
constexpr short kUiGlobalRadioStation = 31;
constexpr short kUiGlobalFreeWill = 39;
constexpr short kUiGlobalTrackCamera = 40;
constexpr short kUiGlobalOrientationArrows = 43;
constexpr int kUiMenuStateField = 50;
// Counts 16-bit units, not bytes. The array and the StringBuffer2 laid over it must use the same
// size.
constexpr int kUiMoneyChars = 64;

// A missing frame gives 0, the same as a frame whose stack object is 0, so callers have one case
// to handle.
short UiCallStackID(const StackElem* frame) {
  return frame != nullptr ? frame->GetStackObject() : 0;
}

// Without the hook the write is dropped, and the calls that use it still answer kTreeTrue.
void UiCallSetGlobal(short index, short value) {
  if (cXObject::sOperandHooks.setGlobal != nullptr) cXObject::sOperandHooks.setGlobal(index, value);
}

// The hook can answer through a pointer to the global or through a plain value. The pointer counts
// only when the hook returned true and set it; otherwise value is used, which stays 0 if nothing
// wrote it.
short UiCallGetGlobal(short index) {
  if (cXObject::sOperandHooks.getGlobal == nullptr) return 0;
  short* ref = nullptr;
  short value = 0;
  if (cXObject::sOperandHooks.getGlobal(index, &ref, &value) && ref != nullptr) return *ref;
  return value;
}

// Can be null, so callers test the result before using it.
ObjectModule* UiCallObjects() { return GetObjectSimLink()->GetObjectModule(); }

}  // namespace

// --- Loading screen and modes.

int cXObject::TryGenericTukCallSetLoadScreenOn(StackElem*, const uint8_t*) {
  GameFlowService* flow = GetGameFlowService();
  // With temp 0 set, the load starts without asking whether one is in progress, and the tree goes
  // on at once.
  if (GetTemp(0) != 0) {
    flow->StartingLoad(kUiCallLoadMode);
    return kTreeTrue;
  }
  // The node is polled. The first run starts the load and halts; later runs find it in progress
  // and skip this block, so the load is not started again on each tick.
  if (!flow->LoadInProgress()) {
    flow->StartingLoad(kUiCallLoadMode);
    return kTreeHalt;  // the node runs again next tick
  }
  // Halts until the iris is fully in, then lets the tree go on.
  return flow->IsIrisTransitionInComplete() ? kTreeTrue : kTreeHalt;
}

int cXObject::TryGenericTukCallSetLoadScreenOff(StackElem*, const uint8_t*) {
  GameFlowService* flow = GetGameFlowService();
  // The camera countdown is cleared before the load is finished; the tests check this order.
  flow->ClearIntroCameraCountdown();
  flow->LoadFinishing();
  return kTreeTrue;
}

int cXObject::TryGenericTukCallDisableModeSwitch(StackElem*, const uint8_t*) {
  // Without an object module nothing is locked, but the tree still takes its true branch.
  if (ObjectModule* objects = UiCallObjects()) objects->DisableBuyAndBuild(this);
  return kTreeTrue;
}

int cXObject::TryGenericTukCallEnableModeSwitch(StackElem*, const uint8_t*) {
  if (ObjectModule* objects = UiCallObjects()) objects->EnableBuyAndBuild(this);
  return kTreeTrue;
}

int cXObject::TryGenericTukCallIsBuildBuyActive(StackElem*, const uint8_t*) {
  return GetGameFlowService()->IsBuildBuyMode() ? kTreeTrue : kTreeFalse;
}

int cXObject::TryGenericTukCallIsInAuthorMode(StackElem*, const uint8_t*) {
  return GetGameFlowService()->IsAuthorMode() ? kTreeTrue : kTreeFalse;
}

int cXObject::TryGenericTukCallGotoRUQMode(StackElem*, const uint8_t*) {
  GameFlowService* flow = GetGameFlowService();
  // Read before the flow request is made and handed over as the initial selection in the last
  // step. It is separate from the neighbor ID in temp 2.
  const short neighbor = flow->GetSelectedNeighborID();
  // Having no HUD target is not an error: nothing is written and the tree goes on.
  if (!flow->HasHudTarget()) return kTreeTrue;
  // Yields before the first write, so a later run starts from unchanged UI values and makes the
  // request just once.
  if (flow->GetHudTransitionTarget() == kUiCallHudBusyTransition) return kTreeYield;
  flow->SetUIDBInt("RUQ_mode", 1);
  // Temp 2 carries the neighbor ID and temp 1 the lot number. The values are stored before the
  // flow request goes out.
  flow->SetUIDBInt("RUQ_neighborID", GetTemp(2));
  flow->SetUIDBInt("RUQ_CurrentGameTime", flow->GetGameTimeSeconds());
  flow->SetUIDBInt("RUQ_lotnumber", GetTemp(1));
  flow->SetUIDBInt("PlayerNumber", 0);
  flow->SetFlowRequest(kUiCallCreationFlowRequest);
  flow->SetInitialTukSelection(neighbor);
  return kTreeTrue;
}

int cXObject::TryGenericTukCallQuitToMainMenu(StackElem*, const uint8_t*) {
  GetGameFlowService()->SetQuitToMainMenu();
  return kTreeTrue;
}

int cXObject::TryGenericTukCallPauseMenuLockout(StackElem*, const uint8_t*) {
  GetGameFlowService()->SetPauseMenuLockout(GetTemp(0) != 0);
  return kTreeTrue;
}

// --- Selection and camera.

int cXObject::TryGenericTukCallChangeSelectedTukL(StackElem*, const uint8_t*) {
  GameFlowService* flow = GetGameFlowService();
  // The selection changes first, so that the camera then centers on the newly selected person.
  flow->ReverseSelectedPerson();
  flow->CenterCameraOnSelectedTuk();
  return kTreeTrue;
}

int cXObject::TryGenericTukCallChangeSelectedTukPlayer1ToId(StackElem*, const uint8_t*) {
  cXObject* person = GetObjectFromID(GetTemp(0));
  // An ID without an object and an object that is no person both answer false, with the selection
  // left as it was.
  if (person == nullptr || !person->IsPerson()) return kTreeFalse;
  GameFlowService* flow = GetGameFlowService();
  flow->SetSelectedPerson(person);
  // SetSelectedPerson can leave the selection unchanged, so success is judged by reading it back.
  return flow->GetSelectedPerson() == person ? kTreeTrue : kTreeFalse;
}

int cXObject::TryGenericTukCallTestCameraDirectorBusy(StackElem*, const uint8_t*) {
  // The answer is inverted: temp 0 becomes 0 while the director is in control and 1 when it is
  // not.
  SetTemp(0, GetGameFlowService()->IsCameraDirectorInControl() ? 0 : 1);
  return kTreeTrue;
}

int cXObject::TryGenericTukCallEnableOrientationArrows(StackElem*, const uint8_t*) {
  // Flips the global without reading temp 0. The comparison yields 1 or 0, so 0 becomes 1, while 1
  // or 5 becomes 0.
  UiCallSetGlobal(kUiGlobalOrientationArrows, UiCallGetGlobal(kUiGlobalOrientationArrows) == 0);
  return kTreeTrue;
}

int cXObject::TryGenericTukCallSetHouseRadioStation(StackElem*, const uint8_t*) {
  UiCallSetGlobal(kUiGlobalRadioStation, GetTemp(0));
  return kTreeTrue;
}

int cXObject::TryGenericTukCallOverrideFreeWill(StackElem*, const uint8_t*) {
  UiCallSetGlobal(kUiGlobalFreeWill, GetTemp(0));
  return kTreeTrue;
}

int cXObject::TryGenericTukCallToggleTrackCameraOnTuk(StackElem*, const uint8_t*) {
  UiCallSetGlobal(kUiGlobalTrackCamera, GetTemp(0));
  return kTreeTrue;
}

int cXObject::TryGenericTukCallToggleShowRouteInfo(StackElem*, const uint8_t*) {
  // Temp 0 picks which display is toggled, not whether it is on; the same call twice restores the
  // first state.
  if (GetTemp(0) != 0)
    GetGameFlowService()->ToggleNpcDrawTextInfo();
  else
    GetGameFlowService()->ToggleNpcDrawRouteInfo();
  return kTreeTrue;
}

// --- Pie menu, HUD and action marks.

int cXObject::TryGenericTukCallStartInObjectMenu(StackElem* frame, const uint8_t*) {
  GameFlowService* flow = GetGameFlowService();
  const short stackID = UiCallStackID(frame);
  // These conditions cover closing as well as opening: with stack object 0, a temp 0 of -1 closes
  // nothing. Failing one of them still answers true.
  if (stackID == 0 || flow->GetSelectedPerson() != this || !flow->HasPlayerInteractor())
    return kTreeTrue;
  // -1 closes the menu. Another value opens it on the stack object, or does nothing when that ID
  // has no object.
  if (GetTemp(0) == -1) {
    flow->StopObjectActionMenu();
  } else if (cXObject* object = GetObjectFromID(stackID)) {
    flow->ExecuteObjectActionMenu(object);
  }
  return kTreeTrue;
}

int cXObject::TryGenericTukCallDisplayInteractionMenuCount(StackElem*, const uint8_t*) {
  GetGameFlowService()->SetupHarvestCount(GetTemp(0));
  return kTreeTrue;
}

int cXObject::TryGenericTukCallSetActionIconToStackObject(StackElem* frame, const uint8_t*) {
  cXObject* icon = GetObjectFromID(UiCallStackID(frame));
  // Checked before the person test, so an object that is no person and has no stack object reports
  // the missing stack object.
  if (icon == nullptr) return OperandError(kErrNoStackObjectOperand);
  if (!IsPerson()) return OperandError(kErrNotAPerson);
  GetHouseholdService()->SetActionIconObject(this, icon);
  return kTreeTrue;
}

int cXObject::TryGenericTukCallShowHideActionSlidingBar(StackElem*, const uint8_t*) {
  if (!IsPerson()) return OperandError(kErrNotAPerson);
  GetHouseholdService()->ShowActionSlidingBar(this, GetTemp(0) != 0);
  return kTreeTrue;
}

int cXObject::TryGenericTukCallShowHideActionIconProgress(StackElem*, const uint8_t*) {
  if (!IsPerson()) return OperandError(kErrNotAPerson);
  GetHouseholdService()->ShowActionIconProgress(this, GetTemp(0) != 0);
  return kTreeTrue;
}

int cXObject::TryGenericTukCallAppendMoneyString(StackElem* frame, const uint8_t*) {
  const ITreeTableEntry* entry = GetHouseholdService()->GetMenuItemEntry();
  if (entry == nullptr) return kTreeTrue;  // no menu item is being built
  // Spelled out as zero-ended 16-bit arrays because the width of a wide string literal depends on
  // the platform.
  static const unsigned short kOpen[] = {' ', '(', 0};
  static const unsigned short kClose[] = {')', 0};
  BString2 text;
  if (const unsigned short* name = entry->GetName(false)) text = name;
  // Builds name, space, opening bracket, amount, closing bracket: a name "Repair" and 250 in temp
  // 0 give "Repair (250)". Without a name the text starts at the space.
  text += kOpen;
  unsigned short money[kUiMoneyChars] = {};
  // Writes into the local array, which must live as long as amount does.
  StringBuffer2 amount(money, kUiMoneyChars);
  MakeMoneyString(amount, GetTemp(0), true);
  text += amount.c_str();
  text += kClose;
  // Two entries are passed: the stack object's ID, which may be 0, and a fixed 0.
  const short ids[2] = {UiCallStackID(frame), 0};
  MakeNewActionString(text, ids, frame, GetData(kUiMenuStateField), 0, false);
  return kTreeTrue;
}

// --- Queries and fixed answers.

int cXObject::TryGenericTukCallCanPlayerEnterWardrobe(StackElem*, const uint8_t*) {
  // The range comes first, so -1 on an object that is no person reports the range error. Past both
  // checks the answer is true, whichever of 0 or 1 was given.
  if (GetTemp(0) != 0 && GetTemp(0) != 1) return OperandError(kErrOperandOutOfRange);
  if (!IsPerson()) return OperandError(kErrWardrobeNeedsPerson);
  return kTreeTrue;
}

int cXObject::TryGenericTukCallGetDayOfWeekNumeralStartAtZero(StackElem*, const uint8_t*) {
  SetTemp(0, GetHouseholdService()->GetDayOfWeek());
  return kTreeTrue;
}

int cXObject::TryGenericTukCallXamUsageTest(StackElem*, const uint8_t*) {
  SetTemp(0, 0);
  return kTreeTrue;
}

int cXObject::TryGenericTukCallCountModelessDialogs(StackElem*, const uint8_t*) {
  // Reports no dialogs and overwrites whatever temp 0 held, which agrees with the clearing call
  // having nothing to do.
  SetTemp(0, 0);
  return kTreeTrue;
}

int cXObject::TryGenericTukCallClearAllModelessDialogs(StackElem*, const uint8_t*) {
  return kTreeTrue;
}

// A fixed answer: no music state is read, so the tree takes its true branch.
int cXObject::TryGenericTukCallIsMusicGenreActive(StackElem*, const uint8_t*) { return kTreeTrue; }

int cXObject::TryGenericTukCallIsCheatEnabled(StackElem*, const uint8_t*) { return kTreeFalse; }
