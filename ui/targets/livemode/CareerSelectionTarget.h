// The career selection pop-up (screen 11, "PPC", movie "_root.PPC"): the player pages through the
// jobs a Tuk is offered, one at a time, full-time jobs first, and accepts one or cancels. The
// in-game arbiter makes it in slot 2 with the offer the Tuk's career manager built and holds the
// two callbacks the answer goes back through. Doing nothing for 60 seconds cancels.
//
// Movie names: gets "PPC_exists", "PPC_maxJobs"; sets "pvn7_popup_career_ready", "PPC_Choice",
// "PPC_ScrollNext", "PPC_ScrollPrev"; localizable "PPC_jobTitle", "PPC_jobSubtitle",
// "PPC_jobRate", "PPC_jobSchedule", "PPC_jobDays", "PPC_jobDescription"; images "tukIcon",
// "careerIcon". Function "Engine_updateCareerInformation_Flash".
#pragma once

#include <cstdint>
#include <map>

#include "ui/core/CBFunctor.h"
#include "ui/core/UIObjectBase.h"

class Neighbor;
namespace Simulation::Careers {
struct Career;
struct Job;
}  // namespace Simulation::Careers

namespace UI {

class CareerSelectionTarget : public UIObjectBase {
 public:
  static constexpr UIScreenID kScreen = 11;
  static constexpr const char* kMoviePath = "_root.PPC";
  static constexpr float kTimeOut = 60.0f;
  // Career id to job level, visited in key order.
  using Offer = std::map<short, short>;

  struct stPPCStatus {
    short index = 0;
    const Simulation::Careers::Career* career = nullptr;
    bool partTime = false;
  };

  // The callbacks are not owned (the arbiter's).
  CareerSelectionTarget(const Offer& fullTime, const Offer& partTime,
                        CBFunctor3<short, short, bool>& chosen, CBFunctor0& cancel,
                        const Neighbor* person);
  ~CareerSelectionTarget() override;

  void SetVariable(const char* name, const char* value) override;
  char* GetVariable(const char* name) override;
  unsigned short* GetLocalizable(const char* name) override;
  void Update() override;

  short GetNumOfJobsInTotal() const { return short(m_fullTime.size() + m_partTime.size()); }
  void SetCurrentCareer(short index);
  short GetCurrentJobLevel() const;
  const Simulation::Careers::Job* GetCurrentJob() const;
  bool IsKeyIndexValid(short index) const { return index >= 0 && index < GetNumOfJobsInTotal(); }
  bool IsCurrentKeyIndexValid() const { return IsKeyIndexValid(m_status.index); }
  void OnNextJob();
  void OnPrevJob();
  void OnGetJobDescription(unsigned short* out) const;
  void Refresh();
  void OnButtonSelect(int choice);

  const stPPCStatus& GetStatus() const { return m_status; }
  float GetTimeOut() const { return m_timeOut; }

 private:
  // The offer entry of an index over both offers, or null.
  const std::pair<const short, short>* Entry(short index) const;

  Offer m_fullTime;
  Offer m_partTime;
  stPPCStatus m_status;
  CBFunctor3<short, short, bool>& m_chosen;
  CBFunctor0& m_cancel;
  float m_timeOut = kTimeOut;
};

}  // namespace UI
