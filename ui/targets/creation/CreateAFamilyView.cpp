/*
 * Holds up to six persons of a family in the making, each a creation state plus a renderer that
 * draws it, all joined as listeners to one mediator. Construction installs the view callbacks,
 * starts the mediator and refills the slots from the game data's records; SaveNewTuk is where each
 * person enters and DestroySlot where one is freed. Each frame Update advances room, persons and
 * plumb bob, and Draw shows them in that order. Edits go through the current slot, and slots are
 * kept free of gaps. SaveData2Neighborhood copies the slots back into the records before the game
 * saves.
 */
#include "ui/targets/creation/CreateAFamilyView.h"

#include <cstring>

#include "engine/core/EEngine.h"
#include "engine/graphics/ERC.h"
#include "engine/graphics/ERShader.h"
#include "engine/resource/EAnimManager.h"
#include "game/app/EFamilyConstructData.h"
#include "game/app/GameData.h"
#include "game/ruq/RuqEvent.h"
#include "game/ruq/RuqTukDescription.h"
#include "game/ruq/creation/RuqTukRenderer.h"
#include "game/ruq/RuqTukState.h"
#include "game/ruq/model/TukModelPVN6.h"
#include "game/ruq/creation/RuqCreationViews.h"
#include "game/ruq/creation/RuqScene.h"
#include "game/simulator/files/NghResFile.h"
#include "game/simulator/persons/ENeighborhoodCustomChar.h"
#include "game/simulator/persons/Globs.h"
#include "game/simulator/persons/Neighborhood.h"
#include "game/world/PlumbBob.h"
#include "ui/core/ScreenTargetTables.h"
#include "ui/core/UIDB.h"
#include "ui/core/UIScreenManager.h"
#include "ui/core/UISimulatorSupport.h"
#include "ui/core/UIStrings.h"
#include "ui/targets/creation/CreateATukView.h"
#include "ui/targets/creation/FamilyTree.h"

namespace UI {

namespace {

constexpr int kScreenGEN = 4;
// Bits of m_bits. AddFamilyMember refuses persons while the started bit is clear.
constexpr uint32_t kMediatorStarted = 1u << 0;
constexpr uint32_t kMediatorSecondBit = 1u << 1;

// Null both without family data and for a slot out of range, so callers need to test only the
// pointer.
ENeighborhoodCustomChar* Record(int slot) {
  EFamilyConstructData* data = _gd.GetCreateAFamilyData();
  return data != nullptr && CreateAFamilyView::IsSlotValid(slot) ? &data->GetSlot(slot) : nullptr;
}

// The localised "DEF_unknown", kept for the answers that hand out a pointer.
const unsigned short* UnknownName() {
  // One buffer shared by all calls, so the text outlives the local ELocString. It holds at most 63
  // units and the terminator.
  static unsigned short text[64];
  const ELocString name = UIGetNewUIString("DEF_unknown");
  const unsigned short* units = name.c_str();
  int i = 0;
  for (; units != nullptr && units[i] != 0 && i < 63; ++i) text[i] = units[i];
  text[i] = 0;
  return text;
}

// Takes the pointer by reference so that the caller's array entry becomes null as well; a second
// call on the same entry then does nothing.
void ReleaseShader(ERShader*& shader) {
  if (shader == nullptr) return;
  if (shader->GetNumRefs() != 0) shader->DelRef();
  shader = nullptr;
}

}  // namespace

// These callbacks let the creation room and the renderers ask about either creation screen without
// knowing its class.
void CreateAFamilyView::InstallCreationViews() {
  RuqCreationViews views;
  // A mediator may have either target or both; each one present gets the state.
  views.setState = [](RuqMediator* mediator, int state) {
    if (CreateATukView* person = mediator->GetNavigateTarget()) person->SetState(state);
    if (CreateAFamilyView* family = mediator->GetFamilyViewTarget()) family->SetState(state);
  };
  // On false the flags are left unwritten, so the caller must look at the result first.
  views.navigateAgeGenderFlags = [](CreateATukView* view, uint32_t* flags) {
    const RuqTukDescription* description = view->GetTukDesc();
    if (description == nullptr) return false;
    *flags = description->GetAgeGenderFlags();
    return true;
  };
  views.navigateRenderer = [](CreateATukView* view) { return view->GetTukRenderer(); };
  views.familyMode = [](CreateAFamilyView* view) { return view->GetScreenMode(); };
  // Answers for the current slot; false when that is -1 or empty, again without touching the
  // flags.
  views.familyCurrentAgeGenderFlags = [](CreateAFamilyView* view, uint32_t* flags) {
    const RuqTukState* state = view->GetCurrentTukState();
    if (state == nullptr || state->GetTukDescription() == nullptr) return false;
    *flags = state->GetTukDescription()->GetAgeGenderFlags();
    return true;
  };
  SetRuqCreationViews(&views);
}

// The callbacks must be in place first, because Init builds the room and the renderers that ask
// through them.
CreateAFamilyView::CreateAFamilyView() {
  InstallCreationViews();
  Init();
}

namespace {
// The family-creation plumb bob's light, from above and behind the viewer.
const EVec3 kCARPlumbBobLightDir(0.5773f, 0.5773f, -0.5773f);
}  // namespace

// Listeners leave the mediator while they are still alive, then the persons are deleted, and the
// room goes after them.
CreateAFamilyView::~CreateAFamilyView() {
  ShutdownMediator();
  for (int slot = 0; slot < kNumSlots; ++slot) DestroySlot(slot);
  m_scene.reset();
  m_plumbBob.reset();
  // StartupMediator reads this key, so a view built later starts with this mode unless the key is
  // written in between.
  UIDB::UIDBSetInt("RUQ_mode", 5);
  // Gives back one reference for each entry PreloadIdleAnimations recorded; an animation listed
  // twice was referenced twice and is released twice.
  for (uint32_t id : m_idleAnimations) _animman.DelRef(id, EResourceManager::kDelRefNormal);
  m_idleAnimations.clear();
}

// Expects an empty view: the slot pointers are set to null without deleting what they held. The
// mediator has to start before the loop, since AddFamilyMember returns at once without it.
void CreateAFamilyView::Init() {
  PreloadIdleAnimations();
  StartupMediator();
  for (int slot = 0; slot < kNumSlots; ++slot) {
    m_states[slot] = nullptr;
    m_renderers[slot] = nullptr;
    m_faceTextures[slot] = nullptr;
    m_faceShaders[slot] = nullptr;
    // Each person added becomes the current one, so with slots 0, 1 and 2 filled from the records
    // the view starts with slot 2 current.
    if (ENeighborhoodCustomChar* record = Record(slot); record != nullptr && record->IsTukInSlot())
      AddFamilyMember(slot);
  }
  // An empty stored name leaves m_familyName alone, so that saving can fall back to a person's
  // last name.
  if (EFamilyConstructData* data = _gd.GetCreateAFamilyData(); data != nullptr && data->GetFamilyName().length() > 0)
    SetFamilyName(data->GetFamilyName().c_str());
  // The plumb bob spins and bobs over the current person at the tuned height.
  m_plumbBob = std::make_unique<PlumbBobModel>();
  m_plumbBob->SetModel(ScreenTables::CFPlumbBob::kSelectorPlumbBobModelID);
  m_plumbBob->bobbing = true;
  m_plumbBob->rotating = true;
  m_plumbBob->position = EVec3(0.0f, 0.0f, 0.0f);
  m_plumbBob->baseHeight = PlumbBob::s_plumbBobParms.baseHeight;
  m_plumbBobLights = ELights();
  // Makes the next DrawPlumbBob with a valid slot take the light colours from the parameters
  // afresh.
  m_plumbBobLightsSet = false;
}

// Holds a reference on the idle animations of species 0 to 7 for the life of the view. Only
// references that were really obtained are recorded, which keeps the destructor's releases
// balanced.
void CreateAFamilyView::PreloadIdleAnimations() {
  if (!_animman.IsEnabled()) return;
  for (int species = 0; species < 8; ++species) {
    const uint32_t* table = RuqTukRenderer::GetAnimationTable(static_cast<Character::eSpecies>(species));
    for (int i = 0; i < RuqTukRenderer::GetNumAnimationsPerGender(); ++i) {
      if (!_animman.IsValid(table[i])) continue;
      if (_animman.AddRef(table[i], nullptr, 0) != nullptr) m_idleAnimations.push_back(table[i]);
    }
  }
}

// The started bit makes a repeated call harmless to the running room and its listeners.
void CreateAFamilyView::StartupMediator() {
  if ((m_bits & kMediatorStarted) != 0) return;
  m_scene = std::make_unique<RuqSceneDefault>();
  m_scene->Init();
  m_mediator.SetScene(m_scene.get());
  m_mediator.AddListener(m_scene.get());
  // The setState callback finds this view through this target.
  m_mediator.SetFamilyViewTarget(this);
  m_mediator.AddListener(this);
  m_mediator.SetRuqMode(UIDB::UIDBGetInt("RUQ_mode"));
  m_bits |= kMediatorStarted;
}

// Only detaches the listeners; the room and the persons still exist afterwards and are freed by
// the destructor. With the bit cleared, a second call does nothing.
void CreateAFamilyView::ShutdownMediator() {
  if ((m_bits & kMediatorStarted) == 0) return;
  if (m_scene != nullptr) m_mediator.RemoveListener(m_scene.get());
  m_mediator.SetScene(nullptr);
  m_mediator.RemoveListener(this);
  for (int slot = 0; slot < kNumSlots; ++slot) {
    if (m_renderers[slot] != nullptr) m_mediator.RemoveListener(m_renderers[slot]);
    if (m_states[slot] != nullptr) m_mediator.RemoveListener(m_states[slot]);
  }
  m_bits &= ~(kMediatorStarted | kMediatorSecondBit);
}

// Frees whatever the slot holds and leaves its entries null, so an empty slot is fine. The index
// itself is not checked: callers pass a valid one.
void CreateAFamilyView::DestroySlot(int slot) {
  // The renderer draws the state's description: it goes first.
  if (m_renderers[slot] != nullptr) {
    // The mediator must drop the listener before the delete, or its next event would go to a freed
    // object.
    m_mediator.RemoveListener(m_renderers[slot]);
    delete m_renderers[slot];
    m_renderers[slot] = nullptr;
  }
  if (m_states[slot] != nullptr) {
    m_mediator.RemoveListener(m_states[slot]);
    delete m_states[slot];
    m_states[slot] = nullptr;
  }
  ReleaseShader(m_faceShaders[slot]);
  // Only forgotten, not released: SetTukFaceTexture stores the plain pointer without adding a
  // reference.
  m_faceTextures[slot] = nullptr;
}

void CreateAFamilyView::Update() {
  if (m_scene == nullptr) return;
  m_scene->Update(_dt);
  UpdateRenderer();
  if (m_plumbBob != nullptr) m_plumbBob->Update();
}

// SetupTuks calls this as well, outside the frame's Update, which advances the persons by one more
// _dt.
void CreateAFamilyView::UpdateRenderer() {
  for (RuqTukRenderer* renderer : m_renderers)
    if (renderer != nullptr) renderer->Update(_dt);
}

// The plumb bob comes last because it replaces the lights on the render context and has to put the
// studio lights back.
void CreateAFamilyView::Draw(ERC* rc) {
  if (m_scene == nullptr) return;
  m_scene->Draw(rc);
  DrawRenderer(rc);
  DrawPlumbBob(rc);
}

void CreateAFamilyView::DrawPlumbBob(ERC* rc) {
  if (m_plumbBob == nullptr || m_currentSlot < 0 || m_currentSlot >= kNumSlots) return;
  // Computed once and then reused; later changes to the parameters show only after Init clears the
  // flag.
  if (!m_plumbBobLightsSet) {
    const PlumbBobParms& parms = PlumbBob::s_plumbBobParms;
    m_plumbBobLights.ambient.colour = parms.colour * parms.ambientFactor;
    m_plumbBobLights.dir[0].colour = parms.colour;
    m_plumbBobLights.dir[0].direction = kCARPlumbBobLightDir;
    m_plumbBobLights.numDirLights = 1;
    m_plumbBobLights.numPointLights = 0;
    m_plumbBobLightsSet = true;
  }
  RuqTukRenderer* renderer = m_renderers[m_currentSlot];
  if (renderer == nullptr) return;
  // Over the head: bone 27 of a person, the root of the other species.
  const RuqTukState* state = m_states[m_currentSlot];
  // A missing description counts as a person below and so selects bone 27; species 7 does too,
  // while species 8 selects bone 0.
  const RuqTukDescription* description = state != nullptr ? state->GetTukDescription() : nullptr;
  const bool person = description == nullptr || int(description->GetSpecies()) <= 7;
  renderer->GetBonePos(person ? 27u : 0u, m_plumbBob->position);
  if (rc == nullptr) return;
  rc->Lights(&m_plumbBobLights);
  m_plumbBob->Draw(rc);
  // The persons' studio lights again, so that what the screen draws after (its lit list) is lit
  // as before rather than in the plumb bob's colour.
  if (m_scene != nullptr) m_scene->ApplyLighting(rc, m_plumbBob->position, true);
}

void CreateAFamilyView::DrawRenderer(ERC* rc) {
  for (int slot = 0; slot < kNumSlots; ++slot) {
    RuqTukRenderer* renderer = m_renderers[slot];
    if (renderer == nullptr) continue;
    EMat4 orient;
    // The place comes from the renderer's position number, not from the slot, so a person stays
    // put when a deletion moves it to another slot.
    m_scene->GetTukOrient(renderer->GetPositionNum(), orient);
    renderer->SetBaseOrient(orient);
    renderer->Draw(rc);
    // Tried again after each draw until the renderer reports all morph data gone, because the call
    // below skips a renderer with an operation still queued.
    if (!renderer->AllMorphDataDeallocated()) DeallocateMorphResources(slot);
  }
  ERShader::SetDefaultShaderState(0);
}

// A slot of -1 means every slot. Models whose renderer has a queued operation keep their morph
// resources for now.
void CreateAFamilyView::DeallocateMorphResources(int slot) {
  for (int i = 0; i < kNumSlots; ++i) {
    if (slot != -1 && i != slot) continue;
    if (RuqTukRenderer* renderer = m_renderers[i]; renderer != nullptr && renderer->GetTukModel() != nullptr &&
                                                   !renderer->HasQueuedOperation())
      renderer->GetTukModel()->DeallocateMorphResources();
  }
}

// A slot counts as filled only with both state and renderer. The getters below rely on this check,
// so an index out of range gives them null instead of a read past the arrays.
bool CreateAFamilyView::HasTukInSlot(int slot) const {
  return IsSlotValid(slot) && m_states[slot] != nullptr && m_renderers[slot] != nullptr;
}

RuqTukState* CreateAFamilyView::GetTukState(int slot) const { return HasTukInSlot(slot) ? m_states[slot] : nullptr; }

RuqTukRenderer* CreateAFamilyView::GetTukRenderer(int slot) const {
  return HasTukInSlot(slot) ? m_renderers[slot] : nullptr;
}

// For slots without a person the answer points into UnknownName's shared buffer, so two of them
// give the same pointer.
const unsigned short* CreateAFamilyView::GetTukFirstName(int slot) const {
  const RuqTukState* state = GetTukState(slot);
  return state != nullptr && state->GetTukDescription() != nullptr ? state->GetTukDescription()->GetFirstName()
                                                                   : UnknownName();
}

const unsigned short* CreateAFamilyView::GetTukLastName(int slot) const {
  const RuqTukState* state = GetTukState(slot);
  return state != nullptr && state->GetTukDescription() != nullptr ? state->GetTukDescription()->GetLastName()
                                                                   : UnknownName();
}

ERShader* CreateAFamilyView::GetTukFaceShader(int slot) const {
  return HasTukInSlot(slot) ? m_faceShaders[slot] : nullptr;
}

void CreateAFamilyView::SetTukFaceTexture(int slot, ETexture* texture) {
  if (!IsSlotValid(slot)) return;
  m_faceTextures[slot] = texture;
  // The shader is created with the first texture and reused for later ones. The slot need not hold
  // a person yet, but GetTukFaceShader answers null until it does.
  if (m_faceShaders[slot] == nullptr) m_faceShaders[slot] = new ERShader();
  m_faceShaders[slot]->CreateEShaderForTexture(texture);
}

// Null gives an empty name, and a longer one is cut after 255 units to leave room for the
// terminator.
void CreateAFamilyView::SetFamilyName(const unsigned short* name) {
  int i = 0;
  for (; name != nullptr && name[i] != 0 && i < 255; ++i) m_familyName[i] = name[i];
  m_familyName[i] = 0;
}

int CreateAFamilyView::GetNumberOfCreatedTuks() const {
  int count = 0;
  for (int slot = 0; slot < kNumSlots; ++slot) count += HasTukInSlot(slot) ? 1 : 0;
  return count;
}

// Adds to the caller's values without clearing them, so they must start at zero. An adult man, an
// elder woman and one person of another age give total 3, men 1, women 1.
void CreateAFamilyView::GetFamilySizeInfo(int& total, int& men, int& women) const {
  for (int slot = 0; slot < kNumSlots; ++slot) {
    const RuqTukState* state = GetTukState(slot);
    const RuqTukDescription* description = state != nullptr ? state->GetTukDescription() : nullptr;
    if (description == nullptr) continue;
    ++total;
    const Character::eSpecies species = description->GetSpecies();
    if (species == Character::kAdultMale || species == Character::kElderMale) ++men;
    if (species == Character::kAdultFemale || species == Character::kElderFemale) ++women;
  }
}

bool CreateAFamilyView::DoesFamilyContainAdult() const {
  const int count = GetNumberOfCreatedTuks();
  // The count can serve as the upper bound only because persons fill the lowest slots without
  // gaps.
  for (int slot = 0; slot < count; ++slot) {
    const RuqTukState* state = GetTukState(slot);
    // Any of bits 3 to 5 is enough: flags with 0x10 set pass, flags with only 0x04 set do not.
    if (state != nullptr && state->GetTukDescription() != nullptr &&
        (state->GetTukDescription()->GetAgeGenderFlags() & 0x38u) != 0)
      return true;
  }
  return false;
}

// The event carries the new focus and the one before, so m_lastFocus may change only after the
// post. Going from 0 to 1 and then to 2, the second event carries 2 and 1.
void CreateAFamilyView::ChangeCameraFocus(int focus) {
  m_mediator.PostEvent(RuqEventChangeFocus(49, focus, m_lastFocus, 0));
  m_lastFocus = focus;
}

// Leaves m_lastFocus as it is, so the next ChangeCameraFocus still reports the focus from before
// the zoom.
void CreateAFamilyView::ZoomCamera(int uiFocus) {
  if (RuqMediator* mediator = GetMediator()) mediator->PostEvent(RuqEventChangeFocus(0, uiFocus, 0, 0));
}

void CreateAFamilyView::SetState(int state) {
  if (state == kStateReady) UISimulatorSupport::show_loading_clock(false);
  if (state == kStateLoading) UISimulatorSupport::show_loading_clock(true);
  // The screen takes no input while a person is loading; any other state turns input on again.
  if (UIScreenManager* screens = UIScreenManager::Get(); screens != nullptr && screens->IsScreenManaged(kScreenGEN))
    screens->SetHandlesInput(kScreenGEN, state != kStateLoading);
  m_state = state;
}

// Brings a person back from the game data. An occupied slot or a record without a description is
// left as it is, and the person is not marked as new.
void CreateAFamilyView::AddFamilyMember(int slot) {
  if ((m_bits & kMediatorStarted) == 0 || !IsSlotValid(slot)) return;
  if (m_states[slot] != nullptr || m_renderers[slot] != nullptr) return;
  ENeighborhoodCustomChar* record = Record(slot);
  if (record == nullptr || record->GetCustomTukDescription() == nullptr) return;
  SaveNewTuk(*record->GetCustomTukDescription(), slot, false);
}

// Gives the lowest place that no other renderer holds. If places 0, 1 and 2 are taken and the
// person at 1 is deleted, the next one gets 1. The renderer asked about is skipped because
// SaveNewTuk has already stored it in the array; at most five others remain, so one of the six
// places is free.
int CreateAFamilyView::PickFreeTukPositionNum(const RuqTukRenderer* renderer) const {
  if (renderer == nullptr) return 0;
  for (int position = 0; position < kNumSlots; ++position) {
    bool used = false;
    for (const RuqTukRenderer* other : m_renderers)
      if (other != nullptr && other != renderer && other->GetPositionNum() == unsigned(position)) used = true;
    if (!used) return position;
  }
  return 0;
}

// Never replaces a person: an occupied slot makes the call do nothing. The state is built first
// because the renderer is built on it.
void CreateAFamilyView::SaveNewTuk(const RuqTukDescription& description, int slot, bool isNew) {
  if (!IsSlotValid(slot) || m_states[slot] != nullptr || m_renderers[slot] != nullptr) return;
  m_states[slot] = new RuqTukState(description, slot);
  m_mediator.AddListener(m_states[slot]);
  m_renderers[slot] = new RuqTukRenderer(m_states[slot], slot, true);
  m_renderers[slot]->SetPositionNum(unsigned(PickFreeTukPositionNum(m_renderers[slot])));
  m_mediator.AddListener(m_renderers[slot]);
  // Set before the event is posted, so that a listener asking for the current person during it
  // gets the new one.
  m_currentSlot = slot;
  if (ENeighborhoodCustomChar* record = Record(slot)) record->SetNewTukInSlot(isNew);
  // Posted last, when state and renderer are both listening, and with the state's own description
  // instead of the caller's.
  m_mediator.PostEvent(RuqEventInitCharacter(*m_states[slot]->GetTukDescription(), true, slot, false));
}

void CreateAFamilyView::Save2CurrentTuk(const RuqTukDescription& description) {
  if (m_currentSlot == -1) return;
  RuqTukState* state = GetCurrentTukState();
  if (state != nullptr && state->GetTukDescription() != nullptr) {
    // Copied into the existing object, since the renderer draws the state's description and would
    // otherwise be left with the old one.
    state->GetTukDescription()->CopyFrom(description);
    if (RuqTukRenderer* renderer = GetTukRenderer(m_currentSlot)) renderer->SetupTukCommon(true);
  }
  m_mediator.PostEvent(RuqEventResetCharacterDraw(false, true, m_currentSlot, false));
}

// False only when no slot is current. Afterwards the current slot is the person who moved into the
// gap, else the nearest lower one, or -1 when nobody is left.
bool CreateAFamilyView::DeleteCurrentTuk() {
  if (m_currentSlot == -1) return false;
  if (IsSlotValid(m_currentSlot)) DestroySlot(m_currentSlot);
  // Closes the gap by moving each later person down one slot. With slots 0 to 3 filled and 1
  // deleted, 2 moves to 1 and 3 to 2, and slot 3 ends empty.
  for (int i = m_currentSlot; i >= 0 && i < kNumSlots - 1 && HasTukInSlot(i + 1); ++i) {
    m_states[i] = m_states[i + 1];
    m_renderers[i] = m_renderers[i + 1];
    m_faceShaders[i] = m_faceShaders[i + 1];
    m_faceTextures[i] = m_faceTextures[i + 1];
    // The pointers are moved, not shared: a left-over entry would have the same objects deleted
    // twice.
    m_states[i + 1] = nullptr;
    m_renderers[i + 1] = nullptr;
    m_faceShaders[i + 1] = nullptr;
    m_faceTextures[i + 1] = nullptr;
    // The ids have to follow the slot numbers; the position numbers are deliberately not touched
    // here.
    m_states[i]->SetCharId(i);
    m_renderers[i]->SetCharId(i);
  }
  while (m_currentSlot != -1 && (!IsSlotValid(m_currentSlot) || m_states[m_currentSlot] == nullptr)) --m_currentSlot;
  return true;
}

void CreateAFamilyView::SetupTuks() {
  UpdateRenderer();
  const uint32_t idle = EResourceManager::CalcId("a_idle_neutral_loop_1", true);
  for (RuqTukRenderer* renderer : m_renderers) {
    if (renderer == nullptr) continue;
    renderer->SetCharacterRotation(0.0f);
    // Without the loaded idle animation a person keeps the track it has; only the rotation is
    // reset.
    if (_animman.IsEnabled() && _animman.IsLoaded(idle))
      renderer->GetAnimController().SetTrackAnim(kTrackFlagDefault, idle, -1, -1.0f, nullptr);
  }
}

void CreateAFamilyView::SaveTuk2FamilySlot(int slot) {
  ENeighborhoodCustomChar* record = Record(slot);
  // The record test must come first: it is null for a slot out of range and so guards the index
  // into m_states.
  if (record == nullptr || m_states[slot] == nullptr) return;
  record->SetTukInSlot(true);
  // The record gets its own copy, because the state's description goes away with this view. The
  // species given here is just a start value for CopyFrom to overwrite.
  auto* description = new RuqTukDescription(Character::kAdultMale);
  description->CopyFrom(*m_states[slot]->GetTukDescription());
  record->SetCustomTukDescription(description);
  if (m_renderers[slot] != nullptr) {
    // If no portrait could be made, the record keeps the thumbnail it had.
    if (ETexture* portrait = m_renderers[slot]->CreateImage(0, 64, 64, 8, 0)) record->SetThumbnailTexture(portrait);
  }
}

bool CreateAFamilyView::SaveData2Neighborhood() {
  // With this source nothing is written, neither records nor neighbourhood, and the call still
  // counts as done.
  if (UIDB::UIDBGetInt("MEM_source") == 5) return true;
  int lowest = -1;
  for (int slot = 0; slot < kNumSlots; ++slot) {
    if (m_states[slot] != nullptr && m_renderers[slot] != nullptr) {
      SaveTuk2FamilySlot(slot);
      if (lowest == -1) lowest = slot;
    } else if (ENeighborhoodCustomChar* record = Record(slot)) {
      // Clears the mark of a deleted person, whom Init would otherwise add again from the record.
      record->SetTukInSlot(false);
    }
  }
  if (lowest == -1) return false;
  if (EFamilyConstructData* data = _gd.GetCreateAFamilyData()) {
    // A name set for the family wins; otherwise the last name of the person in the lowest filled
    // slot is used.
    if (m_familyName[0] != 0)
      data->GetFamilyName().copy(m_familyName);
    else
      data->GetFamilyName().copy(m_states[lowest]->GetTukDescription()->GetLastName());
  }
  // The neighbourhood file is written only once the game has accepted the family.
  if (_gd.SaveCreateAFamily(true, 0)) {
    Neighborhood* hood = GetNeighborhood();
    NghResFile* file = GetNghResFile();
    if (hood != nullptr && file != nullptr) hood->Save(file, GetSaveFileVersion());
  }
  return true;
}

void CreateAFamilyView::SaveRelationsToFamilySlots(const FamilyList& list) {
  for (int slot = 0; slot < kNumSlots; ++slot)
    if (ENeighborhoodCustomChar* record = Record(slot)) record->GetFamilyRelationships().clear();
  for (size_t i = 0; i < list.Size(); ++i) {
    const FamilyNode* node = list.GetNthNode(i);
    // Record gives null past the sixth slot, so surplus nodes are skipped.
    ENeighborhoodCustomChar* record = Record(int(i));
    if (node == nullptr || record == nullptr) continue;
    if (node->partner != nullptr)
      record->AddRelation(uint32_t(node->partner->identifier), ENeighborhoodCustomChar::kSpouse);
    // The relation tells what this person is to the other one. If node 0 has children 2 and 3,
    // record 0 gets kParent for 2 and for 3, and nothing is added to the children's records here.
    if (node->children != nullptr)
      for (auto it = node->children->Begin(); it != node->children->End(); ++it)
        record->AddRelation(uint32_t((*it)->identifier), ENeighborhoodCustomChar::kParent);
    // The sibling list can contain the node itself, which must not become its own sibling.
    if (node->siblings != nullptr)
      for (auto it = node->siblings->Begin(); it != node->siblings->End(); ++it)
        if (*it != node) record->AddRelation(uint32_t((*it)->identifier), ENeighborhoodCustomChar::kSibling);
  }
}

}  // namespace UI
