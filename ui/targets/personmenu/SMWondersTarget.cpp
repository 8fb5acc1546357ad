/*
 * Offers the karma powers in the grid and starts the one chosen. The rows of kLayoutWonders supply
 * names, icons and prices, while GetTotalInPages decides how many of them can be reached. A press
 * goes from OnButtonSelect through CanUseWonder to SetKarmaPowerMode, which hands the karma tool a
 * callback and closes the menu. No points are taken until that callback reports a cast, so
 * starting the tool alone costs nothing.
 */
#include "ui/targets/personmenu/SMWondersTarget.h"

#include <cstring>

#include "engine/utility/Localization.h"
#include "game/app/EGlobal.h"
#include "game/app/GameData.h"
#include "game/interactor/InteractorManager.h"
#include "game/interactor/KarmaPowerManipulator.h"
#include "game/simulator/files/UnlockManager.h"
#include "game/simulator/persons/Globs.h"
#include "game/simulator/persons/Neighbor.h"
#include "game/simulator/persons/cXPerson.h"
#include "ui/core/ScreenTargetTables.h"
#include "ui/targets/InGameTarget.h"
#include "ui/targets/personmenu/PanelAnswers.h"
#include "ui/targets/personmenu/SMRewardTarget.h"

namespace UI {

namespace {
using InteractorModule::InteractorManager;
using InteractorModule::KarmaPowerManipulator;
using ScreenTables::SMWondersTarget::kLayoutWonders;

// Bounded by the table's eight rows, not by the number shown, so the last power has a price even
// while it is locked.
const ScreenTables::stWonderLayout* WonderRow(unsigned index) {
  return index < SMWondersTarget::kWonders ? &kLayoutWonders[index] : nullptr;
}
}  // namespace

void SMWondersTarget::InstallCommands() {
  SMGrid1Base::InstallCommands();
  for (int i = 0; i < kCells; ++i) {
    InstallGetVariableCommand(m_progressNames[i]);
    InstallGetVariableCommand(m_newNames[i]);
  }
  for (int i = 0; i < kCells; ++i) InstallGetLocalizableCommand(m_priceNames[i]);
  InstallGetLocalizableCommand("SM1_grid1LifetimePts");
}

void SMWondersTarget::UnInstallCommands() {
  SMGrid1Base::UnInstallCommands();
  for (int i = 0; i < kCells; ++i) {
    UnInstallGetVariableCommand(m_progressNames[i]);
    UnInstallGetVariableCommand(m_newNames[i]);
    UnInstallGetLocalizableCommand(m_priceNames[i]);
  }
  UnInstallGetLocalizableCommand("SM1_grid1LifetimePts");
}

void SMWondersTarget::InitGridData() { m_neighbor = PanelSelectedRecord(); }

unsigned SMWondersTarget::GetTotalInPages() const {
  // Asked on each call, so a change of the unlock shows without reloading the panel. A missing
  // unlock manager counts as locked, and only the table's last row is ever hidden.
  const UnlockManager* unlocks = UnlockManager::GetInstance();
  return unlocks != nullptr && unlocks->IsFeatureUnlocked(UnlockManager::gUnlockLuckyKarma) ? 8u
                                                                                            : 7u;
}

int SMWondersTarget::GetWondersPriceValue(unsigned index) {
  const ScreenTables::stWonderLayout* row = WonderRow(index);
  return row != nullptr ? row->price : 0;
}

bool SMWondersTarget::CanUseWonder(unsigned index) const {
  // A karma tool already running for player 0 blocks every power, whatever the score.
  if (InteractorManager::GetSingleton().GetPlayerInteractor(
          0, InteractorModule::kKarmaPowerManipulator) != nullptr)
    return false;
  if (m_neighbor == nullptr) return false;
  // A score equal to the price is enough: 2999 points fall short of a 3000 power, 3000 would do.
  if (m_neighbor->GetLifetimeHappinessScore() < float(GetWondersPriceValue(index))) return false;
  const cXPerson* selected = _globals.GetSelectedPerson();
  return selected != nullptr && !selected->IsGhost();
}

void SMWondersTarget::SetKarmaPowerMode(int type) {
  KarmaPowerManipulator::KarmaPowerManipulatorParams params;
  params.playerId = 0;
  params.kind = KarmaPowerManipulator::KarmaType(type);
  // The callback is static because the report comes after the menu, and this panel with it, has
  // been closed.
  params.notifyCallback = &static_KarmaPowerCallback;
  params.clientData = this;
  params.usePosition = true;
  InteractorManager& interactors = InteractorManager::GetSingleton();
  // Asking with kInteractorNone gives whichever tool player 0 has now. Its position is read before
  // the switch is requested, so the power starts where the pointer stood.
  if (const InteractorModule::Interactor* current =
          interactors.GetPlayerInteractor(0, InteractorModule::kInteractorNone))
    params.startPosition = current->GetPos();
  interactors.ChangeActiveInteractor(params);
  // Closing the menu comes last; nothing of this panel is used after it, here or in
  // OnButtonSelect.
  if (InGameTarget* arbiter = _gd.GetInGameTarget()) arbiter->DestoryTarget(InGameTarget::kTukMenu);
}

// Works from the report alone and touches no panel. The cast gives null for a null report or one
// of another type, and any state but 0 charges nothing.
void SMWondersTarget::static_KarmaPowerCallback(InteractorModule::Interactor::CallbackData* data) {
  auto* karma = dynamic_cast<KarmaPowerManipulator::CallbackData*>(data);
  if (karma == nullptr || int(karma->state) != 0 || karma->neighbor == nullptr) return;
  Neighbor* neighbor = karma->neighbor;
  // The price is found by the power's kind used as a row number, so the rows of kLayoutWonders
  // must stay in the order of the kinds. With 600 points, casting row 6 at 500 leaves 100.
  neighbor->SetLifetimeHappinessScore(neighbor->GetLifetimeHappinessScore() -
                                      float(GetWondersPriceValue(unsigned(karma->kind))));
}

void SMWondersTarget::OnButtonSelect(const char* name) {
  SMGrid1Base::OnButtonSelect(name);
  const unsigned row = m_status.cell;
  // The row is checked first because CanUseWonder doesn't reject a bad one: past the table the
  // price is 0, and a locked eighth power has an ordinary price.
  if (IsWonderIndexValid(row) && CanUseWonder(row)) SetKarmaPowerMode(kLayoutWonders[row].index);
}

void SMWondersTarget::OnGetGridName(unsigned index, unsigned short* out) {
  if (!IsWonderIndexValid(index)) return;
  if (const unsigned short* text = localization::GetLocalizedString(kLayoutWonders[index].nameKey))
    AppendPanelText(out, text);
}

void SMWondersTarget::OnGetGridDesc(unsigned index, unsigned short* out) {
  if (!IsWonderIndexValid(index)) return;
  if (const unsigned short* text =
          localization::GetLocalizedString(kLayoutWonders[index].descriptionKey))
    AppendPanelText(out, text);
}

void SMWondersTarget::OnGetGridInstructions(unsigned short* out) {
  AppendPanelUIString(out, "SM1_select");
}

void SMWondersTarget::RefreshGridIcon(unsigned index, unsigned position) {
  Install2DObject(m_iconNames[int(GetPageBufferId(position))],
                  IsWonderIndexValid(index) ? kLayoutWonders[index].icon : get_blank_shader_id(),
                  0);
}

char* SMWondersTarget::GetVariable(const char* name) {
  char* answer = SMGrid1Base::GetVariable(name);
  // The base answers first; only an answer it left empty is filled in here.
  if (answer == nullptr || answer[0] != 0 || name == nullptr) return answer;
  if (std::strncmp(name, "SM1_grid1Progress_", 18) == 0)
    std::snprintf(answer, kPanelAnswerSize, "%f", 0.0);
  else if (std::strncmp(name, "SM1_grid1New_", 13) == 0)
    std::strcpy(answer, "1");
  return answer;
}

unsigned short* SMWondersTarget::GetLocalizable(const char* name) {
  unsigned short* text = SMGrid1Base::GetLocalizable(name);
  if (text == nullptr || text[0] != 0 || name == nullptr) return text;
  if (std::strncmp(name, "SM1_grid1Price_", 15) == 0) {
    // The name carries a position on the page, not a power: on the second page position 2 is item
    // 7, the eighth power. If that power is locked the index is not valid and the price stays
    // empty.
    const unsigned index = GetIndexInPages(unsigned(GetVariableIndexAt(name, 15)));
    if (IsWonderIndexValid(index)) {
      unsigned short money[kWideBufferSize] = {};
      makeMoneyString(GetWondersPriceValue(index), money, false);
      AppendPanelText(text, money);
    }
  } else if (std::strcmp(name, "SM1_grid1LifetimePts") == 0) {
    // Takes the record selected at this moment, not the m_neighbor kept by InitGridData.
    AppendLifetimePoints(PanelSelectedRecord(), text);
  }
  return text;
}

}  // namespace UI
