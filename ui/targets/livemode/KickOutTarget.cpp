/*
 * Lets the player mark adult members of the selected Tuk's family and, after a confirmation,
 * removes them from the household. The candidate list is built once in the constructor; the
 * movie's messages then move a highlight and toggle a mark on the entries. Marks change nothing in
 * the game until the yes/no window calls back with 0. Whichever way the screen closes through
 * ExitKickOutScreen, the outcome is left as the dialog return code before the exit is requested.
 */
#include "ui/targets/livemode/KickOutTarget.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "base/memory/FPHeap.h"
#include "game/app/EGlobal.h"
#include "game/simulator/goals/SpawnerManager.h"
#include "game/simulator/files/BString2.h"
#include "game/simulator/objects/ObjSelector.h"
#include "game/simulator/objects/cXObject.h"
#include "game/simulator/persons/Family.h"
#include "game/simulator/persons/FamilyImpl.h"
#include "game/simulator/persons/Globs.h"
#include "game/simulator/persons/Neighbor.h"
#include "game/simulator/persons/Neighborhood.h"
#include "game/simulator/persons/cXPerson.h"
#include "ui/core/MenuIcons.h"
#include "ui/core/UIScreenManager.h"
#include "ui/core/UIStrings.h"
#include "ui/targets/NewTrcTarget.h"

namespace UI {

namespace {

constexpr const char* kKickOutPath = "_root.KO1";
constexpr const char* kKickOutPrefix = "kickout_";
// Must equal the length of "kickout_", since it serves both for the comparison and as the offset
// where the cell number starts.
constexpr unsigned kKickOutPrefixLength = 8;

}  // namespace

KickOutTarget::KickOutTarget() {
  BindDefaultFunctors();
  m_name = "KickOutTarget";
  UIObjectBaseInit();
  m_moviePath = kKickOutPath;
  InitTukList();
  for (const char* name : {"KO1_exists", "KO1_tukNum", "KO1_kickout_selected"})
    InstallGetVariableCommand(name);
  // Names are installed for all kMaxTuks slots, however many Tuks are listed; the getters answer
  // for unused slots too.
  for (int i = 0; i < kMaxTuks; ++i) InstallGetVariableCommand(m_outNames[i]);
  for (const char* name :
       {"pvn7_kickout_ready", "KO1_Choice", "KO1_Highlight", "KO1_mouseOver", "KO1_mouseOut"})
    InstallSetVariableCommand(name);
  for (int i = 0; i < kMaxTuks; ++i) {
    InstallGetLocalizableCommand(m_titleNames[i]);
    InstallGetLocalizableCommand(m_nameNames[i]);
  }
  if (UIScreenManager* screens = UIScreenManager::Get()) screens->LoadUIScreen(kScreen);
  UITakeControl(UI_CONTROL_FULL_PAUSE);
}

KickOutTarget::~KickOutTarget() {
  UIReleaseControl();
  if (UIScreenManager* screens = UIScreenManager::Get()) screens->UnloadUIScreen(kScreen);
  UIObjectBaseClean();
  m_tuks.clear();
}

void KickOutTarget::InitTukList() {
  const cXPerson* selected = _globals.GetSelectedPerson();
  Neighbor* me = selected != nullptr ? selected->GetNeighbor() : nullptr;
  m_family = me != nullptr ? me->GetFamily() : nullptr;
  if (m_family == nullptr) return;
  m_tuks.clear();
  // A selected Tuk below young adult gets an empty list, although m_family is already set.
  if (!me->IsYoungAdultOrAbove()) return;
  const Neighborhood* town = GetNeighborhood();
  if (town == nullptr) return;
  // The limit counts accepted entries, not members visited. In a family of the selected adult,
  // another adult and a child, only the other adult is listed.
  for (int i = 0; i < m_family->CountMembers() && GetTukNum() < kMaxTuks; ++i) {
    const FamilyMember* member = m_family->GetIndexedMember(i);
    Neighbor* record = member != nullptr ? town->FindNeighborByGUID(member->guid) : nullptr;
    if (record == nullptr || record == me || !record->IsYoungAdultOrAbove()) continue;
    auto entry = std::make_shared<stKOTukData>();
    entry->record = record;
    m_tuks.push_back(std::move(entry));
  }
}

bool KickOutTarget::IsTukKickedOut(int index) const {
  // An invalid index counts as not kicked out, so the movie gets "0" for an empty slot.
  return IsTukIndexValid(index) && m_tuks[size_t(index)]->kickedOut;
}

Neighbor* KickOutTarget::GetTuk(int index) const {
  return IsTukIndexValid(index) ? m_tuks[size_t(index)]->record : nullptr;
}

// ---- The movie ----

void KickOutTarget::SetVariable(const char* name, const char* value) {
  if (name == nullptr) return;
  // Handlers get an empty string instead of null; it parses as 0 and lacks the prefix, so
  // UpdateFromFlash takes it for neither a cancel nor a cell.
  if (value == nullptr) value = "";
  if (std::strcmp(name, "pvn7_kickout_ready") == 0) {
    SetFlashReady(kScreen);
    RefreshTukList();
  } else if (std::strcmp(name, "KO1_Choice") == 0) {
    OnButtonSelect(value);
  } else if (std::strcmp(name, "KO1_Highlight") == 0) {
    OnHighlight(value);
  } else if (std::strcmp(name, "KO1_mouseOver") == 0) {
    OnMouseOver(value);
  } else if (std::strcmp(name, "KO1_mouseOut") == 0) {
    OnMouseOut();
  }
}

char* KickOutTarget::GetVariable(const char* name) {
  // The block is handed to the caller and is not freed here. Being zeroed, it reads as an empty
  // string for an unknown name.
  char* answer = static_cast<char*>(TuksKelMalloc(kAnswerSize));
  if (answer == nullptr) return nullptr;
  std::memset(answer, 0, kAnswerSize);
  if (name == nullptr) return answer;
  if (std::strcmp(name, "KO1_exists") == 0) {
    std::strcpy(answer, "loaded");
  } else if (std::strcmp(name, "KO1_tukNum") == 0) {
    std::snprintf(answer, kAnswerSize, "%d", GetTukNum());
  } else if (std::strcmp(name, "KO1_kickout_selected") == 0) {
    std::snprintf(answer, kAnswerSize, "%d", m_highlighted);
  } else {
    for (int i = 0; i < kMaxTuks; ++i)
      if (std::strcmp(name, m_outNames[i]) == 0) std::strcpy(answer, IsTukKickedOut(i) ? "1" : "0");
  }
  return answer;
}

unsigned short* KickOutTarget::GetLocalizable(const char* name) {
  auto* out = static_cast<unsigned short*>(TuksKelMalloc(kTextSize * sizeof(unsigned short)));
  if (out == nullptr) return nullptr;
  out[0] = 0;
  for (int i = 0; name != nullptr && i < kMaxTuks; ++i) {
    // The title names what pressing the cell would do: a marked Tuk offers "keep", an unmarked one
    // "kick out".
    if (std::strcmp(name, m_titleNames[i]) == 0)
      WideStrCopy(out, UIGetNewUIString(IsTukKickedOut(i) ? "KO1_keep" : "KO1_kickout").c_str());
    else if (std::strcmp(name, m_nameNames[i]) == 0)
      OnGetTukName(i, out);
  }
  out[kTextSize - 1] = 0;
  return out;
}

void KickOutTarget::OnGetTukName(int index, unsigned short* out) const {
  const Neighbor* record = GetTuk(index);
  const ObjSelector* selector = record != nullptr ? record->GetSelector() : nullptr;
  // Leaves the buffer alone; GetLocalizable has already terminated it, so the name reads as empty.
  if (selector == nullptr) return;
  BString2 fullName;
  selector->GetUserFullName(fullName);
  WideStrCopy(out, fullName.c_str());
}

// ---- Choices ----

void KickOutTarget::UpdateFromFlash(const char* value) {
  if (value == nullptr) return;
  // A cell name such as "kickout_2" has no leading digits and gives 0, so it goes on to the prefix
  // test, while "-1" is a cancel. A value of neither form leaves m_flash as it was.
  const int number = std::atoi(value);
  if (number < 0) {
    m_flash.level = kCancel;
    m_flash.index = number;
  } else if (std::strncmp(value, kKickOutPrefix, kKickOutPrefixLength) == 0) {
    const int n = GetVariableIndexAt(value, kKickOutPrefixLength);
    m_flash.index = n;
    // Cell numbers below kMaxTuks are Tuks; kMaxTuks and above stand for the done button.
    m_flash.level = n < kMaxTuks ? kPersonCell : kDoneButton;
  }
}

void KickOutTarget::OnHighlight(const char* value) {
  MouseEventBase::OnHighlight(value);
  // Moving to the done button keeps the last highlighted Tuk, which is what KO1_kickout_selected
  // reports.
  if (m_flash.level == kPersonCell) m_highlighted = m_flash.index;
}

void KickOutTarget::OnButtonSelect(const char* value) {
  MouseEventBase::OnButtonSelect(value);
  if (m_flash.level == kPersonCell) {
    OnButtonSelectTuk();
  } else if (m_flash.level == kDoneButton) {
    OnButtonSelectDone();
  } else if (m_flash.level == kCancel) {
    ExitKickOutScreen(false);
  }
}

void KickOutTarget::OnButtonSelectTuk() {
  // Acts on the highlighted Tuk, not on the index in the choice, so the highlight has to arrive
  // before the choice.
  if (!IsTukIndexValid(m_highlighted)) return;
  stKOTukData& entry = *m_tuks[size_t(m_highlighted)];
  // Pressing a second time takes the mark back.
  entry.kickedOut = !entry.kickedOut;
  RefreshTukList();
}

void KickOutTarget::OnButtonSelectDone() {
  // The null pointer only tells makeFunctor which functor type to build.
  m_confirmation = makeFunctor(static_cast<CBFunctor1<int>*>(nullptr), *this,
                               &KickOutTarget::KickOutConfirmationWindowCallback);
  NewTrcTarget::GetSingleton()->ShowYesNoWindow(UIGetNewUIString("KickOut_Confirm").c_str(),
                                                m_confirmation, kScreen);
}

void KickOutTarget::RefreshTukList() {
  // Both sides are blanked first, because a toggled Tuk moves from one to the other and its old
  // icon would otherwise remain.
  for (int i = 0; i < kMaxTuks; ++i) {
    Install2DObject(m_leftNames[i], get_blank_shader_id(), 0);
    Install2DObject(m_rightNames[i], get_blank_shader_id(), 0);
  }
  for (int i = 0; i < GetTukNum(); ++i) {
    const char* name = IsTukKickedOut(i) ? m_rightNames[i] : m_leftNames[i];
    InstallNPCIcon(name, GetTuk(i));
  }
  // Called last, so the icons are in place when the movie updates its list.
  KelViewer_CallFunction("Engine_updateTukList_Flash", nullptr, kKickOutPath, 0, nullptr);
}

void KickOutTarget::KickOutConfirmationWindowCallback(int answer) {
  // Only 0 confirms. Any other answer returns to the open screen with the marks kept.
  if (answer != 0) return;
  int count = 0;
  if (m_family != nullptr) {
    Neighborhood* town = GetNeighborhood();
    for (const auto& entry : m_tuks) {
      if (!entry->kickedOut || entry->record == nullptr) continue;
      Neighbor* record = entry->record;
      // Leaving the family comes before the despawn, while the record can still be read for its
      // GUID.
      m_family->RemoveMember(record->GetGUID());
      ++count;
      cXObject* person = record->GetPerson();
      // A record without a person in the world is only taken out of the family, but it is already
      // counted.
      if (person == nullptr) continue;
      if (SpawnerManager* spawner = GetSpawnerManager())
        spawner->DespawnTuk(uint32_t(person->GetObjectID()), true);
      // The record may be gone from here on.
      entry->record = nullptr;
      if (town != nullptr) town->DeleteCharacter(record);
    }
  }
  // Confirming with nobody marked gives a count of 0 and ends with the same false result as a
  // cancel.
  ExitKickOutScreen(count > 0);
}

void KickOutTarget::ExitKickOutScreen(bool result) {
  cXObject::SetOverrideDialogReturnCode(result ? kTreeTrue : kTreeFalse);
  RequestExit();
}

}  // namespace UI
