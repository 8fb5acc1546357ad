// The generic-call primitive: a second-level dispatch over a fixed table of 107 codes. The codes
// are fixed by the behaviour trees on the disc and never move; a row either names its handler or
// gives the fixed answer of the row.
#include <array>

#include "game/simulator/objects/cXObject.h"

namespace {

// How a row is answered. The dispatcher decides by this value and not by whether the handler is
// null, so rows without a handler can still differ: true, false, or one of two errors.
enum GenericCallAnswer : uint8_t {
  kGenericHandler,      // the row's handler answers
  kGenericTrue,         // kTreeTrue without effect
  kGenericFalse,        // kTreeFalse without effect
  kGenericUnknown,      // error 42
  kGenericUnsupported,  // error 123
};

// One entry of the table. The handler is meant to be set exactly when the answer is
// kGenericHandler, because the dispatcher calls it without a null check; the two builder functions
// below keep the fields in step.
struct GenericCallRow {
  cXObject::GenericCall handler = nullptr;
  // The default makes an empty row an unknown call. If the table were given fewer rows than its
  // size, the remaining ones would be filled this way and raise an error instead of calling a null
  // handler.
  GenericCallAnswer answer = kGenericUnknown;
};

// Sets the answer together with the pointer, so a row built here always reaches its handler. The
// pointer must not be null.
constexpr GenericCallRow GenericHandlerRow(cXObject::GenericCall handler) {
  return GenericCallRow{handler, kGenericHandler};
}
// For every answer except kGenericHandler, which would pair a null pointer with a row that the
// dispatcher tries to call.
constexpr GenericCallRow GenericFixedRow(GenericCallAnswer answer) {
  return GenericCallRow{nullptr, answer};
}

using GcX = cXObject;
// The position of a row is its code; the trailing numbers are only comments and nothing checks
// them. Inserting or removing a row in the middle would shift every later code to another handler,
// so a retired code needs a fixed row in its place. Codes 67 and 68, 72 and 73, and 81 and 82
// share a handler, which can still tell them apart because it receives the operands that hold the
// code.
constexpr std::array<GenericCallRow, cXObject::kNumGenericCalls> kGenericCalls = {{
    GenericHandlerRow(&GcX::TryGenericTukCallModifyFootprintMask),                 // 0
    GenericHandlerRow(&GcX::TryGenericTukCallSwapSlots),                           // 1
    GenericHandlerRow(&GcX::TryGenericTukCallSetActionIconToStackObject),          // 2
    GenericHandlerRow(&GcX::TryGenericTukCallDeathPlaceTombstone),                 // 3
    GenericHandlerRow(&GcX::TryGenericTukCallAddToFamily),                         // 4
    GenericHandlerRow(&GcX::TryGenericTukCallCombineAssets),                       // 5
    GenericHandlerRow(&GcX::TryGenericTukCallRemoveFromFamily),                    // 6
    GenericHandlerRow(&GcX::TryGenericTukCallSetToNextPartyGuest),                 // 7
    GenericHandlerRow(&GcX::TryGenericTukCallSetLoadScreenOn),                     // 8
    GenericHandlerRow(&GcX::TryGenericTukCallSetLoadScreenOff),                    // 9
    GenericHandlerRow(&GcX::TryGenericTukCallDisableModeSwitch),                   // 10
    GenericHandlerRow(&GcX::TryGenericTukCallEnableModeSwitch),                    // 11
    GenericHandlerRow(&GcX::TryGenericTukCallEnableOrientationArrows),             // 12
    GenericHandlerRow(&GcX::TryGenericTukCallAbortInteractions),                   // 13
    GenericHandlerRow(&GcX::TryGenericTukCallSetHouseRadioStation),                // 14
    GenericHandlerRow(&GcX::TryGenericTukCallSetRoutingFootprint),                 // 15
    GenericHandlerRow(&GcX::TryGenericTukCallIsBedTime),                           // 16
    GenericHandlerRow(&GcX::TryGenericTukCallDisplayInteractionMenuCount),         // 17
    GenericHandlerRow(&GcX::TryGenericTukCallIsBuildBuyActive),                    // 18
    GenericHandlerRow(&GcX::TryGenericTukCallMultiTileWallExcluder),               // 19
    GenericHandlerRow(&GcX::TryGenericTukCallSetSkillShaderToCurrentInteraction),  // 20
    GenericHandlerRow(&GcX::TryGenericTukCallOverrideFreeWill),                    // 21
    GenericFixedRow(kGenericTrue),                                                 // 22
    GenericHandlerRow(&GcX::TryGenericTukCallInviteTukOver),                       // 23
    GenericHandlerRow(&GcX::TryGenericTukCallToggleObjectDepreciation),            // 24
    GenericHandlerRow(&GcX::TryGenericTukCallToggleTrackCameraOnTuk),              // 25
    GenericHandlerRow(&GcX::TryGenericTukCallChangeSelectedTukL),                  // 26
    GenericHandlerRow(&GcX::TryGenericTukCallOverrideFireCode),                    // 27
    GenericHandlerRow(&GcX::TryGenericTukCallSetWallStyle),                        // 28
    GenericFixedRow(kGenericUnknown),                                              // 29
    GenericFixedRow(kGenericUnknown),                                              // 30
    GenericHandlerRow(&GcX::TryGenericTukCallChangeSelectedTukPlayer1ToId),        // 31
    GenericFixedRow(kGenericUnknown),                                              // 32
    GenericHandlerRow(&GcX::TryGenericTukCallShowAllObjectDialogs),                // 33
    GenericHandlerRow(&GcX::TryGenericTukCallGotoRUQMode),                         // 34
    GenericFixedRow(kGenericUnknown),                                              // 35
    GenericHandlerRow(&GcX::TryGenericTukCallQuitToMainMenu),                      // 36
    GenericHandlerRow(&GcX::TryGenericTukCallPauseMenuLockout),                    // 37
    GenericHandlerRow(&GcX::TryGenericTukCallTestObjectExistence),                 // 38
    GenericFixedRow(kGenericUnsupported),                                          // 39
    GenericHandlerRow(&GcX::TryGenericTukCallXamUsageTest),                        // 40
    GenericHandlerRow(&GcX::TryGenericTukCallCanPlayerEnterWardrobe),              // 41
    GenericHandlerRow(&GcX::TryGenericTukCallTestCameraDirectorBusy),              // 42
    GenericHandlerRow(&GcX::TryGenericTukCallCountModelessDialogs),                // 43
    GenericHandlerRow(&GcX::TryGenericTukCallClearAllModelessDialogs),             // 44
    GenericHandlerRow(&GcX::TryGenericTukCallStartInObjectMenu),                   // 45
    GenericFixedRow(kGenericTrue),                                                 // 46
    GenericFixedRow(kGenericTrue),                                                 // 47
    GenericFixedRow(kGenericUnknown),                                              // 48
    GenericFixedRow(kGenericTrue),                                                 // 49
    GenericHandlerRow(&GcX::TryGenericTukCallIsMusicGenreActive),                  // 50
    GenericHandlerRow(&GcX::TryGenericTukCallMakeTilesNonRoutable),                // 51
    GenericHandlerRow(&GcX::TryGenericTukCallBreedPets),                           // 52
    GenericHandlerRow(&GcX::TryGenericTukCallGetStackObjs16BitGuid),               // 53
    GenericHandlerRow(&GcX::TryGenericTukCallIsCheatEnabled),                      // 54
    GenericHandlerRow(&GcX::TryGenericTukCallCreateNewPlayerFamily),               // 55
    GenericFixedRow(kGenericFalse),                                                // 56
    GenericHandlerRow(&GcX::TryGenericTukCallCatalogResource),                     // 57
    GenericHandlerRow(&GcX::TryGenericTukCallWallAddOrRemove),                     // 58
    GenericHandlerRow(&GcX::TryGenericTukCallPlansToggleDisplay),                  // 59
    GenericHandlerRow(&GcX::TryGenericTukCallPlanIDOfStackObject),                 // 60
    GenericHandlerRow(&GcX::TryGenericTukCallPlanIDOfTokenInTemp0),                // 61
    GenericHandlerRow(&GcX::TryGenericTukCallPlanToggleIgnoreRequirements),        // 62
    GenericHandlerRow(&GcX::TryGenericTukCallPlansForceUnlockAll),                 // 63
    GenericHandlerRow(&GcX::TryGenericTukCallCanNeighborGetToCurrentLot),          // 64
    GenericHandlerRow(&GcX::TryGenericTukCallIsTokenIDInTemp0Valid),               // 65
    GenericHandlerRow(&GcX::TryGenericTukCallCheckBookForGoals),                   // 66
    GenericHandlerRow(&GcX::TryGenericTukCallAddSkillPoints),                      // 67
    GenericHandlerRow(&GcX::TryGenericTukCallAddSkillPoints),                      // 68
    GenericHandlerRow(&GcX::TryGenericTukCallShowHideActionSlidingBar),            // 69
    GenericHandlerRow(&GcX::TryGenericTukCallShowHideActionIconProgress),          // 70
    GenericHandlerRow(&GcX::TryGenericTukCallCheckEventListeners),                 // 71
    GenericHandlerRow(&GcX::TryGenericTukCallMakeTukPregnant),                     // 72
    GenericHandlerRow(&GcX::TryGenericTukCallMakeTukPregnant),                     // 73
    GenericHandlerRow(&GcX::TryGenericTukCallGetBookProgress),                     // 74
    GenericHandlerRow(&GcX::TryGenericTukCallSetBookProgress),                     // 75
    GenericHandlerRow(&GcX::TryGenericTukCallHasReadBookOnce),                     // 76
    GenericHandlerRow(&GcX::TryGenericTukCallSetReadBookOnce),                     // 77
    GenericHandlerRow(&GcX::TryGenericTukCallCallServiceNPC),                      // 78
    GenericHandlerRow(&GcX::TryGenericTukCallGetClosestWaypointPositionOnLot),     // 79
    GenericFixedRow(kGenericTrue),                                                 // 80
    GenericHandlerRow(&GcX::TryGenericTukCallSetInteractionCancelled),             // 81
    GenericHandlerRow(&GcX::TryGenericTukCallSetInteractionCancelled),             // 82
    GenericHandlerRow(&GcX::TryGenericTukCallGetDayOfWeekNumeralStartAtZero),      // 83
    GenericHandlerRow(&GcX::TryGenericTukCallGetMainEntrancePositionOnLot),        // 84
    GenericHandlerRow(&GcX::TryGenericTukCallSocializeWhileDrinkingAlone),         // 85
    GenericHandlerRow(&GcX::TryGenericTukCallAddLifeTimeHapinessPoint),            // 86
    GenericHandlerRow(&GcX::TryGenericTukCallMaxOutMotives),                       // 87
    GenericHandlerRow(&GcX::TryGenericTukCallToggleShowRouteInfo),                 // 88
    GenericFixedRow(kGenericTrue),                                                 // 89
    GenericHandlerRow(&GcX::TryGenericTukCallGotoWith),                            // 90
    GenericFixedRow(kGenericUnknown),                                              // 91
    GenericHandlerRow(&GcX::TryGenericTukCallCanTakeSkillClass),                   // 92
    GenericFixedRow(kGenericUnknown),                                              // 93
    GenericFixedRow(kGenericUnknown),                                              // 94
    GenericHandlerRow(&GcX::TryGenericTukCallTeleportToRandomPositionOnLot),       // 95
    GenericHandlerRow(&GcX::TryGenericTukCallAddComposition),                      // 96
    GenericHandlerRow(&GcX::TryGenericTukCallKnowsComposition),                    // 97
    GenericHandlerRow(&GcX::TryGenericTukCallNotifyTukDeath),                      // 98
    GenericHandlerRow(&GcX::TryGenericTukCallCancelStackObjectsInteraction),       // 99
    GenericHandlerRow(&GcX::TryGenericTukCallSetupBookAttributes),                 // 100
    GenericHandlerRow(&GcX::TryGenericTukCallCookedFoodOnBBQ),                     // 101
    GenericHandlerRow(&GcX::TryGenericTukCallIsInAuthorMode),                      // 102
    GenericHandlerRow(&GcX::TryGenericTukCallAppendMoneyString),                   // 103
    GenericHandlerRow(&GcX::TryGenericTukCallPostPartermCleanUp),                  // 104
    GenericHandlerRow(&GcX::TryGenericTukCallGetMainExitPositionOfLot),            // 105
    GenericHandlerRow(&GcX::TryGenericTukCallIsModelLoaded),                       // 106
}};

}  // namespace

// Looks up a handler without calling it or raising an error. Null has two meanings: the code is
// out of range, or its row has a fixed answer. Code 22 gives null here although the dispatcher
// answers it with kTreeTrue, so null must not be read as an unknown call.
cXObject::GenericCall cXObject::GetGenericCallHandler(short code) {
  // The unsigned comparison covers both ends at once: -1 becomes 65535 and fails the same test as
  // 107, while 106 is the last code let through.
  if (static_cast<unsigned short>(code) >= static_cast<unsigned short>(kNumGenericCalls))
    return nullptr;
  return kGenericCalls[code].handler;
}

// Runs one generic call for this object. The code is range-checked before the table is touched,
// then the row either passes control to a member function or answers by itself.
int cXObject::TryGenericTukCall(StackElem* frame, const uint8_t* operands) {
  const short code = GenericCallCode(operands);
  // A negative code compares as a large unsigned one.
  if (static_cast<unsigned short>(code) >= static_cast<unsigned short>(kNumGenericCalls)) {
    // The same error serves codes outside the table and rows marked unknown, such as 29, so a
    // tree's author cannot tell the two apart from the error alone.
    RaiseError(kErrUnknownGenericCall);
    return kTreeError;
  }
  // The index is now known to be from 0 to 106, which makes the unchecked array access valid.
  const GenericCallRow& row = kGenericCalls[code];
  // There is no default case, so a compiler that warns about unhandled enumerators will point here
  // when a new kind of answer is added.
  switch (row.answer) {
    case kGenericHandler:
      // The handler runs on this same object with the frame and operands unchanged, and its result
      // is returned as it is. That includes kTreeHalt: the dialog tour of code 33 returns it call
      // after call until the tour is complete.
      return (this->*row.handler)(frame, operands);
    // The tree carries on along its true branch as if the call had succeeded, though nothing was
    // done. Codes 22, 46, 47, 49, 80 and 89 end here.
    case kGenericTrue:
      return kTreeTrue;
    // Only code 56 has this answer.
    case kGenericFalse:
      return kTreeFalse;
    // Only code 39 has this answer. It raises its own error, so a known but unsupported call can
    // be told from an unknown one.
    case kGenericUnsupported:
      RaiseError(kErrUnsupportedGenericCall);
      return kTreeError;
    // Leaves the switch for the error exit below, which a row with an answer outside the
    // enumeration would reach as well.
    case kGenericUnknown:
      break;
  }
  RaiseError(kErrUnknownGenericCall);
  return kTreeError;
}

// Resets the pointer and the ownership flag together, so the flag cannot stay set for a resource
// the object no longer refers to.
void cXObject::ClearCachedObjectCatalogResource() {
  m_catalogResource = nullptr;
  m_ownsCatalogResource = false;
}
