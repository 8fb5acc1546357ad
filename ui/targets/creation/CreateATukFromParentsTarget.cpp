/*
 * Lets the movie pick two parents out of the household and makes, remakes, keeps or removes one
 * child in the family view. The constructor sorts the view's slots into a father list and a mother
 * list once, and the movie then names parents by their index in those lists. A choice is parsed by
 * UpdateFromFlash into m_control and m_controlNumber, which OnButtonSelect acts on, so the parse
 * has to come first. m_status holds household slots: while the child's is -1 the next make adds a
 * person, afterwards a make replaces that one.
 */
#include "ui/targets/creation/CreateATukFromParentsTarget.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "base/EMat4.h"
#include "base/memory/FPHeap.h"
#include "game/ruq/RuqTukDescription.h"
#include "game/ruq/RuqTukState.h"
#include "game/ruq/creation/RuqScene.h"
#include "game/ruq/creation/RuqTukRenderer.h"
#include "game/simulator/files/NghResFile.h"
#include "platform/libc/libc.h"
#include "ui/core/UIScreenManager.h"
#include "ui/targets/creation/CreateAFamilyView.h"

namespace UI {

namespace {

constexpr const char* kGeneticsPath = "_root.GEN";
// The portrait the family screen shows for the made child.
constexpr unsigned kPortraitSize = 64;
constexpr unsigned kPortraitFormat = 32;

// The prefixes of the movie's controls, in the order of the control kinds 0 to 5.
constexpr const char* kControlPrefixes[] = {"lvl0_", "lvl1_", "lvl2_", "lvl3_", "lvl4_", "lvl5_"};

}  // namespace

// The view has to hold its persons already, since the parent lists are filled here and not
// refreshed. The adult male in m_child is just a starting value; each make overwrites it from the
// parents.
CreateATukFromParentsTarget::CreateATukFromParentsTarget(CreateAFamilyView* view)
    : m_view(view), m_child(std::make_unique<RuqTukDescription>(Character::kAdultMale)) {
  BindDefaultFunctors();
  m_name = "CreateATukFromParentsTarget";
  UIObjectBaseInit();
  m_moviePath = kGeneticsPath;
  InitParentsIcon();
  InstallUpdate(75);
  for (const char* name : {"GEN_exists", "GEN_nbTuks_males", "GEN_nbTuks_females", "GEN_lvl2_selected",
                           "GEN_idSelected_gender", "GEN_lvl3_selected", "GEN_idSelected_evolution"})
    InstallGetVariableCommand(name);
  for (const char* name :
       {"pvn7_genetics_ready", "GEN_Highlight", "GEN_Choice", "GEN_Back", "GEN_mouseOver", "GEN_mouseOut"})
    InstallSetVariableCommand(name);
  if (UIScreenManager* screens = UIScreenManager::Get()) screens->LoadUIScreen(kScreen);
}

CreateATukFromParentsTarget::~CreateATukFromParentsTarget() {
  if (UIScreenManager* screens = UIScreenManager::Get()) screens->UnloadUIScreen(kScreen);
  UIObjectBaseClean();
}

const RuqTukDescription* CreateATukFromParentsTarget::GetSlotDescription(int slot) const {
  const RuqTukState* state = m_view != nullptr ? m_view->GetTukState(slot) : nullptr;
  return state != nullptr ? state->GetTukDescription() : nullptr;
}

bool CreateATukFromParentsTarget::IsViewLoading() const {
  return m_view != nullptr && m_view->GetCurrentState() == CreateAFamilyView::kStateLoading;
}

void CreateATukFromParentsTarget::InitParentsIcon() {
  const int slots = std::min(int(NghResFile::GetNumTuksPerFamily()), CreateAFamilyView::kNumSlots);
  for (int slot = 0; slot < slots; ++slot) {
    const RuqTukDescription* description = GetSlotDescription(slot);
    if (description == nullptr) continue;
    const Character::eSpecies species = description->GetSpecies();
    ERShader* face = m_view->GetTukFaceShader(slot);
    if (species == Character::kAdultMale || species == Character::kElderMale) {
      // The list size before the push is the new person's index, so icon n, list entry n and the
      // movie's "lvl0_n" mean the same man. He is listed even without a shader or icon and can
      // still be chosen. Women in slots 0 and 2 likewise give m_mothers {0, 2}, and "lvl1_1" is
      // slot 2.
      const char* icon = m_fatherIcons[int(m_fathers.size())];
      if (face != nullptr && icon != nullptr) Install2DObject(icon, face, 0);
      m_fathers.push_back(slot);
    } else if (species == Character::kAdultFemale || species == Character::kElderFemale) {
      const char* icon = m_motherIcons[int(m_mothers.size())];
      if (face != nullptr && icon != nullptr) Install2DObject(icon, face, 0);
      m_mothers.push_back(slot);
    }
  }
}

// ---- The movie ----

char* CreateATukFromParentsTarget::GetVariable(const char* name) {
  // The answer is a heap block that the caller has to release with TuksKelFreeFunc. It is zeroed
  // first, so a null or unknown name yields an empty string; a null answer means that the
  // allocation failed.
  char* answer = static_cast<char*>(TuksKelMalloc(kAnswerSize));
  if (answer == nullptr) return nullptr;
  std::memset(answer, 0, kAnswerSize);
  if (name == nullptr) return answer;
  int value = 0;
  if (varcmp(name, "GEN_exists")) {
    std::strcpy(answer, "loaded");
    return answer;
  } else if (varcmp(name, "GEN_nbTuks_males")) {
    value = int(m_fathers.size());
  } else if (varcmp(name, "GEN_nbTuks_females")) {
    value = int(m_mothers.size());
  } else if (varcmp(name, "GEN_lvl2_selected") || varcmp(name, "GEN_idSelected_gender")) {
    value = m_status.gender;
  } else if (varcmp(name, "GEN_lvl3_selected") || varcmp(name, "GEN_idSelected_evolution")) {
    value = m_status.age;
  } else {
    return answer;
  }
  std::snprintf(answer, kAnswerSize, "%d", value);
  return answer;
}

void CreateATukFromParentsTarget::SetVariable(const char* name, const char* value) {
  if (name == nullptr) return;
  if (value == nullptr) value = "";
  if (varcmp(name, "pvn7_genetics_ready")) {
    SetFlashReady(kScreen);
    FirstUpdate();
  } else if (varcmp(name, "GEN_Highlight")) {
    MouseEventBase::OnHighlight(value);
  } else if (varcmp(name, "GEN_Choice")) {
    OnButtonSelect(value);
  } else if (varcmp(name, "GEN_Back")) {
    MouseEventBase::OnButtonBack(value);
  } else if (varcmp(name, "GEN_mouseOver")) {
    OnMouseOver(value);
  } else if (varcmp(name, "GEN_mouseOut")) {
    OnMouseOut();
  }
}

void CreateATukFromParentsTarget::FirstUpdate() {
  KelViewer_CallFunction("Engine_updateSelectTuksMenu_lvl0_lvl1_Flash", nullptr, kGeneticsPath, 0, nullptr);
  // Keeps validation locked in the movie until OnButtonSelectRunGenetics has made a child and
  // sends "1".
  const char* args[1] = {"0"};
  KelViewer_CallFunction("Engine_unlockValidation", nullptr, kGeneticsPath, 1, args);
}

// ---- Frame ----

void CreateATukFromParentsTarget::Update() {
  if (!ToExit() && m_view != nullptr) m_view->Update();
}

void CreateATukFromParentsTarget::Draw(ERC* rc) {
  if (m_view == nullptr || m_view->GetScene() == nullptr) return;
  m_view->GetScene()->Draw(rc);
  if (m_status.child < 0) return;
  if (RuqTukRenderer* renderer = m_view->GetTukRenderer(m_status.child)) {
    EMat4 orient;
    // The orientation goes by standing place, not by slot, since the two differ once a person has
    // been deleted from the middle of the household.
    m_view->GetScene()->GetTukOrient(renderer->GetPositionNum(), orient);
    renderer->SetBaseOrient(orient);
    renderer->Draw(rc);
  }
}

// ---- Input ----

uint32_t CreateATukFromParentsTarget::AgeFlagsOfChoice(int choice) {
  switch (choice) {
    case 0:
    case 1: return Character::kChild;
    case 2: return Character::kTeen;
    case 3: return Character::kYoungAdult;
    case 4: return Character::kAdult;
    case 5: return Character::kElder;
    default: return 0;
  }
}

uint32_t CreateATukFromParentsTarget::GenderFlagsOfChoice(int choice) {
  if (choice == 0) return Character::kMale;
  if (choice == 1) return Character::kFemale;
  return 0;
}

void CreateATukFromParentsTarget::UpdateFromFlash(const char* value) {
  if (value == nullptr) return;
  // atoi gives 0 for text that starts with a letter, so "lvl3_2" passes on to the prefix search,
  // while "-1" takes the short way. That is filed under kFather, the one control for which
  // OnButtonSelect reads a negative number as leaving.
  const int number = std::atoi(value);
  if (number < 0) {
    m_control = kFather;
    m_controlNumber = number;
    return;
  }
  // Reset before the search, so that text with no known prefix ends as kOther and chooses nothing
  // instead of repeating the last control.
  m_control = kOther;
  m_controlNumber = 0;
  // The loop counter is both the index into the prefixes and the control kind, so the two orders
  // must agree. "lvl3_2" matches at kind 3, and the number is read from position 5: age choice 2.
  for (int kind = kFather; kind <= kDone; ++kind) {
    const size_t length = std::strlen(kControlPrefixes[kind]);
    if (std::strncmp(value, kControlPrefixes[kind], length) != 0) continue;
    m_control = kind;
    m_controlNumber = GetVariableIndexAt(value, unsigned(length));
    break;
  }
  if (m_control == kBabyGender) m_status.gender = m_controlNumber;
  if (m_control == kBabyAge) m_status.age = m_controlNumber;
}

void CreateATukFromParentsTarget::OnButtonSelect(const char* value) {
  MouseEventBase::OnButtonSelect(value);
  const int n = m_controlNumber;
  switch (m_control) {
    case kFather:
      if (n < 0) {
        OnButtonLeave();
      } else if (n < int(m_fathers.size())) {
        m_status.father = m_fathers[size_t(n)];
        if (ERShader* face = m_view->GetTukFaceShader(m_status.father)) Install2DObject("tukGen_father", face, 0);
        ShowBabyOptions();
      }
      break;
    case kMother:
      if (n >= 0 && n < int(m_mothers.size())) {
        m_status.mother = m_mothers[size_t(n)];
        if (ERShader* face = m_view->GetTukFaceShader(m_status.mother)) Install2DObject("tukGen_mother", face, 0);
        ShowBabyOptions();
      }
      break;
    case kBabyGender:
      // Zero flags mean an unknown choice: the flags from the last valid one stay, at first male
      // and child.
      if (const uint32_t flags = GenderFlagsOfChoice(n)) m_status.genderFlags = flags;
      break;
    case kBabyAge:
      if (const uint32_t flags = AgeFlagsOfChoice(n)) m_status.ageFlags = flags;
      break;
    case kMake: OnButtonSelectRunGenetics(); break;
    case kDone: OnButtonDone(); break;
    default: break;
  }
}

void CreateATukFromParentsTarget::OnButtonLeave() {
  // While the view is loading the request is dropped, not queued, so the player has to ask again.
  if (IsViewLoading()) return;
  if (m_status.child >= 0 && m_view != nullptr) {
    // DeleteCurrentTuk works on the current slot, so the child must be made current first or
    // someone else would go.
    m_view->SetCurrentTukSlot(m_status.child);
    m_view->DeleteCurrentTuk();
    m_status.child = -1;
  }
  RequestExit();
}

void CreateATukFromParentsTarget::ShowBabyOptions() {
  // Called after either parent is picked, in whichever order. The second one opens the options,
  // and the flag keeps a later change of parent from opening them again.
  if (m_status.father < 0 || m_status.mother < 0 || m_status.babyOptionsShown) return;
  const char* args[1] = {"1"};
  KelViewer_CallFunction("Engine_openBabyOptions", nullptr, kGeneticsPath, 1, args);
  m_status.babyOptionsShown = true;
}

void CreateATukFromParentsTarget::OnButtonSelectRunGenetics() {
  if (m_view == nullptr || m_status.father < 0 || m_status.mother < 0) return;
  const RuqTukDescription* father = GetSlotDescription(m_status.father);
  const RuqTukDescription* mother = GetSlotDescription(m_status.mother);
  if (father == nullptr || mother == nullptr) return;
  // Gender and age flags share no bits and can be joined: a teen girl is 0x2000 | 0x04 = 0x2004.
  m_child->CreateFromParents(father, mother, m_status.genderFlags | m_status.ageFlags);
  m_child->RandomizeName(m_view->GetFamilyName());
  // The family name of one parent, chosen at random, cut to the name's 31 characters.
  const unsigned short* source = (clib::rand() & 1) == 0 ? mother->GetLastName() : father->GetLastName();
  unsigned short* last = m_child->GetLastName();
  int i = 0;
  // The limit is tested before the source is read, so a name without an end stops after units 0 to
  // 30 and the zero goes to last[31].
  for (; i < RuqTukDescription::kNameLength - 1 && source[i] != 0; ++i) last[i] = source[i];
  last[i] = 0;
  if (m_status.child < 0) {
    // Persons fill the lowest slots, so the count is the first free one: two parents in 0 and 1
    // put the child in 2.
    const int slot = m_view->GetNumberOfCreatedTuks();
    m_view->SaveNewTuk(*m_child, slot, true);
    // A full household takes no one more: nothing was made.
    if (!m_view->HasTukInSlot(slot)) return;
    m_status.child = slot;
  } else {
    m_view->SetCurrentTukSlot(m_status.child);
    m_view->Save2CurrentTuk(*m_child);
  }
  if (RuqTukRenderer* renderer = m_view->GetTukRenderer(m_status.child)) renderer->ForceInitCharacter();
  m_view->ZoomCamera(kFocusChild);
  const char* args[1] = {"1"};
  KelViewer_CallFunction("Engine_unlockValidation", nullptr, kGeneticsPath, 1, args);
}

// The child is already a member of the view, so keeping it takes no save here. The portrait is
// extra: without a renderer or an image the screen still closes.
void CreateATukFromParentsTarget::OnButtonDone() {
  if (m_view == nullptr || IsViewLoading() || m_status.child < 0) return;
  if (RuqTukRenderer* renderer = m_view->GetTukRenderer(m_status.child))
    if (ETexture* portrait = renderer->CreateImage(0, kPortraitSize, kPortraitSize, kPortraitFormat, 0))
      m_view->SetTukFaceTexture(m_status.child, portrait);
  RequestExit();
}

}  // namespace UI
