// The job story actions: an unemployed person gets a job in a career drawn at random (favouring
// careers with few workers and low re-entry levels), a person quits, is fired or retires, and a
// person is promoted or demoted one level.
#pragma once

#include <cstdint>

#include "game/simulator/goals/CreationSpecs.h"
#include "game/simulator/goals/StoryAction.h"

namespace Simulation::Careers {
// Only pointers to Career appear in this header, so the declaration is enough.
struct Career;
}

namespace Simulation::StoryProgression {

// The person and the job are both fixed during construction, so GetSpec already shows the outcome
// before Execute runs.
class GetJob : public StoryAction {
 public:
  // One career the person could join, with the level they would start at and its weight in the
  // draw.
  class CandidateJob {
   public:
    CandidateJob() = default;
    CandidateJob(short career, short level, bool partTime, float weight)
        : careerId(career), jobLevel(level), partTime(partTime), weight(weight) {}
    // Weights are relative and need not add up to 1: a candidate at 1 counts four times as much as
    // one at 0.25.
    float GetWeight() const { return weight; }
    short careerId = 0;
    short jobLevel = 0;
    bool partTime = false;
    float weight = 0.0f;
  };
  // Unemployed persons of the age (young adults and adults count as one age).
  struct TukSearchContext {
    uint32_t age;
    bool IsValid(Neighbor* person) const;
  };
  class Factory : public StoryActionFactory {
   public:
    void GetActionKeys(std::vector<const char*>& keys) override;
    StoryAction* CreateAction(const char* key, ActionTuning* tuning) override;
  };

  GetJob(ActionTuning* tuning, uint32_t age);
  bool IsValid() const override { return m_person != nullptr; }
  float GetMultiplier() override;
  void UpdateDemographics(std::vector<Demographic*>& demographics) override;
  void Execute() override;
  // Reads m_person, so the constructor may call it only after the search has set that field.
  CandidateJob ChooseRandomCareer() const;
  // False for a null career, a missing person or a level without a job, so callers need not check
  // these first.
  bool CheckJobValidity(const Careers::Career* career, int level) const;
  Neighbor* GetTuk() const { return m_person; }
  const TukCreationSpec& GetSpec() const { return m_spec; }

 private:
  Neighbor* m_person = nullptr;
  // The person as they would be with the new job; Execute takes career and level from here.
  TukCreationSpec m_spec;
  float m_weight = 0.0f;
};

// Covers three ways of losing a job that differ in who qualifies and in the reason handed to
// LeaveCareer.
class LeaveJob : public StoryAction {
 public:
  // The value is passed on to LeaveCareer as it is, so the numbers must keep matching what that
  // call expects.
  enum LeaveType : int32_t { kQuit = 0, kFired = 1, kRetire = 2 };
  struct TukSearchContext {
    uint32_t age;
    LeaveType leave;
    bool IsValid(Neighbor* person) const;
  };
  class Factory : public StoryActionFactory {
   public:
    void GetActionKeys(std::vector<const char*>& keys) override;
    StoryAction* CreateAction(const char* key, ActionTuning* tuning) override;
  };

  LeaveJob(ActionTuning* tuning, uint32_t age, LeaveType leave);
  bool IsValid() const override { return m_person != nullptr; }
  float GetMultiplier() override;
  void UpdateDemographics(std::vector<Demographic*>& demographics) override;
  void Execute() override;
  Neighbor* GetTuk() const { return m_person; }
  uint32_t GetAge() const { return m_age; }
  // After Execute this can return kQuit for an action built with kRetire, because the part-time
  // step rewrites the field.
  LeaveType GetLeaveType() const { return m_leave; }

 private:
  Neighbor* m_person = nullptr;
  TukCreationSpec m_spec;
  LeaveType m_leave;
  uint32_t m_age;
};

// Works on one job only, full-time or part-time, and m_partTime says which.
class PromoteDemote : public StoryAction {
 public:
  enum LevelChangeType : int32_t { kPromote = 0, kDemote = 1 };
  // The constructor fills this twice with the same direction, first for full-time jobs and then
  // for part-time ones.
  struct TukSearchContext {
    LevelChangeType change;
    bool partTime;
    bool IsValid(Neighbor* person) const;
  };
  class Factory : public StoryActionFactory {
   public:
    void GetActionKeys(std::vector<const char*>& keys) override;
    StoryAction* CreateAction(const char* key, ActionTuning* tuning) override;
  };

  PromoteDemote(ActionTuning* tuning, LevelChangeType change);
  bool IsValid() const override { return m_person != nullptr; }
  float GetMultiplier() override;
  void UpdateDemographics(std::vector<Demographic*>& demographics) override;
  void Execute() override;
  Neighbor* GetTuk() const { return m_person; }
  bool IsPartTime() const { return m_partTime; }

 private:
  Neighbor* m_person = nullptr;
  // Holds the level after the step for the demographics; Execute works from the career manager's
  // current level instead.
  TukCreationSpec m_spec;
  LevelChangeType m_change;
  // Turns true as soon as the full-time search fails, so it says something about a person only
  // while IsValid is true.
  bool m_partTime = false;
};

}  // namespace Simulation::StoryProgression
