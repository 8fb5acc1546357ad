// The generic-call primitive: a second-level dispatch over a fixed table of 107 codes. The codes
// are fixed by the behaviour trees on the disc and never move; a row either names its handler or
// gives the fixed answer of the row.
#include <array>

#include "game/simulator/objects/cXObject.h"

namespace {

enum GenericCallAnswer : uint8_t {
  kGenericHandler,      // the row's handler answers
  kGenericTrue,         // kTreeTrue without effect
  kGenericFalse,        // kTreeFalse without effect
  kGenericUnknown,      // error 42
  kGenericUnsupported,  // error 123
};

struct GenericCallRow {
  cXObject::GenericCall handler = nullptr;
  GenericCallAnswer answer = kGenericUnknown;
};

constexpr GenericCallRow Handler(cXObject::GenericCall handler) {
  return GenericCallRow{handler, kGenericHandler};
}
constexpr GenericCallRow Fixed(GenericCallAnswer answer) { return GenericCallRow{nullptr, answer}; }

using G = cXObject;
constexpr std::array<GenericCallRow, cXObject::kNumGenericCalls> kGenericCalls = {{
    Handler(&G::TryGenericTukCallModifyFootprintMask),                // 0
    Handler(&G::TryGenericTukCallSwapSlots),                          // 1
    Handler(&G::TryGenericTukCallSetActionIconToStackObject),         // 2
    Handler(&G::TryGenericTukCallDeathPlaceTombstone),                // 3
    Handler(&G::TryGenericTukCallAddToFamily),                        // 4
    Handler(&G::TryGenericTukCallCombineAssets),                      // 5
    Handler(&G::TryGenericTukCallRemoveFromFamily),                   // 6
    Handler(&G::TryGenericTukCallSetToNextPartyGuest),                // 7
    Handler(&G::TryGenericTukCallSetLoadScreenOn),                    // 8
    Handler(&G::TryGenericTukCallSetLoadScreenOff),                   // 9
    Handler(&G::TryGenericTukCallDisableModeSwitch),                  // 10
    Handler(&G::TryGenericTukCallEnableModeSwitch),                   // 11
    Handler(&G::TryGenericTukCallEnableOrientationArrows),            // 12
    Handler(&G::TryGenericTukCallAbortInteractions),                  // 13
    Handler(&G::TryGenericTukCallSetHouseRadioStation),               // 14
    Handler(&G::TryGenericTukCallSetRoutingFootprint),                // 15
    Handler(&G::TryGenericTukCallIsBedTime),                          // 16
    Handler(&G::TryGenericTukCallDisplayInteractionMenuCount),        // 17
    Handler(&G::TryGenericTukCallIsBuildBuyActive),                   // 18
    Handler(&G::TryGenericTukCallMultiTileWallExcluder),              // 19
    Handler(&G::TryGenericTukCallSetSkillShaderToCurrentInteraction), // 20
    Handler(&G::TryGenericTukCallOverrideFreeWill),                   // 21
    Fixed(kGenericTrue),                                              // 22
    Handler(&G::TryGenericTukCallInviteTukOver),                      // 23
    Handler(&G::TryGenericTukCallToggleObjectDepreciation),           // 24
    Handler(&G::TryGenericTukCallToggleTrackCameraOnTuk),             // 25
    Handler(&G::TryGenericTukCallChangeSelectedTukL),                 // 26
    Handler(&G::TryGenericTukCallOverrideFireCode),                   // 27
    Handler(&G::TryGenericTukCallSetWallStyle),                       // 28
    Fixed(kGenericUnknown),                                           // 29
    Fixed(kGenericUnknown),                                           // 30
    Handler(&G::TryGenericTukCallChangeSelectedTukPlayer1ToId),       // 31
    Fixed(kGenericUnknown),                                           // 32
    Handler(&G::TryGenericTukCallShowAllObjectDialogs),               // 33
    Handler(&G::TryGenericTukCallGotoRUQMode),                        // 34
    Fixed(kGenericUnknown),                                           // 35
    Handler(&G::TryGenericTukCallQuitToMainMenu),                     // 36
    Handler(&G::TryGenericTukCallPauseMenuLockout),                   // 37
    Handler(&G::TryGenericTukCallTestObjectExistence),                // 38
    Fixed(kGenericUnsupported),                                       // 39
    Handler(&G::TryGenericTukCallXamUsageTest),                       // 40
    Handler(&G::TryGenericTukCallCanPlayerEnterWardrobe),             // 41
    Handler(&G::TryGenericTukCallTestCameraDirectorBusy),             // 42
    Handler(&G::TryGenericTukCallCountModelessDialogs),               // 43
    Handler(&G::TryGenericTukCallClearAllModelessDialogs),            // 44
    Handler(&G::TryGenericTukCallStartInObjectMenu),                  // 45
    Fixed(kGenericTrue),                                              // 46
    Fixed(kGenericTrue),                                              // 47
    Fixed(kGenericUnknown),                                           // 48
    Fixed(kGenericTrue),                                              // 49
    Handler(&G::TryGenericTukCallIsMusicGenreActive),                 // 50
    Handler(&G::TryGenericTukCallMakeTilesNonRoutable),               // 51
    Handler(&G::TryGenericTukCallBreedPets),                          // 52
    Handler(&G::TryGenericTukCallGetStackObjs16BitGuid),              // 53
    Handler(&G::TryGenericTukCallIsCheatEnabled),                     // 54
    Handler(&G::TryGenericTukCallCreateNewPlayerFamily),              // 55
    Fixed(kGenericFalse),                                             // 56
    Handler(&G::TryGenericTukCallCatalogResource),                    // 57
    Handler(&G::TryGenericTukCallWallAddOrRemove),                    // 58
    Handler(&G::TryGenericTukCallPlansToggleDisplay),                 // 59
    Handler(&G::TryGenericTukCallPlanIDOfStackObject),                // 60
    Handler(&G::TryGenericTukCallPlanIDOfTokenInTemp0),               // 61
    Handler(&G::TryGenericTukCallPlanToggleIgnoreRequirements),       // 62
    Handler(&G::TryGenericTukCallPlansForceUnlockAll),                // 63
    Handler(&G::TryGenericTukCallCanNeighborGetToCurrentLot),         // 64
    Handler(&G::TryGenericTukCallIsTokenIDInTemp0Valid),              // 65
    Handler(&G::TryGenericTukCallCheckBookForGoals),                  // 66
    Handler(&G::TryGenericTukCallAddSkillPoints),                     // 67
    Handler(&G::TryGenericTukCallAddSkillPoints),                     // 68
    Handler(&G::TryGenericTukCallShowHideActionSlidingBar),           // 69
    Handler(&G::TryGenericTukCallShowHideActionIconProgress),         // 70
    Handler(&G::TryGenericTukCallCheckEventListeners),                // 71
    Handler(&G::TryGenericTukCallMakeTukPregnant),                    // 72
    Handler(&G::TryGenericTukCallMakeTukPregnant),                    // 73
    Handler(&G::TryGenericTukCallGetBookProgress),                    // 74
    Handler(&G::TryGenericTukCallSetBookProgress),                    // 75
    Handler(&G::TryGenericTukCallHasReadBookOnce),                    // 76
    Handler(&G::TryGenericTukCallSetReadBookOnce),                    // 77
    Handler(&G::TryGenericTukCallCallServiceNPC),                     // 78
    Handler(&G::TryGenericTukCallGetClosestWaypointPositionOnLot),    // 79
    Fixed(kGenericTrue),                                              // 80
    Handler(&G::TryGenericTukCallSetInteractionCancelled),            // 81
    Handler(&G::TryGenericTukCallSetInteractionCancelled),            // 82
    Handler(&G::TryGenericTukCallGetDayOfWeekNumeralStartAtZero),     // 83
    Handler(&G::TryGenericTukCallGetMainEntrancePositionOnLot),       // 84
    Handler(&G::TryGenericTukCallSocializeWhileDrinkingAlone),        // 85
    Handler(&G::TryGenericTukCallAddLifeTimeHapinessPoint),           // 86
    Handler(&G::TryGenericTukCallMaxOutMotives),                      // 87
    Handler(&G::TryGenericTukCallToggleShowRouteInfo),                // 88
    Fixed(kGenericTrue),                                              // 89
    Handler(&G::TryGenericTukCallGotoWith),                           // 90
    Fixed(kGenericUnknown),                                           // 91
    Handler(&G::TryGenericTukCallCanTakeSkillClass),                  // 92
    Fixed(kGenericUnknown),                                           // 93
    Fixed(kGenericUnknown),                                           // 94
    Handler(&G::TryGenericTukCallTeleportToRandomPositionOnLot),      // 95
    Handler(&G::TryGenericTukCallAddComposition),                     // 96
    Handler(&G::TryGenericTukCallKnowsComposition),                   // 97
    Handler(&G::TryGenericTukCallNotifyTukDeath),                     // 98
    Handler(&G::TryGenericTukCallCancelStackObjectsInteraction),      // 99
    Handler(&G::TryGenericTukCallSetupBookAttributes),                // 100
    Handler(&G::TryGenericTukCallCookedFoodOnBBQ),                    // 101
    Handler(&G::TryGenericTukCallIsInAuthorMode),                     // 102
    Handler(&G::TryGenericTukCallAppendMoneyString),                  // 103
    Handler(&G::TryGenericTukCallPostPartermCleanUp),                 // 104
    Handler(&G::TryGenericTukCallGetMainExitPositionOfLot),           // 105
    Handler(&G::TryGenericTukCallIsModelLoaded),                      // 106
}};

}  // namespace

cXObject::GenericCall cXObject::GetGenericCallHandler(short code) {
  if (static_cast<unsigned short>(code) >= static_cast<unsigned short>(kNumGenericCalls))
    return nullptr;
  return kGenericCalls[code].handler;
}

int cXObject::TryGenericTukCall(StackElem* frame, const uint8_t* operands) {
  const short code = GenericCallCode(operands);
  // A negative code compares as a large unsigned one.
  if (static_cast<unsigned short>(code) >= static_cast<unsigned short>(kNumGenericCalls)) {
    RaiseError(kErrUnknownGenericCall);
    return kTreeError;
  }
  const GenericCallRow& row = kGenericCalls[code];
  switch (row.answer) {
    case kGenericHandler:
      return (this->*row.handler)(frame, operands);
    case kGenericTrue:
      return kTreeTrue;
    case kGenericFalse:
      return kTreeFalse;
    case kGenericUnsupported:
      RaiseError(kErrUnsupportedGenericCall);
      return kTreeError;
    case kGenericUnknown:
      break;
  }
  RaiseError(kErrUnknownGenericCall);
  return kTreeError;
}

void cXObject::ClearCachedObjectCatalogResource() {
  m_catalogResource = nullptr;
  m_ownsCatalogResource = false;
}
