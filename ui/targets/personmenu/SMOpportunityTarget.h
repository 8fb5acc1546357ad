// The person menu's opportunities panel: the selected Tuk's active opportunities, each with its
// icon, title, description (with its time-out and time window), progress and a "new" marker for
// one taken less than a game day ago. Choosing one asks whether to cancel it; yes ends it.
//
// Movie names beyond the grid's: gets "SM1_grid1New_<item>", "SM1_grid1Progress_<item>"
// ("%.2f"); instructions "SM1_Cancel_Opportunity". Function "Engine_removeGridItem_Flash" after a
// cancel.
#pragma once

#include <vector>

#include "ui/core/CBFunctor.h"
#include "ui/targets/personmenu/SMGrid1Base.h"

namespace Simulation::Opportunities {
class OpportunityStatus;
}

namespace UI {

class SMOpportunityTarget : public SMGrid1Base {
 public:
  static constexpr int kHoursADay = 24;

  SMOpportunityTarget();
  ~SMOpportunityTarget() override = default;

  char* GetVariable(const char* name) override;
  unsigned short* GetLocalizable(const char* name) override;
  void OnButtonSelect(const char* name) override;
  void OnGetGridName(unsigned index, unsigned short* out) override;
  void OnGetGridDesc(unsigned index, unsigned short* out) override;
  void OnGetGridNoItemDesc(unsigned short* out) override;
  bool OnGetGridHasInstructions() override { return true; }
  void OnGetGridInstructions(unsigned short* out) override;
  unsigned GetTotalInPages() const override { return unsigned(m_items.size()); }
  void RefreshGridIcon(unsigned index, unsigned position) override;
  void InstallCommands() override;
  void UnInstallCommands() override;
  void InitGridData() override;

  bool IsItemValid(unsigned index) const { return index < m_items.size() && m_items[index]; }
  // Game hours before the opportunity times out; 0 without a selected Tuk.
  int GetOpportunityTime(unsigned index) const;
  // The completion percent as a fraction.
  float GetOpportunityProgress(unsigned index) const;
  // Taken less than a game day ago.
  bool IsNewOpportunity(unsigned index) const;
  // The time-out text of the hours left (days and hours, each only when above 0), with a line
  // break; nothing for no hours left.
  static void AppendTimeoutText(int hours, unsigned short* out);
  // The time-out line (days and hours left) and the time window line.
  void GetOpportunityData(unsigned index, unsigned short* out) const;
  // Asks whether to cancel the item; the answer goes to OpportunityDeleteSelectionCallback.
  void DisplayWarningWindow(unsigned index);
  // Yes (0) ends the pending item's opportunity and rebuilds the list; anything else nothing.
  void OpportunityDeleteSelectionCallback(int answer);
  unsigned GetPendingCancel() const { return m_pendingCancel; }

 private:
  std::vector<Simulation::Opportunities::OpportunityStatus*> m_items;
  UIStringGenerator m_newNames{"SM1_grid1New_%s", kCells, 1};
  UIStringGenerator m_progressNames{"SM1_grid1Progress_%s", kCells, 1};
  unsigned m_pendingCancel = 0;
  CBFunctor1<int> m_cancelCallback;
};

}  // namespace UI
