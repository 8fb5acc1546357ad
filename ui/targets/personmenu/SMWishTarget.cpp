/*
 * Lists the wishes the selected Tuk has accepted and lets the player cancel one. InitGridData
 * gathers pointers to the wishes manager's own bookmarks in m_slots, and the texts, icons and
 * scores are read through GetSlot, which gives null for an empty or out-of-range slot. A cancel
 * takes two steps: OnButtonSelect notes the item and queues a yes/no question, then
 * WishDeleteSelectionCallback acts on the answer and rebuilds the slots.
 */
#include "ui/targets/personmenu/SMWishTarget.h"

#include <cstring>

#include "game/app/EGlobal.h"
#include "game/app/GameData.h"
#include "game/simulator/files/BString2.h"
#include "game/simulator/goals/WishesDatabase.h"
#include "game/simulator/goals/WishesManager.h"
#include "game/simulator/persons/Neighbor.h"
#include "ui/targets/InGameTarget.h"
#include "ui/targets/NewTrcTarget.h"
#include "ui/targets/livemode/LiveModeTarget.h"
#include "ui/targets/personmenu/PanelAnswers.h"
#include "ui/targets/personmenu/TukMenu.h"

namespace UI {

SMWishTarget::SMWishTarget() {
  // The null pointer carries no data; it only tells makeFunctor which functor type to build.
  m_cancelCallback = makeFunctor(static_cast<CBFunctor1<int>*>(nullptr), *this,
                                 &SMWishTarget::WishDeleteSelectionCallback);
}

void SMWishTarget::InstallCommands() {
  SMGrid1Base::InstallCommands();
  for (int i = 0; i < kCells; ++i) InstallGetLocalizableCommand(m_scoreNames[i]);
}

void SMWishTarget::UnInstallCommands() {
  SMGrid1Base::UnInstallCommands();
  for (int i = 0; i < kCells; ++i) UnInstallGetLocalizableCommand(m_scoreNames[i]);
}

void SMWishTarget::InitGridData() {
  m_neighbor = PanelSelectedRecord();
  // Cleared before the early return below, so a Tuk without a wishes manager leaves an empty list
  // and no pointers from the Tuk shown before.
  for (Wishes::Bookmark*& slot : m_slots) slot = nullptr;
  Simulation::WishesManager* wishes =
      m_neighbor != nullptr ? m_neighbor->GetWishesManager() : nullptr;
  if (wishes == nullptr) return;
  unsigned next = 0;
  for (int id = 0; id < int(kWishSlots); ++id) {
    Wishes::Bookmark* pending = wishes->GetPendingWishFromId(id);
    if (pending == nullptr || !pending->IsAssigned()) continue;
    // A pending wish counts only if it is also among the active bookmarks. Accepted wishes in
    // pending slots 0, 2 and 5 land in m_slots 0, 1 and 2; next cannot pass the array's end, as it
    // grows at most once per pending id.
    if (wishes->GetSelectedActiveBookmark(pending->identifier) == nullptr) continue;
    m_slots[next++] = pending;
  }
}

// Since InitGridData packs the slots, this count is also the index just past the last filled one.
unsigned SMWishTarget::GetWishesCount() const {
  unsigned count = 0;
  for (const Wishes::Bookmark* slot : m_slots)
    if (slot != nullptr) ++count;
  return count;
}

void SMWishTarget::OnGetGridName(unsigned index, unsigned short* out) {
  const Wishes::Bookmark* slot = GetSlot(index);
  if (slot == nullptr) return;
  BString2 text;
  slot->GetShortText(text, m_neighbor);
  AppendPanelText(out, text.c_str());
}

void SMWishTarget::OnGetGridDesc(unsigned index, unsigned short* out) {
  const Wishes::Bookmark* slot = GetSlot(index);
  if (slot == nullptr) return;
  BString2 text;
  slot->GetText(text, m_neighbor, false);
  AppendPanelText(out, text.c_str());
}

void SMWishTarget::OnGetGridNoItemDesc(unsigned short* out) {
  AppendPanelUIString(out, "Tuk_Menu_No_Wishes");
}

void SMWishTarget::OnGetGridInstructions(unsigned short* out) {
  AppendPanelUIString(out, "SM1_Cancel_Wish");
}

void SMWishTarget::RefreshGridIcon(unsigned index, unsigned position) {
  const Wishes::Bookmark* slot = GetSlot(index);
  Install2DObject(m_iconNames[int(GetPageBufferId(position))],
                  slot != nullptr ? slot->GetShader() : get_blank_shader_id(), 0);
}

void SMWishTarget::OnButtonSelect(const char* name) {
  SMGrid1Base::OnButtonSelect(name);
  // Only a press on a grid cell asks the question; the number after "grid1_" is turned into an
  // item index by GetIndexInBuffer.
  if (name != nullptr && std::strncmp(name, "grid1_", 6) == 0)
    DisplayWarningWindow(GetIndexInBuffer(unsigned(GetVariableIndexAt(name, 6))));
}

void SMWishTarget::DisplayWarningWindow(unsigned index) {
  // Kept in the panel because the answer comes back later as a bare number that doesn't say which
  // wish was meant.
  m_pendingCancel = index;
  if (NewTrcTarget* queue = NewTrcTarget::GetSingleton())
    queue->ShowYesNoWindow(EGlobal::GetNewUIString("SM1_WishCancelMsg", true).c_str(),
                           m_cancelCallback, TukMenu::kScreen);
}

void SMWishTarget::WishDeleteSelectionCallback(int answer) {
  if (answer != 0) return;
  Neighbor* neighbor = PanelSelectedRecord();
  Simulation::WishesManager* wishes = neighbor != nullptr ? neighbor->GetWishesManager() : nullptr;
  // Looked up only now, so a slot that is empty or out of range by the time of the answer cancels
  // nothing.
  const Wishes::Bookmark* slot = GetSlot(m_pendingCancel);
  if (wishes == nullptr || slot == nullptr) return;
  wishes->DeleteFromActiveBookmark(slot->identifier);
  if (InGameTarget* arbiter = _gd.GetInGameTarget())
    if (arbiter->GetLiveMode() != nullptr) arbiter->GetLiveMode()->ResetAndRefresh();
  // Must follow the delete: the rebuild skips the wish because its active bookmark is gone.
  // Cancelling item 1 of pending slots 0, 2 and 5 leaves 0 and 5 as items 0 and 1. The movie is
  // told last, when the list and the focus are already up to date.
  InitGridData();
  SetCurrentFocusInPage(0);
  KelViewer_CallFunction("Engine_removeGridItem_Flash", nullptr, kMoviePath, 0, nullptr);
}

unsigned short* SMWishTarget::GetLocalizable(const char* name) {
  unsigned short* text = SMGrid1Base::GetLocalizable(name);
  // Text the base has already written, or a null answer, is passed on as it is; only an empty one
  // is filled here.
  if (text == nullptr || text[0] != 0 || name == nullptr) return text;
  if (std::strncmp(name, "SM1_grid1WishesScore_", 21) == 0) {
    const Wishes::Bookmark* slot = GetSlot(unsigned(GetVariableIndexAt(name, 21)));
    // The bookmark belongs to the wishes manager and may have changed since InitGridData, so it is
    // checked again before its node is followed.
    if (slot != nullptr && slot->IsAssigned()) {
      unsigned short money[kWideBufferSize] = {};
      makeMoneyString(int(slot->identifier.node->GetHappinessPoints()), money, false);
      AppendPanelAscii(text, "+");
      AppendPanelText(text, money);
    }
  }
  return text;
}

}  // namespace UI
