// The person menu's wishes panel: the selected Tuk's active wishes (up to six, packed from the
// first slot), each with its icon, short and full text and happiness points. Choosing one asks
// whether to cancel it; yes takes it from the active wishes and refreshes the live-mode panel.
//
// Movie names beyond the grid's: localizable "SM1_grid1WishesScore_<slot>" ("+" and the points);
// instructions "SM1_Cancel_Wish". Function "Engine_removeGridItem_Flash" after a cancel.
#pragma once

#include "ui/core/CBFunctor.h"
#include "ui/targets/personmenu/SMGrid1Base.h"

class Neighbor;
namespace Wishes {
class Bookmark;
}

namespace UI {

class SMWishTarget : public SMGrid1Base {
 public:
  static constexpr unsigned kWishSlots = 6;

  SMWishTarget();
  ~SMWishTarget() override = default;

  unsigned short* GetLocalizable(const char* name) override;
  void OnButtonSelect(const char* name) override;
  void OnGetGridName(unsigned index, unsigned short* out) override;
  void OnGetGridDesc(unsigned index, unsigned short* out) override;
  void OnGetGridNoItemDesc(unsigned short* out) override;
  bool OnGetGridHasInstructions() override { return true; }
  void OnGetGridInstructions(unsigned short* out) override;
  unsigned GetTotalInPages() const override { return GetWishesCount(); }
  void RefreshGridIcon(unsigned index, unsigned position) override;
  void InstallCommands() override;
  void UnInstallCommands() override;
  void InitGridData() override;

  // The filled slots.
  unsigned GetWishesCount() const;
  const Wishes::Bookmark* GetSlot(unsigned slot) const {
    return slot < kWishSlots ? m_slots[slot] : nullptr;
  }
  void DisplayWarningWindow(unsigned index);
  // Yes (0) takes the pending slot's wish from the active wishes; anything else nothing.
  void WishDeleteSelectionCallback(int answer);

 private:
  Wishes::Bookmark* m_slots[kWishSlots] = {};
  Neighbor* m_neighbor = nullptr;
  unsigned m_pendingCancel = 0;
  UIStringGenerator m_scoreNames{"SM1_grid1WishesScore_%s", kCells, 1};
  CBFunctor1<int> m_cancelCallback;
};

}  // namespace UI
