// The person menu's rewards panel: the sixteen lifetime rewards with price, ownership and
// availability marks; selecting one buys it with the selected Tuk's lifetime happiness points.
//
// Movie names beyond the grid's: gets "SM1_isActive_<position>" ("1" when it cannot be bought);
// localizable "SM1_grid1RewardPrice_<position>", "SM1_grid1LifetimePts"; instructions
// "SM1_select".
#pragma once

#include "ui/targets/personmenu/SMGrid1Base.h"

class Neighbor;

namespace UI {

class SMRewardTarget : public SMGrid1Base {
 public:
  static constexpr unsigned kRewards = 16;
  static constexpr const char* kMarkColour = "<COLOR_FF001D47>";

  SMRewardTarget() = default;
  ~SMRewardTarget() override = default;

  char* GetVariable(const char* name) override;
  unsigned short* GetLocalizable(const char* name) override;
  void OnButtonSelect(const char* name) override;
  void OnGetGridName(unsigned index, unsigned short* out) override;
  void OnGetGridDesc(unsigned index, unsigned short* out) override;
  bool OnGetGridHasInstructions() override { return true; }
  void OnGetGridInstructions(unsigned short* out) override;
  unsigned GetTotalInPages() const override { return kRewards; }
  void RefreshGridIcon(unsigned index, unsigned position) override;
  void InstallCommands() override;
  void UnInstallCommands() override;
  void InitGridData() override;
  bool IsGridItemEnable(unsigned index) override;

  bool IsRewardValid(unsigned index) const { return index < GetTotalInPages(); }
  // A valid reward the selected Tuk does not own and whose age suits it (cost is not compared).
  bool CanBuyReward(unsigned index) const;
  void OnGetRewardPrice(unsigned index, unsigned short* out) const;

 private:
  Neighbor* m_neighbor = nullptr;
  UIStringGenerator m_priceNames{"SM1_grid1RewardPrice_%s", kCells, 1};
  UIStringGenerator m_activeNames{"SM1_isActive_%s", kCells, 1};
};

// The selected Tuk's lifetime happiness points as a money text without the currency form.
void AppendLifetimePoints(Neighbor* neighbor, unsigned short* out);

}  // namespace UI
