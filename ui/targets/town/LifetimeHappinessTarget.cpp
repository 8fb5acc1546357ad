/*
 * Runs the lifetime happiness window, a single shared object that lives apart from its screen.
 * ShowWindow stores the mode and a close callback, pauses the game, takes focus from the previous
 * screen and loads the movie. The movie then asks for its mode and texts by name, and the texts
 * are built from the selected person's family. A choice in the movie unloads the screen, gives
 * focus and control back and then runs the callback.
 */
#include "ui/targets/town/LifetimeHappinessTarget.h"

#include <cstring>

#include "base/StringFunctions.h"
#include "base/memory/FPHeap.h"
#include "base/memory/QvHeap.h"
#include "game/app/EGlobal.h"
#include "game/simulator/persons/Family.h"
#include "game/simulator/persons/Neighbor.h"
#include "game/simulator/persons/cXPerson.h"
#include "ui/core/UIDB.h"
#include "ui/core/UIQDTarget.h"
#include "ui/core/UIScreenManager.h"

namespace UI {

namespace {

// In bytes; the longest answer, "loaded", needs 7 with its terminator.
constexpr int kHappinessAnswerSize = 32;
constexpr const char* kHappinessColour = "<COLOR_FF107DE6>";
// Null until GetSingleton first creates the object, and null again after DestroySingleton.
LifetimeHappinessTarget* s_happiness = nullptr;

// Appends what fits of `text` to `out` (a buffer of kTextSize units), always terminated.
void HappinessAppend(unsigned short* out, const unsigned short* text) {
  if (text == nullptr) return;
  // Appending starts at the current terminator, so `out` must already hold a terminated string.
  size_t n = ewcslen(out);
  // The test on n + 1 keeps one unit free for the terminator; text beyond that is dropped.
  for (; *text != 0 && n + 1 < size_t(LifetimeHappinessTarget::kTextSize); ++text) out[n++] = *text;
  out[n] = 0;
}

void HappinessAppend(unsigned short* out, const char* text) {
  // Narrow text is widened through 64 units, ample for the 16 characters of the colour markup.
  unsigned short wide[64] = {};
  CopyCharStrToWString(text, wide, 64);
  HappinessAppend(out, wide);
}

}  // namespace

LifetimeHappinessTarget* LifetimeHappinessTarget::GetSingleton() {
  if (s_happiness == nullptr) s_happiness = new (MainHeap()) LifetimeHappinessTarget();
  return s_happiness;
}

// Harmless when nothing was created, since deleting null does nothing. Clearing the pointer lets a
// later GetSingleton build a fresh object.
void LifetimeHappinessTarget::DestroySingleton() {
  delete s_happiness;
  s_happiness = nullptr;
}

// Never creates the object, so callers must expect null.
LifetimeHappinessTarget* LifetimeHappinessTarget::Peek() { return s_happiness; }

// Only registers the names the movie uses and sets the defaults; no screen is loaded and no
// control taken until ShowWindow.
LifetimeHappinessTarget::LifetimeHappinessTarget() {
  BindDefaultFunctors();
  m_name = "LifetimeHappinessTarget";
  UIObjectBaseInit();
  InstallSetVariableCommand("pvn7_hapiness_point_window_ready");
  InstallSetVariableCommand("HPW_Choice");
  InstallGetVariableCommand("HPW_windowMode");
  InstallGetVariableCommand("HPW_exists");
  for (const char* name : {"HPW_instructions", "HPW_points", "HPW_stats"})
    InstallGetLocalizableCommand(name);
  InstallUpdate(75);
  ResetWindowParameters();
}

LifetimeHappinessTarget::~LifetimeHappinessTarget() { UIObjectBaseClean(); }

void LifetimeHappinessTarget::ResetWindowParameters() {
  m_mode = kLifetimeHappinessExplanation;
  m_previousFocus = 0;
  m_onClose = CBFunctor0();
}

// The answer comes from the screen manager rather than a flag kept here; without a manager the
// window counts as not showing.
bool LifetimeHappinessTarget::IsShowing() const {
  const UIScreenManager* screens = UIScreenManager::Get();
  return screens != nullptr && screens->IsScreenManaged(kScreen);
}

bool LifetimeHappinessTarget::IsUnloading() const {
  const UIScreenManager* screens = UIScreenManager::Get();
  return screens != nullptr && screens->IsUIScreenMarkedForUnloading(kScreen);
}

void LifetimeHappinessTarget::ShowWindow(eLifetimeHappinessWindowMode mode,
                                         const CBFunctor0& onClose) {
  // A request made while the window is up is dropped whole: its mode is ignored and its callback
  // is never stored or run.
  if (IsShowing()) return;
  // The reset has to come first, because it would wipe the mode and callback stored next.
  ResetWindowParameters();
  m_mode = mode;
  m_onClose = onClose;
  LoadUI();
}

// Closes without running the callback, unlike OnButtonSelect. The stored callback stays in place
// until the next ShowWindow resets it.
void LifetimeHappinessTarget::HideDialog() {
  if (IsShowing()) UnLoadUI();
}

void LifetimeHappinessTarget::LoadUI() {
  UITakeControl(UI_CONTROL_FULL_PAUSE);
  UIScreenManager* screens = UIScreenManager::Get();
  if (screens == nullptr) return;
  // Read before this window's screen is loaded, so that UnLoadUI knows which screen to give focus
  // back to.
  m_previousFocus = screens->GetLastFocusScreenId();
  // The previous screen loses both focus and input handling. If this screen was already the last
  // one focused, there is nothing to take away.
  if (m_previousFocus != kScreen) {
    screens->SetScreenFocus(m_previousFocus, false, true);
    screens->SetHandlesInput(m_previousFocus, false);
  }
  screens->LoadUIScreen(kScreen);
}

void LifetimeHappinessTarget::UnLoadUI() {
  UIScreenManager* screens = UIScreenManager::Get();
  if (screens != nullptr) screens->UnloadUIScreen(kScreen);
  // Balances the UITakeControl in LoadUI, which also runs before the manager is checked, so the
  // pair matches with or without a manager.
  UIReleaseControl();
  // The same test as in LoadUI, so focus and input return only to a screen they were taken from.
  if (screens != nullptr && m_previousFocus != kScreen) {
    screens->SetScreenFocus(m_previousFocus, true, true);
    screens->SetHandlesInput(m_previousFocus, true);
  }
}

// The window is taken down before the callback runs, so the callback starts with control released
// and focus handed back. The value sent with the choice plays no part.
void LifetimeHappinessTarget::OnButtonSelect() {
  UnLoadUI();
  if (m_onClose) m_onClose();
}

// ---- The movie ----

void LifetimeHappinessTarget::SetVariable(const char* name, const char* value) {
  if (name == nullptr) return;
  if (std::strcmp(name, "pvn7_hapiness_point_window_ready") == 0)
    SetFlashReady(kScreen);
  else if (std::strcmp(name, "HPW_Choice") == 0)
    OnButtonSelect();
}

char* LifetimeHappinessTarget::GetVariable(const char* name) {
  // Each call returns a new heap buffer. It is zeroed first, so a null or unknown name yields an
  // empty string, and null comes back only when the allocation fails.
  char* answer = static_cast<char*>(TuksKelMalloc(kHappinessAnswerSize));
  if (answer == nullptr) return nullptr;
  std::memset(answer, 0, kHappinessAnswerSize);
  if (name == nullptr) return answer;
  if (std::strcmp(name, "HPW_exists") == 0)
    std::strcpy(answer, "loaded");
  else if (std::strcmp(name, "HPW_windowMode") == 0)
    std::strcpy(answer, m_mode != kLifetimeHappinessExplanation ? "1" : "0");
  return answer;
}

unsigned short* LifetimeHappinessTarget::GetLocalizable(const char* name) {
  auto* out = static_cast<unsigned short*>(TuksKelMalloc(kTextSize * sizeof(unsigned short)));
  if (out == nullptr) return nullptr;
  out[0] = 0;
  if (name == nullptr) return out;
  if (std::strcmp(name, "HPW_instructions") == 0)
    OnGetInstructions(out);
  else if (std::strcmp(name, "HPW_points") == 0)
    OnGetPoints(out);
  else if (std::strcmp(name, "HPW_stats") == 0)
    OnGetStats(out);
  // Substitution works in place on the finished text, so it has to follow the builders above.
  UIQDTarget::UIQDSubstitutionStrings(out, nullptr, nullptr);
  // Guarantees an end inside the buffer whatever the substitution wrote.
  out[kTextSize - 1] = 0;
  return out;
}

// Each link from person to record to family may be absent; the text builders then leave their
// output empty.
Family* LifetimeHappinessTarget::GetSelectedFamily() const {
  const cXPerson* person = _globals.GetSelectedPerson();
  const Neighbor* record = person != nullptr ? person->GetNeighbor() : nullptr;
  return record != nullptr ? record->GetFamily() : nullptr;
}

void LifetimeHappinessTarget::OnGetInstructions(unsigned short* out) const {
  static const unsigned short kBreak[] = {0x000A, 0};
  HappinessAppend(out, EGlobal::GetNewUIString("SM1_Lifetime_Happiness_Description_Part1", true));
  HappinessAppend(out, kBreak);
  HappinessAppend(out, kHappinessColour);
  // The goal reads as one word: its spaces become underscores.
  unsigned short goal[kTextSize] = {};
  // The goal gets its own buffer so that replacing spaces cannot touch the description already in
  // `out`.
  HappinessAppend(goal, EGlobal::GetNewUIString("SM1_Lifetime_Happiness_Play_100_days", true));
  for (unsigned short* c = goal; *c != 0; ++c)
    if (*c == ' ') *c = '_';
  HappinessAppend(out, goal);
  HappinessAppend(out, kBreak);
  HappinessAppend(out, EGlobal::GetNewUIString("SM1_Lifetime_Happiness_Description_Part2", true));
}

void LifetimeHappinessTarget::OnGetPoints(unsigned short* out) const {
  const Family* family = GetSelectedFamily();
  if (family == nullptr) return;
  unsigned short points[64] = {};
  // The total is not appended here. It is formatted and stored as "RewardsPts" before the label is
  // fetched, and that entry is the only way it leaves this method.
  makeMoneyString(int(family->GetCompletedLifetimeHappinessPointsTotalCount()), points, false);
  UIDB::UIDBSetString("RewardsPts", points);
  HappinessAppend(out, EGlobal::GetNewUIString("HPW_Total_Collected", true));
}

// Appends one statistic to what `out` already holds: colour markup, formatted amount, space,
// label. A count of 12 puts the markup and the amount first, then the label. Line breaks are left
// to the caller.
void LifetimeHappinessTarget::BuildStatString(unsigned short* out, int count, const char* label,
                                              bool currency) {
  static const unsigned short kSpace[] = {' ', 0};
  HappinessAppend(out, kHappinessColour);
  unsigned short amount[64] = {};
  makeMoneyString(count, amount, currency);
  HappinessAppend(out, amount);
  HappinessAppend(out, kSpace);
  HappinessAppend(out, EGlobal::GetNewUIString(label, true));
}

void LifetimeHappinessTarget::OnGetStats(unsigned short* out) const {
  static const unsigned short kBreak[] = {0x000A, 0};
  Family* family = GetSelectedFamily();
  if (family == nullptr) return;
  // Four statistics with a break between each pair and none after the last. Only the net worth is
  // formatted as currency; the others are plain counts.
  BuildStatString(out, family->GetCompletedWishesTotalCount(), "SM1_Wishes_Completed", false);
  HappinessAppend(out, kBreak);
  BuildStatString(out, family->GetCompletedOpportunityTotalCount(), "SM1_Opportunities_Completed",
                  false);
  HappinessAppend(out, kBreak);
  BuildStatString(out, family->GetCompletedLifetimeWishCount(), "SM1_LTWishes_Completed", false);
  HappinessAppend(out, kBreak);
  BuildStatString(out, family->GetNetWorth(), "SM1_Money_Gathered", true);
}

}  // namespace UI
