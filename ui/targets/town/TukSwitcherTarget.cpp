/*
 * Runs the family switcher movie, which shows the household's members with portrait, mood and name
 * and makes the picked one the controlled person. The constructor fills the family list, and every
 * index the movie sends or asks about is a position in that list. Once the movie reports that it
 * is ready, the icons are installed and the movie is started. A highlight moves the current index,
 * while a mouse over only previews another member's task and place icons. A choice switches the
 * person and starts the outro, and the exit is requested only when the movie reports that the
 * outro has finished.
 */
#include "ui/targets/town/TukSwitcherTarget.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "base/memory/FPHeap.h"
#include "engine/graphics/ERShader.h"
#include "game/app/EGlobal.h"
#include "game/app/GameData.h"
#include "game/app/OptionsRecon.h"
#include "game/level/lots/AbstractLot.h"
#include "game/simulator/goals/SpawnerManager.h"
#include "game/simulator/objects/ObjSelector.h"
#include "game/simulator/persons/FamilyImpl.h"
#include "game/simulator/persons/Globs.h"
#include "game/simulator/persons/Neighbor.h"
#include "game/simulator/persons/Neighborhood.h"
#include "game/simulator/persons/cXPerson.h"
#include "ui/core/MenuIcons.h"
#include "ui/core/UIScreenManager.h"
#include "ui/core/UISimulatorSupport.h"
#include "ui/targets/InGameTarget.h"
#include "ui/targets/livemode/LiveModeTarget.h"
#include "ui/targets/town/TownViewList.h"

namespace UI {

namespace {

// Size in bytes of each GetVariable answer, terminator included; snprintf cuts longer numbers off
// at this size.
constexpr int kSwitcherAnswerSize = 32;

// Does nothing when there is no in-game target or it has no live mode, so the constructor and
// destructor can call it unconditionally.
void MoveArbiterHud(bool in) {
  const InGameTarget* arbiter = _gd.GetInGameTarget();
  if (arbiter != nullptr && arbiter->GetLiveMode() != nullptr) arbiter->GetLiveMode()->MoveHud(in);
}

}  // namespace

TukSwitcherTarget::TukSwitcherTarget() {
  BindDefaultFunctors();
  m_name = "TukSwitcherTarget";
  UIObjectBaseInit();
  // The list must be filled before the movie asks for the count, the selected index, the moods or
  // the names, since all of these are read from it.
  InitFamilyVector();
  for (const char* name : {"SSW_exists", "SSW_num_of_tuks", "SSW_tukSelected"})
    InstallGetVariableCommand(name);
  for (int i = 0; i < kMaxTuks; ++i) InstallGetVariableCommand(m_moodNames[i]);
  for (int i = 0; i < kMaxTuks; ++i) InstallGetLocalizableCommand(m_nameNames[i]);
  for (const char* name : {"pvn7_tuk_switcher_ready", "SSW_Choice", "SSW_Highlight",
                           "SSW_mouseOver", "SSW_mouseOut", "SSW_outroFinished"})
    InstallSetVariableCommand(name);
  // Paired with UIReleaseControl in the destructor, as the HUD moved out on the next line is
  // paired with its return there.
  UITakeControl(UI_CONTROL_FULL_PAUSE);
  MoveArbiterHud(false);
}

TukSwitcherTarget::~TukSwitcherTarget() {
  // Drops the pointers only; the records were looked up in the neighborhood and are not owned
  // here.
  m_family.clear();
  MoveArbiterHud(true);
  if (UIScreenManager* screens = UIScreenManager::Get()) screens->UnloadUIScreen(kScreen);
  UIReleaseControl();
  UIObjectBaseClean();
}

void TukSwitcherTarget::LoadScreen() {
  if (UIScreenManager* screens = UIScreenManager::Get()) screens->LoadUIScreen(kScreen);
}

// Without a selected person, a neighborhood or a family the list stays empty, and every lookup by
// index then gives null.
void TukSwitcherTarget::InitFamilyVector() {
  const cXPerson* selected = _globals.GetSelectedPerson();
  const Neighbor* selectedRecord = selected != nullptr ? selected->GetNeighbor() : nullptr;
  const Neighborhood* hood = GetNeighborhood();
  if (selectedRecord == nullptr || hood == nullptr) return;
  const Family* family = hood->GetFamily(_gd.GetSelectedFamily());
  if (family == nullptr) return;
  for (int i = 0; i < family->CountMembers(); ++i) {
    const FamilyMember* member = family->GetIndexedMember(i);
    if (member == nullptr) continue;
    Neighbor* record = hood->FindNeighborByGUID(member->guid);
    if (record == nullptr || record->IsBaby()) continue;
    m_family.push_back(record);
    // The index counts the kept members, not the family's own order. With an adult, a baby and a
    // selected child, the list is adult and child, so the child's index is 1 although its member
    // index is 2.
    if (record == selectedRecord) m_current = int(m_family.size()) - 1;
  }
}

// The movie's fixed slots can outnumber the family, so an index outside the list, negative ones
// included, gives null instead of reading past the end.
Neighbor* TukSwitcherTarget::GetNeighborInFamilyList(int index) const {
  return index >= 0 && index < int(m_family.size()) ? m_family[size_t(index)] : nullptr;
}

// A record may have no object in the world, or one that is not a person; both give null, and the
// cast is made only after IsPerson.
cXPerson* TukSwitcherTarget::GetPersonInFamilyList(int index) const {
  const Neighbor* record = GetNeighborInFamilyList(index);
  cXObject* person = record != nullptr ? record->GetPerson() : nullptr;
  return person != nullptr && person->IsPerson() ? static_cast<cXPerson*>(person) : nullptr;
}

// ---- The movie ----

void TukSwitcherTarget::SetVariable(const char* name, const char* value) {
  if (name == nullptr) return;
  if (value == nullptr) value = "";
  if (std::strcmp(name, "pvn7_tuk_switcher_ready") == 0) {
    SetFlashReady(kScreen);
    FirstUpdate();
  } else if (std::strcmp(name, "SSW_Choice") == 0) {
    OnButtonSelect(value);
  } else if (std::strcmp(name, "SSW_Highlight") == 0) {
    OnHighlight(value);
  } else if (std::strcmp(name, "SSW_mouseOver") == 0) {
    OnMouseOver(value);
  } else if (std::strcmp(name, "SSW_mouseOut") == 0) {
    OnMouseOut();
  } else if (std::strcmp(name, "SSW_outroFinished") == 0) {
    RequestExit();
  }
}

// The answer is a fresh, zeroed heap buffer, so an unknown or null name yields an empty string;
// null comes back only when the allocation fails.
char* TukSwitcherTarget::GetVariable(const char* name) {
  char* answer = static_cast<char*>(TuksKelMalloc(kSwitcherAnswerSize));
  if (answer == nullptr) return nullptr;
  std::memset(answer, 0, kSwitcherAnswerSize);
  if (name == nullptr) return answer;
  if (std::strcmp(name, "SSW_exists") == 0) {
    std::strcpy(answer, "loaded");
  } else if (std::strcmp(name, "SSW_num_of_tuks") == 0) {
    std::snprintf(answer, kSwitcherAnswerSize, "%d", GetNumOfTuks());
  } else if (std::strcmp(name, "SSW_tukSelected") == 0) {
    std::snprintf(answer, kSwitcherAnswerSize, "%d", m_current);
  } else {
    for (int i = 0; i < kMaxTuks; ++i) {
      if (std::strcmp(name, m_moodNames[i]) != 0) continue;
      const Neighbor* record = GetNeighborInFamilyList(i);
      // A slot beyond the family answers a mood of 0.
      const float mood = record != nullptr ? UISimulatorSupport::GetMoodFlashValue(record) : 0.0f;
      std::snprintf(answer, kSwitcherAnswerSize, "%f", double(mood));
    }
  }
  return answer;
}

unsigned short* TukSwitcherTarget::GetLocalizable(const char* name) {
  auto* out = static_cast<unsigned short*>(TuksKelMalloc(kTextSize * sizeof(unsigned short)));
  if (out == nullptr) return nullptr;
  // Keeps the text empty for unknown names, and for members without a selector, where OnGetTukName
  // returns without writing.
  out[0] = 0;
  for (int i = 0; name != nullptr && i < kMaxTuks; ++i)
    if (std::strcmp(name, m_nameNames[i]) == 0) OnGetTukName(i, out);
  out[kTextSize - 1] = 0;
  return out;
}

void TukSwitcherTarget::OnGetTukName(int index, unsigned short* out) const {
  const Neighbor* record = GetNeighborInFamilyList(index);
  const ObjSelector* selector = record != nullptr ? record->GetSelector() : nullptr;
  if (selector == nullptr) return;
  BString2 fullName;
  selector->GetUserFullName(fullName);
  WideStrCopy(out, fullName.c_str());
}

// ---- Choices ----

void TukSwitcherTarget::UpdateFromFlash(const char* value) {
  // With three members listed, "2" stores 2, "-1" stores -1 and "5" changes nothing. A negative
  // index means nobody, and the highlight and choice handlers test for it.
  const int n = value != nullptr ? std::atoi(value) : 0;
  // A choice beyond the list leaves the index as it was.
  if (n < 0 || n < GetNumOfTuks()) m_flash.index = n;
}

void TukSwitcherTarget::OnHighlight(const char* value) {
  MouseEventBase::OnHighlight(value);
  if (m_flash.index < 0) return;
  // From here on this is the member that SSW_tukSelected reports and that OnMouseOut returns to.
  m_current = m_flash.index;
  RefreshCurrentActionIcon(m_current);
  RefreshCurrentLocationIcon(m_current);
}

// Leaves m_current alone, so the icons can show the member under the pointer without moving the
// highlight; a negative index shows placeholders.
void TukSwitcherTarget::OnMouseOver(const char* value) {
  MouseEventBase::OnMouseOver(value);
  RefreshCurrentActionIcon(m_flash.index);
  RefreshCurrentLocationIcon(m_flash.index);
}

void TukSwitcherTarget::OnMouseOut() {
  MouseEventBase::OnMouseOut();
  RefreshCurrentActionIcon(m_current);
  RefreshCurrentLocationIcon(m_current);
}

void TukSwitcherTarget::OnButtonSelect(const char* value) {
  MouseEventBase::OnButtonSelect(value);
  // A choice beyond the list switches nobody: the index it left behind belongs to an earlier
  // highlight, not to this choice.
  const int n = value != nullptr ? std::atoi(value) : 0;
  // With three members and an index of 1 from a highlight, a choice of "5" leaves the index at 1,
  // and 5 differs from 1, so nobody is switched.
  if (m_flash.index >= 0 && n == m_flash.index) SwitchTheTuk(m_flash.index);
  // The outro plays whether or not someone was switched, because its end is what closes the
  // screen.
  KelViewer_CallFunction("Engine_outro_ssw_Flash", nullptr, "_root.SSW", 0, nullptr);
}

// A member without a person object cannot be controlled, so the selection stays and the tutorial
// is not marked as played.
void TukSwitcherTarget::SwitchTheTuk(int index) {
  cXPerson* person = GetPersonInFamilyList(index);
  if (person == nullptr) return;
  _globals.SwitchPerson(person);
  if (OptionsRecon* options = _globals.GetOptions())
    options->SetTutorialPlayed(EGlobal::kSwitchPersonTutorial, true);
}

// ---- Icons ----

void TukSwitcherTarget::FirstUpdate() {
  // The icons are installed before the movie's init call, so they are already there when it
  // starts.
  RefreshPortraitIcons();
  RefreshCurrentActionIcon(m_current);
  RefreshCurrentLocationIcon(m_current);
  KelViewer_CallFunction("Engine_init_Flash", nullptr, "_root.SSW", 0, nullptr);
}

uint32_t TukSwitcherTarget::PortraitOf(int index) const {
  cXPerson* person = GetPersonInFamilyList(index);
  if (person == nullptr) return get_placeholder_shader_id();
  ERShader* thumbnail = nullptr;
  const uint32_t icon = GetShaderForObject(person, &thumbnail);
  // The picture comes with a reference of its own; the icon is its id, and the person's selector
  // keeps the picture.
  if (thumbnail != nullptr) thumbnail->DelRef();
  return icon;
}

void TukSwitcherTarget::RefreshPortraitIcons() {
  // Stops at kMaxTuks because a larger family would run past the icon names.
  for (int i = 0; i < GetNumOfTuks() && i < kMaxTuks; ++i)
    Install2DObject(m_iconNames[i], PortraitOf(i), 0);
}

void TukSwitcherTarget::RefreshCurrentActionIcon(int index) {
  const cXPerson* person = GetPersonInFamilyList(index);
  if (person == nullptr) {
    m_taskIcon = get_placeholder_shader_id();
  } else {
    ERShader* thumbnail = nullptr;
    m_taskIcon = GetShaderForActionQueue(&person->GetCurrentAction(), &thumbnail);
    // Releases the reference that came with the picture, as in PortraitOf; only the id is kept.
    if (thumbnail != nullptr) thumbnail->DelRef();
    // An id of 0 means the current action has no picture, so the member's portrait stands in.
    if (m_taskIcon == 0) m_taskIcon = PortraitOf(index);
  }
  Install2DObject("SSW_currentTask", m_taskIcon, 0);
}

void TukSwitcherTarget::RefreshCurrentLocationIcon(int index) {
  const cXPerson* person = GetPersonInFamilyList(index);
  const SpawnerManager* spawner = GetSpawnerManager();
  const AbstractLot* lot = nullptr;
  if (person != nullptr && spawner != nullptr) {
    // A person not spawned on the lot shows the lot where it waits in limbo.
    lot = spawner->IsTukSpawned(person) ? person->GetCurrentLot()
                                        : spawner->GetLimboTukLot(uint32_t(person->GetID()));
  }
  // The lot can be null even for a valid person, for instance when neither lookup finds one, and
  // the placeholder is shown then.
  m_placeIcon = lot != nullptr ? TownViewTable::GetLotShader(lot->GetLogicalLotID())
                               : get_placeholder_shader_id();
  Install2DObject("SSW_currentPlace", m_placeIcon, 0);
}

}  // namespace UI
