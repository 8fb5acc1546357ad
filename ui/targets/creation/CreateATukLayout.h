// The menus of the person-creation screen: the level-0 list of a layout kind (0 everything, 1
// looks, 2 clothes, 3 lifetime wish, 4 traits; a kind above 4 counts as 0), one level-1 list per
// level-0 row, and the level-2 panels the rows open.
#pragma once

#include "ui/core/LevelLayoutBase.h"
#include "ui/targets/creation/CSBodyMorphingTarget.h"
#include "ui/targets/creation/CSClothTarget.h"
#include "ui/targets/creation/CSFaceTarget.h"
#include "ui/targets/creation/CSHairColorTarget.h"
#include "ui/targets/creation/CSInfoTarget.h"
#include "ui/targets/creation/CSTraitTarget.h"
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
  // The grid panel of a sub-type, prepared for it: face regions, make-up, tattoos, the five dress
  // sets, hair style, eyebrows, beard and hair colour; none for another sub-type.
  Level2Base* GetGrid1Level2(stLevelLayout* row);

  CSInfoTarget& GetInfoPanel() { return m_info; }
  CSRandomizeTarget& GetRandomizePanel() { return m_randomize; }
  CSWishTarget& GetWishPanel() { return m_wish; }
  CSValidateTarget& GetValidatePanel() { return m_validate; }
  CSTraitTarget& GetTraitPanel() { return m_trait; }
  CSBodyMorphingTarget& GetBodyPanel() { return m_body; }
  CSClothTarget& GetClothPanel() { return m_cloth; }
  CSHairColorTarget& GetHairColorPanel() { return m_hairColor; }
  CSFaceTarget& GetFacePanel() { return m_face; }

 private:
  CSTraitTarget m_trait;
  CSBodyMorphingTarget m_body;
  CSClothTarget m_cloth;
  CSHairColorTarget m_hairColor;
  CSFaceTarget m_face;
  CSInfoTarget m_info;
  CSRandomizeTarget m_randomize;
  CSWishTarget m_wish;
  CSValidateTarget m_validate;
};

}  // namespace UI
