#include <gtest/gtest.h>

#include <map>

#include "game/simulator/objects/GenericCallTestSupport.h"

namespace {

using G = cXObject;

// The code table as the behaviour trees on the disc number it.
const std::map<short, cXObject::GenericCall>& ExpectedHandlers() {
  static const std::map<short, cXObject::GenericCall> handlers = {
      {0, &G::TryGenericTukCallModifyFootprintMask},
      {1, &G::TryGenericTukCallSwapSlots},
      {2, &G::TryGenericTukCallSetActionIconToStackObject},
      {3, &G::TryGenericTukCallDeathPlaceTombstone},
      {4, &G::TryGenericTukCallAddToFamily},
      {5, &G::TryGenericTukCallCombineAssets},
      {6, &G::TryGenericTukCallRemoveFromFamily},
      {7, &G::TryGenericTukCallSetToNextPartyGuest},
      {8, &G::TryGenericTukCallSetLoadScreenOn},
      {9, &G::TryGenericTukCallSetLoadScreenOff},
      {10, &G::TryGenericTukCallDisableModeSwitch},
      {11, &G::TryGenericTukCallEnableModeSwitch},
      {12, &G::TryGenericTukCallEnableOrientationArrows},
      {13, &G::TryGenericTukCallAbortInteractions},
      {14, &G::TryGenericTukCallSetHouseRadioStation},
      {15, &G::TryGenericTukCallSetRoutingFootprint},
      {16, &G::TryGenericTukCallIsBedTime},
      {17, &G::TryGenericTukCallDisplayInteractionMenuCount},
      {18, &G::TryGenericTukCallIsBuildBuyActive},
      {19, &G::TryGenericTukCallMultiTileWallExcluder},
      {20, &G::TryGenericTukCallSetSkillShaderToCurrentInteraction},
      {21, &G::TryGenericTukCallOverrideFreeWill},
      {23, &G::TryGenericTukCallInviteTukOver},
      {24, &G::TryGenericTukCallToggleObjectDepreciation},
      {25, &G::TryGenericTukCallToggleTrackCameraOnTuk},
      {26, &G::TryGenericTukCallChangeSelectedTukL},
      {27, &G::TryGenericTukCallOverrideFireCode},
      {28, &G::TryGenericTukCallSetWallStyle},
      {31, &G::TryGenericTukCallChangeSelectedTukPlayer1ToId},
      {33, &G::TryGenericTukCallShowAllObjectDialogs},
      {34, &G::TryGenericTukCallGotoRUQMode},
      {36, &G::TryGenericTukCallQuitToMainMenu},
      {37, &G::TryGenericTukCallPauseMenuLockout},
      {38, &G::TryGenericTukCallTestObjectExistence},
      {40, &G::TryGenericTukCallXamUsageTest},
      {41, &G::TryGenericTukCallCanPlayerEnterWardrobe},
      {42, &G::TryGenericTukCallTestCameraDirectorBusy},
      {43, &G::TryGenericTukCallCountModelessDialogs},
      {44, &G::TryGenericTukCallClearAllModelessDialogs},
      {45, &G::TryGenericTukCallStartInObjectMenu},
      {50, &G::TryGenericTukCallIsMusicGenreActive},
      {51, &G::TryGenericTukCallMakeTilesNonRoutable},
      {52, &G::TryGenericTukCallBreedPets},
      {53, &G::TryGenericTukCallGetStackObjs16BitGuid},
      {54, &G::TryGenericTukCallIsCheatEnabled},
      {55, &G::TryGenericTukCallCreateNewPlayerFamily},
      {57, &G::TryGenericTukCallCatalogResource},
      {58, &G::TryGenericTukCallWallAddOrRemove},
      {59, &G::TryGenericTukCallPlansToggleDisplay},
      {60, &G::TryGenericTukCallPlanIDOfStackObject},
      {61, &G::TryGenericTukCallPlanIDOfTokenInTemp0},
      {62, &G::TryGenericTukCallPlanToggleIgnoreRequirements},
      {63, &G::TryGenericTukCallPlansForceUnlockAll},
      {64, &G::TryGenericTukCallCanNeighborGetToCurrentLot},
      {65, &G::TryGenericTukCallIsTokenIDInTemp0Valid},
      {66, &G::TryGenericTukCallCheckBookForGoals},
      {67, &G::TryGenericTukCallAddSkillPoints},
      {68, &G::TryGenericTukCallAddSkillPoints},
      {69, &G::TryGenericTukCallShowHideActionSlidingBar},
      {70, &G::TryGenericTukCallShowHideActionIconProgress},
      {71, &G::TryGenericTukCallCheckEventListeners},
      {72, &G::TryGenericTukCallMakeTukPregnant},
      {73, &G::TryGenericTukCallMakeTukPregnant},
      {74, &G::TryGenericTukCallGetBookProgress},
      {75, &G::TryGenericTukCallSetBookProgress},
      {76, &G::TryGenericTukCallHasReadBookOnce},
      {77, &G::TryGenericTukCallSetReadBookOnce},
      {78, &G::TryGenericTukCallCallServiceNPC},
      {79, &G::TryGenericTukCallGetClosestWaypointPositionOnLot},
      {81, &G::TryGenericTukCallSetInteractionCancelled},
      {82, &G::TryGenericTukCallSetInteractionCancelled},
      {83, &G::TryGenericTukCallGetDayOfWeekNumeralStartAtZero},
      {84, &G::TryGenericTukCallGetMainEntrancePositionOnLot},
      {85, &G::TryGenericTukCallSocializeWhileDrinkingAlone},
      {86, &G::TryGenericTukCallAddLifeTimeHapinessPoint},
      {87, &G::TryGenericTukCallMaxOutMotives},
      {88, &G::TryGenericTukCallToggleShowRouteInfo},
      {90, &G::TryGenericTukCallGotoWith},
      {92, &G::TryGenericTukCallCanTakeSkillClass},
      {95, &G::TryGenericTukCallTeleportToRandomPositionOnLot},
      {96, &G::TryGenericTukCallAddComposition},
      {97, &G::TryGenericTukCallKnowsComposition},
      {98, &G::TryGenericTukCallNotifyTukDeath},
      {99, &G::TryGenericTukCallCancelStackObjectsInteraction},
      {100, &G::TryGenericTukCallSetupBookAttributes},
      {101, &G::TryGenericTukCallCookedFoodOnBBQ},
      {102, &G::TryGenericTukCallIsInAuthorMode},
      {103, &G::TryGenericTukCallAppendMoneyString},
      {104, &G::TryGenericTukCallPostPartermCleanUp},
      {105, &G::TryGenericTukCallGetMainExitPositionOfLot},
      {106, &G::TryGenericTukCallIsModelLoaded},
  };
  return handlers;
}

// The rows without handler: the answer and the error raised (0 for none).
struct FixedRow {
  int answer;
  short error;
};
const std::map<short, FixedRow>& ExpectedFixedRows() {
  static const std::map<short, FixedRow> rows = {
      {22, {kTreeTrue, 0}},   {29, {kTreeError, 42}}, {30, {kTreeError, 42}},
      {32, {kTreeError, 42}}, {35, {kTreeError, 42}}, {39, {kTreeError, 123}},
      {46, {kTreeTrue, 0}},   {47, {kTreeTrue, 0}},   {48, {kTreeError, 42}},
      {49, {kTreeTrue, 0}},   {56, {kTreeFalse, 0}},  {80, {kTreeTrue, 0}},
      {89, {kTreeTrue, 0}},   {91, {kTreeError, 42}}, {93, {kTreeError, 42}},
      {94, {kTreeError, 42}},
  };
  return rows;
}

class GenericCallDispatchTest : public GenericCallTest {};

TEST_F(GenericCallDispatchTest, EveryCodeHasItsHandlerOrItsFixedRow) {
  const auto& handlers = ExpectedHandlers();
  const auto& fixed = ExpectedFixedRows();
  for (short code = 0; code < cXObject::kNumGenericCalls; ++code) {
    const bool hasHandler = handlers.count(code) != 0;
    ASSERT_NE(hasHandler, fixed.count(code) != 0) << "code " << code << " in exactly one list";
    if (hasHandler)
      EXPECT_TRUE(cXObject::GetGenericCallHandler(code) == handlers.at(code)) << "code " << code;
    else
      EXPECT_TRUE(cXObject::GetGenericCallHandler(code) == nullptr) << "code " << code;
  }
  EXPECT_EQ(handlers.size() + fixed.size(), 107u);
}

TEST_F(GenericCallDispatchTest, FixedRowsAnswerAsTheRowSaysWhateverBytes2To15Hold) {
  StartGc();
  GcObject* me = MakeGc(5);
  for (uint8_t filler : {uint8_t{0x00}, uint8_t{0xA5}, uint8_t{0xFF}}) {
    for (const auto& [code, row] : ExpectedFixedRows()) {
      me->SetTreeError(0);
      g_bTreeAssert = 0;
      EXPECT_EQ(Call(me, code, 0, filler), row.answer) << "code " << code;
      EXPECT_EQ(me->GetTreeError(), row.error) << "code " << code;
      EXPECT_EQ(g_bTreeAssert != 0, row.error != 0) << "code " << code;
    }
  }
}

TEST_F(GenericCallDispatchTest, CodesOutsideTheTableRaiseError42) {
  StartGc();
  GcObject* me = MakeGc(5);
  for (short code : {short{-1}, short{107}, short{-32768}, short{32767}, short{0x0100}}) {
    me->SetTreeError(0);
    EXPECT_EQ(Call(me, code), kTreeError) << code;
    EXPECT_EQ(me->GetTreeError(), cXObject::kErrUnknownGenericCall) << code;
  }
  EXPECT_TRUE(cXObject::GetGenericCallHandler(-1) == nullptr);
  EXPECT_TRUE(cXObject::GetGenericCallHandler(107) == nullptr);
}

TEST_F(GenericCallDispatchTest, TheLastCodeReachesItsHandler) {
  StartGc();
  GcObject* me = MakeGc(5);
  // Code 106 with no stack object: its handler's own error 21.
  EXPECT_EQ(Call(me, 106, 0, 0x5A), kTreeError);
  EXPECT_EQ(me->GetTreeError(), cXObject::kErrNoStackObject);
  // The first code: a footprint change on this object answers true.
  EXPECT_EQ(Call(me, 0, 0, 0x5A), kTreeTrue);
}

TEST_F(GenericCallDispatchTest, OpcodeOneOfThePrimitiveTableIsTheGenericCall) {
  StartGc();
  GcObject* me = MakeGc(5);
  std::array<uint8_t, 16> ops{};
  ops[1] = 56;  // fails without effect
  EXPECT_EQ(me->TryElement(me->GetCurElem(), 1, ops.data()), kTreeFalse);
  ops[1] = 39;
  EXPECT_EQ(me->TryElement(me->GetCurElem(), 1, ops.data()), kTreeError);
  EXPECT_EQ(me->GetTreeError(), cXObject::kErrUnsupportedGenericCall);
}

}  // namespace
