/*
 * Picks the two-level menu for one of five kinds of person screen and finds the panel that a row
 * opens. Init copies one entry of kKinds into the base's table members; GetLevel2 then maps a
 * row's menu type to a panel held as a member, passing grid rows to GetGrid1Level2. The face and
 * cloth panels serve several rows and are set up just before they are returned, so such a panel
 * shows the row asked for last.
 */
#include "ui/targets/creation/CreateATukLayout.h"

#include "ui/core/ScreenTargetTables.h"

namespace UI {

namespace {

namespace T = ScreenTables::CreateATukLayout;

// The done row: no title, no icon, the validate panel.
LevelLayoutBase::stLevelLayout kLayoutLevel1Done[1] = {{0, "", CreateATukLayout::kTypeValidate, uint32_t(-1)}};

struct KindLists {
  LevelLayoutBase::stLevelLayout* level0;
  unsigned count;
  LevelLayoutBase::stLevelLayout* level1[CreateATukLayout::kMaxLevel0Items];
  uint32_t counts[CreateATukLayout::kMaxLevel0Items];
};

// Plain pointers carry no length, so each count must match its table. Kind 1 has 3 rows: hair with
// 4 items, face with 6 and done with 1. Init copies just those and leaves out the unused ends.
const KindLists kKinds[5] = {
    {T::kLayoutLevel0_All,
     5,
     {T::kLayoutLevel1Basics, T::kLayoutLevel1Hair, T::kLayoutLevel1Face, T::kLayoutLevel1Clothes, kLayoutLevel1Done},
     {4, 4, 6, 5, 1}},
    {T::kLayoutLevel0_Looks, 3, {T::kLayoutLevel1Hair, T::kLayoutLevel1Face, kLayoutLevel1Done}, {4, 6, 1}},
    {T::kLayoutLevel0_Clothes, 2, {T::kLayoutLevel1Clothes, kLayoutLevel1Done}, {5, 1}},
    {T::kLayoutLevel0_Wish, 2, {T::kLayoutLevel1Basics_Wish, kLayoutLevel1Done}, {2, 1}},
    {T::kLayoutLevel0_Traits, 2, {T::kLayoutLevel1Basics_Traits, kLayoutLevel1Done}, {1, 1}},
};

}  // namespace

CreateATukLayout::CreateATukLayout() { Init(0); }

CreateATukLayout::~CreateATukLayout() = default;

void CreateATukLayout::Init(unsigned kind) {
  if (kind > 4) kind = 0;
  LevelLayoutBase::Init(kind);
  const KindLists& lists = kKinds[kind];
  m_level0Table = lists.level0;
  m_maxItemsLevel0 = lists.count;
  m_level1Tables.assign(lists.level1, lists.level1 + lists.count);
  m_level1Counts.assign(lists.counts, lists.counts + lists.count);
  CalcMaxItemsLevel1();
  // The lists are checked again on the next SetCurrentTo.
  m_state.clearFlag(kVerifiedBit);
  m_state.clearFlag(kValidBit);
  // The current choice belonged to the old tables, so it is dropped with them.
  m_current = stCurrentLayout();
}

Level2Base* CreateATukLayout::GetLevel2(stLevelLayout* row) {
  if (row == nullptr) return nullptr;
  switch (row->menuType) {
    case kTypeTraits: return &m_trait;
    case kTypeBody: return &m_body;
    case kTypeGrid: return GetGrid1Level2(row);
    case kTypeWish: return &m_wish;
    case kTypeRandomize: return &m_randomize;
    case kTypeInfo: return &m_info;
    case kTypeValidate: return &m_validate;
    default: return nullptr;
  }
}

Level2Base* CreateATukLayout::GetGrid1Level2(stLevelLayout* row) {
  if (row == nullptr) return nullptr;
  // Indexed by sub-panel kind and not in order: kind 0 is region 6, kind 1 is region 3.
  static constexpr int kFaceRegions[4] = {6, 3, 4, 5};
  const uint32_t sub = row->subPanelKind;
  if (sub <= 3) {
    m_face.SetFaceRegion(kFaceRegions[sub]);
    return &m_face;
  }
  if (sub == 4) {
    m_cloth.SetMakeUpInfo();
    return &m_cloth;
  }
  if (sub == 5) {
    m_cloth.SetTattooInfo();
    return &m_cloth;
  }
  // Kinds 6 to 10 become dress sets 0 to 4, so 7 is set 1. Below, 11 to 13 become kModeHairStyle
  // plus 0 to 2.
  if (sub >= 6 && sub <= 10) {
    m_cloth.SetDressSetInfo(int(sub - 6));
    return &m_cloth;
  }
  if (sub >= 11 && sub <= 13) {
    m_cloth.SetLookInfo(int(sub - 11) + CSClothTarget::kModeHairStyle);
    return &m_cloth;
  }
  if (sub == 14) return &m_hairColor;
  return nullptr;
}

}  // namespace UI
