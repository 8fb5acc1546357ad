/*
 * Fills the grid with the presets of one face region, or with eye colours while the eyes' second
 * category is current. SetFaceRegion must run before OnLoad, which does nothing without a region,
 * and OnExit clears the region again. The base class asks for the total, the icons and the worn
 * item through the overrides, and a chosen item goes to the view as a morph value or a part
 * change.
 */
#include "ui/targets/creation/CSFaceTarget.h"

#include "engine/graphics/ERShader.h"
#include "engine/graphics/ERTexture.h"
#include "engine/graphics/ETextureManager.h"
#include "game/ruq/RuqTukDescription.h"
#include "ui/targets/creation/CreateATukView.h"

namespace UI {

void CSFaceTarget::SetFaceRegion(int region) {
  m_region = region;
  switch (region) {
    case 6: m_mode = kFaceMode0; break;
    case 3: m_mode = kFaceModeEyes; break;
    case 4: m_mode = kFaceMode2; break;
    case 5: m_mode = kFaceMode3; break;
    default: m_mode = kFaceModeOther; break;
  }
  if (m_pView != nullptr) m_pView->ZoomCamera(4, 0);
}

void CSFaceTarget::OnLoad() {
  if (m_region == kNoRegion) return;
  // The categories must be set before the base's OnLoad, because that calls GetGridData, which
  // copies their actions.
  if (m_mode == kFaceModeEyes)
    InitCat(ScreenTables::CSFaceTarget::kEyesCat, 2);
  else
    InitCat(nullptr, 0);
  if (m_pView != nullptr) m_pView->SetMorphingRegion(m_region);
  CSGrid1Base::OnLoad();
}

void CSFaceTarget::OnExit() {
  CSGrid1Base::OnExit();
  m_region = kNoRegion;
  if (m_pView != nullptr) m_pView->ZoomCamera(1, 0);
}

void CSFaceTarget::GetGridData() {
  m_presetCount = 0;
  m_presetIcons.clear();
  if (m_region != kNoRegion && m_pView != nullptr) {
    m_presetCount = m_pView->GetMorphingCount(m_region);
    if (const RuqTukDescription* person = m_pView->GetTukDesc()) person->GetFacePresetShaderIds(m_region, m_presetIcons);
  }
  // Keeps the first action of each category; an index without a valid category gets a default
  // action, so none is left from an earlier region.
  for (int i = 0; i < kMaxCategories; ++i) {
    const stCSGrid1CatData* category = GetCatData(i);
    m_actions[i] = category != nullptr ? category->actions.front() : stCSGrid1Action{};
  }
}

unsigned CSFaceTarget::GetTotalInPages() const {
  if (ShowsEyeColors()) return kNumEyeColors;
  // Items run from 0 to the morphing count inclusive: a count of 6 gives 7 items.
  return m_region != kNoRegion ? unsigned(m_presetCount + 1) : 0u;
}

void CSFaceTarget::RefreshGridIcon(uint32_t dataIndex, unsigned slot) {
  const unsigned buffer = GetPageBufferId(slot);
  const char* name = m_itemIcons[int(buffer)];
  if (ShowsEyeColors()) {
    Install2DObject(name, dataIndex < uint32_t(kNumEyeColors) ? ScreenTables::CSFaceTarget::s_colorShaderIds[dataIndex]
                                                              : get_blank_shader_id(), 0);
    return;
  }
  ERShader* shader = GetItemShader(int(buffer));
  ERTexture* texture = dataIndex < m_presetIcons.size() && m_presetIcons[dataIndex] != 0
                           ? static_cast<ERTexture*>(_textureman.AddRef(m_presetIcons[dataIndex], nullptr, 0))
                           : nullptr;
  // Without a shader to take it, the texture reference acquired above is given back and the place
  // is drawn blank.
  if (texture == nullptr || shader == nullptr) {
    if (texture != nullptr) _textureman.DelRef(texture, EResourceManager::kDelRefNormal);
    Install2DObject(name, get_blank_shader_id(), 0);
    return;
  }
  shader->SwapTexture(texture, 0);
  Install2DObject(name, shader, 0);
}

bool CSFaceTarget::IsCurrentlyWearing(uint32_t dataIndex) {
  if (m_pView == nullptr || m_region == kNoRegion) return false;
  if (ShowsEyeColors()) {
    const RuqTukDescription* person = m_pView->GetTukDesc();
    return person != nullptr &&
           person->GetTextureIndex(Character::eBodyPart(m_actions[kEyeColorCategory].a)) == dataIndex;
  }
  const float value = m_pView->GetMorphingValue(m_region);
  // The sign is tested first because a float of -1 or less has no defined conversion to unsigned.
  // The fraction is dropped, so 3.5 matches index 3.
  return value >= 0.0f && uint32_t(value) == dataIndex;
}

void CSFaceTarget::OnButtonSelectGrid() {
  if (m_region == kNoRegion) return;
  CSGrid1Base::OnButtonSelectGrid();
  if (m_pView != nullptr) {
    // The item's index is itself the morph value, which is why IsCurrentlyWearing can compare the
    // two.
    const uint32_t d = GetCurrentIndexInPages();
    if (d != kEmptySlot) {
      if (ShowsEyeColors())
        m_pView->ChangeClothSet(m_actions[kEyeColorCategory].c, int(d));
      else
        m_pView->SetMorphingValue(float(d));
    }
  }
  CallMovie("Engine_updateGrid1ListProperties_Flash");
}

}  // namespace UI
