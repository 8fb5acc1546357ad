/*
 * Plays one of two end sequences as a slide show of seven stages, each with its own camera,
 * persons, background model and sound. StartSequence pauses the simulator and sets stage 0; after
 * that Update adds the scaled frame time to the slide time, and AdvanceSequence moves to the next
 * stage whenever the slide's duration is used up. Two background slots take turns, one on show
 * while the other loads the next slide's scene, and the models are requested without waiting and
 * polled until an instance can be made. RenderSequence draws the current state and lays the fade
 * over it. After the last stage a yes/no dialog opens, and its answer either starts the credits or
 * undoes the pause, the sky offset and the controller filter.
 */
#include "game/level/SequenceManager.h"

#include "base/EVec2.h"
#include "base/EVec4.h"
#include "engine/core/EControllerManager.h"
#include "engine/graphics/EModelManager.h"
#include "engine/graphics/ERC.h"
#include "engine/graphics/ERShader.h"
#include "engine/graphics/EShaderManager.h"
#include "engine/ngc/EController.h"
#include "engine/resource/EAnimManager.h"
#include "engine/resource/ECharacterManager.h"
#include "engine/resource/EResource.h"
#include "engine/resource/EResourceManager.h"
#include "game/level/EMidLotInstance.h"
#include "game/simulator/objects/GameFlowService.h"
#include "game/simulator/objects/cXObject.h"
#include "game/simulator/persons/GameTime.h"
#include "game/simulator/persons/Globs.h"
#include "game/simulator/persons/cSimulator.h"
#include "game/simulator/vm/TreeTuk.h"
#include "game/weather/WeatherManager.h"
#include "game/world/CameraManager.h"
#include "game/world/ETuksCam.h"

// Made by the first GetSingleton call. GetTukOrientationForBoneRendering reads the pointer
// directly, so that path copes with null and never creates the object.
SequenceManager* SequenceManager::s_pSequenceManager = nullptr;

// ---- Tables ----

const float SequenceManager::kCatDuration[kStages] = {2, 5, 5, 5, 5, 5, 7};
// Counted in game-speed-scaled time, like m_slideTime. Each sequence lasts 2 + 5 * 5 + 7 = 34, and
// its last slide begins at 27. Stage 0 is a short lead-in without a background, during which the
// first models are requested.
const float SequenceManager::kRadioDuration[kStages] = {2, 5, 5, 5, 5, 5, 7};
// The stages stand 454 units above the world's ground, out of sight of play.
const EVec3 SequenceManager::kDefaultOffset(0.0f, 0.0f, 454.0f);
// Takes the place of kDefaultOffset in catamaran stage 2 and is not added to it, so that slide
// plays near the ground at (16, 61, 0) and not up at 454.
const EVec3 SequenceManager::kCatamaranOffset(16.0f, 61.0f, 0.0f);
const EVec3 SequenceManager::kDefaultStageCameraPos(-4.593f, -5.875f, 1.0f);
const EVec3 SequenceManager::kDefaultStageCameraLookAt(0.0f, 0.0f, 0.0f);
// Added to the stage offset while the boat is being pushed: in stage 1 it stands at (0, 0, 454) +
// (-3, 0, 0) = (-3, 0, 454).
const EVec3 SequenceManager::kCatamaranLocator(-3.0f, 0.0f, 0.0f);

namespace {

// Eye and target points are relative to the stage; GetCurrentSlideCameraPos and
// GetCurrentSlideCameraLookAt add the offset.
const EVec3 kEyeS(-0.138f, -2.493f, 1.757f);
const EVec3 kEyeW(-0.138f, -3.293f, 2.0f);
const EVec3 kTargetT(-0.106f, -0.356f, 1.757f);
const EVec3 kZero(0.0f, 0.0f, 0.0f);
const EVec3 kSeeBoat(0.5f, -1.0f, 0.0f);
const EVec3 kArriveHome(-2.0f, -3.0f, 0.0f);
constexpr const char* kIdle = "adult-idle-01";

// Writes out one value for six persons, so the count here has to match kPersons. A larger kPersons
// would still compile and leave the extra animation names null.
#define TUKS_SIX(v) {v, v, v, v, v, v}
#define TUKS_IDLE_ROW TUKS_SIX(kIdle)
#define TUKS_ZERO_ROW TUKS_SIX(kZero)

uint32_t Id(const char* name) { return EResourceManager::CalcId(name, true); }

// The bone of person 0's hand that holds the bill.
constexpr int kBillHandBone = 53;
// The two fades share a slide: 3.0 out of black at its start and 0.75 into black at its end.
// Together they need 3.75, which fits the 5 of the shortest slide that follows a fade to black.
constexpr float kFadeToBlack = 0.75f;
constexpr float kFadeFromBlack = 3.0f;
constexpr float kHalfTurn = 3.1415927410125732f;

}  // namespace

// Stage 2 looks at the boat from further off: (-5, -5, 1) plus the catamaran offset (16, 61, 0)
// puts the eye at (11, 56, 1).
const EVec3 SequenceManager::kCatCameraPos[kStages] = {kEyeS, kEyeS, EVec3(-5.0f, -5.0f, 1.0f), kEyeS,
                                                       kEyeS, kEyeS, kEyeW};
// Stage 1 uses the usual target raised by 0.2, from 1.757 to 1.957, so the view tilts up slightly.
const EVec3 SequenceManager::kCatCameraLookAt[kStages] = {
    kTargetT, EVec3(-0.106f, -0.356f, 1.957f), EVec3(0.0f, 0.0f, 1.0f), kTargetT, kTargetT, kTargetT,
    kTargetT};
const EVec3 SequenceManager::kRadioCameraPos[kStages] = {kEyeS, kEyeS, kEyeS, kEyeS, kEyeS, kEyeS, kEyeW};
const EVec3 SequenceManager::kRadioCameraLookAt[kStages] = {kTargetT, kTargetT, kTargetT, kTargetT,
                                                            kTargetT, kTargetT, kTargetT};

// One row for each stage, one column for each person, relative to the stage offset. The row of
// stage 2 is not used for placing, because the persons take their place from the boat there.
const EVec3 SequenceManager::kCatSequenceTukLocs[kStages][kPersons] = {
    TUKS_ZERO_ROW,
    {EVec3(-4.0f, 0.0f, 0.0f), kZero, kZero, kZero, kZero, kZero},
    TUKS_ZERO_ROW,
    TUKS_ZERO_ROW,
    TUKS_SIX(kSeeBoat),
    TUKS_SIX(kArriveHome),
    TUKS_ZERO_ROW};
const EVec3 SequenceManager::kRadioSequenceTukLocs[kStages][kPersons] = {
    TUKS_ZERO_ROW, TUKS_ZERO_ROW,          TUKS_ZERO_ROW, TUKS_ZERO_ROW,
    TUKS_SIX(kSeeBoat), TUKS_SIX(kArriveHome), TUKS_ZERO_ROW};

// Rows are applied after the stage has moved on, so AdvanceSequence starts with row 1. A row also
// covers persons who are not shown: in stage 3 nobody is switched on, and in stages 1, 5 and 6
// only person 0 is, which is why the others just idle.
const char* const SequenceManager::kCatSequenceTukAnimations[kStages][kPersons] = {
    TUKS_IDLE_ROW,
    {"a-EndGame-pushBoat", kIdle, kIdle, kIdle, kIdle, kIdle},
    {"a-seeBoat-alt-tuk0", "a-seeBoat-alt-tuk1", "a-seeBoat-alt-tuk2", "a-seeBoat-alt-tuk3",
     "a-seeBoat-alt-tuk4", "a-seeBoat-alt-tuk5"},
    TUKS_IDLE_ROW,
    {"a-SeeBoat-tuk0", "a-SeeBoat-tuk1", "a-SeeBoat-tuk2", "a-SeeBoat-tuk3", "a-SeeBoat-tuk4",
     "a-SeeBoat-tuk5"},
    {"a-arriveHome", kIdle, kIdle, kIdle, kIdle, kIdle},
    {"a-paybills-pose", kIdle, kIdle, kIdle, kIdle, kIdle}};
const char* const SequenceManager::kRadioSequenceTukAnimations[kStages][kPersons] = {
    TUKS_IDLE_ROW,
    TUKS_IDLE_ROW,
    TUKS_IDLE_ROW,
    {"a-Wave-tuk1", kIdle, kIdle, kIdle, kIdle, kIdle},
    {"a-SeeBoat-tuk0", "a-SeeBoat-tuk1", "a-SeeBoat-tuk2", "a-SeeBoat-tuk3", "a-SeeBoat-tuk4",
     "a-SeeBoat-tuk5"},
    {"a-arriveHome", kIdle, kIdle, kIdle, kIdle, kIdle},
    {"a-paybills-pose", kIdle, kIdle, kIdle, kIdle, kIdle}};

#undef TUKS_SIX
#undef TUKS_IDLE_ROW
#undef TUKS_ZERO_ROW

// Indexed by the stage being entered, so playing starts with entry 1. Stages 3 and 4 use radio
// samples because they also use the backgrounds of radio stages 2 and 4, ENDGAME_SCENE3 and
// ENDGAME_SCENE5.
const char* const SequenceManager::kCatSamples[kStages] = {
    "SNAPSHOT_END_CAT_SCENE1",   "SNAPSHOT_END_CAT_SCENE2",   "SNAPSHOT_END_CAT_SCENE3",
    "SNAPSHOT_END_RADIO_SCENE3", "SNAPSHOT_END_RADIO_SCENE5", "SNAPSHOT_END_CAT_SCENE4",
    "SNAPSHOT_END_CAT_SCENE5"};
const char* const SequenceManager::kRadioSamples[kStages] = {
    "SNAPSHOT_END_RADIO_SCENE1", "SNAPSHOT_END_RADIO_SCENE2", "SNAPSHOT_END_RADIO_SCENE3",
    "SNAPSHOT_END_RADIO_SCENE4", "SNAPSHOT_END_RADIO_SCENE5", "SNAPSHOT_END_RADIO_SCENE6",
    "SNAPSHOT_END_RADIO_SCENE7"};

namespace {

// A scene (its name gives both the character and the model id) and its animation; none for a
// stage without a background.
struct Scene {
  const char* scene;
  const char* anim;
};
// Stage 2 has no background, as the boat is its scenery. LoadBackgroundModel then requests
// nothing, and the slot swap brings an empty slot to the front.
const Scene kCatScenes[SequenceManager::kStages] = {
    {nullptr, nullptr},
    {"ENDGAME_SCENE4", "O_ENDGAME_SCENEPUSHBOAT_BG"},
    {nullptr, nullptr},
    {"ENDGAME_SCENE3", "O_ENDGAME_SCENE3_BG"},
    {"ENDGAME_SCENE5", "O_ENDGAMESCENE5_BG"},
    {"ENDGAME_SCENE6", "O_ENDGAMESCENE6_BG"},
    {"ENDGAME_SCENE7", "O_ENDGAMESCENE7_BG"}};
const Scene kRadioScenes[SequenceManager::kStages] = {
    {nullptr, nullptr},
    {"ENDGAME_SCENE2", "O_ENDGAME_SCENE2_BG"},
    {"ENDGAME_SCENE3", "O_ENDGAME_SCENE3_BG"},
    {"ENDGAME_SCENE4", "O_ENDGAMESCENE4_BG"},
    {"ENDGAME_SCENE5", "O_ENDGAMESCENE5_BG"},
    {"ENDGAME_SCENE6", "O_ENDGAMESCENE6_BG"},
    {"ENDGAME_SCENE7", "O_ENDGAMESCENE7_BG"}};
// The table setting of the last slide: model and animation of each eCommonModels entry.
const Scene kCommonModels[SequenceManager::kCommonModelCount] = {
    {"TABLEDESKANTIQUE", "O_PAYBILLS_TABLE_POSE"},
    {"SEATINGCHAIRCOMFYCHEAP", "O_PAYBILLS_CHAIR_POSE"},
    {"ISPROPBILLS", "O_PAYBILLS_BILL_POSE"},
    {"ISPROPBILLS", "O_PAYBILLS_BILL_TABLE_POSE1"},
    {"ISPROPBILLS", "O_PAYBILLS_BILL_TABLE_POSE2"},
    {"ISPROPBILLS", "O_PAYBILLS_BILL_TABLE_POSE3"},
    {"ISPROPBILLS", "O_PAYBILLS_BILL_TABLE_POSE4"}};

// Three zeros mean that there is nothing to load; the loaders turn away a set in which any id is
// 0.
SequenceManager::AssetIds SceneIds(const Scene& s) {
  if (s.scene == nullptr) return {{0, 0, 0}};
  return {{Id(s.scene), Id(s.scene), Id(s.anim)}};
}

// Without a game flow service the slide simply runs silent.
void PlayStageSound(const char* name) {
  if (GameFlowService* flow = GetGameFlowService()) flow->PlayUISound(Id(name));
}

}  // namespace

// A stage past the end gives zeros and not an error. This is relied on during the last slide,
// where GetNextSlideBackground asks for stage 7.
SequenceManager::AssetIds SequenceManager::CatBackground(uint32_t stage) {
  return stage < uint32_t(kStages) ? SceneIds(kCatScenes[stage]) : AssetIds{{0, 0, 0}};
}
SequenceManager::AssetIds SequenceManager::RadioBackground(uint32_t stage) {
  return stage < uint32_t(kStages) ? SceneIds(kRadioScenes[stage]) : AssetIds{{0, 0, 0}};
}
SequenceManager::AssetIds SequenceManager::CatamaranIds() {
  return {{Id("ISPORTALCATAMARAN"), Id("ISPORTALCATAMARAN"), Id("O_ENDGAME_PUSHBOAT_BOATPOSE")}};
}
SequenceManager::AssetIds SequenceManager::CommonIds(eCommonModels model) {
  if (model < 0 || model >= kCommonModelCount) return {{0, 0, 0}};
  return SceneIds(kCommonModels[model]);
}

// The asset index is checked before it reaches the array, and a wrong one gives 0, the same answer
// as for a stage without a background.
uint32_t SequenceManager::GetCatBackgroundResourceID(uint32_t stage, eAssetIndex asset) {
  return asset >= 0 && asset <= kAnimationId ? CatBackground(stage).ids[asset] : 0;
}
uint32_t SequenceManager::GetRadioBackgroundResourceID(uint32_t stage, eAssetIndex asset) {
  return asset >= 0 && asset <= kAnimationId ? RadioBackground(stage).ids[asset] : 0;
}
uint32_t SequenceManager::GetCommonModelResourceID(eCommonModels model, eAssetIndex asset) {
  return asset >= 0 && asset <= kAnimationId ? CommonIds(model).ids[asset] : 0;
}

// ---- Singleton and start ----

SequenceManager* SequenceManager::GetSingleton() {
  if (s_pSequenceManager == nullptr) s_pSequenceManager = new SequenceManager();
  return s_pSequenceManager;
}

// Gives back the models first, while the slots still hold their references and instances, then
// returns the state to its starting values. The release calls also clear the pending flags, and
// the two load-wanted flags go back to true so that the next sequence requests the boat and the
// table again.
void SequenceManager::Reset() {
  for (uint32_t slot = 0; slot < 2; ++slot) ReleaseBackgroundModel(slot);
  ReleaseCatamaranModel();
  for (int m = 0; m < kCommonModelCount; ++m) ReleaseCommonModel(eCommonModels(m));
  m_type = kSequenceNone;
  m_slideTime = 0.0f;
  m_catStage = 0;
  m_radioStage = 0;
  m_fader = Fader();
  m_persons = CachedTukRenderManager();
  m_nav = kNavNone;
  m_currentBackground = 0;
  m_bgLoadAllowed = true;
  m_boatLoadWanted = true;
  m_commonLoadWanted = true;
  m_controllerFilter = 0;
  m_hold = false;
  m_cameraSwitched = false;
}

// Refuses to start while a sequence is running, and refuses any type but the two known ones;
// nothing has been changed when it returns false. The camera, the persons and the time of day stay
// as they are until the first AdvanceSequence, 2 time units later.
bool SequenceManager::StartSequence(eSequenceType type, uint32_t controllerFilter) {
  if (m_type != kSequenceNone) return false;
  if (type != kSequenceCatamaran && type != kSequenceRadioRescue) return false;
  m_type = type;
  if (type == kSequenceCatamaran)
    m_catStage = 0;
  else
    m_radioStage = 0;
  m_slideTime = 0.0f;
  m_fader.FadeActivate();
  // Paired with the ReleasePause in DialogYesNoSelectionCallback; an IncPause without it would
  // leave the simulator paused.
  if (cSimulator* sim = Globs::pSimulator) sim->IncPause();
  // The filter is only remembered here, not put on the controller, so that the dialog callback
  // knows what to remove.
  m_controllerFilter = controllerFilter;
  return true;
}

// Also answers 0 when no sequence is running, so a caller that must tell this from the first stage
// has to check m_type as well.
uint32_t SequenceManager::GetCurrentStage() const {
  switch (m_type) {
    case kSequenceCatamaran: return m_catStage;
    case kSequenceRadioRescue: return m_radioStage;
    default: return 0;
  }
}

// ---- The frame ----

void SequenceManager::Update(float dt) {
  // Holding freezes the whole show: slide time, fades, animations and the polling of loads all
  // stop together.
  if (m_type == kSequenceNone || m_hold) return;
  float speed = 1.0f;
  if (cSimulator* sim = Globs::pSimulator) speed = cSimulator::TranslateSpeedToFloat(sim->GetSpeed());
  // The slides follow the game speed. With a factor of 2, a dt of 0.05 counts as 0.1 and a slide
  // of 5 is over after 2.5. Without a simulator the factor is 1.
  const float step = dt * speed;
  // Comes before the rest because it may change the stage and swap the background slots; the calls
  // below then work on the new slide.
  UpdateSequence(m_type, step);
  UpdateBackgroundObjectForCurrentSlide();
  m_persons.Update();
  if (EMidLotInstance* bg = m_bgInstance[m_currentBackground]) bg->Update();
  if (m_type == kSequenceCatamaran) {
    LoadCatamaranModel();
    if (IsCatamaranModelLoaded()) m_boatInstance->Update();
  }
  // Requested in the first frame of a sequence although the table is only shown in stage 6, which
  // gives the loads the time of all earlier slides.
  LoadAllCommonModels();
  UpdateCommonModels();
  // A fade that is already running is left alone; otherwise the condition, which stays true until
  // the slide ends, would restart it each frame.
  if (!m_fader.IsFadingIn() && !m_fader.IsFadingOut()) CheckStartFade(step);
  m_fader.FadeUpdate(step);
  // Once the screen is fully black the fade back begins by itself, so the slide change and the
  // fade are tied together by timing alone.
  if (m_fader.IsFadedIn()) m_fader.FadeOut(kFadeFromBlack);
}

void SequenceManager::UpdateSequence(eSequenceType type, float step) {
  m_slideTime += step;
  // The slide time restarts from 0, so what ran over the duration is dropped, and a long frame
  // moves on by one stage at most.
  if (m_slideTime >= GetCurrentSlideDuration()) AdvanceSequence(type);
  // The next slide's background is asked for half-way through this one, into the idle slot.
  if (m_slideTime >= 0.5f * GetCurrentSlideDuration()) LoadBackgroundModel((m_currentBackground + 1) % 2);
}

void SequenceManager::CheckStartFade(float step) {
  // Starts one step early because FadeUpdate takes off this frame's step right afterwards. In a
  // slide of 5 with steps of 0.1 the fade begins once the time reaches 5 - 0.75 - 0.1 = 4.15.
  if (m_slideTime >= GetCurrentSlideDuration() - kFadeToBlack - step) m_fader.FadeIn(kFadeToBlack);
}

float SequenceManager::GetCurrentSlideDuration() const {
  const uint32_t stage = GetCurrentStage();
  // No slide gives a duration of 0. The half-way test in UpdateSequence then passes right after
  // the end, but LoadBackgroundModel finds no next background and does nothing.
  if (stage >= uint32_t(kStages)) return 0.0f;
  switch (m_type) {
    case kSequenceCatamaran: return kCatDuration[stage];
    case kSequenceRadioRescue: return kRadioDuration[stage];
    default: return 0.0f;
  }
}

EVec3 SequenceManager::GetCurrentOffset() const {
  return m_type == kSequenceCatamaran && m_catStage == 2 ? kCatamaranOffset : kDefaultOffset;
}

EVec3 SequenceManager::GetCurrentSlideCameraPos() const {
  const uint32_t stage = GetCurrentStage();
  if (m_type == kSequenceCatamaran && stage < uint32_t(kStages))
    return kCatCameraPos[stage] + GetCurrentOffset();
  if (m_type == kSequenceRadioRescue && stage < uint32_t(kStages))
    return kRadioCameraPos[stage] + GetCurrentOffset();
  // With no sequence running the fixed default is returned as it is, without a stage offset.
  return kDefaultStageCameraPos;
}

EVec3 SequenceManager::GetCurrentSlideCameraLookAt() const {
  const uint32_t stage = GetCurrentStage();
  if (m_type == kSequenceCatamaran && stage < uint32_t(kStages))
    return kCatCameraLookAt[stage] + GetCurrentOffset();
  if (m_type == kSequenceRadioRescue && stage < uint32_t(kStages))
    return kRadioCameraLookAt[stage] + GetCurrentOffset();
  return kDefaultStageCameraLookAt;
}

// ---- Changing slides ----

void SequenceManager::AdvanceSequence(eSequenceType type) {
  // The order matters here. Everyone is switched off first, so that the stage step can switch on
  // just the persons its slide shows; the camera, places and animations follow, since they read
  // the new stage.
  m_slideTime = 0.0f;
  m_persons.TurnOffAllTuks();
  if (type == kSequenceCatamaran)
    AdvanceCatamaranSequence();
  else if (type == kSequenceRadioRescue)
    AdvanceRadioRescueSequence();
  SetUpCameraForCurrentStage();
  PositionsTuksForCurrent();
  AnimateTuksForCurrent();
  // Frees the slot of the slide that has ended so it can take the next scene. A scene still
  // loading keeps its slot, and LoadBackgroundModel refuses that slot until the load has arrived
  // or failed.
  if (!m_bgPending[m_currentBackground]) ReleaseBackgroundModel(m_currentBackground);
  SwapBackgroundCache();
  // The scene was placed with the offset of the slide during which it loaded, so it has to be
  // placed again. The background of catamaran stage 3 arrives during stage 2 at (16, 61, 0) and
  // moves to (0, 0, 454) here.
  PositionBackgroundModel(m_currentBackground);
  UpdateBackgroundObjectForCurrentSlide();
  // Allows one new request, which LoadBackgroundModel uses up half-way through the slide.
  m_bgLoadAllowed = true;
}

// Each case sets the stage before its other calls, as the placing of the boat and the sky offset
// depend on it. TurnOffAllTuks has already run, so a case without a render toggle, such as the
// step to stage 3, shows nobody.
void SequenceManager::AdvanceCatamaranSequence() {
  const uint32_t from = m_catStage;
  switch (from) {
    case 0:
      m_catStage = 1;
      SetupInitialSequenceStage();
      // The boat may still be loading. Nothing is lost then, because CatamaranIds requests it with
      // this same pose.
      if (m_boatInstance != nullptr)
        m_boatInstance->GetAnimController().SetTrackAnim(kTrackFlagDefault, Id("O_ENDGAME_PUSHBOAT_BOATPOSE"),
                                                         0, 0.0f, nullptr);
      m_persons.SetTukRenderToggle(0, true);
      PositionCatamaranForNewSlide();
      break;
    case 1:
      m_catStage = 2;
      PositionCatamaranForNewSlide();
      if (m_boatInstance != nullptr)
        m_boatInstance->GetAnimController().SetTrackAnim(kTrackFlagDefault, Id("O_PORTALBOAT_POSE"), 0, 0.0f,
                                                         nullptr);
      for (int i = 0; i < kPersons; ++i) m_persons.SetTukRenderToggle(i, true);
      break;
    case 2: m_catStage = 3; break;
    case 3:
      m_catStage = 4;
      for (int i = 0; i < kPersons; ++i) m_persons.SetTukRenderToggle(i, true);
      break;
    case 4:
      m_catStage = 5;
      m_persons.SetTukRenderToggle(0, true);
      break;
    case 5:
      m_catStage = 6;
      m_persons.SetTukRenderToggle(0, true);
      PositionCommonModelsForNewSlide();
      break;
    default:
      // The last slide is over. The type is cleared before the camera step in AdvanceSequence,
      // which takes this as the sign to give the camera back, and the return skips the sound.
      m_type = kSequenceNone;
      SpawnYesNoDialog(kNavEndOfGame, "the_end_boat", "", 1);
      return;
  }
  PlayStageSound(kCatSamples[m_catStage]);
}

// Works like the catamaran steps without the boat; stages 1 and 2 show only their backgrounds,
// with no person switched on.
void SequenceManager::AdvanceRadioRescueSequence() {
  const uint32_t from = m_radioStage;
  switch (from) {
    case 0:
      m_radioStage = 1;
      SetupInitialSequenceStage();
      break;
    case 1: m_radioStage = 2; break;
    case 2:
      m_radioStage = 3;
      m_persons.SetTukRenderToggle(0, true);
      break;
    case 3:
      m_radioStage = 4;
      for (int i = 0; i < kPersons; ++i) m_persons.SetTukRenderToggle(i, true);
      break;
    case 4:
      m_radioStage = 5;
      m_persons.SetTukRenderToggle(0, true);
      break;
    case 5:
      m_radioStage = 6;
      m_persons.SetTukRenderToggle(0, true);
      PositionCommonModelsForNewSlide();
      break;
    default:
      m_type = kSequenceNone;
      SpawnYesNoDialog(kNavEndOfGame, "the_end_radio", "", 1);
      return;
  }
  PlayStageSound(kRadioSamples[m_radioStage]);
}

void SequenceManager::SetupInitialSequenceStage() {
  if (cSimulator* sim = Globs::pSimulator) {
    // Noon of the same day, set from the clock's own date parts: a trip through a GameTime value
    // and back does not give the same parts again.
    sim->SetGameTime(sim->GetGlobal(cSimulator::kYear), sim->GetGlobal(cSimulator::kMonth),
                     sim->GetGlobal(cSimulator::kDay), 12, 0, 0);
  }
  if (WeatherManager* weather = GetWeatherManager()) {
    // The stage is already 1 here, so the sun and moon are raised by (0, 0, 454) along with the
    // scenery. The dialog callback sets this back to zero.
    weather->SetSunMoonAdditionalOffset(GetCurrentOffset());
    weather->SetWeatherState("clear", 0, true);
  }
}

void SequenceManager::SetUpCameraForCurrentStage() {
  ETuksCam* cam = CameraManager::GetSingleton()->GetCamera();
  if (cam == nullptr) return;
  // The earlier camera mode is restored only if this class changed it. A camera that was already
  // static when the sequence began has no mode to go back to.
  if (m_cameraSwitched && m_type == kSequenceNone) {
    cam->SetMode(ETuksCam::kCamModePrevious);
    m_cameraSwitched = false;
    return;
  }
  if (cam->GetMode() != ETuksCam::kCamModeStatic) {
    cam->SetMode(ETuksCam::kCamModeStatic);
    m_cameraSwitched = true;
  }
  cam->UpdateStaticCamera(GetCurrentSlideCameraPos(), GetCurrentSlideCameraLookAt());
}

// ---- Persons ----

void SequenceManager::PositionsTuksForCurrent() {
  if (m_type == kSequenceCatamaran) PositionsTuksForCatamaranSequence();
  if (m_type == kSequenceRadioRescue) PositionsTuksForRadioSequence();
}

void SequenceManager::AnimateTuksForCurrent() {
  if (m_type == kSequenceCatamaran) AnimateTuksForCatamaranSequence();
  if (m_type == kSequenceRadioRescue) AnimateTuksForRadioSequence();
}

// Bone rendering is switched both ways on each slide change, so the persons leave the boat again
// after stage 2.
void SequenceManager::PositionsTuksForCatamaranSequence() {
  if (m_catStage == 2) {
    // The persons ride the boat: they take its node 0, not a place of their own.
    m_persons.TurnOnBoneRendering();
    return;
  }
  m_persons.TurnOffBoneRendering();
  if (m_catStage >= uint32_t(kStages)) return;
  for (int i = 0; i < kPersons; ++i)
    m_persons.SetTukPosition(i, kCatSequenceTukLocs[m_catStage][i] + GetCurrentOffset());
}

void SequenceManager::PositionsTuksForRadioSequence() {
  m_persons.TurnOffBoneRendering();
  if (m_radioStage >= uint32_t(kStages)) return;
  for (int i = 0; i < kPersons; ++i)
    m_persons.SetTukPosition(i, kRadioSequenceTukLocs[m_radioStage][i] + GetCurrentOffset());
}

void SequenceManager::AnimateTuksForCatamaranSequence() {
  if (m_catStage >= uint32_t(kStages)) return;
  for (int i = 0; i < kPersons; ++i) m_persons.SetTukAnimation(i, kCatSequenceTukAnimations[m_catStage][i]);
}

void SequenceManager::AnimateTuksForRadioSequence() {
  if (m_radioStage >= uint32_t(kStages)) return;
  for (int i = 0; i < kPersons; ++i)
    m_persons.SetTukAnimation(i, kRadioSequenceTukAnimations[m_radioStage][i]);
}

void SequenceManager::GetTukOrientationForBoneRendering(uint32_t slot, EMat4& out) {
  (void)slot;
  // Each person gets the same node, whatever the slot. Identity is the answer while there is no
  // manager or the boat has not loaded.
  out.Id();
  SequenceManager* self = s_pSequenceManager;
  if (self != nullptr && self->IsCatamaranModelLoaded()) self->m_boatInstance->GetAnimController().CalcNodeOrient(0, out);
}

// ---- Models ----

void SequenceManager::RequestModel(MidLotObject& object, const AssetIds& ids) {
  // The description stays at unit scale with no turn or shift, as the instances are placed through
  // their draw matrix.
  object.SetScale(EVec3(1.0f, 1.0f, 1.0f));
  object.SetRotation(EVec3(0.0f, 0.0f, 0.0f));
  object.SetTransform(EVec3(0.0f, 0.0f, 0.0f));
  object.SetCharId(ids.ids[kCharacterId]);
  object.SetLowResModelId(ids.ids[kModelId], 0);
  object.SetAnimId(ids.ids[kAnimationId]);
  // Nothing waits: the loads are polled for by PollModel.
  if (ids.ids[kCharacterId] != 0) _characterman.AddRefAsync(ids.ids[kCharacterId]);
  // The model id is not tested here like the other two; LoadBackgroundModel and LoadCommonModel
  // have already turned away sets containing a 0.
  _modelman.AddRefAsync(ids.ids[kModelId]);
  if (ids.ids[kAnimationId] != 0) _animman.AddRefAsync(ids.ids[kAnimationId]);
}

bool SequenceManager::LoadFailed(const MidLotObject& object) {
  // Each manager is asked, so every failure noted for these ids is taken.
  const bool character = object.GetCharId() != 0 && _characterman.TakeFailedLoad(object.GetCharId());
  const bool model = object.GetLowResModelId() != 0 && _modelman.TakeFailedLoad(object.GetLowResModelId());
  const bool animation = object.GetAnimId() != 0 && _animman.TakeFailedLoad(object.GetAnimId());
  return character || model || animation;
}

// Builds the instance in the first call that finds all three resources there, and answers true at
// once from then on. References found before a missing one stay in the slot, where the next poll
// looks them up again and ReleaseModel can give them back. An id of 0 means the slot was never
// requested.
bool SequenceManager::PollModel(MidLotObject& object, Slot& refs, EMidLotInstance*& instance) {
  if (instance != nullptr) return true;
  const uint32_t charId = object.GetCharId();
  const uint32_t modelId = object.GetLowResModelId();
  const uint32_t animId = object.GetAnimId();
  if (charId == 0 || modelId == 0 || animId == 0) return false;
  refs.character = _characterman.GetRef(charId);
  if (refs.character == nullptr) return false;
  refs.model = _modelman.GetRef(modelId);
  if (refs.model == nullptr) return false;
  refs.animation = _animman.GetRef(animId);
  if (refs.animation == nullptr) return false;
  instance = MidLotInstanceFactory::GetSingleton()->CreateMidLotInstance(0, object, MidLotObject::kLowRes);
  return instance != nullptr;
}

void SequenceManager::ReleaseModel(Slot& refs, EMidLotInstance*& instance) {
  if (refs.animation != nullptr) _animman.DelRef(refs.animation, EResourceManager::kDelRefNormal);
  if (refs.model != nullptr) _modelman.DelRef(refs.model, EResourceManager::kDelRefNormal);
  if (refs.character != nullptr) _characterman.DelRef(refs.character, EResourceManager::kDelRefNormal);
  // Clearing the references and the instance makes a second release of the same slot do nothing.
  refs = Slot();
  if (instance != nullptr) instance->SafeDelete();
  instance = nullptr;
}

uint32_t SequenceManager::GetNextSlideBackground(eAssetIndex asset) const {
  if (m_type == kSequenceNone) return 0;
  const uint32_t next = GetCurrentStage() + 1;
  // In stage 6 the next stage is 7, which passes this test but lies outside the table, so the ids
  // still come out as 0.
  if (next > 7) return 0;
  return m_type == kSequenceCatamaran ? GetCatBackgroundResourceID(next, asset)
                                      : GetRadioBackgroundResourceID(next, asset);
}

void SequenceManager::LoadBackgroundModel(uint32_t slot) {
  if (slot > 1 || !m_bgLoadAllowed || m_bgPending[slot]) return;
  const AssetIds ids = {{GetNextSlideBackground(kCharacterId), GetNextSlideBackground(kModelId),
                         GetNextSlideBackground(kAnimationId)}};
  if (ids.ids[0] == 0 || ids.ids[1] == 0 || ids.ids[2] == 0) return;
  ReleaseBackgroundModel(slot);
  RequestModel(m_bgObject[slot], ids);
  // Set after the request because ReleaseBackgroundModel has just cleared it. From here until the
  // load is settled, the slot refuses another one.
  m_bgPending[slot] = true;
  m_bgLoadAllowed = false;
}

// More than a question: it polls the load, makes the instance when it can, and places it.
bool SequenceManager::IsBackgroundModelLoaded(uint32_t slot) {
  if (slot > 1) return false;
  if (m_bgInstance[slot] != nullptr) return true;
  if (!PollModel(m_bgObject[slot], m_bgRefs[slot], m_bgInstance[slot])) {
    // A load that failed will never come: the slot is freed, or it would stay pending and refuse
    // the backgrounds of every later slide.
    if (m_bgPending[slot] && LoadFailed(m_bgObject[slot])) ReleaseBackgroundModel(slot);
    return false;
  }
  m_bgPending[slot] = false;
  // PositionBackgroundModel calls back into this method, but the instance exists by now, so the
  // inner call returns true straight away.
  PositionBackgroundModel(slot);
  return true;
}

void SequenceManager::ReleaseBackgroundModel(uint32_t slot) {
  if (slot > 1) return;
  ReleaseModel(m_bgRefs[slot], m_bgInstance[slot]);
  m_bgPending[slot] = false;
}

void SequenceManager::PositionBackgroundModel(uint32_t slot) {
  if (!IsBackgroundModelLoaded(slot)) return;
  EMat4 m;
  m.Translate(GetCurrentOffset());
  m_bgInstance[slot]->SetDrawMatrix(m);
}

void SequenceManager::UpdateBackgroundObjectForCurrentSlide() {
  // The idle slot is polled only once the current one has loaded, so the scene on show comes
  // first. An idle slot left out here is still polled by PositionBackgroundModel when it becomes
  // current.
  if (m_bgObject[m_currentBackground].GetCharId() != 0 && IsBackgroundModelLoaded(m_currentBackground))
    IsBackgroundModelLoaded((m_currentBackground + 1) % 2);
}

void SequenceManager::LoadCatamaranModel() {
  // Called each frame of the catamaran sequence, but requests the boat only once; the wanted flag
  // comes back with Reset.
  if (!m_boatLoadWanted || m_boatPending) return;
  ReleaseCatamaranModel();
  RequestModel(m_boatObject, CatamaranIds());
  m_boatPending = true;
  m_boatLoadWanted = false;
}

bool SequenceManager::IsCatamaranModelLoaded() {
  if (m_boatLoadWanted) return false;
  if (m_boatInstance != nullptr) return true;
  if (!PollModel(m_boatObject, m_boatRefs, m_boatInstance)) return false;
  m_boatPending = false;
  // A boat that arrives in the middle of a slide missed the placing done at the slide change, so
  // it is placed now.
  PositionCatamaranForNewSlide();
  return true;
}

void SequenceManager::ReleaseCatamaranModel() {
  ReleaseModel(m_boatRefs, m_boatInstance);
  m_boatPending = false;
}

void SequenceManager::PositionCatamaranForNewSlide() {
  if (!IsCatamaranModelLoaded()) return;
  EMat4 m;
  m.Id();
  // The boat turns half a turn to sail off in stage 2 and stands at its locator while pushed.
  if (m_catStage == 2) m.RotateZ(kHalfTurn);
  m.PostTranslate(GetCurrentOffset());
  if (m_catStage == 1) m.PostTranslate(kCatamaranLocator);
  m_boatInstance->SetDrawMatrix(m);
}

void SequenceManager::LoadAllCommonModels() {
  if (!m_commonLoadWanted) return;
  for (int m = 0; m < kCommonModelCount; ++m) LoadCommonModel(eCommonModels(m));
  m_commonLoadWanted = false;
}

void SequenceManager::LoadCommonModel(eCommonModels model) {
  // The bill entries share one model but differ in animation, so each has its own slot, request
  // and references, and is released on its own.
  if (model < 0 || model >= kCommonModelCount || m_commonPending[model]) return;
  const AssetIds ids = CommonIds(model);
  if (ids.ids[0] == 0 || ids.ids[1] == 0 || ids.ids[2] == 0) return;
  ReleaseCommonModel(model);
  RequestModel(m_commonObject[model], ids);
  m_commonPending[model] = true;
}

bool SequenceManager::IsCommonModelLoaded(eCommonModels model) {
  if (model < 0 || model >= kCommonModelCount) return false;
  if (m_commonInstance[model] != nullptr) return true;
  if (!PollModel(m_commonObject[model], m_commonRefs[model], m_commonInstance[model])) return false;
  m_commonPending[model] = false;
  return true;
}

bool SequenceManager::AreCommonModelsLoaded() {
  if (m_commonLoadWanted) return false;
  bool all = true;
  // Every model is asked, also after one answered false, so each gets its poll.
  for (int m = 0; m < kCommonModelCount; ++m) all = IsCommonModelLoaded(eCommonModels(m)) && all;
  return all;
}

void SequenceManager::ReleaseCommonModel(eCommonModels model) {
  if (model < 0 || model >= kCommonModelCount) return;
  ReleaseModel(m_commonRefs[model], m_commonInstance[model]);
  m_commonPending[model] = false;
}

void SequenceManager::PositionCommonModelsForNewSlide() {
  for (int m = 0; m < kCommonModelCount; ++m) {
    // The bill in the hand is left out because UpdateCommonModels gives it a new matrix each
    // frame.
    if (m == kBillProp || !IsCommonModelLoaded(eCommonModels(m))) continue;
    EMat4 matrix;
    matrix.Translate(GetCurrentOffset());
    m_commonInstance[m]->SetDrawMatrix(matrix);
  }
}

void SequenceManager::UpdateCommonModels() {
  // Stage 6 is the table slide in both sequences, so one test serves both.
  if (m_type == kSequenceNone || GetCurrentStage() != 6) return;
  for (int m = 0; m < kCommonModelCount; ++m)
    if (IsCommonModelLoaded(eCommonModels(m))) m_commonInstance[m]->Update();
  if (m_commonInstance[kBillProp] != nullptr) {
    // The bill is held in person 0's hand.
    EMat4 hand;
    // Update has already run m_persons.Update in this frame, so the bill follows the hand's
    // present pose and does not lag a frame behind.
    m_persons.GetTukBoneOrientation(0, kBillHandBone, hand);
    m_commonInstance[kBillProp]->SetDrawMatrix(hand);
  }
}

void SequenceManager::RenderCommonModels(ERC* rc) {
  for (int m = 0; m < kCommonModelCount; ++m) {
    if (!IsCommonModelLoaded(eCommonModels(m))) continue;
    m_commonInstance[m]->Update();
    m_commonInstance[m]->Draw(rc);
  }
}

// ---- Drawing ----

void SequenceManager::RenderSequence(ERC* rc) {
  const bool running = m_type != kSequenceNone;
  const uint32_t stage = GetCurrentStage();
  if (running) m_persons.Render(rc);
  if (m_bgInstance[m_currentBackground] != nullptr && IsBackgroundModelLoaded(m_currentBackground)) {
    m_bgInstance[m_currentBackground]->Update();
    m_bgInstance[m_currentBackground]->Draw(rc);
  }
  if (m_type == kSequenceCatamaran && (stage == 1 || stage == 2) && IsCatamaranModelLoaded()) {
    m_boatInstance->Update();
    m_boatInstance->Draw(rc);
  }
  // The table is drawn only when all its parts are there, so it never appears piece by piece.
  if (running && stage == 6 && AreCommonModelsLoaded()) RenderCommonModels(rc);
  if (!running || rc == nullptr) return;
  // The fade: a black rectangle over the whole screen at the fader's opacity.
  if (_shaderman.IsEnabled()) {
    if (auto* line = static_cast<ERShader*>(_shaderman.GetRef(Id("WHITELINE")))) line->Select(rc, 0);
  }
  // Drawn last so that it covers the persons and models: an opacity of 0 leaves the slide clear
  // and 1 hides it.
  rc->Rect(EVec2(0.0f, 0.0f), EVec2(1.0f, 1.0f), EVec2(0.0f, 1.0f), EVec2(1.0f, 0.0f),
           EVec4(0.0f, 0.0f, 0.0f, m_fader.GetFadeOpacity()), 0.0f);
}

// ---- The end dialog ----

namespace {
// The dialog takes a plain function and a context pointer; the context is the manager that
// SpawnYesNoDialog passed as this.
void AnswerEndDialog(void* context, int selection) {
  static_cast<SequenceManager*>(context)->DialogYesNoSelectionCallback(selection);
}
}  // namespace

void SequenceManager::SpawnYesNoDialog(eDialogNavOptions nav, const char* textKey, const char* secondTextKey,
                                       int flag) {
  // Set before the dialog is opened, since the callback ignores an answer unless this says the end
  // of the game was asked about.
  m_nav = nav;
  if (GameFlowService* flow = GetGameFlowService())
    flow->SpawnYesNoDialog(textKey, secondTextKey, flag, &AnswerEndDialog, this);
}

void SequenceManager::DialogYesNoSelectionCallback(int selection) {
  if (m_nav != kNavEndOfGame) return;
  // Any answer but 0 goes on to the credits and leaves the pause, the sky offset and the
  // controller filter in place. Only 0 returns to play and undoes them below.
  if (selection != 0) {
    if (GameFlowService* flow = GetGameFlowService()) flow->StartEndGameCredits();
    return;
  }
  if (WeatherManager* weather = GetWeatherManager()) weather->SetSunMoonAdditionalOffset(EVec3(0.0f, 0.0f, 0.0f));
  if (cSimulator* sim = Globs::pSimulator) sim->ReleasePause();
  if (m_controllerFilter != 0) {
    EController* pad = _pCtrlMan != nullptr ? _pCtrlMan->GetController(0) : nullptr;
    if (pad != nullptr) pad->RemoveFilter(m_controllerFilter);
    // Cleared so that a later answer does not take the same filter off the controller again.
    m_controllerFilter = 0;
  }
  cXObject::SetOverrideDialogReturnCode(TreeReturnCode(1));
}
