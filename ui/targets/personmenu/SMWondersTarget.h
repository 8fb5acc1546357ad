// The person menu's wonders panel: the karma powers (seven, or eight once "LuckyKarma" is
// unlocked) with their prices in lifetime happiness points. Choosing one the selected Tuk can pay
// for starts player 0's karma tool where the pointer is and closes the menu; the price is charged
// when the tool reports that the power was cast.
//
// Movie names beyond the grid's: gets "SM1_grid1Progress_<n>" (always 0), "SM1_grid1New_<n>"
// (always 1); localizable "SM1_grid1Price_<position>", "SM1_grid1LifetimePts"; instructions
// "SM1_select".
#pragma once

#include "game/interactor/Interactor.h"
#include "ui/targets/personmenu/SMGrid1Base.h"

class Neighbor;

namespace UI {

class SMWondersTarget : public SMGrid1Base {
 public:
  static constexpr unsigned kWonders = 8;

  SMWondersTarget() = default;
  ~SMWondersTarget() override = default;

  char* GetVariable(const char* name) override;
  unsigned short* GetLocalizable(const char* name) override;
  void OnButtonSelect(const char* name) override;
  void OnGetGridName(unsigned index, unsigned short* out) override;
  void OnGetGridDesc(unsigned index, unsigned short* out) override;
  bool OnGetGridHasInstructions() override { return true; }
  void OnGetGridInstructions(unsigned short* out) override;
  // 8 with the "LuckyKarma" feature unlocked, else 7.
  unsigned GetTotalInPages() const override;
  void RefreshGridIcon(unsigned index, unsigned position) override;
  void InstallCommands() override;
  void UnInstallCommands() override;
  void InitGridData() override;
  bool IsGridItemEnable(unsigned index) override { return CanUseWonder(index); }

  bool IsWonderIndexValid(unsigned index) const { return index < GetTotalInPages(); }
  // The row's price; 0 above the last row.
  static int GetWondersPriceValue(unsigned index);
  // No karma tool running for player 0, enough points, and a selected Tuk that is not a ghost.
  bool CanUseWonder(unsigned index) const;
  // Queues player 0's switch to the karma tool for the power and closes the person menu.
  void SetKarmaPowerMode(int type);
  // The karma tool's report: a cast power (state 0) charges its price to the Tuk it names.
  static void static_KarmaPowerCallback(InteractorModule::Interactor::CallbackData* data);

 private:
  Neighbor* m_neighbor = nullptr;
  UIStringGenerator m_progressNames{"SM1_grid1Progress_%s", kCells, 1};
  UIStringGenerator m_priceNames{"SM1_grid1Price_%s", kCells, 1};
  UIStringGenerator m_newNames{"SM1_grid1New_%s", kCells, 1};
};

}  // namespace UI
