/*
 * Shows the lifetime rewards in the shared grid, using the grid index directly as the
 * LifetimeReward code, and sells them. The grid callbacks supply name, description and icon, while
 * GetVariable and GetLocalizable answer the extra movie names after the base class has had its
 * turn. Two views of the Tuk are in play: InitGridData stores m_neighbor, which buying and cell
 * enabling use, whereas prices, marks and the points text ask PanelSelectedRecord afresh.
 * InitGridData must therefore have run before a selection can buy anything.
 */
#include "ui/targets/personmenu/SMRewardTarget.h"

#include <cstring>

#include "game/app/EGlobal.h"
#include "game/simulator/goals/LifetimeRewardManager.h"
#include "game/simulator/persons/Neighbor.h"
#include "ui/targets/personmenu/PanelAnswers.h"

namespace UI {

using Simulation::LifetimeReward;
using Simulation::LifetimeRewardManager;

namespace {
// The mark after a reward's name: ", ", the colour and the text with its spaces made "_".
void AppendRewardMark(unsigned short* out, const char* key) {
  AppendPanelAscii(out, ", ");
  AppendPanelAscii(out, SMRewardTarget::kMarkColour);
  // The text is appended, so the reward's name must already be in the buffer when this helper is
  // called.
  AppendPanelText(out, UIObjectBase::RemoveSpaceInString(EGlobal::GetNewUIString(key, true)));
}
}  // namespace

void AppendLifetimePoints(Neighbor* neighbor, unsigned short* out) {
  if (neighbor == nullptr) return;
  // The number is built in its own zeroed buffer and then appended, which keeps whatever text the
  // caller already has in out.
  unsigned short money[UIObjectBase::kWideBufferSize] = {};
  UIObjectBase::makeMoneyString(int(neighbor->GetLifetimeHappinessScore()), money, false);
  AppendPanelText(out, money);
}

void SMRewardTarget::InstallCommands() {
  SMGrid1Base::InstallCommands();
  for (int i = 0; i < kCells; ++i) InstallGetVariableCommand(m_activeNames[i]);
  for (int i = 0; i < kCells; ++i) InstallGetLocalizableCommand(m_priceNames[i]);
  InstallGetLocalizableCommand("SM1_grid1LifetimePts");
}

// Mirrors InstallCommands name for name; a command added there has to be removed here as well.
void SMRewardTarget::UnInstallCommands() {
  SMGrid1Base::UnInstallCommands();
  for (int i = 0; i < kCells; ++i) {
    UnInstallGetVariableCommand(m_activeNames[i]);
    UnInstallGetLocalizableCommand(m_priceNames[i]);
  }
  UnInstallGetLocalizableCommand("SM1_grid1LifetimePts");
}

void SMRewardTarget::InitGridData() { m_neighbor = PanelSelectedRecord(); }

// The range test comes first, so only indices 0 to 15 are cast to a reward. Both the isActive
// answer and the price rely on this test. A missing Tuk or manager counts as not buyable.
bool SMRewardTarget::CanBuyReward(unsigned index) const {
  if (!IsRewardValid(index)) return false;
  Neighbor* selected = PanelSelectedRecord();
  const LifetimeRewardManager* rewards =
      selected != nullptr ? selected->GetLifetimeRewardManager() : nullptr;
  return rewards != nullptr && !rewards->HasLifetimeReward(LifetimeReward(index)) &&
         rewards->IsRewardAgeSuitable(LifetimeReward(index));
}

// Puts the question to the manager's IsRewardAvailable for the stored Tuk, a different test from
// CanBuyReward. Without a Tuk or manager the cell is disabled.
bool SMRewardTarget::IsGridItemEnable(unsigned index) {
  const LifetimeRewardManager* rewards =
      m_neighbor != nullptr ? m_neighbor->GetLifetimeRewardManager() : nullptr;
  return rewards != nullptr && rewards->IsRewardAvailable(LifetimeReward(index));
}

void SMRewardTarget::OnGetRewardPrice(unsigned index, unsigned short* out) const {
  // An owned or age-unsuitable reward leaves out untouched, so its cell shows no price.
  if (!CanBuyReward(index)) return;
  unsigned short money[kWideBufferSize] = {};
  makeMoneyString(int(LifetimeRewardManager::GetRewardCost(LifetimeReward(index))), money, false);
  AppendPanelText(out, money);
}

void SMRewardTarget::OnGetGridName(unsigned index, unsigned short* out) {
  if (!IsRewardValid(index)) return;
  AppendPanelText(out, LifetimeRewardManager::GetRewardName(LifetimeReward(index)));
  Neighbor* selected = PanelSelectedRecord();
  const LifetimeRewardManager* rewards =
      selected != nullptr ? selected->GetLifetimeRewardManager() : nullptr;
  // Without a manager the bare name stands, with no mark.
  if (rewards == nullptr) return;
  // Ownership is tested before age: a reward the Tuk owns but whose age no longer suits gets the
  // active mark alone.
  if (rewards->HasLifetimeReward(LifetimeReward(index)))
    AppendRewardMark(out, "SM1_rewardActive");
  else if (!rewards->IsRewardAgeSuitable(LifetimeReward(index)))
    AppendRewardMark(out, "SM1_rewardNotAvailable");
}

void SMRewardTarget::OnGetGridDesc(unsigned index, unsigned short* out) {
  if (IsRewardValid(index))
    AppendPanelText(out, LifetimeRewardManager::GetRewardDescription(LifetimeReward(index)));
}

void SMRewardTarget::OnGetGridInstructions(unsigned short* out) {
  AppendPanelUIString(out, "SM1_select");
}

// The index picks the reward and the position picks the icon slot. An index of 16 or more installs
// the blank shader, so a cell past the last reward has no reward icon.
void SMRewardTarget::RefreshGridIcon(unsigned index, unsigned position) {
  Install2DObject(m_iconNames[int(GetPageBufferId(position))],
                  IsRewardValid(index) ? LifetimeRewardManager::GetRewardIcon(LifetimeReward(index))
                                       : get_blank_shader_id(),
                  0);
}

void SMRewardTarget::OnButtonSelect(const char* name) {
  SMGrid1Base::OnButtonSelect(name);
  // The reward is worked out from the cell in m_status, not from the button name.
  const uint32_t reward = GetIndexInBuffer(m_status.cell);
  LifetimeRewardManager* rewards =
      m_neighbor != nullptr ? m_neighbor->GetLifetimeRewardManager() : nullptr;
  // BuyLifetimeReward has the last word on the purchase; the page is refreshed only when it
  // reports success, since a refusal changes nothing to show.
  if (rewards != nullptr && IsRewardValid(reward) &&
      rewards->BuyLifetimeReward(LifetimeReward(reward)))
    RefreshPage();
}

char* SMRewardTarget::GetVariable(const char* name) {
  char* answer = SMGrid1Base::GetVariable(name);
  // A non-empty answer means the base class knew the name, so it is passed on unchanged.
  if (answer == nullptr || answer[0] != 0 || name == nullptr) return answer;
  if (std::strncmp(name, "SM1_isActive_", 13) == 0) {
    // The number after the 13-character prefix is a position, which GetIndexInPages turns into a
    // reward index. An index past the last reward fails CanBuyReward and so also answers "1".
    const unsigned index = GetIndexInPages(unsigned(GetVariableIndexAt(name, 13)));
    std::strcpy(answer, CanBuyReward(index) ? "0" : "1");
  }
  return answer;
}

unsigned short* SMRewardTarget::GetLocalizable(const char* name) {
  unsigned short* text = SMGrid1Base::GetLocalizable(name);
  if (text == nullptr || text[0] != 0 || name == nullptr) return text;
  if (std::strncmp(name, "SM1_grid1RewardPrice_", 21) == 0)
    OnGetRewardPrice(GetIndexInPages(unsigned(GetVariableIndexAt(name, 21))), text);
  else if (std::strcmp(name, "SM1_grid1LifetimePts") == 0)
    AppendLifetimePoints(PanelSelectedRecord(), text);
  return text;
}

}  // namespace UI
