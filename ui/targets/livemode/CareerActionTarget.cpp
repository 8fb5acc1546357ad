/*
 * Drives the career action panel: it binds one job of a career, lists the job's actions in pages
 * and carries an accepted action from its timer to the result animations. Movie commands arrive in
 * SetVariable, which moves the focus, accepts or cancels. Values go back through GetVariable and
 * GetLocalizable, or are pushed with Call. The running action and the figures of the detail view
 * share m_status, while m_completed tracks the result steps. Update polls progress while an action
 * runs; after NotifyActionCompleted it plays a further result step each time the previous one has
 * ended.
 */
#include "ui/targets/livemode/CareerActionTarget.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/core/EEngine.h"
#include "engine/resource/EResourceManager.h"
#include "engine/utility/Localization.h"
#include "game/simulator/goals/CareerDataManager.h"
#include "game/simulator/goals/CareerManager.h"
#include "game/simulator/goals/LifetimeRewardManager.h"
#include "game/simulator/needs/Skills.h"
#include "game/simulator/persons/Globs.h"
#include "game/simulator/persons/Neighbor.h"
#include "game/simulator/persons/cSimulator.h"
#include "ui/core/ScreenTargetTables.h"
#include "ui/core/UIQDTarget.h"
#include "ui/core/UIScreenManager.h"
#include "ui/core/UISimulatorSupport.h"
#include "ui/core/UIStrings.h"
#include "ui/targets/personmenu/PanelAnswers.h"

namespace UI {

using Simulation::Careers::CareerAction;
using Simulation::Careers::CareerDataManager;
using Simulation::Careers::CareerManager;

// Rows follow the order of GetDetailProgression: boss, coworker, skill points, need score.
// Reaching low or high already counts as the strong grade. The skill row has a low of 0, so any
// loss of skill points is graded strong.
const CareerActionTarget::stThreshold CareerActionTarget::kProgressionThreshold[kDetailRows] = {
    {-10, 15}, {-10, 15}, {0, 100}, {-40, 60}};

// Indexed first by person, boss before coworker, then by the constants such as kPositiveMeter and
// kLockPosition. The order of names within a row must match those constants, and both rows must
// keep the same order.
const CareerActionTarget::stFeedbackFunc CareerActionTarget::kFeedbackFunc[2] = {
    {{"Engine_setBossPositiveMeter_Flash", "Engine_setBossNegativeMeter_Flash",
      "Engine_setBossPositiveFeedback_Flash", "Engine_setBossNegativeFeedback_Flash",
      "Engine_setBossLockPosition_Flash"}},
    {{"Engine_setCoworkerPositiveMeter_Flash", "Engine_setCoworkerNegativeMeter_Flash",
      "Engine_setCoworkerPositiveFeedback_Flash", "Engine_setCoworkerNegativeFeedback_Flash",
      "Engine_setCoworkerLockPosition_Flash"}}};

namespace {

// The need kinds of an action's four need scores, in order.
constexpr uint32_t kActionNeeds[4] = {0x01000002u, 0x0100000Bu, 0x01000003u, 0x01000004u};
// "careerAction_" before an entry's number in the movie's answers.
constexpr unsigned kEntryPrefix = 13;

// The prefix is skipped by length and not compared, so "careerAction_3" gives 3. A null or shorter
// text, or one without digits after the prefix, gives entry 0, which is also a real row.
unsigned EntryOf(const char* value) {
  if (value == nullptr || std::strlen(value) < kEntryPrefix) return 0;
  return unsigned(std::atoi(value + kEntryPrefix));
}

// The localized text of a key appended to a panel text.
void AppendKey(unsigned short* out, uint32_t key) {
  if (key == 0) return;
  AppendPanelText(out, localization::GetLocalizedString(int(key)));
}

}  // namespace

// Compares by size and ignores the sign, so the strongest effect wins whether it is good or bad.
// On a tie the earlier need stays: starting from 0, scores of 10, -25, 25 and 5 leave the second
// need with -25. A score of 0 never replaces anything.
void CareerActionTarget::stCAActionStatus::SetNeedIfScoreIsHigher(uint32_t kind, int8_t score) {
  if (std::abs(int(score)) > std::abs(int(needScore))) {
    needKind = kind;
    needScore = score;
  }
}

CareerActionTarget::CareerActionTarget(short careerId, short level, bool partTime,
                                       CBFunctor1<short>* accept, CBFunctor0* cancel)
    : m_accept(accept), m_cancel(cancel) {
  // The order matters here: Init stores the job whose actions InitUnlockThreshold walks, and the
  // names are installed before the screen is loaded so that they are in place when the movie
  // starts to ask.
  BindDefaultFunctors();
  m_name = "CareerActionTarget";
  UIObjectBaseInit();
  PlayRandomMusic(ScreenTables::CareerActionTarget::kSampleMusics, 2);
  Init(careerId, level, partTime);
  InitUnlockThreshold();
  InitMultiPage(kPageSize);
  InstallUpdate(75);
  for (const char* name :
       {"CA1_exists", "CA1_points", "CA1_skillPoints", "CA1_careerType",
        "CA1_careerAction_totalNumber", "CA1_careerAction_currentPage",
        "CA1_careerAction_selected"})
    InstallGetVariableCommand(name);
  // These per-row names come from the same string tables that GetVariable and GetLocalizable
  // compare against, so a table installed here needs its matching branch there.
  for (unsigned i = 0; i < kEntries; ++i) {
    InstallGetVariableCommand(m_enables.GetString(int(i)));
    InstallGetVariableCommand(m_actives.GetString(int(i)));
    InstallGetVariableCommand(m_times.GetString(int(i)));
    InstallGetLocalizableCommand(m_names.GetString(int(i)));
    InstallGetVariableCommand(m_progressions.GetString(int(i)));
  }
  for (const char* name : {"CA1_title", "CA1_subtitle", "CA1_rate", "CA1_schedule",
                           "CA1_careerActionFeedback"})
    InstallGetLocalizableCommand(name);
  // Each of these commands has a branch in SetVariable; a new one does nothing until it gets a
  // branch too.
  for (const char* name :
       {"pvn7_career_action_ready", "CA1_Choice", "CA1_Info", "CA1_Highlight", "CA1_mouseOver",
        "CA1_mouseOut", "CA1_ScrollNext", "CA1_ScrollPrev", "CA1_pointsComplete",
        "CA1_skillPointsComplete", "CA1_meterComplete", "CA1_positiveMeterEnd0",
        "CA1_positiveMeterEnd1", "CA1_negativeMeterEnd0", "CA1_negativeMeterEnd1"})
    InstallSetVariableCommand(name);
  InstallAudio("CA1_AddPoint", EResourceManager::CalcId("UI_CAREER_ADD_POINTS", true));
  if (UIScreenManager* screens = UIScreenManager::Get()) screens->LoadUIScreen(kScreen);
  UITakeControl(UI_CONTROL_INGAME);
}

// Takes back what the constructor set up: the music, the screen and the control taken with
// UITakeControl.
CareerActionTarget::~CareerActionTarget() {
  StopRandomMusic();
  if (UIScreenManager* screens = UIScreenManager::Get()) screens->UnloadUIScreen(kScreen);
  UIReleaseControl();
  UIObjectBaseClean();
}

// The level is an index into the career's jobs, so it counts from 0. Job, person and part-time
// flag are stored after the checks: an unknown career or a level out of range leaves them at their
// initial values, and Update does nothing while the job is null.
void CareerActionTarget::Init(short careerId, short level, bool partTime) {
  const CareerDataManager* careers = GetCareerDataManager();
  if (careers == nullptr) return;
  m_data.career = careers->GetCareerByID(careerId);
  if (m_data.career == nullptr || level < 0 || level >= int(m_data.career->jobs.size())) return;
  m_data.job = &m_data.career->jobs[size_t(level)];
  m_person = PanelSelectedRecord();
  m_data.partTime = partTime;
}

// Takes the first two thresholds of each kind in action order. With boss thresholds of 20, 40 and
// 60 the slots hold 20 and 40. An action with both kinds counts for the boss while a boss slot is
// free. Slots not filled stay 0.
void CareerActionTarget::InitUnlockThreshold() {
  int boss = 0, coworker = 0;
  m_bossThreshold[0] = m_bossThreshold[1] = 0;
  m_coworkerThreshold[0] = m_coworkerThreshold[1] = 0;
  for (int i = 0; i < CareerDataManager::GetNumActions(m_data.job); ++i) {
    const CareerAction* action = CareerDataManager::GetAction(m_data.job, i);
    if (HasUnlockThreshold(action->minBossMeter) && boss < 2)
      m_bossThreshold[boss++] = action->minBossMeter;
    else if (HasUnlockThreshold(action->minCoworkerMeter) && coworker < 2)
      m_coworkerThreshold[coworker++] = action->minCoworkerMeter;
  }
}

CareerManager* CareerActionTarget::Manager() const {
  return m_person != nullptr ? m_person->GetCareerManager() : nullptr;
}

const CareerAction* CareerActionTarget::Action(unsigned index) const {
  return CareerDataManager::GetAction(m_data.job, int(index));
}

// The pair holds the full-time field first and the part-time field second, so every meter read
// this way follows the kind of job the panel was opened for. Without a person the value is 0.
short CareerActionTarget::PersonField(const int fields[2]) const {
  return m_person != nullptr ? m_person->GetNeighborPersonData(fields[m_data.partTime ? 1 : 0])
                             : 0;
}

bool CareerActionTarget::HasReward(int reward) const {
  const Simulation::LifetimeRewardManager* rewards =
      m_person != nullptr ? m_person->GetLifetimeRewardManager() : nullptr;
  return rewards != nullptr &&
         rewards->HasLifetimeReward(Simulation::LifetimeReward(reward));
}

void CareerActionTarget::Call(const char* function, int count, const char** args) {
  KelViewer_CallFunction(function, nullptr, kMoviePath, count, args);
}

void CareerActionTarget::Call1(const char* function, const char* arg) {
  const char* args[] = {arg};
  Call(function, 1, args);
}

// ---- Scaling ----------------------------------------------------------------------------------

float CareerActionTarget::RescalePromotionMeterToUIValue(int value) {
  // Each sign has its own scale: gains are divided by the maximum, losses by the size of the
  // minimum. The sign survives, so half of the minimum gives -0.5. The result is not clamped, and
  // 0 comes back without career data.
  if (GetCareerDataManager() == nullptr) return 0.0f;
  if (value >= 0) return float(value) / float(CareerDataManager::cMaximumPromotionMeter);
  return float(value) / float(-CareerDataManager::cMinimumPromotionMeter);
}

float CareerActionTarget::RescaleFeedbackMeterToUIValue(int value) {
  // The sign is dropped and the result held within 0 to 1, so -30 and 30 give the same length.
  // RefreshFeedbackMeter passes the direction on by its choice of movie function.
  const float scaled = float(std::abs(value)) / float(CareerDataManager::cMaximumBossCoworkerMeter);
  return scaled < 0.0f ? 0.0f : (scaled > 1.0f ? 1.0f : scaled);
}

bool CareerActionTarget::IsPromotionMeterReachLimit(int value) {
  return value >= CareerDataManager::cMaximumPromotionMeter ||
         value <= CareerDataManager::cMinimumPromotionMeter;
}

int CareerActionTarget::GetDetailProgression(int row) const {
  switch (row) {
    case 0: return m_status.bossFeedback;
    case 1: return m_status.coworkerFeedback;
    case 2: return m_status.skillPoints;
    case 3: return m_status.needScore;
    default: return 0;
  }
}

// Grades a figure from -2 to 2 for the movie. For the boss row, 14 gives 1 and 15 gives 2, while
// -9 gives -1 and -10 gives -2. Zero, or a row outside the table, gives 0.
int CareerActionTarget::RescaleDetailProgressionToUIValue(int row) const {
  if (row < 0 || row >= kDetailRows) return 0;
  const int p = GetDetailProgression(row);
  if (p > 0) return p < kProgressionThreshold[row].high ? 1 : 2;
  if (p < 0) return p > kProgressionThreshold[row].low ? -1 : -2;
  return 0;
}

// The school career gets skin 1; everything else, including no career at all, gets skin 0.
int CareerActionTarget::GetSkinType() const {
  return m_data.career != nullptr && GetCareerDataManager() != nullptr &&
                 m_data.career->careerId == CareerDataManager::cSchoolCareerID
             ? 1
             : 0;
}

// ---- The movie --------------------------------------------------------------------------------

void CareerActionTarget::SetVariable(const char* name, const char* value) {
  if (name == nullptr) return;
  if (varcmp(name, "pvn7_career_action_ready")) {
    // The screen is marked ready first because FirstUpdate starts calling movie functions at once.
    SetFlashReady(kScreen);
    FirstUpdate();
  } else if (varcmp(name, "CA1_Choice")) {
    OnButtonSelect(value);
  } else if (varcmp(name, "CA1_Info")) {
    OnButtonZ(value != nullptr ? std::atoi(value) : 0);
  } else if (varcmp(name, "CA1_Highlight")) {
    OnHighlight(EntryOf(value));
  } else if (varcmp(name, "CA1_mouseOver")) {
    OnMouseOver(EntryOf(value));
  } else if (varcmp(name, "CA1_mouseOut")) {
    OnMouseOut();
  } else if (varcmp(name, "CA1_ScrollNext")) {
    OnNextPage();
  } else if (varcmp(name, "CA1_ScrollPrev")) {
    OnPrevPage();
  } else if (varcmp(name, "CA1_pointsComplete") || varcmp(name, "CA1_skillPointsComplete") ||
             varcmp(name, "CA1_meterComplete")) {
    // The end of an animation just raises a flag, and the next Update plays the following step, so
    // no step runs inside the movie's own command. Ends reported outside a result sequence are
    // ignored.
    if (IsCompletedActionAnimPlaying()) m_completed.pending = true;
  } else if (varcmp(name, "CA1_positiveMeterEnd0") || varcmp(name, "CA1_positiveMeterEnd1") ||
             varcmp(name, "CA1_negativeMeterEnd0") || varcmp(name, "CA1_negativeMeterEnd1")) {
    // The boss and coworker meters share one counter, which result step 3 also raises; whichever
    // brings it to two releases the next step. The playing test stands first so that ends outside
    // a sequence are not counted.
    if (IsCompletedActionAnimPlaying() && ++m_completed.meterEnds >= 2) m_completed.pending = true;
  }
}

void CareerActionTarget::ActionTimeText(unsigned entry, char* out) const {
  const float hours = GetActionTime(entry);
  // Splits fractional hours by truncation: 2.75 gives 2 and 45, 2.0 gives 2 and 0, and the minutes
  // are padded to two digits.
  const int whole = int(hours);
  const int minutes = int(60.0f * (hours - float(whole)));
  char separator[16] = {};
  const ELocString text = UIGetNewUIString("time_seperator");
  int n = 0;
  // Each wide character is narrowed to one char, which suits a plain separator such as a colon.
  // Stopping at 15 keeps the last zero of the buffer as terminator.
  for (const unsigned short* c = text.c_str(); c != nullptr && *c != 0 && n < 15; ++c)
    separator[n++] = char(*c);
  std::snprintf(out, kPanelAnswerSize, "%d%s%02d", whole, separator, minutes);
}

char* CareerActionTarget::GetVariable(const char* name) {
  if (name == nullptr) return NewPanelAnswer();
  if (varcmp(name, "CA1_exists")) return NewPanelAnswerf("loaded");
  // Points and skill points are answered without their sign; PlayResultStep tells the movie the
  // direction by calling the positive or negative function.
  if (varcmp(name, "CA1_points")) return NewPanelAnswerf("%d", std::abs(int(m_status.points)));
  if (varcmp(name, "CA1_skillPoints")) return NewPanelAnswerf("%d", std::abs(m_status.skillPoints));
  if (varcmp(name, "CA1_careerType")) return NewPanelAnswerf("%d", GetSkinType());
  if (varcmp(name, "CA1_careerAction_totalNumber"))
    return NewPanelAnswerf("%u", GetLastTotalInPages());
  if (varcmp(name, "CA1_careerAction_currentPage")) return NewPanelAnswerf("%u", GetPageNumber());
  if (varcmp(name, "CA1_careerAction_selected")) return NewPanelAnswerf("%u", GetFocus());
  for (unsigned i = 0; i < kEntries; ++i) {
    if (varcmp(name, m_enables.GetString(int(i))))
      return NewPanelAnswerf("%d", IsActionValid(i) ? 1 : 0);
    if (varcmp(name, m_actives.GetString(int(i))))
      return NewPanelAnswerf("%d", IsActionActive(i) ? 1 : 0);
    if (varcmp(name, m_times.GetString(int(i)))) {
      char* answer = NewPanelAnswer();
      if (answer != nullptr) ActionTimeText(i, answer);
      return answer;
    }
    // Here the number is a detail row and not a list entry, so paging plays no part; numbers
    // beyond the detail rows answer 0.
    if (varcmp(name, m_progressions.GetString(int(i))))
      return NewPanelAnswerf("%d", RescaleDetailProgressionToUIValue(int(i)));
  }
  return NewPanelAnswer();
}

unsigned short* CareerActionTarget::GetLocalizable(const char* name) {
  // The text is built in a local buffer that ends with this call, so each way out returns a copy.
  // A name that matches nothing, or a row without an action, yields an empty text.
  unsigned short text[kWideBufferSize] = {};
  if (name == nullptr) return CopyPanelText(text);
  const Simulation::Careers::Job* job = m_data.job;
  if (varcmp(name, "CA1_title")) {
    UISimulatorSupport::MakeCareerNameString(m_data.career, text);
  } else if (varcmp(name, "CA1_subtitle")) {
    UISimulatorSupport::MakeJobNameString(job, m_data.partTime, text);
  } else if (varcmp(name, "CA1_rate")) {
    UISimulatorSupport::MakeJobSalaryString(job, m_data.partTime, text);
  } else if (varcmp(name, "CA1_schedule")) {
    UISimulatorSupport::MakeJobWorkingHoursString(job, m_data.partTime, text);
  } else if (varcmp(name, "CA1_careerActionFeedback")) {
    // Follows the hovered entry while the mouse is over one, otherwise the focused entry.
    if (const CareerAction* action = Action(GetCurrentSelection()))
      AppendKey(text, action->descriptionKey);
  } else {
    for (unsigned i = 0; i < kEntries; ++i) {
      if (!varcmp(name, m_names.GetString(int(i)))) continue;
      const uint32_t index = GetIndexInPages(i);
      if (IsIndexValid(index))
        if (const CareerAction* action = Action(index)) AppendKey(text, action->nameKey);
      break;
    }
  }
  UIQDTarget::UIQDSubstitutionStrings(text, nullptr, nullptr);
  return CopyPanelText(text);
}

unsigned CareerActionTarget::GetTotalInPages() const {
  return unsigned(CareerDataManager::GetNumActions(m_data.job));
}

void CareerActionTarget::RefreshPage() { Call("Engine_updateCareerActionListProperties_Flash"); }

// ---- Refreshes --------------------------------------------------------------------------------

void CareerActionTarget::FirstUpdate() {
  RefreshBonusLimit();
  // Besides drawing the meter, this stores whether it stands at a limit, which
  // NotifyActionCompleted later reads as the state before the action.
  RefreshPromotionMeter(true);
  RefreshJobLevel();
  RefreshUnlockThreshold();
  CareerManager* manager = Manager();
  if (manager == nullptr || !manager->IsActionInProgress()) {
    GotoPage(0);
    OnHighlight(0);
  } else {
    const unsigned index = unsigned(manager->GetCurrentAction());
    // An action already under way is picked up as automatic, so the accept callback is not called
    // a second time. This must come before OnHighlight, which needs the row and the running index
    // it stores.
    OnActionAccept(index, true);
    GotoPage(CalcPage(index));
    OnHighlight(m_status.pagePosition);
    Call("Engine_startActionTimer_Flash");
    RefreshActionFeedback();
  }
  Call("Engine_updateCareerActionList_Flash");
}

void CareerActionTarget::RefreshBonusLimit() {
  const float r = RescalePromotionMeterToUIValue(PersonField(kBonusField));
  char arg[32];
  // A limit at full scale in either direction holds nothing back, so its marker is hidden; 0.5 is
  // sent as "0.50" and the marker shown.
  if (std::fabs(r) < 1.0f) {
    std::snprintf(arg, sizeof arg, "%.2f", double(r));
    Call1("Engine_setBonusLimit_Flash", arg);
    Call1("Engine_setBonusLimitVisibility_Flash", "1");
  } else {
    Call1("Engine_setBonusLimitVisibility_Flash", "0");
  }
}

void CareerActionTarget::RefreshPromotionMeter(bool show) {
  const int meter = PersonField(kPromotionField);
  // The limit flag is refreshed even when nothing is drawn. NotifyActionCompleted relies on this
  // to learn the new state while the visible meter waits for its own result step.
  m_promotionLimit = IsPromotionMeterReachLimit(meter);
  if (!show) return;
  const float r = RescalePromotionMeterToUIValue(meter);
  char arg[32];
  std::snprintf(arg, sizeof arg, "%.2f", double(std::fabs(r)));
  // The sign picks the function and the size is the argument: -0.25 sends "0.25" to the negative
  // meter. Zero goes to the positive one.
  Call1(r >= 0.0f ? "Engine_setPositiveMeter_Flash" : "Engine_setNegativeMeter_Flash", arg);
}

void CareerActionTarget::RefreshJobLevel() {
  const CareerManager* manager = Manager();
  char arg[16];
  // Job levels count from 0 inside the game and from 1 on screen; without a manager the panel
  // shows level 1.
  std::snprintf(arg, sizeof arg, "%d",
                (manager != nullptr ? manager->GetJobLevel(m_data.partTime) : 0) + 1);
  Call1("Engine_SetLevel_Flash", arg);
}

void CareerActionTarget::RefreshUnlockThreshold() {
  for (int person = kBoss; person <= kCoworker; ++person) {
    const int meter = PersonField(person == kBoss ? kBossField : kCoworkerField);
    const int8_t* slots = person == kBoss ? m_bossThreshold : m_coworkerThreshold;
    for (int slot = 0; slot < 2; ++slot) {
      char number[12], position[32] = "0";
      std::snprintf(number, sizeof number, "%d", slot);
      // A threshold the meter has not reached sends its place on the scale, so one at half the
      // maximum sends "0.50". A reached one sends "0". An unfilled slot comes out as zero whatever
      // the meter holds.
      if (meter < slots[slot])
        std::snprintf(position, sizeof position, "%.2f",
                      double(RescaleFeedbackMeterToUIValue(slots[slot])));
      const char* args[] = {number, position};
      Call(kFeedbackFunc[person].names[kLockPosition], 2, args);
    }
  }
}

void CareerActionTarget::RefreshFeedbackMeter(int person, bool animate) {
  const int meter = PersonField(person == kBoss ? kBossField : kCoworkerField);
  char value[32];
  std::snprintf(value, sizeof value, "%.2f", double(RescaleFeedbackMeterToUIValue(meter)));
  const char* args[] = {value, animate ? "1" : "0"};
  // A meter of exactly 0 goes to the negative function, unlike the promotion meter, where 0 counts
  // as positive.
  Call(kFeedbackFunc[person].names[meter > 0 ? kPositiveMeter : kNegativeMeter], 2, args);
}

void CareerActionTarget::ShowFeedbackArrow(int person, bool show) {
  const int feedback = person == kBoss ? m_status.bossFeedback : m_status.coworkerFeedback;
  // Lighting one arrow sends nothing about the opposite one; a hide, or a feedback of 0, turns
  // both off.
  if (show && feedback != 0) {
    Call1(kFeedbackFunc[person].names[feedback > 0 ? kPositiveFeedback : kNegativeFeedback], "1");
    return;
  }
  Call1(kFeedbackFunc[person].names[kPositiveFeedback], "0");
  Call1(kFeedbackFunc[person].names[kNegativeFeedback], "0");
}

void CareerActionTarget::RefreshActionFeedback() {
  // The status must be filled first: the arrows and the icons below read the GUIDs and deltas from
  // it.
  UpdateActionFeedbackStatus();
  for (int person = kBoss; person <= kCoworker; ++person) {
    RefreshFeedbackMeter(person, false);
    ShowFeedbackArrow(person, true);
  }
  ShowActionFeedback();
}

// ---- Selection --------------------------------------------------------------------------------

uint32_t CareerActionTarget::GetCurrentSelection() const {
  // Hovering takes precedence without moving the focus, so the details return to the focused entry
  // once the mouse leaves.
  return m_mouseOver ? GetIndexInPages(m_mouseOverEntry) : GetCurrentIndexInPages();
}

void CareerActionTarget::OnHighlight(unsigned entry) {
  SetCurrentFocusInPage(entry);
  RefreshActionDetail(entry);
}

void CareerActionTarget::OnMouseOver(unsigned entry) {
  m_mouseOver = true;
  m_mouseOverEntry = entry;
  RefreshActionDetail(entry);
}

void CareerActionTarget::OnMouseOut() {
  // Cleared before the redraw so that GetCurrentSelection already falls back to the focus.
  m_mouseOver = false;
  RefreshActionDetail(GetFocus());
}

void CareerActionTarget::RefreshActionDetail(unsigned entry) {
  if (IsActionActive(entry))
    ShowActionFeedback();
  else
    ShowActionInformation();
}

void CareerActionTarget::OnButtonZ(int value) {
  // While the focus is on the running action its feedback stays on view, so requests for details
  // or information are ignored.
  if (IsActionActive(GetFocus())) return;
  if (value != 0)
    ShowActionDetail();
  else
    ShowActionInformation();
}

void CareerActionTarget::ShowActionDetail() {
  // The three updates fill m_status before the icons are chosen from it. The four icons stand in
  // the same order as the progression rows: boss, coworker, skill, need.
  UpdateActionFeedbackStatus();
  UpdateActionSkillProgressStatus(GetCurrentSelection());
  UpdateActionNeedStatus();
  InstallNPCIcon(m_detailIcons.GetString(0), int(m_status.bossGuid));
  InstallNPCIcon(m_detailIcons.GetString(1), int(m_status.coworkerGuid));
  Install2DObject(m_detailIcons.GetString(2), GetSkillShader(m_status.skill), 0);
  Install2DObject(m_detailIcons.GetString(3),
                  m_status.needKind != 0 ? ScreenTables::NeedTable::GetNeedShader(m_status.needKind)
                                         : get_blank_shader_id(),
                  0);
  Call("Engine_showActionDetails_Flash");
}

void CareerActionTarget::ShowActionFeedback() {
  // Uses the GUIDs as the last UpdateActionFeedbackStatus left them and does not refresh them
  // itself.
  InstallNPCIcon(m_feedbackIcons.GetString(0), int(m_status.bossGuid));
  InstallNPCIcon(m_feedbackIcons.GetString(1), int(m_status.coworkerGuid));
  Call("Engine_showActionFeedback_Flash");
}

void CareerActionTarget::UpdateActionFeedbackStatus() {
  const CareerManager* manager = Manager();
  const CareerAction* action = Action(GetCurrentSelection());
  // Leaves before the reset, so without a manager or an action the earlier figures stay.
  if (manager == nullptr || action == nullptr) return;
  m_status.ResetFeedback();
  m_status.bossGuid = manager->GetBossGUID(m_data.partTime);
  m_status.bossFeedback = action->bossDelta;
  if (HasReward(kRewardSlacker) && m_status.bossFeedback < 0) m_status.bossFeedback = 0;
  const std::vector<int32_t>& coworkers = manager->GetCoworkerGUIDs(m_data.partTime);
  // Of several coworkers, the first one stands for all; with none, the coworker figures keep their
  // reset values.
  if (!coworkers.empty()) {
    m_status.coworkerGuid = coworkers.front();
    m_status.coworkerFeedback = action->coworkerDelta;
    // The scaled delta is cut toward zero when stored: with a factor of 1.5, a delta of 5 would
    // become 7 and -5 would become -7.
    if (HasReward(kRewardOfficeHero))
      m_status.coworkerFeedback = int16_t(float(m_status.coworkerFeedback) *
                                          Simulation::LifetimeRewardManager::GetRewardCustomValue(
                                              Simulation::LifetimeReward(kRewardOfficeHero)));
  }
}

void CareerActionTarget::UpdateActionSkillProgressStatus(unsigned index) {
  // The reset comes first so that a missing action or an unknown skill name leaves no figures of
  // another action behind. The index is a parameter because the result steps ask for the completed
  // action, which need not be the selected one.
  m_status.ResetSkill();
  const CareerAction* action = Action(index);
  if (action == nullptr) return;
  const char* name = action->trainedSkillName.get();
  int skill = 0;
  if (name != nullptr && name[0] != 0 && GetCareerDataManager() != nullptr &&
      CareerDataManager::GetSkillFromName(name, &skill)) {
    m_status.skill = uint32_t(skill);
    m_status.skillPoints = action->skillPoints;
  }
}

void CareerActionTarget::UpdateActionNeedStatus() {
  m_status.ResetNeed();
  const CareerAction* action = Action(GetCurrentSelection());
  if (action == nullptr) return;
  // The position in kActionNeeds must match the position in motiveDeltas, as the shared index is
  // the one link between a need and its score.
  for (int i = 0; i < 4; ++i) m_status.SetNeedIfScoreIsHigher(kActionNeeds[i], action->motiveDeltas[i]);
}

uint32_t CareerActionTarget::GetSkillShader(uint32_t skill) const {
  // A missing person, skill, table row or icon falls back to the blank shader, so callers can
  // install the result without testing it.
  if (m_person == nullptr || skill == kNoSkill) return get_blank_shader_id();
  const Simulation::Skills::SkillsData* row =
      Simulation::Skills::SkillManager::GetSkillQData(Simulation::Skills::SkillNames(skill));
  return row != nullptr && uint32_t(row->iconShader) != 0 ? uint32_t(row->iconShader)
                                                          : get_blank_shader_id();
}

bool CareerActionTarget::IsActionValid(unsigned entry) const {
  const CareerManager* manager = Manager();
  const uint32_t index = GetIndexInPages(entry);
  // The last page can have fewer actions than rows, so the index is checked against the total
  // before the manager is asked.
  return manager != nullptr && IsIndexValid(index) && index < GetTotalInPages() &&
         manager->IsActionValid(int(index), m_data.partTime);
}

bool CareerActionTarget::IsActionActive(unsigned entry) const {
  const uint32_t index = GetIndexInPages(entry);
  // Compares the index in the whole list, so the same row on another page is not taken for the
  // running action. The m_running test keeps an old index from counting.
  return m_running && IsIndexValid(index) && index == m_status.runningIndex;
}

float CareerActionTarget::GetActionTime(unsigned entry) const {
  const uint32_t index = GetIndexInPages(entry);
  const CareerAction* action = IsIndexValid(index) ? Action(index) : nullptr;
  return action != nullptr ? float(action->hours) : 0.0f;
}

// ---- Accept and cancel ------------------------------------------------------------------------

void CareerActionTarget::OnButtonSelect(const char* value) {
  if (ToExit()) return;
  // A negative number means cancel. An entry text such as "careerAction_2" starts with letters, so
  // atoi gives 0 and the choice goes on to be accepted.
  if (value != nullptr && std::atoi(value) < 0) {
    OnButtonSelectCancel();
    return;
  }
  const unsigned entry = EntryOf(value);
  // A click made while hovering also moves the focus, so hover and focus agree on the chosen
  // entry.
  if (m_mouseOver) {
    OnHighlight(entry);
    m_mouseOverEntry = entry;
  }
  const uint32_t index = GetIndexInPages(entry);
  if (IsIndexValid(index)) OnActionAccept(index, false);
}

void CareerActionTarget::OnActionAccept(unsigned index, bool automatic) {
  // Refuses while another action runs or result steps are still playing, since both use the same
  // status. An automatic call may pass the running test, but not the others.
  if (m_accept == nullptr || (m_running && !automatic) || IsCompletedActionAnimPlaying() ||
      index >= GetTotalInPages())
    return;
  m_status.ResetProgressingAction();
  // The row within the page, so an index equal to kPageSize becomes row 0 of the second page.
  // PlayActionProgressAnim sends this row to the movie.
  m_status.pagePosition = index % kPageSize;
  m_status.runningIndex = index;
  m_running = true;
  Call("Engine_startActionTimer_Flash");
  // Just a choice by the player reaches the callback. For a resumed action FirstUpdate refreshes
  // the feedback itself, after it has turned to the right page.
  if (!automatic) {
    RefreshActionFeedback();
    (*m_accept)(short(index));
  }
  if (cSimulator* simulator = GetSimulator()) simulator->SetSpeed(cSimulator::kSpeedFastest);
  if (m_person != nullptr) m_person->SetNeighborPersonData(kFastForwardField, 1);
}

void CareerActionTarget::OnButtonSelectCancel() {
  // The callback runs before the state is touched, so m_running still tells whether an action was
  // under way. With one running, cancel stops it and keeps the panel open; otherwise it asks the
  // panel to close.
  if (m_cancel != nullptr && *m_cancel) (*m_cancel)();
  if (m_running) {
    ShowActionInformation();
    Call("Engine_stopActionTimer_Flash");
    // The timer is emptied before the reset because the call needs the row stored in m_status.
    PlayActionProgressAnim(0.0f);
    m_status.ResetProgressingAction();
    m_running = false;
  } else {
    RequestExit();
  }
}

// ---- Progress and results ---------------------------------------------------------------------

void CareerActionTarget::PlayActionProgressAnim(float progress) {
  char position[16], value[32];
  std::snprintf(position, sizeof position, "%u", m_status.pagePosition);
  std::snprintf(value, sizeof value, "%.2f", double(progress));
  const char* args[] = {position, value};
  Call("Engine_SetActionTimer_Flash", 2, args);
}

void CareerActionTarget::RefreshActionProgress() {
  const CareerManager* manager = Manager();
  float progress = manager != nullptr ? manager->GetCareerActionProgress() : 0.0f;
  // Spares the movie a call when the progress equals the value last sent.
  if (progress == m_status.progress) return;
  progress = progress < 0.0f ? 0.0f : (progress > 1.0f ? 1.0f : progress);
  m_status.progress = progress;
  PlayActionProgressAnim(progress);
}

void CareerActionTarget::NotifyActionCompleted() {
  // Kept from before the refresh, which overwrites the flag with the state after the action.
  const bool limitBefore = m_promotionLimit;
  RefreshPromotionMeter(false);
  RefreshUnlockThreshold();
  PlayActionProgressAnim(0.0f);
  // Looked up before the reset below, while runningIndex still names the finished action.
  const CareerAction* action = Action(m_status.runningIndex);
  int16_t points = action != nullptr ? int16_t(action->performanceDelta) : 0;
  // Points show as 0 when the meter was at a limit both before and after. An action worth 10 that
  // first brings it to the limit still shows 10.
  if (limitBefore && m_promotionLimit) points = 0;
  if (HasReward(kRewardSlacker) && points < 0) points = 0;
  // The career tells of an unlock before the completion: the flag outlives the reset so that the
  // last step still plays the unlock.
  const bool unlocked = m_status.unlocked;
  // Takes the running index over for the result steps before m_status is reset. Clearing m_running
  // then lets Update turn from polling progress to playing the steps.
  m_completed.Reset(m_status.runningIndex);
  m_status.ResetProgressingAction();
  m_running = false;
  m_status.points = points;
  m_status.unlocked = unlocked;
}

void CareerActionTarget::NotifyInDetention() {
  m_detention = true;
  // The panel stays loaded and visible but no longer takes input.
  if (UIScreenManager* screens = UIScreenManager::Get()) screens->SetHandlesInput(kScreen, false);
}

void CareerActionTarget::PlayResultStep(unsigned step) {
  // The order is points, skill points, promotion meter, feedback meters, then unlock and clean-up.
  // A step that starts an animation waits for the movie to report its end; a step with nothing to
  // show sets pending itself, or the sequence would stop there.
  switch (step) {
    case 0:
      Call(m_status.points >= 0 ? "Engine_setPositivePoints_Flash"
                                : "Engine_setNegativePoints_Flash");
      break;
    case 1:
      // Asks for the completed action by index, as the player may have moved to another entry
      // since.
      UpdateActionSkillProgressStatus(m_completed.index);
      if (m_status.skill == kNoSkill || m_status.skillPoints == 0) {
        m_completed.pending = true;
      } else if (m_status.skillPoints > 0) {
        Install2DObject("positiveSkill", GetSkillShader(m_status.skill), 0);
        Call("Engine_setPositiveSkillPoints_Flash");
      } else {
        Install2DObject("negativeSkill", GetSkillShader(m_status.skill), 0);
        Call("Engine_setNegativeSkillPoints_Flash");
      }
      break;
    case 2:
      RefreshPromotionMeter(true);
      break;
    case 3:
      // The feedback meters are animated just when the focus is still on the completed action;
      // otherwise the step passes straight on. Hovering does not count here.
      if (m_completed.index == GetCurrentIndexInPages()) {
        ++m_completed.meterEnds;
        for (int person = kBoss; person <= kCoworker; ++person) {
          ShowFeedbackArrow(person, false);
          RefreshFeedbackMeter(person, true);
        }
        if (m_completed.meterEnds >= 2) m_completed.pending = true;
      } else {
        m_completed.pending = true;
      }
      break;
    case 4:
      if (m_status.unlocked) {
        Call("Engine_playUnlockAnimation_Flash");
        RefreshPage();
        // Cleared so that one unlock is played once.
        m_status.unlocked = false;
      }
      RefreshBonusLimit();
      Call("Engine_stopActionTimer_Flash");
      break;
    default:
      break;
  }
}

void CareerActionTarget::Update() {
  if (m_data.job == nullptr) return;
  if (m_running) {
    // The timer is drawn on a row of the page, so progress is not sent while another page is
    // shown.
    if (IsInCurrentPage(m_status.runningIndex)) RefreshActionProgress();
    return;
  }
  if (!m_completed.pending || !IsCompletedActionAnimPlaying()) return;
  // Cleared before the step is played because the step may set it again to move on at the next
  // update; clearing it afterwards would lose that and halt the sequence.
  m_completed.pending = false;
  const unsigned step = m_completed.step;
  PlayResultStep(step);
  ++m_completed.step;
}

}  // namespace UI
