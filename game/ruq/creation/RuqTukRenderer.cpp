/*
 * Keeps one edited person of the creation screens animated, dressed, posed and drawn. Event
 * handlers mostly just raise flags or choose table entries; Update then carries the work out frame
 * by frame: first the clothing change, then sound notes, place and turning, and last the
 * animation. A clothing change runs through numbered steps and may rebuild the model on the data
 * manager's queue, and a static pointer lets one renderer at a time through the rebuild.
 * Animations are ids from a table per species, loaded asynchronously, with a single pending id
 * held until it can play. Draw uses the position and pose that Update left behind.
 */
#include "game/ruq/creation/RuqTukRenderer.h"

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "base/EMat4.h"
#include "engine/core/EControllerManager.h"
#include "engine/core/EEngine.h"
#include "engine/graphics/EGraphics.h"
#include "engine/graphics/ERC.h"
#include "engine/ngc/EController.h"
#include "engine/resource/EAnimManager.h"
#include "engine/resource/ERAnim.h"
#include "engine/resource/ENoteTracksManager.h"
#include "engine/resource/ERNoteTracks.h"
#include "game/app/ETuksDataManager.h"
#include "game/audio/cSoundPlayer.h"
#include "game/ruq/RuqEvent.h"
#include "game/ruq/RuqMediator.h"
#include "game/ruq/RuqServices.h"
#include "game/ruq/RuqTukDescription.h"
#include "game/ruq/RuqTukState.h"
#include "game/ruq/creation/RuqCreationViews.h"
#include "game/ruq/creation/RuqScene.h"
#include "game/ruq/model/TukImageMaker.h"
#include "game/ruq/model/TukModelPVN6.h"
#include "game/simulator/files/SimUtils.h"
#include "game/simulator/persons/Globs.h"
#include "game/simulator/persons/cSimulator.h"
#include "game/world/instances/TukRenderer.h"

// The renderer whose clothing change is being built, or null when none is. The others wait in step
// 0 of UpdateClothingChange until it is null again, so it has to be cleared on each way out of
// step 1, destruction included.
RuqTukRenderer* RuqTukRenderer::s_changingTuk = nullptr;

const char* const RuqTukRenderer::genderAnimationSetNames[8] = {
    "s_nRuqAdultMaleTukAnimations",   "s_nRuqChildMaleTukAnimations",
    "s_nRuqTeenMaleTukAnimations",    "s_nRuqElderMaleTukAnimations",
    "s_nRuqAdultFemaleTukAnimations", "s_nRuqChildFemaleTukAnimations",
    "s_nRuqTeenFemaleTukAnimations",  "s_nRuqElderFemaleTukAnimations"};

namespace {

// Fills each table entry that has no animation of its own, and is the fallback when a first
// animation fails to load.
constexpr const char* kNeutralLoop = "a_idle_neutral_loop_RUQ";
// Controller commands that turn the person.
constexpr uint32_t kCmdTurnLeft = 69;
constexpr uint32_t kCmdTurnRight = 70;
constexpr float kPi = 3.14159265f;

// The personality animations of entries 9 to 60, in order.
const char* const kPersonalityAnims[52] = {
    "a2o_trait_Angler_RUQ_x", "a_trait_artistic_x", "a_trait_athletic2_x", "a2o_book_trait_animation_x",
    "a_trait_Friendly_RUQ_x", "a_trait_clumsy", "a_trait_cultured_x", "a_trait_daredevil_RUQ_x",
    "a_trait_easyGoing_x", "a_trait_evil_x", "a2o_trait_FamilyOriented_RUQ_x", "a_trait_flipFlopper_x",
    "a_trait_flirty_x", "a2o_trait_ComputerWhiz_RUQ_x", "a_trait_genius_x", "a_trait_Good_RUQ_x",
    "a_trait_goodJudgeOfCharacter_x", "a_trait_humorous_x", "a_trait_GreatKisser_RUQ_x",
    "a_trait_grumpy_x", "a_trait_handy_x", "a_trait_hatesOutdoors_x", "a_react_pining_standing_x",
    "a_trait_hydrophobic_RUQ_x", "a_trait_hyperactive_x", "a_trait_Inappropriate_x",
    "a_trait_insane03_x", "a_trait_kleptomaniac_x", "a_trait_loner_RUQ_x", "a_trait_loser_x",
    "a_trait_lovesOutdoors_x", "a_trait_lovesWater_x", "a2o_trait_Lucky_RUQ_x", "a_trait_mean_RUQ_x",
    "a_trait_megalomaniac_x", "a_trait_NaturalCook_x", "a_trait_neat_x", "a_trait_Neurotic_x",
    "a_trait_boring2_x", "a_trait_overlyEmotional_x", "a_trait_paranoid_x", "a_trait_partyAnimal_x",
    "a_trait_peoplePleaser_x", "a_trait_perfectionist_x", "a_trait_procrastinator_x",
    "a_trait_shy_x", "a_trait_Slob_x", "a_trait_imaginative_x", "a2o_trait_Unlucky_RUQ_x",
    "a2o_trait_Vegetarian_RUQ_x", "a_trait_virtuoso_x", "a_trait_workaholic_x"};

// A child's name of a personality animation: c_ for a_ and c2o_ for a2o_, with the exceptions.
std::string ChildPersonality(const std::string& name) {
  // These names are shared with the adults. They must be tested before the prefix rules, which
  // would otherwise turn a_trait_flirty_x into c_trait_flirty_x.
  if (name == "a_trait_flirty_x" || name == "a_trait_GreatKisser_RUQ_x" ||
      name == "a_react_pining_standing_x")
    return name;
  if (name == "a_trait_Inappropriate_x") return "c_trait_Inappropriate2_x";
  // For example a2o_trait_Angler_RUQ_x becomes c2o_trait_Angler_RUQ_x, and below a_trait_shy_x
  // becomes c_trait_shy_x.
  if (name.rfind("a2o_", 0) == 0) return "c2o_" + name.substr(4);
  if (name.rfind("a_", 0) == 0) return "c_" + name.substr(2);
  return name;
}

// The 67 names of a species' table.
std::vector<std::string> TableNames(int species) {
  const bool child = species == Character::kChildMale || species == Character::kChildFemale;
  const bool elder = species == Character::kElderMale || species == Character::kElderFemale;
  const std::string gender = species >= Character::kAdultFemale ? "female" : "male";
  // Starting from the neutral loop means no entry is ever empty. Entries 3 to 5 and 63 to 66 are
  // not overwritten below, so code that picks them gets the neutral loop for any species.
  std::vector<std::string> n(RuqTukRenderer::kAnimationsPerGender, kNeutralLoop);
  if (child) {
    n[0] = "c_ruq_idles_child_average_x";
    n[1] = "c_ruq_idles_child_average2_x";
    n[2] = "c_ruq_idles_child_average3_x";
    n[6] = n[8] = "c_ruq_flavor_checkOutSelf_bottom_child_average_x";
    n[7] = "c_ruq_flavor_checkOutSelf_top_child_average_x";
    // The 52 personalities fill entries 9 to 60; HandleEventPlayAnim computes its indices from the
    // same layout, so the two must change together.
    for (int i = 0; i < 52; ++i) n[size_t(9 + i)] = ChildPersonality(kPersonalityAnims[i]);
    n[61] = n[62] = "c_ruq_flavor_fat_child_x";
    return n;
  }
  // Elders share one set of idles for both genders, while their flavour animations below still
  // depend on gender.
  if (elder) {
    n[0] = "a_ruq_idles_elder_average_x";
    n[1] = "a_ruq_idles_elder_average2_x";
    n[2] = "a_ruq_idles_elder_average3_x";
  } else {
    n[0] = "a_ruq_idles_" + gender + "_average_x";
    n[1] = "a_ruq_idles_" + gender + "_average2_x";
    n[2] = "a_ruq_idles_" + gender + "_average3_x";
  }
  n[6] = n[8] = "a_ruq_flavor_checkOutSelf_bottom_" + gender + "_average_x";
  n[7] = "a_ruq_flavor_checkOutSelf_top_" + gender + "_average_x";
  for (int i = 0; i < 52; ++i) n[size_t(9 + i)] = kPersonalityAnims[i];
  n[61] = elder ? "a_ruq_flavor_fat_elder_x" : "a_ruq_flavor_fat_" + gender + "_x";
  n[62] = "a_ruq_flavor_flex_" + gender + "_x";
  return n;
}

// The names of the eight species turned into resource ids once, so that later lookups are plain
// array reads instead of building and hashing strings.
struct AnimationTables {
  uint32_t ids[8][RuqTukRenderer::kAnimationsPerGender];
  AnimationTables() {
    for (int s = 0; s < 8; ++s) {
      const std::vector<std::string> names = TableNames(s);
      for (int i = 0; i < RuqTukRenderer::kAnimationsPerGender; ++i)
        ids[s][i] = EResourceManager::CalcId(names[size_t(i)].c_str(), true);
    }
  }
};

// Built on the first call and kept for the whole run, which is why renderers can hold bare
// pointers into it.
const AnimationTables& Tables() {
  static const AnimationTables tables;
  return tables;
}

// Finds the controller that may turn the person: the one mapped to player 0, else an active one
// that is not already that player's index. Null is a normal result and means no turning this
// frame.
EController* RendererPlayerController() {
  if (_pCtrlMan == nullptr) return nullptr;
  if (_pCtrlMan->GetPlayerMapped(0)) return _pCtrlMan->GetPlayerController(0);
  const int active = _pCtrlMan->FindActiveController();
  if (active < 0 || active == _pCtrlMan->GetPlayerControllerIndex(0)) return nullptr;
  return _pCtrlMan->GetController(uint32_t(active));
}

// Does nothing when the creation screens have not registered the callback or there is no mediator,
// so callers need no checks.
void SetViewsState(RuqMediator* mediator, int state) {
  const RuqCreationViews& views = GetRuqCreationViews();
  if (views.setState != nullptr && mediator != nullptr) views.setState(mediator, state);
}

}  // namespace

// A species outside 0 to 7 gets table 0, so the result is never null. The caller does not own the
// memory.
const uint32_t* RuqTukRenderer::GetAnimationTable(Character::eSpecies species) {
  const int s = species >= 0 && species < 8 ? int(species) : 0;
  return Tables().ids[s];
}

// The flags come first because SetupTukCommon reads the family flag. The adult man's table is a
// default for a state without a description, where the set-up returns early; otherwise SetupTuk
// replaces it, so the base animation is read only afterwards.
RuqTukRenderer::RuqTukRenderer(RuqTukState* state, int charId, bool familyMember)
    : m_state(state), m_charId(charId) {
  m_flags = kCycleStandingAnims | kDrawTuk | (familyMember ? kFamilyMember : 0u);
  m_baseOrient = new EMat4;
  m_baseOrient->Id();
  m_model = new TukModelPVN6();
  m_animTable = GetAnimationTable(Character::kAdultMale);
  SetupTukCommon(true);
  m_baseAnimation = m_animTable[familyMember ? 63 : 0];
  if (cSimulator* simulator = GetSimulator()) simulator->SetSpeedForRuqandCAP();
}

RuqTukRenderer::~RuqTukRenderer() {
  // A queued clothing command still works on this object and its model, so it has to be flushed
  // before anything is torn down.
  if (HasQueuedOperation()) _tuksdataman.FlushCommands();
  // A renderer destroyed in the middle of its clothing change must not stay named as the changing
  // one: every other renderer would wait in step 0 for ever, on a dangling pointer.
  if (s_changingTuk == this) s_changingTuk = nullptr;
  if (cSimulator* simulator = GetSimulator()) simulator->UpdateSpeed();
  delete m_baseOrient;
  m_baseOrient = nullptr;
  // The pending id still holds the reference taken in SetNextAnimation, since only CheckPending
  // gives it back once the animation plays.
  if (m_pendingAnimation != 0) {
    _animman.DelRef(m_pendingAnimation, EResourceManager::kDelRefNormal);
    m_pendingAnimation = 0;
  }
  m_controller.Shutdown(this);
  // With kKeepModel set the model outlives the renderer, and whoever set the flag takes over its
  // deletion.
  if (!GetFlag(kKeepModel)) delete m_model;
  m_model = nullptr;
}

void RuqTukRenderer::SetBaseOrient(const EMat4& orient) { *m_baseOrient = orient; }

bool RuqTukRenderer::AllMorphDataDeallocated() {
  if (HasQueuedOperation()) return false;
  return m_model == nullptr || m_model->AllMorphDataDeallocated();
}

// The data manager calls back here with the command queued in step 0 of UpdateClothingChange;
// other commands are ignored.
void RuqTukRenderer::ProcessDataManagerCommand(unsigned int command) {
  if (command == ETuksDataManager::kRuqClothing) ChangeClothingOnOtherThread();
}

void RuqTukRenderer::ChangeClothingOnOtherThread() {
  if (m_model != nullptr) m_model->ChangeClothing(false, false);
}

ETexture* RuqTukRenderer::CreateImage(int imageModelSet, unsigned int width, unsigned int height,
                                      unsigned int format, unsigned int background) {
  if (m_model == nullptr) return nullptr;
  TukImageMaker maker(m_model);
  const RuqTukDescription* description = m_state != nullptr ? m_state->GetTukDescription() : nullptr;
  if (description != nullptr) maker.SetSpecies(description->GetSpecies());
  maker.SetImageModels(imageModelSet);
  maker.OverrideImageSize(width, height, format);
  // A background of 0 means no override, so the image maker keeps its own.
  if (background != 0) maker.OverrideBackground(background);
  return maker.CreateImage(false);
}

void RuqTukRenderer::GetBonePos(unsigned int bone, EVec3& out) const {
  EMat4 orient;
  m_controller.CalcNodeOrient(int(bone), orient);
  // Row 3 of the matrix holds the translation, which is the bone's position.
  out = EVec3(orient[3].x, orient[3].y, orient[3].z);
}

// ---- Set-up --------------------------------------------------------------------------------------

void RuqTukRenderer::SetupTukCommon(bool force) {
  // Rebuilds the skeleton, model and skin when forced, when the model has no description yet or
  // when the gender changed; otherwise it only publishes the gender. An age change within one
  // gender is not noticed here, so the events must ask for it through kFullSetupRequested.
  RuqTukDescription* description = m_state != nullptr ? m_state->GetTukDescription() : nullptr;
  if (description == nullptr || m_model == nullptr) return;
  const bool full = force || m_model->GetTukDescription() == nullptr ||
                    m_model->GetTukDescription()->GetGender() != description->GetGender();
  const RuqServices& services = GetRuqServices();
  // Written even when no rebuild follows, so the UI database keeps up with the description.
  if (services.uidbSetInt != nullptr) services.uidbSetInt("RUQ_gender", int(description->GetGender()));
  if (!full) return;
  // Children have a skeleton of their own, so the controller has to be shut down and started again
  // on the right one before an animation is chosen.
  const bool child = (description->GetAgeGenderFlags() & Character::kChild) != 0;
  const unsigned int skeleton = EResourceManager::CalcId(child ? "CURIG_CONSOLE" : "AURIG_CONSOLE", true);
  m_controller.Shutdown(this);
  m_controller.Init(this, skeleton, kAnimatedCreationPerson, 0);
  m_controller.SetModelScaler(1.0f / 4096.0f);
  m_controller.SetGlobalSpeed(1.18f);
  description->SetFlag(0, false);
  m_model->Init(description, !GetFlag(kFamilyMember));
  // Must follow the model's Init, because SetupTuk takes the species from the model's description.
  SetupTuk();
  // One element more than the name length, zero-filled, so that a name using its full length is
  // still terminated.
  char first[RuqTukDescription::kNameLength + 1] = {};
  char last[RuqTukDescription::kNameLength + 1] = {};
  for (int i = 0; i < RuqTukDescription::kNameLength; ++i) {
    first[i] = char(description->GetFirstName()[i] & 0xFF);
    last[i] = char(description->GetLastName()[i] & 0xFF);
  }
  // Exactly enough for two full names, the underscore between them and the terminator. The names
  // Ann and O'Neil give Ann_O_Neil after the clean-up below.
  char name[2 * RuqTukDescription::kNameLength + 2];
  std::snprintf(name, sizeof(name), "%s_%s", first, last);
  // A legal symbol name: letters, digits and '_' only.
  for (char* c = name; *c != '\0'; ++c)
    if (!((*c >= 'a' && *c <= 'z') || (*c >= 'A' && *c <= 'Z') || (*c >= '0' && *c <= '9'))) *c = '_';
  m_model->CreateSkin(name);
}

void RuqTukRenderer::SetupTuk() {
  const RuqTukDescription* description = m_model != nullptr ? m_model->GetTukDescription() : nullptr;
  // The table must be switched before the first animation is picked, or the new person would start
  // with an idle of the previous species.
  m_animTable = GetAnimationTable(description != nullptr ? description->GetSpecies() : Character::kAdultMale);
  SetNextAnimation(m_animTable[GetFlag(kFamilyMember) ? 63 : 0]);
}

// ---- Animations ------------------------------------------------------------------------------------

void RuqTukRenderer::SetNextAnimation(uint32_t id) {
  // Id 0 means no animation and leaves the track as it is. A loaded animation starts at once; any
  // other becomes the pending one and is started later by CheckPending.
  if (id == 0) return;
  if (_animman.IsEnabled() && _animman.IsLoaded(id)) {
    m_controller.SetTrackAnim(kTrackFlagDefault, id, kTrackBlendDefault, -1.0f, nullptr);
    m_controller.RestartTrack(kTrackFlagDefault);
    // Sound notes are timed from the start of the animation, so their position restarts together
    // with the track.
    m_notePosition = 0;
    return;
  }
  // Only one animation can be pending, so a newer request gives up the reference of the one it
  // replaces.
  if (m_pendingAnimation != 0) _animman.DelRef(m_pendingAnimation, EResourceManager::kDelRefNormal);
  m_pendingAnimation = id;
  if (_animman.IsEnabled()) _animman.AddRefAsync(id);
}

// Returns true while an animation is still awaited, which makes Update skip the animation step.
// Once the load is done it starts the track, resets the note position and drops the reference
// taken for the load.
bool RuqTukRenderer::CheckPending() {
  if (m_pendingAnimation == 0) return false;
  const uint32_t id = m_pendingAnimation;
  if (_animman.IsEnabled() && _animman.TakeFailedLoad(id)) {
    // An animation that will never come does not hold the person still for ever. A person left
    // with nothing to play (its first idle, or the first after a clothing change rebuilt its
    // model) would have no pose at all: it stands in the neutral loop instead.
    m_pendingAnimation = 0;
    const uint32_t neutral = EResourceManager::CalcId(kNeutralLoop, true);
    // The test against the neutral loop itself prevents asking for it again after it has failed. A
    // person whose track already holds an animation simply keeps it.
    if (id != neutral && m_controller.GetTrackAnimId(kTrackFlagDefault) == 0) SetNextAnimation(neutral);
    // False if the neutral loop was already loaded and has started, true if it is now being waited
    // for in turn.
    return m_pendingAnimation != 0;
  }
  if (!_animman.IsEnabled() || !_animman.IsLoaded(id)) return true;
  m_controller.SetTrackAnim(kTrackFlagDefault, id, kTrackBlendDefault, -1.0f, nullptr);
  m_controller.RestartTrack(kTrackFlagDefault);
  m_notePosition = 0;
  _animman.DelRef(id, EResourceManager::kDelRefNormal);
  m_pendingAnimation = 0;
  return false;
}

uint32_t RuqTukRenderer::SetNextRandomRegularIdle() {
  const unsigned int r = RangedRandInt(100);
  // A roll below 20 takes entry 1, 20 to 39 takes entry 2 and the rest entry 0. With even rolls
  // from 0 to 99 that is 20, 20 and 60 percent.
  const uint32_t id = m_animTable[r < 20 ? 1 : r < 40 ? 2 : 0];
  SetNextAnimation(id);
  return id;
}

// Chooses what follows a finished animation. The order of the tests is the priority: looking at
// new clothes beats a personality, which beats a body shape, and a random idle comes last.
void RuqTukRenderer::SelectNextStandingAnimation() {
  if (GetFlag(kLookAtTopNext)) {
    SetNextAnimation(m_animTable[7]);
  } else if (GetFlag(kLookAtBottomNext)) {
    SetNextAnimation(m_animTable[6]);
  } else if (GetFlag(kLookAtShoesNext)) {
    SetNextAnimation(m_animTable[8]);
  } else if (GetFlag(kPersonalityNext)) {
    SetNextAnimation(m_personalityAnimation);
    m_baseAnimation = m_personalityAnimation;
  } else if (GetFlag(kShapeNext)) {
    SetNextAnimation(m_shapeAnimation);
    m_baseAnimation = m_shapeAnimation;
  } else {
    m_baseAnimation = SetNextRandomRegularIdle();
  }
  // All requests are dropped, including those that lost. If a new top and a personality were both
  // asked for, only the look at the top is played.
  m_flags &= ~(kLookAtTopNext | kLookAtBottomNext | kLookAtShoesNext | kPersonalityNext | kShapeNext);
}

// Finds the base animation in the tables of all species and replaces it with the same entry of the
// current one, so a man's entry 1 becomes a child's entry 1. An id found nowhere stays unchanged.
void RuqTukRenderer::UpdateIdleAnimation() {
  // Entries are the outer loop, so an id used at several entries resolves to the lowest: 6 and 8
  // share a name and give 6.
  for (int i = 0; i < kAnimationsPerGender; ++i)
    for (int s = 0; s < 8; ++s)
      if (m_baseAnimation == Tables().ids[s][i]) {
        m_baseAnimation = m_animTable[i];
        return;
      }
}

// ---- Clothing change -------------------------------------------------------------------------------

bool RuqTukRenderer::StartClothingChange() {
  // Step -1 means no change is running. On false the caller leaves kChangeRequested set and tries
  // again in the next Update, so a request made during a change is not lost.
  if (HasQueuedOperation() || m_changeStep != -1) return false;
  m_changeStep = 0;
  m_flags |= kChangeInProgress;
  return true;
}

void RuqTukRenderer::UpdateQueuedOperation() {
  // Lowers the queued flag on the frame side once no commands are outstanding. Update calls this
  // just before UpdateClothingChange, so step 1 sees the result in the same frame.
  if (GetFlag(kQueuedWithDataManager) && m_pendingCommands <= 0) m_flags &= ~kQueuedWithDataManager;
}

// Step 0 waits for its turn and starts the build, step 1 waits for the build and switches models,
// step 2 cleans up. A blocking change that gets its turn runs through all three in one call; a
// queued one returns in between and takes several frames.
void RuqTukRenderer::UpdateClothingChange() {
  if (GetFlag(kChangeRequested) && !GetFlag(kChangeInProgress) && StartClothingChange()) {
    m_flags &= ~kChangeRequested;
    if (!GetFlag(kBlockOnLoad)) SetViewsState(GetMediator(), 1);
  }
  // Read once up front, because step 2 clears the flag while this call still depends on it.
  const bool block = GetFlag(kBlockOnLoad);
  if (m_changeStep == 0) {
    if (s_changingTuk != nullptr && s_changingTuk != this) return;
    // Graphics work already issued is flushed before the model it may use is changed.
    if (_pGfx != nullptr) _pGfx->Flush();
    s_changingTuk = this;
    m_changeStep = 1;
    // A full set-up requested by an event is put off until here, so that it runs only while this
    // renderer holds the turn.
    SetupTukCommon(GetFlag(kFullSetupRequested));
    m_flags &= ~kFullSetupRequested;
    // SetupTukCommon may just have switched the animation table, so the base animation has to be
    // carried over to the new one.
    UpdateIdleAnimation();
    if (block) {
      if (m_model != nullptr) m_model->ChangeClothing(true, false);
    } else {
      if (HasQueuedOperation()) _tuksdataman.FlushCommands();
      // The flag is raised before the command is queued, so step 1 below already finds the
      // operation outstanding and waits.
      m_flags |= kQueuedWithDataManager;
      _tuksdataman.QueueRUQCommand(this, ETuksDataManager::kRuqClothing);
    }
  }
  if (m_changeStep == 1) {
    if (!block && HasQueuedOperation()) return;
    // The new models may be taken into use only once the build is finished. The turn is given up
    // right after, so another renderer can start without waiting for the clean-up.
    if (m_model != nullptr) m_model->UseChangingModels();
    s_changingTuk = nullptr;
    m_changeStep = 2;
    if (!block) return;
  }
  if (m_changeStep == 2) {
    if (!block && m_model != nullptr) m_model->DeallocateChangingData();
    m_changeStep = -1;
    m_flags &= ~(kChangeInProgress | kBlockOnLoad);
    // Shows a person that an event had hidden for the length of the change, whatever kDrawTuk was
    // when the change began.
    m_flags |= kDrawTuk;
    SetViewsState(GetMediator(), 0);
  }
}

// ---- Events ------------------------------------------------------------------------------------------

void RuqTukRenderer::HandleEventInitCharacter(const RuqEventInitCharacter& event) {
  if (event.getId() != m_charId) return;
  SetFlag(kDrawTuk, event.GetRenderCharacter());
  m_flags |= kChangeRequested;
  SetFlag(kBlockOnLoad, event.GetBlockOnLoad());
  // A person hidden while it is initialised is set up from scratch, skeleton included, before step
  // 2 shows it again.
  if (!event.GetRenderCharacter()) m_flags |= kFullSetupRequested;
}

void RuqTukRenderer::HandleEventResetCharacterDraw(const RuqEventResetCharacterDraw& event) {
  if (event.GetCharID() != m_charId) return;
  SetFlag(kDrawTuk, event.GetRenderCharacter());
  m_flags |= kChangeRequested;
  SetFlag(kBlockOnLoad, event.GetBlockOnLoad());
  if (event.DidSpeciesChange()) m_flags |= kFullSetupRequested;
}

void RuqTukRenderer::HandleEventChangeCharacter(const RuqEventChangeCharacter& event) {
  const auto type = event.GetChangeType();
  // Other change types neither rebuild the clothes nor ask for an animation.
  if (type != RuqEventChangeCharacter::kSet && type != RuqEventChangeCharacter::kWearInventoryItem) return;
  m_flags |= kDrawTuk | kChangeRequested;
  SetFlag(kBlockOnLoad, event.GetBlockOnLoad());
  switch (event.GetPart()) {
    case 3: case 48: m_flags |= kLookAtTopNext; break;
    case 4: case 50: m_flags |= kLookAtBottomNext; break;
    case 5: case 51: m_flags |= kLookAtShoesNext; break;
    default: break;
  }
}

void RuqTukRenderer::HandleEventChangeFocus(const RuqEventChangeFocus& event) {
  const int focus = event.GetNewFocus();
  const bool facingAway = focus == 33 || focus == 34;
  const bool wasFacingAway = m_focus == 33 || m_focus == 34;
  // Entering focus 33 or 34 turns the person half around and leaving them turns it back to the
  // front. Moving between the two keeps the angle, including what the player has added.
  if (facingAway && !wasFacingAway) m_characterRotation = 3.1415925f;
  if (!facingAway && wasFacingAway) m_characterRotation = 0.0f;
  m_focus = focus;
  int entry = 0;
  if (focus == 0 || focus == 1)
    entry = 4;
  else if (focus == 2)
    entry = 3;
  else if (focus == 3)
    entry = 5;
  else if (focus == 49)
    entry = 63;
  // Records the base animation only; the track plays on undisturbed. Entries 3, 4, 5 and 63 all
  // hold the neutral loop, and a focus not listed above gets entry 0.
  m_baseAnimation = m_animTable[entry];
  SetFlag(kNoTurning, focus >= 49 && focus <= 52);
  const bool keep = (focus >= 18 && focus <= 19) || (focus >= 23 && focus <= 34) || (focus >= 37 && focus <= 47);
  SetFlag(kFocusFlag, !keep);
}

void RuqTukRenderer::HandleEventMorphCharacter(const RuqEventMorphCharacter& event) {
  if (_pGfx != nullptr) _pGfx->Flush();
  if (m_model != nullptr) m_model->HandleEventMorphCharacter(event);
  // Only strong shapes get a reaction: 1.5 in region 0 asks for nothing, 1.6 asks for entry 61. It
  // plays when the current animation ends, unless a request of higher priority wins.
  if (event.GetMorphRegion() == 0 && event.GetMorphValue() >= 1.6f) {
    m_shapeAnimation = m_animTable[61];
    m_flags |= kShapeNext;
  } else if (event.GetMorphRegion() == 1 && event.GetMorphValue() >= 0.8f) {
    m_shapeAnimation = m_animTable[62];
    m_flags |= kShapeNext;
  }
}

void RuqTukRenderer::HandleEventSetMorphRegion(const RuqEventSetMorphRegion& event) {
  // Maps the event's numbering to the model's, so event region 0 is model region 4 and event
  // region 3 is model region 0. The value 7 has no entry and means no region.
  static const int kRegions[7] = {4, 5, 6, 0, 1, 2, 3};
  const int region = event.GetMorphRegion();
  if (region < 0 || region > 7) return;
  // Closes the region that was being edited, so it must run before m_morphRegion is overwritten.
  if (m_model != nullptr) m_model->SetupPreMorphRegion(static_cast<Tuk::eMorphTargetRegion>(m_morphRegion));
  m_morphRegion = region == 7 ? kNoMorphRegion : kRegions[region];
  if (region != 7 && m_model != nullptr)
    m_model->SetupPostMorphRegion(static_cast<Tuk::eMorphTargetRegion>(m_morphRegion));
}

void RuqTukRenderer::HandleEventPlayAnim(const RuqEventPlayAnim& event) {
  const uint32_t kind = uint32_t(event.GetPersonality());
  m_flags |= kPersonalityNext;
  // The kinds form two runs with a gap at 0x11000013. The first 19 go to entries 9 to 27 and the
  // next 33 to entries 28 to 60, so 0x11000014 gives entry 28. An unlisted kind also cancels an
  // earlier personality request.
  if (kind >= 0x11000000u && kind <= 0x11000012u)
    m_personalityAnimation = m_animTable[9 + (kind - 0x11000000u)];
  else if (kind >= 0x11000014u && kind <= 0x11000034u)
    m_personalityAnimation = m_animTable[28 + (kind - 0x11000014u)];
  else
    m_flags &= ~kPersonalityNext;
}

// ---- Frame ---------------------------------------------------------------------------------------------

void RuqTukRenderer::Update(float dt) {
  RuqMediator* mediator = GetMediator();
  if (mediator == nullptr || mediator->GetScene() == nullptr) return;
  UI::CreateAFamilyView* family = mediator->GetFamilyViewTarget();
  // One of the two creation views must be present, otherwise the person stands still and even a
  // clothing change makes no progress.
  if (family == nullptr && mediator->GetNavigateTarget() == nullptr) return;
  UpdateQueuedOperation();
  // Runs ahead of the CheckPending return further down, so a clothing change keeps advancing while
  // an animation is still loading.
  UpdateClothingChange();
  DoSoundEvents(dt);
  unsigned int slot = 0;
  if (family != nullptr) {
    const RuqCreationViews& views = GetRuqCreationViews();
    const int mode = views.familyMode != nullptr ? views.familyMode(family) : 0;
    // Slot 0 is the single person's place and the family places start at 1, so position number 0
    // in a family overview stands in slot 1.
    slot = mode == 0 ? m_positionNum + 1 : 0;
  } else {
    slot = mediator->GetNavigateTarget() != nullptr ? 0 : m_positionNum + 1;
  }
  if (!GetFlag(kUseBaseOrient)) mediator->GetScene()->GetObjectPosition(slot, m_position, m_sceneRotation);
  if (!GetFlag(kNoTurning)) {
    if (EController* controller = RendererPlayerController()) {
      const uint32_t filter = mediator->GetControllerFilterId(unsigned(mediator->GetPlayerNumber()));
      float degrees = m_characterRotation * 180.0f / kPi;
      // A held command turns 90 degrees a second, a full circle in four seconds. Left wins if both
      // are held.
      if (controller->GetCmdDown(kCmdTurnLeft, filter))
        degrees += 2.0f * 45.0f * _dt;
      else if (controller->GetCmdDown(kCmdTurnRight, filter))
        degrees -= 2.0f * 45.0f * _dt;
      // Keeps the angle from 0 up to 360. Since fmod keeps the sign, 1 degree less 3 gives -2,
      // which the next line makes 358.
      degrees = std::fmod(degrees, 360.0f);
      if (degrees < 0.0f) degrees += 360.0f;
      m_characterRotation = degrees * kPi / 180.0f;
    }
  }
  // While an animation is awaited the pose is frozen and no other is chosen, which would replace
  // the one being loaded.
  if (CheckPending()) return;
  if (GetFlag(kCycleStandingAnims) && m_controller.IsTrackAnimComplete(kTrackFlagDefault))
    SelectNextStandingAnimation();
  if (!m_paused) {
    EVec3 displacement(0.0f, 0.0f, 0.0f);
    EVec3 rotation(0.0f, 0.0f, 0.0f);
    // The displacement and rotation that come back are dropped: the scene's slot and the player's
    // turning decide where the person stands and faces.
    m_controller.Update(&displacement, &rotation, EVec3(1.0f, 1.0f, 1.0f));
  }
}

void RuqTukRenderer::Draw(ERC* rc) {
  RuqMediator* mediator = GetMediator();
  if (mediator == nullptr || mediator->GetScene() == nullptr) return;
  if (mediator->GetFamilyViewTarget() == nullptr && mediator->GetNavigateTarget() == nullptr) return;
  if (GetFlag(kUseBaseOrient)) {
    m_controller.Compute(*m_baseOrient);
  } else {
    EMat4 orient;
    // The slot's own rotation and the player's turning add up around the vertical axis. The
    // character's scale is applied before Compute, so that the whole skeleton takes it over.
    EAnimController::CalcOrientMatrix(m_position, EVec3(0.0f, 0.0f, m_sceneRotation + m_characterRotation),
                                      m_scale, orient);
    if (m_model != nullptr) orient.PreScale(m_model->GetCharacterScale());
    m_controller.Compute(orient);
  }
  EMat4* matrices = m_controller.GetNodeMatrices();
  if (matrices == nullptr || m_controller.GetNodeCount() <= 0 || rc == nullptr) return;
  rc->ModelMatrixList(matrices, m_controller.GetNodeCount());
  // Without an animation the node matrices were never posed: nothing sensible to draw yet.
  if (GetFlag(kDrawTuk) && m_model != nullptr && m_controller.GetTrackAnimId(kTrackFlagDefault) != 0) {
    // The light depends on where the person stands, so it is set for each person just before its
    // draw call.
    mediator->GetScene()->ApplyLighting(rc, m_position, true);
    TukRenderer::Render(rc, m_model, m_controller, nullptr, matrices, unsigned(m_controller.GetNodeCount()),
                        true, true);
  }
  // PENDING(creation prop instance): a prop instance is drawn at its bone's orientation once
  // something gives a creation person one; nothing does (none on construction, the room's prop
  // bone is 0).
}

// ---- Sound notes ----------------------------------------------------------------------------------------

void RuqTukRenderer::DoSoundEvents(float dt) {
  const uint32_t animation = m_controller.GetTrackAnimId(kTrackFlagDefault);
  int length = 0;
  if (animation != 0 && _animman.IsEnabled())
    if (auto* anim = static_cast<ERAnim*>(_animman.GetRef(animation))) length = anim->GetDuration();
  // Whole milliseconds are taken out and the fraction is carried to the next frame. At 60 frames a
  // second the first step is 16 and the remaining 0.67 makes the next one 17, so the rounding does
  // not add up.
  m_noteAccumulator += 1000.0f * dt;
  const int step = int(m_noteAccumulator);
  m_noteAccumulator -= float(step);
  if (step != 0) {
    processEvents(animation, m_notePosition, step);
    m_notePosition += step;
  }
  if (length > 0 && m_notePosition > length) {
    const int overshoot = m_notePosition + step - length;
    m_notePosition = 0;
    m_noteAccumulator = float(overshoot);
    processEvents(animation, 0, overshoot);
  }
}

void RuqTukRenderer::processEvents(uint32_t noteTrackId, int start, int length) {
  if (noteTrackId == 0 || !g_notetracksman.IsEnabled()) return;
  const auto* notes = static_cast<const ERNoteTracks*>(g_notetracksman.GetRef(noteTrackId));
  if (notes == nullptr) return;
  const EAnimNoteVector& list = notes->GetNoteTracks();
  for (int i = 0; i < int(list.GetSize()); ++i) {
    const EAnimNote* note = list[i];
    if (note == nullptr) continue;
    const bool sound = note->kind == EAnimNote::kSoundNote;
    // Sound notes fire 400 ms ahead of their time. One at 1000 is due at 600; one at 150 would be
    // due at -250, so it is due at 0 and the -250 is passed to the player.
    const int early = sound ? note->time - 400 : note->time;
    const int time = early < 0 ? 0 : early;
    // The window includes its start but not its end, so a note on the border of two steps fires
    // once. A negative length means everything from the start onwards.
    const bool inside = length < 0 ? time >= start : (time >= start && time < start + length);
    if (!inside) continue;
    if (sound)
      if (cSoundPlayer* player = GetSoundPlayer())
        player->PlayBySource(note->name.c_str(), 0, early < 0 ? early : 0, false);
    return;
  }
}
