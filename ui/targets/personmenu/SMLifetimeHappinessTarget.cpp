/*
 * Supplies four texts of the lifetime happiness panel: instructions, completed counts, days played
 * and points. OnLoad registers their names and stores the selected record in m_neighbor, and
 * GetLocalizable builds the asked-for text anew on each request. A selection made later is
 * therefore not picked up until InitGridData runs again, though the counts themselves are read
 * fresh.
 */
#include "ui/targets/personmenu/SMLifetimeHappinessTarget.h"

#include <cstdio>
#include <cstring>

#include "game/app/EGlobal.h"
#include "game/simulator/goals/OpportunityManager.h"
#include "game/simulator/goals/WishesManager.h"
#include "game/simulator/persons/FamilyImpl.h"
#include "game/simulator/persons/GameTime.h"
#include "game/simulator/persons/Globs.h"
#include "game/simulator/persons/Neighbor.h"
#include "game/simulator/persons/Neighborhood.h"
#include "ui/core/UIQDTarget.h"
#include "ui/targets/personmenu/PanelAnswers.h"
#include "ui/targets/personmenu/SMRewardTarget.h"

namespace UI {

namespace {
constexpr const char* kHappinessPath = "_root.SM1";
// Registration and removal both go through this array, while GetLocalizable compares against its
// own copies of the names, so a changed spelling must be changed in both.
constexpr const char* kNames[] = {"SM1_lifetimeHapinessInstructions", "SM1_lifetimeHapinessStats",
                                  "SM1_lifetimeHapinessDays", "SM1_lifetimeHapinessPoints"};
}  // namespace

SMLifetimeHappinessTarget::SMLifetimeHappinessTarget() {
  BindDefaultFunctors();
  m_name = "SMLifetimeHappinessTarget";
  UIObjectBaseInit();
  m_moviePath = kHappinessPath;
}

SMLifetimeHappinessTarget::~SMLifetimeHappinessTarget() { UIObjectBaseClean(); }

void SMLifetimeHappinessTarget::InstallCommands() {
  for (const char* name : kNames) InstallGetLocalizableCommand(name);
}

void SMLifetimeHappinessTarget::UnInstallCommands() {
  for (const char* name : kNames) UnInstallGetLocalizableCommand(name);
}

void SMLifetimeHappinessTarget::OnLoad() {
  InstallCommands();
  InitGridData();
}

// The result may be null, so the statistics test m_neighbor before using it.
void SMLifetimeHappinessTarget::InitGridData() { m_neighbor = PanelSelectedRecord(); }

// Counts family members, not wishes: each adds at most one. The family holds only GUIDs, so each
// member's record is looked up in the town, and a member without a record or wishes manager is
// passed over. Two completed out of four gives 2, and no family or no town gives 0.
int SMLifetimeHappinessTarget::GetFamilyLifetimewishCompleted() const {
  const Family* family = m_neighbor != nullptr ? m_neighbor->GetFamily() : nullptr;
  const Neighborhood* town = GetNeighborhood();
  if (family == nullptr || town == nullptr) return 0;
  int completed = 0;
  for (int i = 0; i < family->CountMembers(); ++i) {
    const FamilyMember* member = family->GetIndexedMember(i);
    const Neighbor* record = member != nullptr ? town->FindNeighborByGUID(member->guid) : nullptr;
    const Simulation::WishesManager* wishes =
        record != nullptr ? record->GetWishesManager() : nullptr;
    if (wishes != nullptr && wishes->IsLifetimeWishCompleted()) ++completed;
  }
  return completed;
}

// Appends one line's content: the count written by the money formatter, a space, the colour code
// and the label. The colour comes after the number, so it can affect only what follows it.
void SMLifetimeHappinessTarget::BuildStatString(unsigned short* out, int count,
                                                const char* labelKey) {
  unsigned short money[kWideBufferSize] = {};
  makeMoneyString(count, money, false);
  AppendPanelText(out, money);
  AppendPanelAscii(out, " ");
  AppendPanelAscii(out, kStatColour);
  AppendPanelText(out, RemoveSpaceInString(EGlobal::GetNewUIString(labelKey, true)));
}

void SMLifetimeHappinessTarget::GetStats(unsigned short* out) const {
  if (m_neighbor == nullptr) return;
  const Simulation::WishesManager* wishes = m_neighbor->GetWishesManager();
  const Simulation::Opportunities::OpportunityManager* opportunities =
      m_neighbor->GetOpportunityManager();
  // All or nothing: if a manager or the family is missing, the text stays empty instead of showing
  // some of the three lines.
  if (wishes == nullptr || opportunities == nullptr || m_neighbor->GetFamily() == nullptr) return;
  BuildStatString(out, wishes->GetCompletedWishesCount(), "SM1_Wishes_Completed");
  AppendPanelAscii(out, "\n");
  BuildStatString(out, opportunities->GetNumberOfCompletedOpportunities(),
                  "SM1_Opportunities_Completed");
  AppendPanelAscii(out, "\n");
  BuildStatString(out, GetFamilyLifetimewishCompleted(), "SM1_LTWishes_Completed");
}

// Only the dates are compared, so the count is the same at 00:01 and at 23:59 of one day. The
// hour, minute and second are there because GetTimeParts fills them.
int SMLifetimeHappinessTarget::GetDaysPlayed() {
  short year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
  GameTime::Now().GetTimeParts(year, month, day, hour, minute, second);
  return GameTime::SubtractDates(year, month, day, GameTime::GameStartYear,
                                 GameTime::GameStartMonth, GameTime::GameStartDay);
}

unsigned short* SMLifetimeHappinessTarget::GetLocalizable(const char* name) {
  unsigned short text[kWideBufferSize];
  // The append helpers continue an existing string, so the buffer must be terminated first. This
  // also makes a null or unknown name answer with empty text.
  text[0] = 0;
  if (name == nullptr) {
  } else if (std::strcmp(name, "SM1_lifetimeHapinessInstructions") == 0) {
    AppendPanelUIString(text, "SM1_Lifetime_Happiness_Description_Part1");
    AppendPanelAscii(text, "\n");
    AppendPanelUIString(text, "SM1_Lifetime_Happiness_Play_100_days");
    AppendPanelAscii(text, "\n");
    AppendPanelUIString(text, "SM1_Lifetime_Happiness_Description_Part2");
  } else if (std::strcmp(name, "SM1_lifetimeHapinessStats") == 0) {
    GetStats(text);
  } else if (std::strcmp(name, "SM1_lifetimeHapinessDays") == 0) {
    char days[kPanelAnswerSize];
    // The 50 is fixed text and takes no part in the count: 12 days read "12 / 50".
    std::snprintf(days, sizeof days, "%d / 50", GetDaysPlayed());
    AppendPanelAscii(text, days);
  } else if (std::strcmp(name, "SM1_lifetimeHapinessPoints") == 0) {
    AppendLifetimePoints(m_neighbor, text);
  }
  // Substitution works on the finished text in place, so it comes before the copy. The copy is
  // needed because the buffer is local and ends with this call.
  UIQDTarget::UIQDSubstitutionStrings(text, nullptr, nullptr);
  return CopyPanelText(text);
}

}  // namespace UI
