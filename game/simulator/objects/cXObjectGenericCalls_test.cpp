/*
 * Checks the dispatch of the generic call, the tree primitive whose operand carries a code from 0
 * to 106. Two tables state what is expected: one pairs codes with member functions of cXObject,
 * the other gives the fixed answer and error of the codes that have no such function. The tests
 * compare both tables with GetGenericCallHandler, then make real calls through the helper Call and
 * through TryElement. The tree error and g_bTreeAssert outlive a call, so the loops clear them
 * wherever a stale value could pass for a new one.
 */
#include <gtest/gtest.h>

#include <map>

#include "game/simulator/objects/GenericCallTestSupport.h"

namespace {

using GcTestX = cXObject;

// The code table as the behaviour trees on the disc number it.
const std::map<short, cXObject::GenericCall>& ExpectedHandlers() {
  // Codes 67 and 68, 72 and 73, and 81 and 82 share a handler, so the table is keyed by code, and
  // a handler alone does not tell which code was called. The gaps in the numbering, such as 22 and
  // 29, are the codes listed in ExpectedFixedRows.
  static const std::map<short, cXObject::GenericCall> handlers = {
      {0, &GcTestX::TryGenericTukCallModifyFootprintMask},
      {1, &GcTestX::TryGenericTukCallSwapSlots},
      {2, &GcTestX::TryGenericTukCallSetActionIconToStackObject},
      {3, &GcTestX::TryGenericTukCallDeathPlaceTombstone},
      {4, &GcTestX::TryGenericTukCallAddToFamily},
      {5, &GcTestX::TryGenericTukCallCombineAssets},
      {6, &GcTestX::TryGenericTukCallRemoveFromFamily},
      {7, &GcTestX::TryGenericTukCallSetToNextPartyGuest},
      {8, &GcTestX::TryGenericTukCallSetLoadScreenOn},
      {9, &GcTestX::TryGenericTukCallSetLoadScreenOff},
      {10, &GcTestX::TryGenericTukCallDisableModeSwitch},
      {11, &GcTestX::TryGenericTukCallEnableModeSwitch},
      {12, &GcTestX::TryGenericTukCallEnableOrientationArrows},
      {13, &GcTestX::TryGenericTukCallAbortInteractions},
      {14, &GcTestX::TryGenericTukCallSetHouseRadioStation},
      {15, &GcTestX::TryGenericTukCallSetRoutingFootprint},
      {16, &GcTestX::TryGenericTukCallIsBedTime},
      {17, &GcTestX::TryGenericTukCallDisplayInteractionMenuCount},
      {18, &GcTestX::TryGenericTukCallIsBuildBuyActive},
      {19, &GcTestX::TryGenericTukCallMultiTileWallExcluder},
      {20, &GcTestX::TryGenericTukCallSetSkillShaderToCurrentInteraction},
      {21, &GcTestX::TryGenericTukCallOverrideFreeWill},
      {23, &GcTestX::TryGenericTukCallInviteTukOver},
      {24, &GcTestX::TryGenericTukCallToggleObjectDepreciation},
      {25, &GcTestX::TryGenericTukCallToggleTrackCameraOnTuk},
      {26, &GcTestX::TryGenericTukCallChangeSelectedTukL},
      {27, &GcTestX::TryGenericTukCallOverrideFireCode},
      {28, &GcTestX::TryGenericTukCallSetWallStyle},
      {31, &GcTestX::TryGenericTukCallChangeSelectedTukPlayer1ToId},
      {33, &GcTestX::TryGenericTukCallShowAllObjectDialogs},
      {34, &GcTestX::TryGenericTukCallGotoRUQMode},
      {36, &GcTestX::TryGenericTukCallQuitToMainMenu},
      {37, &GcTestX::TryGenericTukCallPauseMenuLockout},
      {38, &GcTestX::TryGenericTukCallTestObjectExistence},
      {40, &GcTestX::TryGenericTukCallXamUsageTest},
      {41, &GcTestX::TryGenericTukCallCanPlayerEnterWardrobe},
      {42, &GcTestX::TryGenericTukCallTestCameraDirectorBusy},
      {43, &GcTestX::TryGenericTukCallCountModelessDialogs},
      {44, &GcTestX::TryGenericTukCallClearAllModelessDialogs},
      {45, &GcTestX::TryGenericTukCallStartInObjectMenu},
      {50, &GcTestX::TryGenericTukCallIsMusicGenreActive},
      {51, &GcTestX::TryGenericTukCallMakeTilesNonRoutable},
      {52, &GcTestX::TryGenericTukCallBreedPets},
      {53, &GcTestX::TryGenericTukCallGetStackObjs16BitGuid},
      {54, &GcTestX::TryGenericTukCallIsCheatEnabled},
      {55, &GcTestX::TryGenericTukCallCreateNewPlayerFamily},
      {57, &GcTestX::TryGenericTukCallCatalogResource},
      {58, &GcTestX::TryGenericTukCallWallAddOrRemove},
      {59, &GcTestX::TryGenericTukCallPlansToggleDisplay},
      {60, &GcTestX::TryGenericTukCallPlanIDOfStackObject},
      {61, &GcTestX::TryGenericTukCallPlanIDOfTokenInTemp0},
      {62, &GcTestX::TryGenericTukCallPlanToggleIgnoreRequirements},
      {63, &GcTestX::TryGenericTukCallPlansForceUnlockAll},
      {64, &GcTestX::TryGenericTukCallCanNeighborGetToCurrentLot},
      {65, &GcTestX::TryGenericTukCallIsTokenIDInTemp0Valid},
      {66, &GcTestX::TryGenericTukCallCheckBookForGoals},
      {67, &GcTestX::TryGenericTukCallAddSkillPoints},
      {68, &GcTestX::TryGenericTukCallAddSkillPoints},
      {69, &GcTestX::TryGenericTukCallShowHideActionSlidingBar},
      {70, &GcTestX::TryGenericTukCallShowHideActionIconProgress},
      {71, &GcTestX::TryGenericTukCallCheckEventListeners},
      {72, &GcTestX::TryGenericTukCallMakeTukPregnant},
      {73, &GcTestX::TryGenericTukCallMakeTukPregnant},
      {74, &GcTestX::TryGenericTukCallGetBookProgress},
      {75, &GcTestX::TryGenericTukCallSetBookProgress},
      {76, &GcTestX::TryGenericTukCallHasReadBookOnce},
      {77, &GcTestX::TryGenericTukCallSetReadBookOnce},
      {78, &GcTestX::TryGenericTukCallCallServiceNPC},
      {79, &GcTestX::TryGenericTukCallGetClosestWaypointPositionOnLot},
      {81, &GcTestX::TryGenericTukCallSetInteractionCancelled},
      {82, &GcTestX::TryGenericTukCallSetInteractionCancelled},
      {83, &GcTestX::TryGenericTukCallGetDayOfWeekNumeralStartAtZero},
      {84, &GcTestX::TryGenericTukCallGetMainEntrancePositionOnLot},
      {85, &GcTestX::TryGenericTukCallSocializeWhileDrinkingAlone},
      {86, &GcTestX::TryGenericTukCallAddLifeTimeHapinessPoint},
      {87, &GcTestX::TryGenericTukCallMaxOutMotives},
      {88, &GcTestX::TryGenericTukCallToggleShowRouteInfo},
      {90, &GcTestX::TryGenericTukCallGotoWith},
      {92, &GcTestX::TryGenericTukCallCanTakeSkillClass},
      {95, &GcTestX::TryGenericTukCallTeleportToRandomPositionOnLot},
      {96, &GcTestX::TryGenericTukCallAddComposition},
      {97, &GcTestX::TryGenericTukCallKnowsComposition},
      {98, &GcTestX::TryGenericTukCallNotifyTukDeath},
      {99, &GcTestX::TryGenericTukCallCancelStackObjectsInteraction},
      {100, &GcTestX::TryGenericTukCallSetupBookAttributes},
      {101, &GcTestX::TryGenericTukCallCookedFoodOnBBQ},
      {102, &GcTestX::TryGenericTukCallIsInAuthorMode},
      {103, &GcTestX::TryGenericTukCallAppendMoneyString},
      {104, &GcTestX::TryGenericTukCallPostPartermCleanUp},
      {105, &GcTestX::TryGenericTukCallGetMainExitPositionOfLot},
      {106, &GcTestX::TryGenericTukCallIsModelLoaded},
  };
  return handlers;
}

// The rows without handler: the answer and the error raised (0 for none).
struct GcFixedRow {
  int answer;
  // Nonzero exactly in the rows that answer kTreeError.
  short error;
};
const std::map<short, GcFixedRow>& ExpectedFixedRows() {
  // Error 42 is also what a code outside the table raises, while 123 belongs to code 39 alone.
  static const std::map<short, GcFixedRow> rows = {
      {22, {kTreeTrue, 0}},   {29, {kTreeError, 42}}, {30, {kTreeError, 42}},
      {32, {kTreeError, 42}}, {35, {kTreeError, 42}}, {39, {kTreeError, 123}},
      {46, {kTreeTrue, 0}},   {47, {kTreeTrue, 0}},   {48, {kTreeError, 42}},
      {49, {kTreeTrue, 0}},   {56, {kTreeFalse, 0}},  {80, {kTreeTrue, 0}},
      {89, {kTreeTrue, 0}},   {91, {kTreeError, 42}}, {93, {kTreeError, 42}},
      {94, {kTreeError, 42}},
  };
  return rows;
}

// Adds nothing to its base; it gives these tests a suite name of their own.
class GenericCallDispatchTest : public GenericCallTest {};

TEST_F(GenericCallDispatchTest, EveryCodeHasItsHandlerOrItsFixedRow) {
  const auto& handlers = ExpectedHandlers();
  const auto& fixed = ExpectedFixedRows();
  for (short code = 0; code < cXObject::kNumGenericCalls; ++code) {
    const bool hasHandler = handlers.count(code) != 0;
    // Inequality of the two flags is an exclusive or: it fails for a code in both tables and for a
    // code in neither. It is an ASSERT because the checks below mean nothing for such a code.
    ASSERT_NE(hasHandler, fixed.count(code) != 0) << "code " << code << " in exactly one list";
    if (hasHandler)
      EXPECT_TRUE(cXObject::GetGenericCallHandler(code) == handlers.at(code)) << "code " << code;
    else
      EXPECT_TRUE(cXObject::GetGenericCallHandler(code) == nullptr) << "code " << code;
  }
  // The loop cannot see an entry whose code lies outside its range, but the sum can: 91 handlers
  // and 16 fixed rows make 107, and one stray entry would make 108.
  EXPECT_EQ(handlers.size() + fixed.size(), 107u);
}

TEST_F(GenericCallDispatchTest, FixedRowsAnswerAsTheRowSaysWhateverBytes2To15Hold) {
  StartGc();
  GcObject* me = MakeGc(5);
  // Bits all clear, mixed and all set: the same answers for the three fillers show that only the
  // code decides.
  for (uint8_t filler : {uint8_t{0x00}, uint8_t{0xA5}, uint8_t{0xFF}}) {
    for (const auto& [code, row] : ExpectedFixedRows()) {
      // Without this reset a row that raises nothing would show the error of the row before it, as
      // code 46 would show the 123 left by code 39.
      me->SetTreeError(0);
      g_bTreeAssert = 0;
      EXPECT_EQ(Call(me, code, 0, filler), row.answer) << "code " << code;
      EXPECT_EQ(me->GetTreeError(), row.error) << "code " << code;
      // The assert flag must go up with an error and stay down without one, so both directions are
      // checked.
      EXPECT_EQ(g_bTreeAssert != 0, row.error != 0) << "code " << code;
    }
  }
}

TEST_F(GenericCallDispatchTest, CodesOutsideTheTableRaiseError42) {
  StartGc();
  GcObject* me = MakeGc(5);
  // The neighbours of the valid range, the two ends of short, and 0x0100, whose low byte is 0 and
  // which would pass for code 0 if only that byte were read.
  for (short code : {short{-1}, short{107}, short{-32768}, short{32767}, short{0x0100}}) {
    me->SetTreeError(0);
    EXPECT_EQ(Call(me, code), kTreeError) << code;
    EXPECT_EQ(me->GetTreeError(), cXObject::kErrUnknownGenericCall) << code;
  }
  // The lookup gives null here just as it does for a fixed row such as 22, so a null handler does
  // not tell whether a code is valid.
  EXPECT_TRUE(cXObject::GetGenericCallHandler(-1) == nullptr);
  EXPECT_TRUE(cXObject::GetGenericCallHandler(107) == nullptr);
}

TEST_F(GenericCallDispatchTest, TheLastCodeReachesItsHandler) {
  StartGc();
  GcObject* me = MakeGc(5);
  // Code 106 with no stack object: its handler's own error 21.
  EXPECT_EQ(Call(me, 106, 0, 0x5A), kTreeError);
  // This error can only come from inside the handler. Had the table ended one code too early, the
  // call would have raised kErrUnknownGenericCall instead.
  EXPECT_EQ(me->GetTreeError(), cXObject::kErrNoStackObject);
  // The first code: a footprint change on this object answers true.
  EXPECT_EQ(Call(me, 0, 0, 0x5A), kTreeTrue);
}

TEST_F(GenericCallDispatchTest, OpcodeOneOfThePrimitiveTableIsTheGenericCall) {
  StartGc();
  GcObject* me = MakeGc(5);
  // Byte 0 stays zero in both calls, so byte 1 alone carries the code.
  std::array<uint8_t, 16> ops{};
  ops[1] = 56;  // fails without effect
  // Code 56 is the only fixed row that answers kTreeFalse, which makes the answer a good sign that
  // opcode 1 led to this table.
  EXPECT_EQ(me->TryElement(me->GetCurElem(), 1, ops.data()), kTreeFalse);
  ops[1] = 39;
  EXPECT_EQ(me->TryElement(me->GetCurElem(), 1, ops.data()), kTreeError);
  // The second sign is the error that no other fixed row raises, the one of code 39.
  EXPECT_EQ(me->GetTreeError(), cXObject::kErrUnsupportedGenericCall);
}

}  // namespace
