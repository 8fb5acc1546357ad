// The person menu's career history panel: the careers the selected Tuk has held, each with the
// icon of the object that stands for the career, the career's name and the description of its
// first job level.
#pragma once

#include <vector>

#include "game/simulator/goals/CareerManager.h"
#include "ui/targets/personmenu/SMGrid1Base.h"

namespace UI {

class SMCareerHistoryTarget : public SMGrid1Base {
 public:
  SMCareerHistoryTarget() = default;
  ~SMCareerHistoryTarget() override = default;

  unsigned short* GetLocalizable(const char* name) override;
  void OnGetGridName(unsigned index, unsigned short* out) override;
  void OnGetGridDesc(unsigned index, unsigned short* out) override;
  void OnGetGridNoItemDesc(unsigned short* out) override;
  unsigned GetTotalInPages() const override { return unsigned(m_history.size()); }
  void RefreshGridIcon(unsigned index, unsigned position) override;
  void InitGridData() override;

  bool IsItemValid(unsigned index) const { return index < m_history.size(); }
  const std::vector<Simulation::Careers::JobHistory>& GetHistory() const { return m_history; }

 private:
  std::vector<Simulation::Careers::JobHistory> m_history;
};

}  // namespace UI
