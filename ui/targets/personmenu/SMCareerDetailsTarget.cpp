/*
 * Answers the career panel's movie with texts, numbers and skill icons about the selected Tuk's
 * job. OnLoad registers the movie names, then InitGridData takes a snapshot: the subclass's
 * RetrieveJobData picks the career and job, the promotion meter is rescaled and the career's
 * skills fill the slots. From then on the movie pulls values by name through GetVariable and
 * GetLocalizable, which work from that snapshot. A null m_job means no job and leaves the job
 * texts empty. OnExit takes the names and icons down again.
 */
#include "ui/targets/personmenu/SMCareerDetailsTarget.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "engine/utility/Localization.h"
#include "game/simulator/goals/CareerDataManager.h"
#include "game/simulator/goals/CareerManager.h"
#include "game/simulator/needs/Skills.h"
#include "game/simulator/persons/Globs.h"
#include "game/simulator/persons/Neighbor.h"
#include "ui/core/UIQDTarget.h"
#include "ui/core/UISimulatorSupport.h"
#include "ui/targets/personmenu/PanelAnswers.h"

namespace UI {

namespace {
using Simulation::Careers::CareerDataManager;
using Simulation::Skills::SkillManager;
using Simulation::Skills::SkillNames;

constexpr const char* kDetailsPath = "_root.SM1";
// Install and uninstall both walk these two lists, so a name added here is registered and removed
// together. It also needs a branch in GetLocalizable, or in GetVariable for kDetailsGets, to get
// an answer.
constexpr const char* kDetailsTexts[] = {"SM1_careerName",  "SM1_careerRank",  "SM1_careerSalary",
                                  "SM1_careerHours", "SM1_workingDays", "SM1_careerSchedule",
                                  "SM1_careerStart", "SM1_careerLevel", "SM1_careerSkillLevel"};
constexpr const char* kDetailsGets[] = {"SM1_careerPosition", "SM1_careerType", "SM1_careerBonus"};
constexpr int kMinutesAnHour = 60, kMinutesADay = 60 * 24;
constexpr const char* kScheduleColour = "<COLOR_FF3F7AD1>";

void DetailsAppendNumber(unsigned short* out, const char* format, int value) {
  char number[kPanelAnswerSize];
  std::snprintf(number, sizeof number, format, value);
  AppendPanelAscii(out, number);
}
}  // namespace

SMCareerDetailsTarget::SMCareerDetailsTarget() {
  BindDefaultFunctors();
  m_name = "SMCareerDetailsTarget";
  UIObjectBaseInit();
  m_moviePath = kDetailsPath;
}

SMCareerDetailsTarget::~SMCareerDetailsTarget() { UIObjectBaseClean(); }

// The skill icons are not registered here: RetrieveCareerSkills installs them once it knows each
// slot's shader, while UnInstallCommands removes them with the rest.
void SMCareerDetailsTarget::InstallCommands() {
  for (const char* name : kDetailsTexts) InstallGetLocalizableCommand(name);
  for (int i = 0; i < kSkillSlots; ++i) {
    InstallGetLocalizableCommand(m_skillNames[i]);
    InstallGetLocalizableCommand(m_levelNames[i]);
  }
  for (const char* name : kDetailsGets) InstallGetVariableCommand(name);
}

void SMCareerDetailsTarget::UnInstallCommands() {
  for (const char* name : kDetailsTexts) UnInstallGetLocalizableCommand(name);
  for (int i = 0; i < kSkillSlots; ++i) {
    UnInstallGetLocalizableCommand(m_skillNames[i]);
    UnInstallGetLocalizableCommand(m_levelNames[i]);
    UnInstall2DObject(m_iconNames[i]);
  }
  for (const char* name : kDetailsGets) UnInstallGetVariableCommand(name);
}

// InitGridData reaches the pure virtual RetrieveJobData, so it cannot move into the constructor,
// where the subclass's override is not yet in place.
void SMCareerDetailsTarget::OnLoad() {
  InstallCommands();
  InitGridData();
}

void SMCareerDetailsTarget::InitGridData() {
  m_partTime = false;
  m_career = nullptr;
  m_job = nullptr;
  m_neighbor = PanelSelectedRecord();
  if (m_neighbor != nullptr) {
    RetrieveJobData(m_neighbor->GetCareerManager());
    m_performance = RescaleMeterToUIValue(m_neighbor->GetNeighborPersonData(kPromotionField));
  }
  // Must follow RetrieveJobData, since skills are looked up only when HasJob is true. It runs
  // without a Tuk too, so that the icons are still installed as blanks.
  RetrieveCareerSkills();
}

// The false passed to the manager asks for the full-time job and matches m_partTime, which the
// text makers get later. Without career data m_career is null while m_job can still be set, so
// each is checked on its own.
void SMCareerFullTimeDetailsTarget::RetrieveJobData(Simulation::Careers::CareerManager* manager) {
  m_partTime = false;
  const CareerDataManager* data = GetCareerDataManager();
  m_career = manager != nullptr && data != nullptr
                 ? data->GetCareerByID(manager->GetCareerID(false))
                 : nullptr;
  m_job = manager != nullptr ? manager->GetCurrentJob(false) : nullptr;
}

// The divisor is positive on both sides, so the meter keeps its sign. The lowest meter is negative
// and is negated first: with a lowest meter of -300, -150 gives -150 / 300 = -0.5, and -600 gives
// -2, clamped to -1. Zero takes the second branch and stays 0.
float SMCareerDetailsTarget::RescaleMeterToUIValue(int value) {
  if (GetCareerDataManager() == nullptr) return 0.0f;
  const float scaled = value > 0 ? float(value) / float(CareerDataManager::cMaximumPromotionMeter)
                                 : float(value) / -float(CareerDataManager::cMinimumPromotionMeter);
  return std::clamp(scaled, -1.0f, 1.0f);
}

// Slots are filled in the order the career lists its skills; a fourth or later skill is dropped. A
// slot left null gets the blank icon, and the text methods test for that null.
void SMCareerDetailsTarget::RetrieveCareerSkills() {
  for (const Simulation::Skills::SkillsData*& slot : m_skills) slot = nullptr;
  const CareerDataManager* data = GetCareerDataManager();
  std::vector<int> skills;
  if (HasJob() && data != nullptr && m_neighbor != nullptr)
    data->GetSkillsRelatedToCareer(m_neighbor->GetNeighborPersonData(kCareerField), skills);
  for (int i = 0; i < kSkillSlots; ++i) {
    if (size_t(i) < skills.size()) m_skills[i] = SkillManager::GetSkillQData(SkillNames(skills[i]));
    Install2DObject(
        m_iconNames[i],
        m_skills[i] != nullptr ? uint32_t(m_skills[i]->iconShader) : get_blank_shader_id(), 0);
  }
}

// The divisions drop their remainders, so 3000 minutes read as 3000 / 1440 = 2 days and the 120
// left over are not shown. At the limits, 59 is still minutes, 60 is hour 1 with "00", 1439 is 23
// with "59" and 1440 is 1 day.
void SMCareerDetailsTarget::AppendJobStart(int minutes, unsigned short* out) {
  if (minutes <= 0) {
    AppendPanelUIString(out, "SM1_SkippingWork");
    return;
  }
  AppendPanelUIString(out, "SM1_StartsIn");
  AppendPanelAscii(out, " ");
  if (minutes < kMinutesAnHour) {
    DetailsAppendNumber(out, "%d ", minutes);
    AppendPanelUIString(out, "SM1_Minutes");
  } else if (minutes < kMinutesADay) {
    DetailsAppendNumber(out, "%d", minutes / kMinutesAnHour);
    AppendPanelUIString(out, "SM1_Hour");
    DetailsAppendNumber(out, "%02d", minutes % kMinutesAnHour);
  } else {
    DetailsAppendNumber(out, "%d ", minutes / kMinutesADay);
    AppendPanelUIString(out, "SM1_Days");
  }
}

// Job levels count from 0 in the data and from 1 on the panel, so both the level and the maximum
// get 1 added.
void SMCareerDetailsTarget::OnGetJobLevel(unsigned short* out) const {
  const Simulation::Careers::CareerManager* careers =
      m_neighbor != nullptr ? m_neighbor->GetCareerManager() : nullptr;
  if (careers == nullptr) return;
  AppendPanelUIString(out, "SM1_Level");
  AppendPanelAscii(out, " ");
  DetailsAppendNumber(out, "%d/", careers->GetJobLevel(m_partTime) + 1);
  DetailsAppendNumber(out, "%d", CareerDataManager::cMaximumJobLevel + 1);
}

// The slot comes from the number in the movie's name, so it is range-checked before it indexes
// m_skills. Skill levels are shown as the manager gives them, without adding 1.
void SMCareerDetailsTarget::OnGetSkillLevel(int slot, unsigned short* out) const {
  if (slot < 0 || slot >= kSkillSlots || m_skills[slot] == nullptr) return;
  const Neighbor* selected = PanelSelectedRecord();
  const SkillManager* skills = selected != nullptr ? selected->GetSkillManager() : nullptr;
  if (skills == nullptr) return;
  const SkillNames skill = SkillNames(m_skills[slot]->skill);
  AppendPanelUIString(out, "SM1_SkillLevel");
  AppendPanelAscii(out, " ");
  DetailsAppendNumber(out, "%d/", skills->GetCurrentLevel(skill));
  DetailsAppendNumber(out, "%d", skills->GetMaximumLevel(skill));
}

char* SMCareerDetailsTarget::GetVariable(const char* name) {
  if (name == nullptr) return NewPanelAnswer();
  // The movie gets the meter in two parts: its size here and its sign as SM1_careerType, where 0
  // counts as "-". The bonus keeps its sign in one number and is read afresh at each request.
  if (std::strcmp(name, "SM1_careerPosition") == 0)
    return NewPanelAnswerf("%f", double(m_performance < 0.0f ? -m_performance : m_performance));
  if (std::strcmp(name, "SM1_careerType") == 0)
    return NewPanelAnswerf("%s", m_performance > 0.0f ? "+" : "-");
  if (std::strcmp(name, "SM1_careerBonus") == 0) {
    const int bonus = m_neighbor != nullptr ? m_neighbor->GetNeighborPersonData(kBonusField) : 0;
    return NewPanelAnswerf("%f", double(RescaleMeterToUIValue(bonus)));
  }
  return NewPanelAnswer();
}

// The order of the branches matters. SM1_careerSkillLevel comes before the job check because it
// has a text for the jobless, and before the prefix SM1_careerSkill, which it also matches. The
// empty !HasJob() branch keeps the later ones from using a null m_job. SM1_careerLevel is compared
// whole before it serves as the prefix of the slot names.
unsigned short* SMCareerDetailsTarget::GetLocalizable(const char* name) {
  unsigned short text[kWideBufferSize];
  text[0] = 0;
  if (name == nullptr) {
  } else if (std::strcmp(name, "SM1_careerSkillLevel") == 0) {
    AppendPanelUIString(text, HasJob() ? "SM1_necessary_skills" : "Tuk_Menu_No_Careers");
  } else if (!HasJob()) {
  } else if (std::strcmp(name, "SM1_careerName") == 0) {
    if (m_career != nullptr)
      if (const unsigned short* career =
              localization::GetLocalizedString(int(uint32_t(m_career->nameKey[0]))))
        AppendPanelText(text, career);
  } else if (std::strcmp(name, "SM1_careerRank") == 0) {
    UISimulatorSupport::MakeJobNameString(m_job, m_partTime, text);
  } else if (std::strcmp(name, "SM1_careerSalary") == 0) {
    UISimulatorSupport::MakeJobSalaryString(m_job, m_partTime, text);
  } else if (std::strcmp(name, "SM1_careerHours") == 0) {
    AppendPanelUIString(text, "SM1_WorkingHours");
    AppendPanelAscii(text, " ");
    UISimulatorSupport::MakeJobWorkingHoursString(m_job, m_partTime, text);
  } else if (std::strcmp(name, "SM1_workingDays") == 0) {
    AppendPanelUIString(text, "SM1_working_days");
  } else if (std::strcmp(name, "SM1_careerSchedule") == 0) {
    // The full-time days of the job, whichever job is shown.
    const std::vector<unsigned char> days(m_job->workDays.begin(), m_job->workDays.end());
    unsigned short colour[kPanelAnswerSize] = {};
    for (int i = 0; kScheduleColour[i] != 0; ++i) colour[i] = uint8_t(kScheduleColour[i]);
    UISimulatorSupport::MakeJobWorkingDaysString(days, colour, text);
  } else if (std::strcmp(name, "SM1_careerStart") == 0) {
    AppendJobStart(CareerDataManager::GetMinutesUntilWork(m_job, m_partTime), text);
  } else if (std::strcmp(name, "SM1_careerLevel") == 0) {
    OnGetJobLevel(text);
  } else if (std::strncmp(name, "SM1_careerSkill", 15) == 0) {
    const int slot = GetVariableIndexAt(name, 15);
    if (slot >= 0 && slot < kSkillSlots && m_skills[slot] != nullptr)
      if (const unsigned short* skill =
              localization::GetLocalizedString(int(uint32_t(m_skills[slot]->nameKey))))
        AppendPanelText(text, skill);
  } else if (std::strncmp(name, "SM1_careerLevel", 15) == 0) {
    OnGetSkillLevel(GetVariableIndexAt(name, 15), text);
  }
  UIQDTarget::UIQDSubstitutionStrings(text, nullptr, nullptr);
  return CopyPanelText(text);
}

}  // namespace UI
