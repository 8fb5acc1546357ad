// The person menu's career details panel: the selected Tuk's current job, when work starts next,
// the job level, the promotion meter and the (at most three) skills its career asks for with the
// Tuk's levels in them. SMCareerFullTimeDetailsTarget, the one the menu uses, shows the full-time
// job.
//
// Movie names (while loaded): localizable "SM1_careerName", "SM1_careerRank",
// "SM1_careerSalary", "SM1_careerHours", "SM1_workingDays", "SM1_careerSchedule",
// "SM1_careerStart", "SM1_careerLevel", "SM1_careerSkillLevel", "SM1_careerSkill<0..2>",
// "SM1_careerLevel<0..2>"; gets "SM1_careerPosition", "SM1_careerType", "SM1_careerBonus";
// images "careerIcone<0..2>".
// The job's name, pay and hours are the career texts of UISimulatorSupport; the career's name is
// its name key's text.
#pragma once

#include "ui/core/LevelLayoutBase.h"
#include "ui/core/UIStringGenerator.h"

class Neighbor;
namespace Simulation::Careers {
class CareerManager;
struct Career;
struct Job;
}  // namespace Simulation::Careers
namespace Simulation::Skills {
struct SkillsData;
}

namespace UI {

class SMCareerDetailsTarget : public Level2Base {
 public:
  static constexpr int kSkillSlots = 3;
  // Person-data fields: the career, the promotion meter and the bonus meter.
  static constexpr int kCareerField = 32, kPromotionField = 57, kBonusField = 60;

  SMCareerDetailsTarget();
  ~SMCareerDetailsTarget() override;

  void SetVariable(const char*, const char*) override {}
  char* GetVariable(const char* name) override;
  unsigned short* GetLocalizable(const char* name) override;
  void Update() override {}
  void OnHighlight(const char*) override {}
  void OnButtonSelect(const char*) override {}
  void OnButtonBack(const char*) override {}
  void OnLoad() override;
  void OnEnter() override {}
  void OnExit() override { UnInstallCommands(); }

  void InstallCommands();
  void UnInstallCommands();
  void InitGridData();
  virtual void RetrieveJobData(Simulation::Careers::CareerManager* manager) = 0;
  bool HasJob() const { return m_job != nullptr; }
  // The meter as a value from -1 to 1: above 0 against the highest meter, else the lowest.
  static float RescaleMeterToUIValue(int value);
  // The starts-in text for the minutes until work (the skipping-work text for none).
  static void AppendJobStart(int minutes, unsigned short* out);
  float GetPerformance() const { return m_performance; }

 protected:
  bool m_partTime = false;
  const Simulation::Careers::Career* m_career = nullptr;
  const Simulation::Careers::Job* m_job = nullptr;

 private:
  void RetrieveCareerSkills();
  void OnGetJobLevel(unsigned short* out) const;
  void OnGetSkillLevel(int slot, unsigned short* out) const;

  UIStringGenerator m_iconNames{"careerIcone%s", kSkillSlots, 1};
  UIStringGenerator m_skillNames{"SM1_careerSkill%s", kSkillSlots, 1};
  UIStringGenerator m_levelNames{"SM1_careerLevel%s", kSkillSlots, 1};
  Neighbor* m_neighbor = nullptr;
  float m_performance = 0.0f;
  const Simulation::Skills::SkillsData* m_skills[kSkillSlots] = {};
};

class SMCareerFullTimeDetailsTarget : public SMCareerDetailsTarget {
 public:
  SMCareerFullTimeDetailsTarget() { m_name = "SMCareerFullTimeDetailsTarget"; }
  void RetrieveJobData(Simulation::Careers::CareerManager* manager) override;
};

}  // namespace UI
