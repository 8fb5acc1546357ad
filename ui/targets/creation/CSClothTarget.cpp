/*
 * Fills the clothing grid and its colour row from the 3D view and sends the choices back to it.
 * The screen first calls one of the Set...Info methods, which fix the mode and dress set; OnLoad
 * then picks the category table for that mode, and GetGridData builds one item list per category.
 * Each item keeps its table action beside the clothing set, so later steps know which body part a
 * choice concerns. Selection, colours and icons all look up the focused item in m_items, and a
 * missing item or view turns them into no-ops or blank icons.
 */
#include "ui/targets/creation/CSClothTarget.h"

#include <cstring>

#include "engine/graphics/ERShader.h"
#include "engine/graphics/ERTexture.h"
#include "engine/graphics/ETextureManager.h"
#include "game/ruq/RuqTukDescription.h"
#include "ui/targets/creation/CreateATukView.h"

namespace UI {

namespace {

namespace Tables = ScreenTables::CSClothTarget;

// Puts a thumbnail texture into an icon shader and installs it under the name; without the
// texture (or the shader) the blank shader shows.
void ClothShowTexture(UIObjectBase& panel, const char* name, ERShader* shader, uint32_t textureId) {
  // An id of 0 means no thumbnail, so no reference is requested for it.
  ERTexture* texture = textureId != 0 ? static_cast<ERTexture*>(_textureman.AddRef(textureId, nullptr, 0)) : nullptr;
  if (texture == nullptr || shader == nullptr) {
    // The texture was found but there is no shader to hold it, so the reference taken above is
    // given back.
    if (texture != nullptr) _textureman.DelRef(texture, EResourceManager::kDelRefNormal);
    panel.Install2DObject(name, UIObjectBase::get_blank_shader_id(), 0);
    return;
  }
  shader->SwapTexture(texture, 0);
  panel.Install2DObject(name, shader, 0);
}

}  // namespace

const std::vector<CSClothTarget::Item>& CSClothTarget::GetItems(int category) const {
  // One shared empty list serves every category out of range, so callers can take the size or
  // iterate without checking the index.
  static const std::vector<Item> kNone;
  return category >= 0 && category < kMaxCategories ? m_items[category] : kNone;
}

// The pointer leads into m_items, so it must not be kept across a GetGridData call, which refills
// the lists.
const CSClothTarget::Item* CSClothTarget::GetItem(uint32_t dataIndex) const {
  const std::vector<Item>& items = GetItems(m_status.category);
  return dataIndex < items.size() ? &items[dataIndex] : nullptr;
}

unsigned CSClothTarget::GetTotalInPages() const { return unsigned(GetItems(m_status.category).size()); }

// Depends on lists already filled by GetGridData: a category that exists but offers this person
// nothing counts as disabled.
bool CSClothTarget::IsCatIndexEnabled(int index) { return IsCatIndexValid(index) && !GetItems(index).empty(); }

// A full-body suit belongs to the torso yet covers the legs, so the recorded trousers are not what
// the person shows. Selection and the colour row both treat that case as a real change.
bool CSClothTarget::IsChangingFromBodySuitTo(int bodyPart) const {
  if (bodyPart != Character::kLowerBody || m_pView == nullptr) return false;
  const TukBodyPart* torso = m_pView->GetBodyPart(Character::kTorso);
  return torso != nullptr && (torso->GetClothingFlags() & kFullBodySuit) != 0;
}

bool CSClothTarget::IsCurrentlyWearing(uint32_t dataIndex) {
  const Item* item = GetItem(dataIndex);
  const RuqTukDescription* person = m_pView != nullptr ? m_pView->GetTukDesc() : nullptr;
  if (item == nullptr || person == nullptr) return false;
  return person->GetClothingSetIndex(Character::eBodyPart(item->second.a)) == item->first.clothingSetIndex;
}

// ---- Preparation by the screen ------------------------------------------------------------------------

void CSClothTarget::SetDressSetInfo(int dressSet) {
  // Only records the choice; in this mode the person is dressed later, by OnEnter.
  m_mode = kModeDressSet;
  m_dressSet = dressSet;
}

void CSClothTarget::SetMakeUpInfo() {
  // The mode is stored before the view check, so OnLoad still picks the right categories when
  // there is no view.
  m_mode = kModeMakeUp;
  if (m_pView == nullptr) return;
  m_pView->ZoomCamera(4, 0);
  m_dressSet = m_pView->GetCurrentDressSetInfo();
}

void CSClothTarget::SetLookInfo(int mode) {
  // The mode is not checked here; a value OnLoad does not know gives a panel with no categories.
  m_mode = mode;
  if (m_pView == nullptr) return;
  m_pView->ZoomCamera(4, 0);
  m_dressSet = m_pView->GetCurrentDressSetInfo();
}

// The costume put on here stays until OnExit loads the current dress set again, so the two must
// remain paired.
void CSClothTarget::SetTattooInfo() {
  m_mode = kModeTattoo;
  if (m_pView == nullptr) return;
  m_pView->ZoomCamera(2, 33);
  m_dressSet = m_pView->GetCurrentDressSetInfo();
  // Tattoos are chosen on a person dressed to show them; the scene draws it again.
  if (RuqTukDescription* person = m_pView->GetTukDesc()) person->ChangeToCostume("tattooSelection");
  m_pView->UpdateCurrentClothing();
}

// ---- Life cycle ---------------------------------------------------------------------------------------

void CSClothTarget::OnLoad() {
  // The number passed is not the category count: the clothes pass 10 but show five categories, the
  // last of which spans six accessory parts.
  switch (m_mode) {
    case kModeDressSet: InitCat(Tables::kClothCat, 10); break;
    case kModeMakeUp: InitCat(Tables::kMakeUpCat, 3); break;
    case kModeTattoo: InitCat(Tables::kTattooCat, 4); break;
    case kModeHairStyle: InitCat(Tables::kHairCat, 1); break;
    case kModeEyebrows: InitCat(Tables::kEyebrowsCat, 1); break;
    case kModeBeard: InitCat(Tables::kBeardCat, 1); break;
    default: InitCat(nullptr, 0); break;
  }
  // Must follow InitCat, because the grid data is gathered from the categories set up there.
  CSGrid1Base::OnLoad();
}

void CSClothTarget::OnEnter() {
  if (m_mode == kModeDressSet && m_pView != nullptr) m_pView->UpdateClothing(m_dressSet);
}

void CSClothTarget::OnExit() {
  CSGrid1Base::OnExit();
  if (m_pView == nullptr) return;
  if (m_mode == kModeTattoo) {
    // Takes off the tattoo costume by restoring the person's dress set; the view is then updated
    // to show it.
    if (RuqTukDescription* person = m_pView->GetTukDesc()) person->LoadCurrentDressSet();
    m_pView->UpdateCurrentClothing();
  }
  // Every mode returns to the same shot, including those whose categories never move the camera.
  m_pView->ZoomCamera(1, 0);
}

// ---- Items and colours --------------------------------------------------------------------------------

void CSClothTarget::GetGridData() {
  if (m_pView == nullptr) return;
  // The second limit keeps the slot inside m_items whatever the count says.
  for (int slot = 0; slot < m_catInfo.count && slot < kMaxCategories; ++slot) {
    m_items[slot].clear();
    for (const stCSGrid1Action& action : m_catInfo.categories[slot].actions) {
      std::vector<Tuk::ClothingSetIndexInfo> found;
      // Slot 2 asks with the last argument true. In swimwear this lists the full-body suit under
      // the outfits while the tops stay empty.
      m_pView->GetClothSet(Character::eBodyPart(action.a), found, m_dressSet, slot == kOutfitCategory);
      for (const Tuk::ClothingSetIndexInfo& info : found) m_items[slot].emplace_back(info, action);
    }
  }
}

void CSClothTarget::GetColorData() {
  // Cleared before any early return, so a look mode or a missing item leaves an empty row with
  // colour 0.
  m_colorInfo.colors.clear();
  m_status.color = 0;
  const Item* item = GetFocusedItem();
  if (item == nullptr || m_mode == kModeHairStyle || m_mode == kModeEyebrows || m_mode == kModeBeard) return;
  const TukBodyPart* part = m_pView != nullptr ? m_pView->GetBodyPart(Character::eBodyPart(item->second.a)) : nullptr;
  if (part == nullptr) return;
  part->GetTextureVariationsIconID(m_colorInfo.colors, item->first.clothingSetIndex);
  // The row has eight swatches: a set with more variations shows its first eight.
  if (m_colorInfo.colors.size() > size_t(kColorSlots)) m_colorInfo.colors.resize(size_t(kColorSlots));
  // The person's own colour is marked only if this set is really showing. With trousers in colour
  // 5 under a body suit, the row reports 0.
  if (IsCurrentlyWearing(GetCurrentIndexInPages()) && !IsChangingFromBodySuitTo(item->second.a))
    m_status.color = m_pView->GetTukDesc()->GetTextureIndex(Character::eBodyPart(item->second.a));
}

void CSClothTarget::OnButtonSelectGrid() {
  CSGrid1Base::OnButtonSelectGrid();
  const Item* item = GetFocusedItem();
  const RuqTukDescription* person = m_pView != nullptr ? m_pView->GetTukDesc() : nullptr;
  if (item != nullptr && person != nullptr) {
    const int bodyPart = item->second.a;
    const uint8_t set = item->first.clothingSetIndex;
    // The set already worn sends nothing, unless the trousers go on under a body suit.
    if (person->GetClothingSetIndex(Character::eBodyPart(bodyPart)) != set || IsChangingFromBodySuitTo(bodyPart))
      m_pView->ChangeClothSet(item->second.b, set);
  }
  // Called even when no change was sent.
  CallMovie("Engine_updateGrid1ListProperties_Flash");
}

void CSClothTarget::OnButtonSelectColor() {
  const Item* item = GetFocusedItem();
  // The index must lie within the visible row: with eight swatches, 7 is sent and 8 is ignored. An
  // empty row sends nothing.
  if (item == nullptr || m_pView == nullptr || m_status.color >= m_colorInfo.Count()) return;
  m_pView->ChangeClothSet(item->second.c, m_status.color);
}

void CSClothTarget::RefreshGridIcon(uint32_t dataIndex, unsigned slot) {
  // The data index finds the item, while the slot finds the page buffer that holds its icon. Past
  // the end of the list the item is null and the blank shader is installed.
  const unsigned buffer = GetPageBufferId(slot);
  const Item* item = GetItem(dataIndex);
  ClothShowTexture(*this, m_itemIcons[int(buffer)], GetItemShader(int(buffer)), item != nullptr ? item->first.iconTextureId : 0);
}

void CSClothTarget::RefreshColorIcon() {
  // Goes through all the swatches, not just the filled ones, so those left over from a set with
  // more colours turn blank.
  for (int n = 0; n < kColorSlots; ++n)
    ClothShowTexture(*this, m_colorIcons[n], GetColorShader(n),
                     n < m_colorInfo.Count() ? m_colorInfo.colors[size_t(n)] : 0);
}

void CSClothTarget::UpdateCurrentStatus(const char* name) {
  // The base class runs first because the shot below is chosen from the category it has just
  // updated.
  CSGrid1Base::UpdateCurrentStatus(name);
  if (name == nullptr || std::strncmp(name, "grid1_cat_", 10) != 0 || m_pView == nullptr) return;
  const int category = m_status.category;
  int focus = 1, area = 0;
  switch (m_mode) {
    case kModeDressSet:
      // The categories without a shot of their own, 2 and 4, use focus 1.
      focus = category == 0 ? 2 : category == 1 ? 3 : category == 3 ? 5 : 1;
      break;
    case kModeMakeUp: focus = 4; break;
    case kModeTattoo:
      // The first two categories share focus 2 and differ only in the area; category 0 repeats the
      // shot SetTattooInfo starts with.
      if (category == 0) focus = 2, area = 33;
      else if (category == 1) focus = 2, area = 31;
      else if (category == 2) focus = 8;
      else if (category == 3) focus = 10;
      break;
    default: return;  // hair style, eyebrows and beard keep the camera
  }
  m_pView->ZoomCamera(focus, area);
}

}  // namespace UI
