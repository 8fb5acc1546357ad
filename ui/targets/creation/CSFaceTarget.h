// The face panel of the person-creation screen: the presets of one face morph region (ears, eyes,
// nose, mouth), and in the eyes region a second category with the eight eye colours. A preset
// becomes the region's morph value, an eye colour a change-character event.
#pragma once

#include <cstdint>
#include <vector>

#include "ui/targets/creation/CSGrid1Base.h"

namespace UI {

class CSFaceTarget : public CSGrid1Base {
 public:
  enum eCSFaceMode : int32_t { kFaceMode0 = 0, kFaceModeEyes = 1, kFaceMode2 = 2, kFaceMode3 = 3, kFaceModeOther = 4 };
  static constexpr int kNoRegion = -1;
  static constexpr int kNumEyeColors = 8;
  static constexpr int kEyeColorCategory = 1;

  CSFaceTarget() = default;
  ~CSFaceTarget() override = default;

  void SetFaceRegion(int region);

  void OnLoad() override;
  void OnExit() override;
  void OnButtonSelectGrid() override;
  void OnButtonSelectColor() override {}
  void RefreshGridIcon(uint32_t dataIndex, unsigned slot) override;
  void RefreshColorIcon() override {}
  void GetGridData() override;
  void GetColorData() override {}
  bool IsCurrentlyWearing(uint32_t dataIndex) override;
  unsigned GetTotalInPages() const override;

  int GetRegion() const { return m_region; }
  int GetMode() const { return m_mode; }
  // The grid shows the eye colours (the eyes' colour category), not the presets.
  bool ShowsEyeColors() const { return m_mode == kFaceModeEyes && m_status.category == kEyeColorCategory; }

 private:
  int32_t m_region = kNoRegion;
  int32_t m_mode = kFaceModeOther;
  int32_t m_presetCount = 0;
  std::vector<uint32_t> m_presetIcons;
  stCSGrid1Action m_actions[kMaxCategories] = {};
};

}  // namespace UI
