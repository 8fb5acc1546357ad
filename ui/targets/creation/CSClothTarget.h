// The clothing panel of the person-creation screen: in one of six modes (the clothes of a dress
// set, make-up, tattoos, hair style, eyebrows, beard) its categories list the clothing sets the
// person may wear for the category's body parts, and a chosen set shows its texture variations in
// the colour row. A choice reaches the person as a change-character event through the 3D view.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "game/ruq/TukBodyPart.h"
#include "ui/targets/creation/CSGrid1Base.h"

namespace UI {

class CSClothTarget : public CSGrid1Base {
 public:
  enum eCSModes : int32_t {
    kModeDressSet = 0,
    kModeMakeUp = 1,
    kModeTattoo = 2,
    kModeHairStyle = 3,
    kModeEyebrows = 4,
    kModeBeard = 5,
  };
  static constexpr int kOutfitCategory = 2;
  static constexpr uint32_t kFullBodySuit = 0x40;
  // A clothing set of the list with the action of the body part it belongs to.
  using Item = std::pair<Tuk::ClothingSetIndexInfo, stCSGrid1Action>;

  CSClothTarget() = default;
  ~CSClothTarget() override = default;

  void SetDressSetInfo(int dressSet);
  void SetMakeUpInfo();
  void SetTattooInfo();
  void SetLookInfo(int mode);

  void OnLoad() override;
  void OnEnter() override;
  void OnExit() override;
  void OnButtonSelectGrid() override;
  void OnButtonSelectColor() override;
  void RefreshGridIcon(uint32_t dataIndex, unsigned slot) override;
  void RefreshColorIcon() override;
  void UpdateCurrentStatus(const char* name) override;
  void GetGridData() override;
  void GetColorData() override;
  bool IsCurrentlyWearing(uint32_t dataIndex) override;
  bool IsCatIndexEnabled(int index) override;
  unsigned GetTotalInPages() const override;

  // Whether the lower body is being changed while the torso wears a full-body suit.
  bool IsChangingFromBodySuitTo(int bodyPart) const;
  int GetMode() const { return m_mode; }
  int GetDressSet() const { return m_dressSet; }
  const std::vector<Item>& GetItems(int category) const;

 private:
  // The item of the current category at an index; null outside.
  const Item* GetItem(uint32_t dataIndex) const;
  const Item* GetFocusedItem() const { return GetItem(GetCurrentIndexInPages()); }

  int32_t m_mode = kModeDressSet;
  int32_t m_dressSet = 0;
  std::vector<Item> m_items[kMaxCategories];
};

}  // namespace UI
