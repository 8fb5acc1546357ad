#include "game/level/SequenceManager.h"

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/resource/ECharacterManager.h"
#include "engine/resource/EResourceManager.h"
#include "game/simulator/objects/GameFlowService.h"
#include "game/simulator/persons/Globs.h"
#include "game/simulator/persons/cSimulator.h"
#include "game/world/CameraManager.h"
#include "game/world/ETuksCam.h"

namespace {

// A frame time that adds up exactly, so that the slide times land on their frames.
constexpr float kFrame = 1.0f / 64.0f;

// Records the sounds, the dialog and the credits the slide show asks for.
class RecordingFlow : public GameFlowService {
 public:
  void PlayUISound(uint32_t soundId) override { sounds.push_back(soundId); }
  void SpawnYesNoDialog(const char* textKey, const char* secondTextKey, int flag,
                        void (*answerFn)(void*, int), void* contextPtr) override {
    dialogs.push_back(textKey);
    dialogFlag = flag;
    secondText = secondTextKey;
    answer = answerFn;
    context = contextPtr;
  }
  void StartEndGameCredits() override { ++credits; }
  std::vector<uint32_t> sounds;
  std::vector<std::string> dialogs;
  std::string secondText;
  int dialogFlag = -1;
  void (*answer)(void*, int) = nullptr;
  void* context = nullptr;
  int credits = 0;
};

uint32_t Id(const char* name) { return EResourceManager::CalcId(name, true); }

class SequenceManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    seq = SequenceManager::GetSingleton();
    seq->Reset();
    previousFlow = SetGameFlowService(&flow);
    previousSim = Globs::pSimulator;
    simulator.Init();
    Globs::pSimulator = &simulator;
    previousCam = CameraManager::GetSingleton()->GetCamera();
    CameraManager::GetSingleton()->SetCamera(&cam);
    cam.SetMode(ETuksCam::kCamModeFollowTuk);
    for (uint32_t i = 0; i < 6; ++i) {
      persons.push_back(std::make_unique<CachedTukRenderer>(nullptr, i));
      seq->GetPersonRenders().SetRenderer(int(i), persons.back().get());
    }
  }
  void TearDown() override {
    seq->Reset();
    SetGameFlowService(previousFlow);
    Globs::pSimulator = previousSim;
    CameraManager::GetSingleton()->SetCamera(previousCam);
  }
  // Runs frames until the stage of the running sequence changes or it ends; the frames run.
  int RunToNextSlide(int limit = 10000) {
    const uint32_t stage = seq->GetCurrentStage();
    const auto type = seq->GetSequenceType();
    for (int frames = 1; frames <= limit; ++frames) {
      SequenceManager::UpdateSequenceManager(kFrame);
      if (seq->GetSequenceType() != type || seq->GetCurrentStage() != stage) return frames;
    }
    return -1;
  }

  SequenceManager* seq = nullptr;
  RecordingFlow flow;
  GameFlowService* previousFlow = nullptr;
  cSimulator simulator;
  cSimulator* previousSim = nullptr;
  ETuksCam cam;
  ETuksCam* previousCam = nullptr;
  std::vector<std::unique_ptr<CachedTukRenderer>> persons;
};

TEST_F(SequenceManagerTest, WithoutASequenceTheFrameDoesNothing) {
  for (int i = 0; i < 300; ++i) SequenceManager::UpdateSequenceManager(kFrame);
  EXPECT_EQ(seq->GetSequenceType(), SequenceManager::kSequenceNone);
  EXPECT_EQ(seq->GetSlideTime(), 0.0f);
  EXPECT_TRUE(flow.sounds.empty());
  EXPECT_EQ(cam.GetMode(), ETuksCam::kCamModeFollowTuk);
  EXPECT_FALSE(seq->GetFader().IsActive());
  seq->RenderSequence(nullptr);  // draws nothing, touches nothing
  // Without a sequence the static camera's shot is the default stage's.
  EXPECT_EQ(seq->GetCurrentSlideCameraPos().x, SequenceManager::kDefaultStageCameraPos.x);
  EXPECT_EQ(seq->GetCurrentSlideDuration(), 0.0f);
}

TEST_F(SequenceManagerTest, StartingTakesAPauseAndRefusesASecondStart) {
  const uint32_t pauses = simulator.GetPauseCount();
  EXPECT_FALSE(seq->StartSequence(SequenceManager::kSequenceNone, 0));
  EXPECT_FALSE(seq->StartSequence(SequenceManager::eSequenceType(1), 0));
  EXPECT_TRUE(seq->StartSequence(SequenceManager::kSequenceCatamaran, 77));
  EXPECT_EQ(simulator.GetPauseCount(), pauses + 1);
  EXPECT_TRUE(seq->GetFader().IsActive());
  EXPECT_EQ(seq->GetControllerFilter(), 77u);
  EXPECT_FALSE(seq->StartSequence(SequenceManager::kSequenceRadioRescue, 0));
  EXPECT_EQ(seq->GetSequenceType(), SequenceManager::kSequenceCatamaran);
}

TEST_F(SequenceManagerTest, ACatamaranRunPlaysSevenSlidesThenAsksHowToGoOn) {
  simulator.SetGameTime(2008, 5, 3, 9, 15, 0);
  ASSERT_TRUE(seq->StartSequence(SequenceManager::kSequenceCatamaran, 0));
  // Stage 0 lasts 2 seconds: the first change comes at the frame where the slide time reaches 2.
  EXPECT_EQ(RunToNextSlide(), 128);
  EXPECT_EQ(seq->GetCatamaranStage(), 1u);
  EXPECT_EQ(cam.GetMode(), ETuksCam::kCamModeStatic);
  EXPECT_TRUE(seq->IsCameraSwitched());
  // Noon of the current day.
  EXPECT_EQ(simulator.GetGlobal(cSimulator::kHour), 12);
  EXPECT_EQ(simulator.GetGlobal(cSimulator::kMinute), 0);
  EXPECT_EQ(simulator.GetGlobal(cSimulator::kDay), 3);
  // Person 0 pushes the boat at (-4, 0, 0) on the stage 454 units up; only it is shown.
  CachedTukRenderManager& renders = seq->GetPersonRenders();
  EXPECT_TRUE(renders.GetTukRenderToggle(0));
  EXPECT_FALSE(renders.GetTukRenderToggle(1));
  EXPECT_EQ(persons[0]->GetPos().x, -4.0f);
  EXPECT_EQ(persons[0]->GetPos().z, 454.0f);
  EXPECT_STREQ(persons[0]->GetAnim(), "a-EndGame-pushBoat");
  EXPECT_STREQ(persons[1]->GetAnim(), "adult-idle-01");
  const EVec3 eye1 = seq->GetCurrentSlideCameraPos();
  EXPECT_FLOAT_EQ(eye1.z, 1.757f + 454.0f);
  EXPECT_FLOAT_EQ(seq->GetCurrentSlideCameraLookAt().z, 1.957f + 454.0f);

  // Stage 2: the boat at sea, (16, 61, 0) in the world; the persons ride it on its bones.
  EXPECT_EQ(RunToNextSlide(), 320);
  EXPECT_EQ(seq->GetCatamaranStage(), 2u);
  const EVec3 offset = seq->GetCurrentOffset();
  EXPECT_EQ(offset.x, 16.0f);
  EXPECT_EQ(offset.y, 61.0f);
  EXPECT_EQ(offset.z, 0.0f);
  EXPECT_FLOAT_EQ(seq->GetCurrentSlideCameraPos().x, 11.0f);
  EXPECT_FLOAT_EQ(seq->GetCurrentSlideCameraPos().y, 56.0f);
  for (int i = 0; i < 6; ++i) {
    EXPECT_TRUE(renders.GetTukRenderToggle(i)) << i;
    EXPECT_TRUE(persons[size_t(i)]->IsBoneRendering()) << i;
  }
  EXPECT_STREQ(persons[5]->GetAnim(), "a-seeBoat-alt-tuk5");
  // No boat is built, so the riders take the identity.
  EMat4 orient;
  SequenceManager::GetTukOrientationForBoneRendering(3, orient);
  EXPECT_EQ(orient[3].x, 0.0f);
  EXPECT_EQ(orient[0].x, 1.0f);

  // Stage 3 leaves bone rendering and shows nobody; stage 4 all six at (0.5, -1, 0).
  EXPECT_EQ(RunToNextSlide(), 320);
  EXPECT_FALSE(persons[0]->IsBoneRendering());
  EXPECT_FALSE(renders.GetTukRenderToggle(0));
  EXPECT_EQ(seq->GetCurrentOffset().z, 454.0f);
  EXPECT_EQ(RunToNextSlide(), 320);
  EXPECT_EQ(persons[4]->GetPos().x, 0.5f);
  EXPECT_EQ(persons[4]->GetPos().y, -1.0f);
  EXPECT_EQ(RunToNextSlide(), 320);
  EXPECT_EQ(persons[0]->GetPos().x, -2.0f);
  EXPECT_EQ(RunToNextSlide(), 320);
  EXPECT_EQ(seq->GetCatamaranStage(), 6u);
  EXPECT_STREQ(persons[0]->GetAnim(), "a-paybills-pose");
  EXPECT_FLOAT_EQ(seq->GetCurrentSlideCameraPos().y, -3.293f);
  EXPECT_TRUE(flow.dialogs.empty());

  // The last slide lasts 7 seconds; its end opens the dialog and gives the camera back.
  EXPECT_EQ(RunToNextSlide(), 448);
  EXPECT_EQ(seq->GetSequenceType(), SequenceManager::kSequenceNone);
  EXPECT_EQ(seq->GetCatamaranStage(), 6u) << "the end keeps the stage";
  ASSERT_EQ(flow.dialogs.size(), 1u);
  EXPECT_EQ(flow.dialogs[0], "the_end_boat");
  EXPECT_EQ(flow.secondText, "");
  EXPECT_EQ(flow.dialogFlag, 1);
  EXPECT_EQ(cam.GetMode(), ETuksCam::kCamModeFollowTuk);
  EXPECT_FALSE(seq->IsCameraSwitched());
  for (int i = 0; i < 6; ++i) EXPECT_FALSE(renders.GetTukRenderToggle(i));

  // The step into stage k plays entry k; entry 0 is never played.
  const std::vector<uint32_t> expected = {
      Id("SNAPSHOT_END_CAT_SCENE2"),   Id("SNAPSHOT_END_CAT_SCENE3"), Id("SNAPSHOT_END_RADIO_SCENE3"),
      Id("SNAPSHOT_END_RADIO_SCENE5"), Id("SNAPSHOT_END_CAT_SCENE4"), Id("SNAPSHOT_END_CAT_SCENE5")};
  EXPECT_EQ(flow.sounds, expected);
}

TEST_F(SequenceManagerTest, TheFirstAnswerGoesBackToPlayAndTheOtherStartsTheCredits) {
  ASSERT_TRUE(seq->StartSequence(SequenceManager::kSequenceRadioRescue, 5));
  const uint32_t paused = simulator.GetPauseCount();
  for (int slide = 0; slide < 7; ++slide) ASSERT_GT(RunToNextSlide(), 0);
  ASSERT_EQ(flow.dialogs.size(), 1u);
  EXPECT_EQ(flow.dialogs[0], "the_end_radio");
  ASSERT_NE(flow.answer, nullptr);
  // Another answer: the credits; the pause is kept.
  flow.answer(flow.context, 1);
  EXPECT_EQ(flow.credits, 1);
  EXPECT_EQ(simulator.GetPauseCount(), paused);
  // The first: the pause taken at the start is released and the input filter dropped.
  flow.answer(flow.context, 0);
  EXPECT_EQ(simulator.GetPauseCount(), paused - 1);
  EXPECT_EQ(seq->GetControllerFilter(), 0u);
  EXPECT_EQ(flow.credits, 1);
  const std::vector<uint32_t> expected = {
      Id("SNAPSHOT_END_RADIO_SCENE2"), Id("SNAPSHOT_END_RADIO_SCENE3"), Id("SNAPSHOT_END_RADIO_SCENE4"),
      Id("SNAPSHOT_END_RADIO_SCENE5"), Id("SNAPSHOT_END_RADIO_SCENE6"), Id("SNAPSHOT_END_RADIO_SCENE7")};
  EXPECT_EQ(flow.sounds, expected);
}

TEST_F(SequenceManagerTest, AnAnswerToAnotherQuestionChangesNothing) {
  seq->SpawnYesNoDialog(SequenceManager::kNavNone, "the_end_boat", "", 1);
  const uint32_t paused = simulator.GetPauseCount();
  seq->DialogYesNoSelectionCallback(0);
  seq->DialogYesNoSelectionCallback(1);
  EXPECT_EQ(simulator.GetPauseCount(), paused);
  EXPECT_EQ(flow.credits, 0);
}

TEST_F(SequenceManagerTest, SlidesTurnBlackOverTheirLastQuarterSecondAndComeBackOverThree) {
  ASSERT_TRUE(seq->StartSequence(SequenceManager::kSequenceCatamaran, 0));
  ASSERT_GT(RunToNextSlide(), 0);
  // The change happened behind a full black screen, and the new slide comes back from it.
  EXPECT_TRUE(seq->GetFader().IsFadingOut());
  EXPECT_NEAR(seq->GetFader().GetFadeOpacity(), 1.0f, 0.02f);
  int frame = 0;
  // The fade to black starts one frame early: at slide time >= 5 - 0.75 - 1/60.
  while (!seq->GetFader().IsFadingIn()) {
    SequenceManager::UpdateSequenceManager(kFrame);
    ++frame;
    if (frame < 185) {
      EXPECT_TRUE(seq->GetFader().IsFadingOut()) << frame;
    }
    ASSERT_LT(frame, 400);
  }
  // 3 s of fade back (192 frames) end before the fade to black starts at 4.25 s less a frame.
  EXPECT_EQ(frame, 271);
  EXPECT_EQ(seq->GetSlideTime(), 5.0f - 0.75f - kFrame);
  // 0.75 s later (48 frames) the screen is black; the slide changes with the frame after.
  EXPECT_EQ(RunToNextSlide(), 49);
}

TEST_F(SequenceManagerTest, TheSlideClockFollowsTheGameSpeed) {
  simulator.SetGlobal(cSimulator::kSpeed, cSimulator::kSpeedFast);
  ASSERT_TRUE(seq->StartSequence(SequenceManager::kSequenceCatamaran, 0));
  EXPECT_EQ(RunToNextSlide(), 26);  // 2 s at five times: 0.4 s, the frame that reaches it
  EXPECT_EQ(RunToNextSlide(), 64);  // a 5-second slide lasts one second
  simulator.SetGlobal(cSimulator::kSpeed, cSimulator::kSpeedSlow);
  EXPECT_EQ(RunToNextSlide(), 640);
}

TEST_F(SequenceManagerTest, ASequenceStartedAgainAfterItsEndPlaysFromItsFirstSlide) {
  ASSERT_TRUE(seq->StartSequence(SequenceManager::kSequenceRadioRescue, 0));
  for (int slide = 0; slide < 7; ++slide) ASSERT_GT(RunToNextSlide(), 0);
  ASSERT_EQ(flow.dialogs.size(), 1u);
  EXPECT_EQ(seq->GetRadioRescueStage(), 6u);
  ASSERT_TRUE(seq->StartSequence(SequenceManager::kSequenceRadioRescue, 0));
  EXPECT_EQ(seq->GetRadioRescueStage(), 0u);
  EXPECT_EQ(RunToNextSlide(), 128);
  EXPECT_EQ(seq->GetRadioRescueStage(), 1u);
  EXPECT_EQ(flow.dialogs.size(), 1u);
}

TEST_F(SequenceManagerTest, TheHoldFlagStopsTheFrame) {
  ASSERT_TRUE(seq->StartSequence(SequenceManager::kSequenceCatamaran, 0));
  seq->SetHold(true);
  for (int i = 0; i < 200; ++i) SequenceManager::UpdateSequenceManager(kFrame);
  EXPECT_EQ(seq->GetSlideTime(), 0.0f);
  seq->SetHold(false);
  SequenceManager::UpdateSequenceManager(kFrame);
  EXPECT_GT(seq->GetSlideTime(), 0.0f);
}

TEST(SequenceManagerTables, ResourceIdsByStageAndAsset) {
  using S = SequenceManager;
  // A background entry gives the scene for both the character and the model.
  EXPECT_EQ(S::GetCatBackgroundResourceID(1, S::kCharacterId), Id("ENDGAME_SCENE4"));
  EXPECT_EQ(S::GetCatBackgroundResourceID(1, S::kModelId), Id("ENDGAME_SCENE4"));
  EXPECT_EQ(S::GetCatBackgroundResourceID(1, S::kAnimationId), Id("O_ENDGAME_SCENEPUSHBOAT_BG"));
  EXPECT_EQ(S::GetRadioBackgroundResourceID(3, S::kAnimationId), Id("O_ENDGAMESCENE4_BG"));
  // Stages without a background, the stage after the last and an asset index above 2: 0.
  struct Case {
    uint32_t stage;
    int asset;
  } zeros[] = {{0, 1}, {2, 0}, {7, 1}, {6, 3}};
  for (const Case& c : zeros) {
    EXPECT_EQ(S::GetCatBackgroundResourceID(c.stage, S::eAssetIndex(c.asset)), 0u);
  }
  EXPECT_NE(S::GetRadioBackgroundResourceID(2, S::kModelId), 0u) << "the radio rescue's boat slide has one";
  EXPECT_EQ(S::GetRadioBackgroundResourceID(7, S::kModelId), 0u);
  EXPECT_EQ(S::GetCommonModelResourceID(S::kChair, S::kModelId), Id("SEATINGCHAIRCOMFYCHEAP"));
  EXPECT_EQ(S::GetCommonModelResourceID(S::kBills4, S::kAnimationId), Id("O_PAYBILLS_BILL_TABLE_POSE4"));
  EXPECT_EQ(S::GetCommonModelResourceID(S::eCommonModels(7), S::kModelId), 0u);
  EXPECT_EQ(S::GetCommonModelResourceID(S::kTable, S::eAssetIndex(3)), 0u);
}

TEST_F(SequenceManagerTest, ABackgroundIsAskedForHalfWayThroughASlideAndAFailedLoadFreesItsSlot) {
  ASSERT_TRUE(seq->StartSequence(SequenceManager::kSequenceRadioRescue, 0));
  // Stage 0 (2 s): at 1 s the first slide's background goes into the idle slot 1.
  for (int i = 0; i < 63; ++i) SequenceManager::UpdateSequenceManager(kFrame);
  EXPECT_FALSE(seq->IsBackgroundPending(1));
  SequenceManager::UpdateSequenceManager(kFrame);
  EXPECT_TRUE(seq->IsBackgroundPending(1));
  EXPECT_EQ(seq->GetBackgroundObject(1).GetCharId(), Id("ENDGAME_SCENE2"));
  EXPECT_EQ(seq->GetBackgroundObject(1).GetAnimId(), Id("O_ENDGAME_SCENE2_BG"));
  // Nothing can load it here (no loader): the failure frees the slot once the slides change, so
  // later slides can still ask for their backgrounds.
  ASSERT_GT(RunToNextSlide(), 0);
  EXPECT_EQ(seq->GetCurrentBackgroundSlot(), 1u);
  SequenceManager::UpdateSequenceManager(kFrame);
  EXPECT_FALSE(seq->IsBackgroundPending(1));
  // Half-way through stage 1 the next background goes into slot 0.
  for (int i = 0; i < 160; ++i) SequenceManager::UpdateSequenceManager(kFrame);
  EXPECT_EQ(seq->GetBackgroundObject(0).GetCharId(), Id("ENDGAME_SCENE3"));
}

}  // namespace
