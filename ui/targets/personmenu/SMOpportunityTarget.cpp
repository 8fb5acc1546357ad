/*
 * Fills the person menu's opportunities grid from the selected Tuk's opportunity manager and lets
 * the player cancel an entry. InitGridData caches the active opportunities in m_items; the grid
 * callbacks and the movie's variable requests then read that list by item index, with an index
 * check before each access. Selecting a cell stores its item in m_pendingCancel and opens a yes/no
 * window. The answer comes back later through m_cancelCallback, which on yes ends the opportunity,
 * rebuilds the list and tells the movie.
 */
#include "ui/targets/personmenu/SMOpportunityTarget.h"

#include <cstdio>
#include <cstring>

#include "game/app/EGlobal.h"
#include "game/simulator/goals/Opportunity.h"
#include "game/simulator/goals/OpportunityManager.h"
#include "game/simulator/persons/GameTime.h"
#include "game/simulator/persons/Neighbor.h"
#include "ui/core/UIQDTarget.h"
#include "ui/core/UITextFormatting.h"
#include "ui/targets/NewTrcTarget.h"
#include "ui/targets/personmenu/PanelAnswers.h"
#include "ui/targets/personmenu/TukMenu.h"

namespace UI {

namespace {
using Simulation::Opportunities::Opportunity;
using Simulation::Opportunities::OpportunityManager;

// Looked up anew on each call, so a change of the selected Tuk is followed; callers must handle
// null.
OpportunityManager* SelectedOpportunities() {
  Neighbor* neighbor = PanelSelectedRecord();
  return neighbor != nullptr ? neighbor->GetOpportunityManager() : nullptr;
}

void AppendNumber(unsigned short* out, int value) {
  char number[kPanelAnswerSize];
  std::snprintf(number, sizeof number, "%d", value);
  AppendPanelAscii(out, number);
}

// Only whole hours are passed on: the division drops the rest, so 34200 seconds (9:30) becomes
// hour 9.
void AppendTimeOfDay(unsigned short* out, int seconds) {
  StackString2<256> time;
  GetTimeString(seconds / 3600, 0, nullptr, time);
  AppendPanelText(out, time.c_str());
}
}  // namespace

SMOpportunityTarget::SMOpportunityTarget() {
  // The null pointer serves only for its type, which tells makeFunctor what functor to build. The
  // functor is bound to this object, so the panel must still exist when an answer is delivered.
  m_cancelCallback = makeFunctor(static_cast<CBFunctor1<int>*>(nullptr), *this,
                                 &SMOpportunityTarget::OpportunityDeleteSelectionCallback);
}

void SMOpportunityTarget::InstallCommands() {
  SMGrid1Base::InstallCommands();
  for (int i = 0; i < kCells; ++i) {
    InstallGetVariableCommand(m_newNames[i]);
    InstallGetVariableCommand(m_progressNames[i]);
  }
}

// Takes back the names InstallCommands registered; a name added to one loop needs its partner in
// the other.
void SMOpportunityTarget::UnInstallCommands() {
  SMGrid1Base::UnInstallCommands();
  for (int i = 0; i < kCells; ++i) {
    UnInstallGetVariableCommand(m_newNames[i]);
    UnInstallGetVariableCommand(m_progressNames[i]);
  }
}

void SMOpportunityTarget::InitGridData() {
  OpportunityManager* opportunities = SelectedOpportunities();
  if (opportunities == nullptr) return;
  m_items.clear();
  opportunities->GetActiveOpportunities(m_items);
}

void SMOpportunityTarget::OnGetGridName(unsigned index, unsigned short* out) {
  if (IsItemValid(index)) AppendPanelText(out, m_items[index]->GetTexts().GetLocString(0).c_str());
}

void SMOpportunityTarget::OnGetGridDesc(unsigned index, unsigned short* out) {
  if (!IsItemValid(index)) return;
  // Written first so that the time lines stand above the description; if it writes nothing, the
  // texts still follow.
  GetOpportunityData(index, out);
  const auto& texts = m_items[index]->GetTexts();
  AppendPanelText(out, texts.GetLocString(1).c_str());
  AppendPanelAscii(out, "\n\n");
  AppendPanelText(out, texts.GetLocString(2).c_str());
}

void SMOpportunityTarget::GetOpportunityData(unsigned index, unsigned short* out) const {
  if (!IsItemValid(index) || SelectedOpportunities() == nullptr) return;
  const Opportunity* definition =
      OpportunityManager::GetOpportunityDefinition(m_items[index]->GetOpportunityID());
  if (definition == nullptr) return;
  // Event type 0 leaves out the time-out line; the time window is written either way.
  if (definition->GetTimoutEventType() != 0) AppendTimeoutText(GetOpportunityTime(index), out);
  AppendPanelUIString(out, "SM1_OpportunityTimeAvailable");
  AppendPanelAscii(out, " ");
  AppendTimeOfDay(out, definition->GetTargetStartTime());
  AppendPanelAscii(out, " - ");
  AppendTimeOfDay(out, definition->GetTargetEndTime());
  AppendPanelAscii(out, "\n");
}

void SMOpportunityTarget::AppendTimeoutText(int hours, unsigned short* out) {
  if (hours <= 0) return;
  // 49 hours give 2 days and a rest of 1; 24 give 1 day and a rest of 0, so the hour part is
  // dropped. With hours above 0, at least one part is written.
  const int days = hours / kHoursADay;
  const int rest = hours % kHoursADay;
  AppendPanelUIString(out, "SM1_OpportunityTimeout");
  if (days > 0) {
    AppendPanelAscii(out, " ");
    AppendNumber(out, days);
    AppendPanelAscii(out, " ");
    AppendPanelUIString(out, "SM1_Days");
  }
  if (rest > 0) {
    AppendPanelAscii(out, " ");
    AppendNumber(out, rest);
    AppendPanelAscii(out, " ");
    AppendPanelUIString(out, "SM1_Hour");
  }
  AppendPanelAscii(out, "\n");
}

int SMOpportunityTarget::GetOpportunityTime(unsigned index) const {
  const OpportunityManager* opportunities = SelectedOpportunities();
  // The 0 returned here makes AppendTimeoutText write nothing.
  if (!IsItemValid(index) || opportunities == nullptr) return 0;
  return opportunities->GetTimeRemainingBeforeTimeOutInHours(m_items[index]->GetOpportunityID());
}

float SMOpportunityTarget::GetOpportunityProgress(unsigned index) const {
  if (!IsItemValid(index)) return 0.0f;
  // The status is narrowed to an unsigned byte before the division: 45 gives 0.45 and 100 gives
  // 1.0. The result is not clamped.
  return float(uint8_t(m_items[index]->GetCompletionStatus())) / 100.0f;
}

bool SMOpportunityTarget::IsNewOpportunity(unsigned index) const {
  if (!IsItemValid(index)) return false;
  GameTime taken(m_items[index]->GetSaveTime());
  taken.AddTime(0, 0, 1, 0, 0, 0);
  return int(taken) < int(GameTime::Now());
}

void SMOpportunityTarget::OnGetGridNoItemDesc(unsigned short* out) {
  AppendPanelUIString(out, "Tuk_Menu_No_Opportunities");
}

void SMOpportunityTarget::OnGetGridInstructions(unsigned short* out) {
  AppendPanelUIString(out, "SM1_Cancel_Opportunity");
}

void SMOpportunityTarget::RefreshGridIcon(unsigned index, unsigned position) {
  // An empty place keeps the blank icon, which replaces what an earlier page showed there; an item
  // without a definition gets the placeholder.
  uint32_t icon = get_blank_shader_id();
  if (IsItemValid(index) && PanelSelectedRecord() != nullptr) {
    const Opportunity* definition =
        OpportunityManager::GetOpportunityDefinition(m_items[index]->GetOpportunityID());
    icon = definition != nullptr ? definition->GetIcon() : get_placeholder_shader_id();
  }
  Install2DObject(m_iconNames[int(GetPageBufferId(position))], icon, 0);
}

void SMOpportunityTarget::OnButtonSelect(const char* name) {
  SMGrid1Base::OnButtonSelect(name);
  // The number after the 6 characters of "grid1_" is a buffer cell, so GetIndexInBuffer turns it
  // into an index into m_items.
  if (name != nullptr && std::strncmp(name, "grid1_", 6) == 0)
    DisplayWarningWindow(GetIndexInBuffer(unsigned(GetVariableIndexAt(name, 6))));
}

void SMOpportunityTarget::DisplayWarningWindow(unsigned index) {
  // Stored before the window is requested, because the callback receives only the answer and not
  // the item.
  m_pendingCancel = index;
  if (NewTrcTarget* queue = NewTrcTarget::GetSingleton())
    queue->ShowYesNoWindow(EGlobal::GetNewUIString("SM1_OpportunityCancelMsg", true).c_str(),
                           m_cancelCallback, TukMenu::kScreen);
}

void SMOpportunityTarget::OpportunityDeleteSelectionCallback(int answer) {
  if (answer != 0) return;
  OpportunityManager* opportunities = SelectedOpportunities();
  // The answer arrives later than the question, so the stored index is checked again against the
  // list as it is now.
  if (opportunities == nullptr || m_pendingCancel >= m_items.size() ||
      m_items[m_pendingCancel] == nullptr)
    return;
  opportunities->EndOpportunity(m_items[m_pendingCancel]->GetOpportunityID(),
                                Simulation::Opportunities::kRequestUsedUp);
  // The rebuild must follow EndOpportunity, so that m_items drops its pointer to the ended entry
  // before the grid reads the list again.
  InitGridData();
  SetCurrentFocusInPage(0);
  KelViewer_CallFunction("Engine_removeGridItem_Flash", nullptr, kMoviePath, 0, nullptr);
}

char* SMOpportunityTarget::GetVariable(const char* name) {
  char* answer = SMGrid1Base::GetVariable(name);
  // Text in the buffer means the grid base has answered already; only an empty answer is filled in
  // below, in the same buffer.
  if (answer == nullptr || answer[0] != 0 || name == nullptr) return answer;
  // The numbers 13 and 18 are the prefix lengths, where the item number starts. It is used
  // directly as an index into m_items, unlike the cell number in OnButtonSelect.
  if (std::strncmp(name, "SM1_grid1New_", 13) == 0)
    std::snprintf(answer, kPanelAnswerSize, "%d",
                  IsNewOpportunity(unsigned(GetVariableIndexAt(name, 13))) ? 1 : 0);
  else if (std::strncmp(name, "SM1_grid1Progress_", 18) == 0)
    std::snprintf(answer, kPanelAnswerSize, "%.2f",
                  double(GetOpportunityProgress(unsigned(GetVariableIndexAt(name, 18)))));
  return answer;
}

unsigned short* SMOpportunityTarget::GetLocalizable(const char* name) {
  unsigned short* text = SMGrid1Base::GetLocalizable(name);
  if (text != nullptr) UIQDTarget::UIQDSubstitutionStrings(text, nullptr, nullptr);
  return text;
}

}  // namespace UI
