/*
 * Runs the 3D person editor on its own mediator. The constructor builds the character state and
 * its renderer, registers both as listeners, then starts the mediator with a scene. Most edits
 * become an event for those listeners, while dress-set changes and randomising write to the
 * description first and then post a redraw. The queries read that same description through
 * GetTukDesc and give neutral values when there is none. Typed names travel through the UI
 * database: SaveNamesForKeyboard writes them out and SaveName brings them back. The destructor
 * stops the mediator before it frees what the mediator points to.
 */
#include "ui/targets/creation/CreateATukView.h"

#include "engine/core/EEngine.h"
#include "engine/graphics/ERShader.h"
#include "game/app/EFamilyConstructData.h"
#include "game/app/EGlobal.h"
#include "game/app/GameData.h"
#include "game/app/OptionsRecon.h"
#include "game/ruq/MorphTargetParam.h"
#include "game/ruq/RuqTukDescription.h"
#include "game/ruq/RuqTukState.h"
#include "game/ruq/TukBodyPart.h"
#include "game/ruq/creation/RuqScene.h"
#include "game/ruq/creation/RuqTukRenderer.h"
#include "game/simulator/persons/ENeighborhoodCustomChar.h"
#include "ui/core/UIDB.h"
#include "ui/core/UIScreenManager.h"
#include "ui/core/UISimulatorSupport.h"
#include "ui/core/UIStrings.h"
#include "ui/targets/CreateAFamilyTarget.h"
#include "ui/targets/creation/CreateAFamilyView.h"

namespace UI {

namespace {

constexpr UIScreenID kCsViewScreenCS1 = 3;
// Flags held in m_bits. The first two make StartupMediator and the first-time part of
// ChangeDescription run once; the third records that the scene belongs to this view and not to the
// family screen.
constexpr uint32_t kCsViewMediatorStarted = 1u << 6;
constexpr uint32_t kCsViewDescriptionStored = 1u << 7;
constexpr uint32_t kCsViewOwnScene = 1u << 8;
constexpr int kCsViewTutorialTraitsAndWishes = 30;

CreateAFamilyView* CsViewFamilyView() {
  CreateAFamilyTarget* family = _gd.GetCreateAFamilyTarget();
  return family != nullptr ? &family->GetView() : nullptr;
}

// The text sits in a static buffer so that the pointer stays valid after the return. Both name
// getters share it, and a further call rewrites it.
const unsigned short* CsViewUnknownName() {
  static unsigned short text[64];
  const ELocString name = UIGetNewUIString("DEF_unknown");
  const unsigned short* units = name.c_str();
  int i = 0;
  // Stops at 63 units, which leaves the last of the 64 for the terminator; a null source gives an
  // empty text.
  for (; units != nullptr && units[i] != 0 && i < 63; ++i) text[i] = units[i];
  text[i] = 0;
  return text;
}

// The first family slot whose record names the neighbour; slot 0 when none.
int CsViewGetSlotNumFromPreSavedNeighborID(int32_t id) {
  // Slot 0 is a real match as well as the fallback for missing data or an unknown id, so a caller
  // cannot tell these cases apart.
  EFamilyConstructData* data = _gd.GetCreateAFamilyData();
  if (data == nullptr) return 0;
  for (int slot = 0; slot < EFamilyConstructData::kSlotCount; ++slot)
    if (data->GetSlot(slot).GetNeighborID() == id) return slot;
  return 0;
}

}  // namespace

CreateATukView::CreateATukView() {
  CreateAFamilyView::InstallCreationViews();
  // The person stands on place 0, edited as character 0, not drawn until its first build.
  m_state_ = std::make_unique<RuqTukState>(RuqTukDescription(Character::kAdultMale), 0);
  // The renderer keeps working on the state behind this raw pointer, so the state has to be
  // created first and destroyed last.
  m_renderer = std::make_unique<RuqTukRenderer>(m_state_.get(), 0, false);
  m_renderer->SetPositionNum(0);
  m_mediator.AddListener(m_state_.get());
  m_mediator.AddListener(m_renderer.get());
  StartupMediator();
  // With null this does the first-time work only: it may load a stored person, then saves the
  // names and posts the store event. It needs the mediator already started, otherwise it returns
  // at once.
  ChangeDescription(nullptr);
  if (RuqTukDescription* description = GetTukDesc())
    Post(RuqEventInitCharacter(*description, false, 0, false));
}

CreateATukView::~CreateATukView() {
  // Must come first: it unregisters the scene, the renderer and the state from the mediator while
  // all three still exist.
  ShutdownMediator();
  m_ownScene.reset();
  UISimulatorSupport::show_loading_clock(false);
  // The renderer draws the state's description: it goes first.
  m_renderer.reset();
  m_state_.reset();
}

void CreateATukView::StartupMediator() {
  if ((m_bits & kCsViewMediatorStarted) != 0) return;
  m_mediator.SetRuqMode(UIDB::UIDBGetInt("RUQ_mode"));
  // A family in the making lends its room, so m_scene is then a borrowed pointer. Otherwise the
  // view creates a scene, keeps it in m_ownScene and marks it as its own.
  if (CreateAFamilyView* family = CsViewFamilyView(); family != nullptr && family->GetScene() != nullptr) {
    m_scene = family->GetScene();
  } else {
    auto scene = std::make_unique<RuqSceneDefault>();
    scene->Init();
    m_ownScene = std::move(scene);
    m_scene = m_ownScene.get();
    m_bits |= kCsViewOwnScene;
  }
  m_mediator.SetScene(m_scene);
  m_mediator.AddListener(m_scene);
  m_mediator.SetNavigateTarget(this);
  m_mediator.AddListener(this);
  _globals.SetCreationMode(m_mediator.GetRuqMode());
  m_bits |= kCsViewMediatorStarted;
}

void CreateATukView::ShutdownMediator() {
  if ((m_bits & kCsViewMediatorStarted) == 0) return;
  // The constructor sets this flag through ChangeDescription, so the two listeners it added are
  // taken off again here.
  if ((m_bits & kCsViewDescriptionStored) != 0) {
    m_mediator.RemoveListener(m_renderer.get());
    m_mediator.RemoveListener(m_state_.get());
  }
  m_mediator.RemoveListener(this);
  m_mediator.SetNavigateTarget(nullptr);
  if (m_scene != nullptr) {
    m_mediator.RemoveListener(m_scene);
    m_mediator.SetScene(nullptr);
    // The family's room goes back to the family's mediator.
    if (CreateAFamilyView* family = CsViewFamilyView(); family != nullptr && (m_bits & kCsViewOwnScene) == 0)
      m_scene->SetMediator(&family->GetRuqMediator());
  }
  // Clearing both flags lets a later start run in full, including the first-time part of
  // ChangeDescription. The own-scene flag stays set.
  m_bits &= ~(kCsViewDescriptionStored | kCsViewMediatorStarted);
}

void CreateATukView::ChangeDescription(const RuqTukDescription* description) {
  if ((m_bits & kCsViewMediatorStarted) == 0) return;
  // A given description is applied on each call, and the keyboard names follow it at once, so
  // names typed but not yet read back by SaveName are overwritten.
  if (description != nullptr) {
    Post(RuqEventInitCharacter(*description, false, 0, false));
    SaveNamesForKeyboard();
  }
  if ((m_bits & kCsViewDescriptionStored) != 0) return;
  const int mode = m_mediator.GetRuqMode();
  // Modes 1 to 4 start from a person already stored in a family slot. When no slot carries the
  // neighbour id, slot 0 is used, and without a custom description there the person stays as
  // built.
  if (mode >= 1 && mode <= 4) {
    EFamilyConstructData* data = _gd.GetCreateAFamilyData();
    const int slot = CsViewGetSlotNumFromPreSavedNeighborID(UIDB::UIDBGetInt("RUQ_neighborID"));
    if (data != nullptr && data->GetSlot(slot).GetCustomTukDescription() != nullptr)
      Post(RuqEventInitCharacter(*data->GetSlot(slot).GetCustomTukDescription(), false, 0, false));
  }
  // From here on, calls with a null description do nothing, and the store event is not posted a
  // second time.
  m_bits |= kCsViewDescriptionStored;
  SaveNamesForKeyboard();
  Post(RuqEventStoreCharacter());
}

void CreateATukView::Update() {
  if (m_scene == nullptr) return;
  // The scene advances before the renderer, both by the same frame time.
  m_scene->Update(_dt);
  m_renderer->Update(_dt);
}

void CreateATukView::Draw(ERC* rc) {
  if (m_scene == nullptr) return;
  m_scene->Draw(rc);
  EMat4 orient;
  // The room decides where the person stands: the orientation of the renderer's place is fetched
  // for each frame and set before drawing, so the figure follows the scene.
  m_scene->GetTukOrient(m_renderer->GetPositionNum(), orient);
  m_renderer->SetBaseOrient(orient);
  m_renderer->Draw(rc);
  ERShader::SetDefaultShaderState(0);
}

void CreateATukView::SetState(int state) {
  // Only the ready state accepts input. The flag starts out false although m_state starts as
  // ready, so SetState(kStateReady) has to be called once before CanHandleInput gives true.
  m_canHandleInput = state == kStateReady;
  UISimulatorSupport::show_loading_clock(!m_canHandleInput);
  // A screen that is not managed has no input switch to set; the view's own flag still holds the
  // answer.
  if (UIScreenManager* screens = UIScreenManager::Get(); screens != nullptr && screens->IsScreenManaged(kCsViewScreenCS1))
    screens->SetHandlesInput(kCsViewScreenCS1, m_canHandleInput);
  m_state = state;
}

// ---- Queries ------------------------------------------------------------------------------------------

RuqTukDescription* CreateATukView::GetTukDesc() const {
  // The pointer is not const although the method is: callers edit the person in place through it.
  // They must expect null.
  return m_state_ != nullptr ? m_state_->GetTukDescription() : nullptr;
}

bool CreateATukView::IsChild() const {
  const RuqTukDescription* d = GetTukDesc();
  return d != nullptr && (d->GetSpecies() == Character::kChildMale || d->GetSpecies() == Character::kChildFemale);
}

bool CreateATukView::IsTeen() const {
  const RuqTukDescription* d = GetTukDesc();
  return d != nullptr && (d->GetAgeGenderFlags() & 0x04u) != 0;
}

bool CreateATukView::IsMale() const {
  const RuqTukDescription* d = GetTukDesc();
  return d != nullptr && d->GetGender() == RuqTukDescription::kGenderMale;
}

const unsigned short* CreateATukView::GetFirstName() const {
  const RuqTukDescription* d = GetTukDesc();
  return d != nullptr ? d->GetFirstName() : CsViewUnknownName();
}

const unsigned short* CreateATukView::GetLastName() const {
  const RuqTukDescription* d = GetTukDesc();
  return d != nullptr ? d->GetLastName() : CsViewUnknownName();
}

int CreateATukView::GetSkinColor() const {
  const RuqTukDescription* d = GetTukDesc();
  // Only the low byte counts, so a stored 0x0102 reads as 2.
  return d != nullptr ? d->GetSkinColor() & 0xFF : 0;
}

int CreateATukView::GetSkinTone() const {
  const RuqTukDescription* d = GetTukDesc();
  return d != nullptr ? d->GetSkinTone() & 0xFF : 0;
}

int CreateATukView::GetCurrentDressSetInfo() const {
  const RuqTukDescription* d = GetTukDesc();
  return d != nullptr ? d->GetCurrentDressSet() : 0;
}

TukBodyPart* CreateATukView::GetBodyPart(Character::eBodyPart part) const {
  const RuqTukDescription* d = GetTukDesc();
  return d != nullptr ? d->GetBodyPart(part) : nullptr;
}

int CreateATukView::GetClothSet(Character::eBodyPart part, std::vector<Tuk::ClothingSetIndexInfo>& list,
                                int dressSet, bool outfit) const {
  TukBodyPart* body = GetBodyPart(part);
  if (body == nullptr) return 0;
  // Collecting into a separate vector keeps the result to this call's finds: a list of 3 that
  // gains 2 ends with 5 entries, and 2 is returned.
  std::vector<Tuk::ClothingSetIndexInfo> found;
  body->GetValidClothingSetIndexes(found, dressSet, outfit);
  list.insert(list.end(), found.begin(), found.end());
  return int(found.size());
}

int CreateATukView::GetMorphingCount(int region) const {
  const TukBodyPart* head = GetBodyPart(Character::kHead);
  if (head == nullptr) return 0;
  // The event regions and the head's style numbers run in different orders: 4 asks for style 4,
  // but 5 asks for 3 and 6 for 1. Regions 0 to 2 have no count and give 0.
  switch (region) {
    case 3: return head->GetNumPossibleStyles(2);
    case 4: return head->GetNumPossibleStyles(4);
    case 5: return head->GetNumPossibleStyles(3);
    case 6: return head->GetNumPossibleStyles(1);
    default: return 0;
  }
}

float CreateATukView::GetMorphingValue(int region) const {
  const RuqTukDescription* d = GetTukDesc();
  // This also covers kNoMorphRegion (7), so the value is 0 while no region is chosen.
  if (d == nullptr || region < 0 || region > 6) return 0.0f;
  const int stored = MorphTargetParam::ConvertEventRegionToMorphTargetParamRegion(region);
  const float value = d->GetMorphTargetValue(stored);
  // Regions 3 to 6 hand back the stored value as it is. Regions 0 to 2 are converted to a scale
  // that depends on the species, the reverse of what SetMorphingValue does.
  if (region >= 3) return value;
  return MorphTargetParam::Instance().ConvertMorphValToScale(value, d->GetSpecies(), stored);
}

ETexture* CreateATukView::GetTukTexture() const {
  return m_renderer != nullptr ? m_renderer->CreateImage(0, 64, 64, 32, 0) : nullptr;
}

// ---- Edits --------------------------------------------------------------------------------------------

void CreateATukView::SetMorphingRegion(int region) {
  // Both ends fold into the same marker: 9 and -1 become 7. The region is remembered because
  // SetMorphingValue works on the last one set.
  m_morphRegion = region > 6 || region < 0 ? kNoMorphRegion : region;
  Post(RuqEventSetMorphRegion(m_morphRegion));
}

void CreateATukView::SetMorphingValue(float value) {
  // Without a chosen region the event still goes out, with region 7 and value 0.
  float v = 0.0f;
  if (m_morphRegion >= 3 && m_morphRegion <= 6) {
    v = value;
  } else if (m_morphRegion >= 0 && m_morphRegion <= 2) {
    const RuqTukDescription* d = GetTukDesc();
    const int stored = MorphTargetParam::ConvertEventRegionToMorphTargetParamRegion(m_morphRegion);
    // The scale conversion needs the species, so without a description the value passes through
    // unconverted.
    v = d != nullptr ? MorphTargetParam::Instance().ConvertScaleToMorphVal(value, d->GetSpecies(), stored) : value;
  }
  Post(RuqEventMorphCharacter(m_morphRegion, v));
}

void CreateATukView::SetAgeGroup(Character::eSpecies species) { Post(RuqEventResetCharacter(species)); }

void CreateATukView::UpdateCurrentClothing() {
  if (GetTukDesc() != nullptr) Post(RuqEventResetCharacterDraw(false, true, 0, false));
}

void CreateATukView::UpdateClothing(int dressSet) {
  RuqTukDescription* d = GetTukDesc();
  // Wearing the same set again returns early and so saves a rebuild of the drawn person.
  if (d == nullptr || d->GetCurrentDressSet() == dressSet) return;
  // The description must hold the new set before the post, because the redraw event itself does
  // not carry it.
  d->SetCurrentDressSet(dressSet);
  Post(RuqEventResetCharacterDraw(false, true, 0, false));
}

void CreateATukView::ChangeClothSet(int part, int value) {
  Post(RuqEventChangeCharacter(part, RuqEventChangeCharacter::kSet, uint32_t(value), 0, false));
}

void CreateATukView::SetSkinColor(int colour) {
  // Skin colour travels as part 60 of the general change event and skin tone as part 61. Colours
  // stop at 3, so 5 is sent as 3.
  Post(RuqEventChangeCharacter(60, RuqEventChangeCharacter::kSet, uint32_t(colour > 3 ? 3 : colour), 0, false));
}

void CreateATukView::SetSkinTone(int tone) {
  Post(RuqEventChangeCharacter(61, RuqEventChangeCharacter::kSet, uint32_t(tone), 0, false));
}

void CreateATukView::PlayPersonnalityAnim(uint32_t kind) {
  Post(RuqEventPlayAnim(static_cast<Simulation::CommodityKind>(kind)));
}

// The event takes its arguments the other way round: ZoomCamera(3, 12) posts 12 as the new focus.
void CreateATukView::ZoomCamera(int uiFocus, int area) { Post(RuqEventChangeFocus(area, uiFocus, 0, 0)); }

void CreateATukView::SetTraits(const Simulation::TraitManager& traits) { Post(RuqEventSetTraits(traits)); }

void CreateATukView::SetWishes(const Simulation::WishesManager& wishes) { Post(RuqEventSetWishes(wishes)); }

void CreateATukView::Randomize() {
  if (RuqTukDescription* d = GetTukDesc()) {
    d->Randomize(true);
    // The household name is handed in so that a random person keeps it. The names are saved for
    // the keyboard after this call, or the keyboard would show the old ones.
    d->RandomizeName(UIDB::UIDBGetString("FamilyName"));
    SaveNamesForKeyboard();
    UpdateCurrentClothing();
  }
  if (OptionsRecon* options = _globals.GetOptions()) options->SetTutorialPlayed(kCsViewTutorialTraitsAndWishes, true);
}

// ---- Names --------------------------------------------------------------------------------------------

void CreateATukView::SaveNamesForKeyboard() {
  const RuqTukDescription* d = GetTukDesc();
  if (d == nullptr) {
    // Spelled out unit by unit because the database takes unsigned short strings, which an
    // ordinary literal does not provide.
    static const unsigned short kUnknown[] = {'U', 'n', 'k', 'n', 'o', 'w', 'n', ' ', 'T', 'U', 'K', ' ', 'd', 'e',
                                              's', 'c', 'r', 'i', 'p', 't', 'i', 'o', 'n', 0};
    UIDB::UIDBSetString("Player1FirstName", kUnknown);
    UIDB::UIDBSetString("Player1LastName", kUnknown);
    return;
  }
  UIDB::UIDBSetString("Player1FirstName", d->GetFirstName());
  UIDB::UIDBSetString("Player1LastName", d->GetLastName());
}

void CreateATukView::SaveName(int flags) {
  if ((flags & kSaveFamilyName) != 0) {
    // The household name comes from the typed last name, not from the description, so it is saved
    // even when there is no person.
    const unsigned short* last = UIDB::UIDBGetString("Player1LastName");
    static const unsigned short kEmpty[1] = {0};
    UIDB::UIDBSetString("FamilyName", last != nullptr ? last : kEmpty);
  }
  RuqTukDescription* d = GetTukDesc();
  if (d == nullptr) return;
  // Copies into the description's own fixed buffer, cutting the text at kNameLength - 1 units to
  // leave room for the terminator. A null source empties the name.
  const auto copy = [](unsigned short* to, const unsigned short* from) {
    int i = 0;
    for (; from != nullptr && from[i] != 0 && i < RuqTukDescription::kNameLength - 1; ++i) to[i] = from[i];
    to[i] = 0;
  };
  // The flags combine: 10 (2 + 8) saves the last name and the household name and leaves the first
  // name alone, while 4 alone saves both personal names.
  if ((flags & (kSaveFirstName | kSaveBothNames)) != 0) copy(d->GetFirstName(), UIDB::UIDBGetString("Player1FirstName"));
  if ((flags & (kSaveLastName | kSaveBothNames)) != 0) copy(d->GetLastName(), UIDB::UIDBGetString("Player1LastName"));
}

}  // namespace UI
