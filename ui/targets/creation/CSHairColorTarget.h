// The hair-colour panel of the person-creation screen: eight hair colours on one page, no
// categories and no colour row; a choice sets the person's hair colour through the 3D view.
#pragma once

#include <cstdint>

#include "ui/targets/creation/CSGrid1Base.h"

namespace UI {

class CSHairColorTarget : public CSGrid1Base {
 public:
  static constexpr int kNumHairColors = 8;
  static constexpr int kHairColorPart = 25;

  CSHairColorTarget() = default;
  ~CSHairColorTarget() override = default;

  void OnLoad() override;
  void OnExit() override;
  void OnButtonSelectGrid() override;
  void OnButtonSelectColor() override {}
  void RefreshGridIcon(uint32_t dataIndex, unsigned slot) override;
  void RefreshColorIcon() override {}
  void GetGridData() override {}
  void GetColorData() override { m_colorInfo.colors.clear(); }
  bool IsCurrentlyWearing(uint32_t dataIndex) override;
  unsigned GetTotalInPages() const override { return kNumHairColors; }
};

}  // namespace UI
