// The menus of the person-creation screen: the level-0 list of a layout kind (0 everything, 1
// looks, 2 clothes, 3 lifetime wish, 4 traits; a kind above 4 counts as 0), one level-1 list per
// level-0 row, and the level-2 panels the rows open.
#pragma once

#include "ui/core/LevelLayoutBase.h"
#include "ui/targets/creation/CSInfoTarget.h"
#include "ui/targets/creation/CSWishTarget.h"

namespace UI {

class CreateATukLayout : public LevelLayoutBase {
 public:
  // Level-2 types of the rows.
  enum eLevel2Types : uint32_t {
    kTypeTraits = 1,
    kTypeBody = 2,
    kTypeGrid = 3,
    kTypeWish = 4,
    kTypeRandomize = 5,
    kTypeInfo = 6,
    kTypeValidate = 7,
  };
  static constexpr unsigned kMaxLevel0Items = 5;
  static constexpr unsigned kMaxLevel1Items = 6;

  CreateATukLayout();
  ~CreateATukLayout() override;

  void Init(unsigned kind) override;
  Level2Base* GetLevel2(stLevelLayout* row) override;
  // The grid panel of a sub-type; none until the grid panels exist.
  Level2Base* GetGrid1Level2(stLevelLayout* row);

  CSInfoTarget& GetInfoPanel() { return m_info; }
  CSRandomizeTarget& GetRandomizePanel() { return m_randomize; }
  CSWishTarget& GetWishPanel() { return m_wish; }
  CSValidateTarget& GetValidatePanel() { return m_validate; }

 private:
  // PENDING(UI::CSTraitTarget), PENDING(UI::CSBodyMorphingTarget), PENDING(UI::CSClothTarget),
  // PENDING(UI::CSHairColorTarget), PENDING(UI::CSFaceTarget): the traits, body, clothing,
  // hair-colour and face panels; their rows open nothing until they exist.
  CSInfoTarget m_info;
  CSRandomizeTarget m_randomize;
  CSWishTarget m_wish;
  CSValidateTarget m_validate;
};

}  // namespace UI
