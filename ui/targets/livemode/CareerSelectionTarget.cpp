/*
 * Pages through the offered jobs and hands the player's answer back through one of two callbacks.
 * One index runs across the full-time offers and then the part-time ones. Paging moves it, and
 * Refresh resolves it to a career, installs the workplace icon and tells the movie to update. The
 * text getters read the same status, so they describe the job at that index. An answer or the
 * timeout requests the exit, and the full pause taken in the constructor lasts until the
 * destructor.
 */
#include "ui/targets/livemode/CareerSelectionTarget.h"

#include <cstdlib>
#include <iterator>

#include "engine/core/EEngine.h"
#include "engine/utility/Localization.h"
#include "game/simulator/goals/CareerDataManager.h"
#include "game/simulator/objects/ObjectFolder.h"
#include "game/simulator/persons/Globs.h"
#include "ui/core/UIQDTarget.h"
#include "ui/core/UIScreenManager.h"
#include "ui/core/UISimulatorSupport.h"
#include "ui/targets/personmenu/PanelAnswers.h"

namespace UI {

using Simulation::Careers::CareerDataManager;
using Simulation::Careers::Job;

// The offers are copied, but the callbacks are kept as references and must outlive this object. No
// career is resolved here: m_status.career stays null until Refresh runs, normally when the movie
// reports ready.
CareerSelectionTarget::CareerSelectionTarget(const Offer& fullTime, const Offer& partTime,
                                             CBFunctor3<short, short, bool>& chosen,
                                             CBFunctor0& cancel, const Neighbor* person)
    : m_fullTime(fullTime), m_partTime(partTime), m_chosen(chosen), m_cancel(cancel) {
  BindDefaultFunctors();
  m_name = "CareerSelectionTarget";
  UIObjectBaseInit();
  InstallUpdate(75);
  InstallGetVariableCommand("PPC_exists");
  InstallGetVariableCommand("PPC_maxJobs");
  for (const char* name :
       {"pvn7_popup_career_ready", "PPC_Choice", "PPC_ScrollNext", "PPC_ScrollPrev"})
    InstallSetVariableCommand(name);
  for (const char* name : {"PPC_jobTitle", "PPC_jobSubtitle", "PPC_jobRate", "PPC_jobSchedule",
                           "PPC_jobDays", "PPC_jobDescription"})
    InstallGetLocalizableCommand(name);
  InstallNPCIcon("tukIcon", person);
  if (UIScreenManager* screens = UIScreenManager::Get()) screens->LoadUIScreen(kScreen);
  UITakeControl(UI_CONTROL_FULL_PAUSE);
  m_timeOut = kTimeOut;
  // Without full-time jobs, index 0 is already a part-time entry, so the flag must be right before
  // any paging.
  if (m_fullTime.empty()) m_status.partTime = true;
}

CareerSelectionTarget::~CareerSelectionTarget() {
  if (UIScreenManager* screens = UIScreenManager::Get()) screens->UnloadUIScreen(kScreen);
  UIReleaseControl();
  UIObjectBaseClean();
}

// Treats the two maps as one list, each in career id order. With two full-time jobs and one
// part-time job, index 2 becomes offset 2 - 2 = 0 in the part-time map.
const std::pair<const short, short>* CareerSelectionTarget::Entry(short index) const {
  if (!IsKeyIndexValid(index)) return nullptr;
  const short fullCount = short(m_fullTime.size());
  if (index >= fullCount) return &*std::next(m_partTime.begin(), index - fullCount);
  return &*std::next(m_fullTime.begin(), index);
}

void CareerSelectionTarget::SetCurrentCareer(short index) {
  const std::pair<const short, short>* entry = Entry(index);
  if (entry == nullptr) return;
  const CareerDataManager* careers = GetCareerDataManager();
  m_status.career = careers != nullptr ? careers->GetCareerByID(entry->first) : nullptr;
}

// This is the level as offered, not checked against the career's job list, and OnButtonSelect
// reports it unchanged. GetCurrentJob does the range check, so a level of 5 in a two-job career is
// still answered as 5 but shows no job texts.
short CareerSelectionTarget::GetCurrentJobLevel() const {
  const std::pair<const short, short>* entry = Entry(m_status.index);
  return entry != nullptr ? entry->second : 0;
}

const Job* CareerSelectionTarget::GetCurrentJob() const {
  const short level = GetCurrentJobLevel();
  if (m_status.career == nullptr || level < 0 || level >= int(m_status.career->jobs.size()))
    return nullptr;
  return &m_status.career->jobs[size_t(level)];
}

void CareerSelectionTarget::OnGetJobDescription(unsigned short* out) const {
  const Job* job = GetCurrentJob();
  // Writes nothing without a job or a key; the caller's zeroed buffer then reads as an empty text.
  if (job == nullptr || uint32_t(job->descriptionKey) == 0) return;
  AppendPanelText(out, localization::GetLocalizedString(int(uint32_t(job->descriptionKey))));
}

void CareerSelectionTarget::Refresh() {
  if (GetNumOfJobsInTotal() == 0) return;
  SetCurrentCareer(m_status.index);
  // The blank icon is the fallback when any lookup below fails, so the previous job's workplace
  // does not stay on display.
  uint32_t icon = get_blank_shader_id();
  if (m_status.career != nullptr)
    if (ObjectFolder* folder = GetObjectFolder())
      if (ObjSelector* selector = folder->GetSelectorByGUID(int(m_status.career->workplaceGuid)))
        if (const unsigned found = UISimulatorSupport::GetObjectIconFromSelector(selector))
          icon = found;
  Install2DObject("careerIcon", icon, 0);
  KelViewer_CallFunction("Engine_updateCareerInformation_Flash", nullptr, kMoviePath, 0, nullptr);
}

void CareerSelectionTarget::OnNextJob() {
  if (m_status.index + 1 < GetNumOfJobsInTotal()) ++m_status.index;
  // With two full-time jobs, stepping from index 1 to 2 enters the part-time offers. At the last
  // job the index stays put.
  if (m_status.index >= short(m_fullTime.size())) m_status.partTime = true;
  Refresh();
}

void CareerSelectionTarget::OnPrevJob() {
  if (m_status.index > 0) --m_status.index;
  // With no full-time jobs this test is 0 < 0, so the part-time flag stays set.
  if (m_status.index < short(m_fullTime.size())) m_status.partTime = false;
  Refresh();
}

void CareerSelectionTarget::OnButtonSelect(int choice) {
  // Only the sign of the choice matters: a negative one cancels, and any other accepts the job now
  // shown.
  if (choice < 0) {
    if (m_cancel) m_cancel();
  } else if (m_chosen && m_status.career != nullptr) {
    m_chosen(short(m_status.career->careerId), GetCurrentJobLevel(), m_status.partTime);
  }
  RequestExit();
}

void CareerSelectionTarget::Update() {
  // Stops the countdown once an exit is requested, so cancel is not called again after an answer
  // or a timeout.
  if (ToExit() || m_timeOut <= 0.0f) return;
  m_timeOut -= _dt;
  if (m_timeOut <= 0.0f) {
    if (m_cancel) m_cancel();
    RequestExit();
  }
}

void CareerSelectionTarget::SetVariable(const char* name, const char* value) {
  if (name == nullptr) return;
  if (varcmp(name, "pvn7_popup_career_ready")) {
    SetFlashReady(kScreen);
    Refresh();
  } else if (varcmp(name, "PPC_Choice")) {
    // A missing or non-numeric value becomes 0 and therefore accepts.
    OnButtonSelect(value != nullptr ? std::atoi(value) : 0);
  } else if (varcmp(name, "PPC_ScrollNext")) {
    OnNextJob();
  } else if (varcmp(name, "PPC_ScrollPrev")) {
    OnPrevJob();
  }
}

char* CareerSelectionTarget::GetVariable(const char* name) {
  if (name != nullptr && varcmp(name, "PPC_exists")) return NewPanelAnswerf("loaded");
  if (name != nullptr && varcmp(name, "PPC_maxJobs"))
    return NewPanelAnswerf("%d", int(GetNumOfJobsInTotal()));
  return NewPanelAnswer();
}

unsigned short* CareerSelectionTarget::GetLocalizable(const char* name) {
  unsigned short text[kWideBufferSize] = {};
  const Job* job = GetCurrentJob();
  const bool partTime = m_status.partTime;
  if (name == nullptr) return CopyPanelText(text);
  if (varcmp(name, "PPC_jobTitle")) {
    UISimulatorSupport::MakeCareerNameString(m_status.career, text);
  } else if (varcmp(name, "PPC_jobSubtitle")) {
    UISimulatorSupport::MakeJobNameString(job, partTime, text);
  } else if (varcmp(name, "PPC_jobRate")) {
    UISimulatorSupport::MakeJobSalaryString(job, partTime, text);
  } else if (varcmp(name, "PPC_jobSchedule")) {
    UISimulatorSupport::MakeJobWorkingHoursString(job, partTime, text);
  } else if (varcmp(name, "PPC_jobDays")) {
    if (job != nullptr) {
      // Spelled out unit by unit because no string literal has unsigned short elements.
      static const unsigned short kColour[] = {'<', 'C', 'O', 'L', 'O', 'R', '_', 'F', 'F', '9',
                                               '3', 'B', 'F', 'E', 'C', '>', 0};
      const auto& days = partTime ? job->partTimeWorkDays : job->workDays;
      const std::vector<unsigned char> list(days.begin(), days.end());
      UISimulatorSupport::MakeJobWorkingDaysString(list, kColour, text);
    }
  } else if (varcmp(name, "PPC_jobDescription")) {
    OnGetJobDescription(text);
  }
  // Runs after the branches because a text can contain references, such as a job name that refers
  // to the "PartTime" string.
  UIQDTarget::UIQDSubstitutionStrings(text, nullptr, nullptr);
  return CopyPanelText(text);
}

}  // namespace UI
