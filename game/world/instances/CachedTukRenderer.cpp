/*
 * Poses and draws single persons, and forwards calls made by slot number to the renderer in that
 * slot. Update picks an orientation and has the controller compute its node matrices; Render then
 * hands those matrices to the context and the model, so a frame's Update belongs before its
 * Render. The manager stores plain pointers and deletes none of them, so a renderer must outlive
 * its stay in a slot.
 */
#include "game/world/instances/CachedTukRenderer.h"

#include "engine/graphics/ERC.h"
#include "game/level/SequenceManager.h"
#include "game/world/instances/TukRenderer.h"

namespace {

// The track the cached renderers play their animation on.
constexpr eTrackFlags kCachedTukTrack = kTrackFlagDefault;

}  // namespace

void CachedTukRenderer::SetAnim(const char* name) {
  // Only the pointer is kept, so the string must live as long as GetAnim may be used. Null clears
  // the stored name but leaves the track as it was.
  m_anim = name;
  if (name != nullptr) m_controller.SetTrackAnim(kCachedTukTrack, name);
}

void CachedTukRenderer::Update() {
  EMat4 orient;
  if (m_boneRendering) {
    // In this mode m_pos and m_facing have no effect; the slot id selects the orientation.
    SequenceManager::GetTukOrientationForBoneRendering(m_slotId, orient);
  } else {
    EAnimController::CalcOrientMatrix(m_pos, EVec3(0.0f, 0.0f, m_facing), EVec3(1.0f, 1.0f, 1.0f),
                                      orient);
  }
  m_controller.Update(nullptr, nullptr, EVec3(1.0f, 1.0f, 1.0f));
  m_controller.Compute(orient);
}

void CachedTukRenderer::Render(ERC* rc) {
  EMat4* matrices = m_controller.GetNodeMatrices();
  const int count = m_controller.GetNodeCount();
  if (rc != nullptr && matrices != nullptr && count > 0) rc->ModelMatrices(matrices, count);
  TukRenderer::Render(rc, m_model, m_controller, nullptr, matrices, count > 0 ? unsigned(count) : 0u,
                      true, true);
}

void CachedTukRenderer::GetBoneOrientation(int node, EMat4& out) const {
  if (node >= 0 && node < m_controller.GetNodeCount()) m_controller.CalcNodeOrient(node, out);
}

// ---- the six slots ------------------------------------------------------------------------------

CachedTukRenderer* CachedTukRenderManager::Filled(int slot) const {
  // The range is tested before the array is read, so slots -1 and 6 answer null just like an empty
  // slot.
  return slot >= 0 && slot < kSlots ? m_renderers[slot] : nullptr;
}

void CachedTukRenderManager::SetRenderer(int slot, CachedTukRenderer* renderer) {
  // Null empties the slot. The toggle is not touched, so a renderer placed later takes over the on
  // or off state left there.
  if (slot >= 0 && slot < kSlots) m_renderers[slot] = renderer;
}

CachedTukRenderer* CachedTukRenderManager::GetRenderer(int slot) const { return Filled(slot); }

void CachedTukRenderManager::TurnOffAllTuks() {
  for (bool& toggle : m_toggles) toggle = false;
}

void CachedTukRenderManager::SetTukRenderToggle(int slot, bool on) {
  // Switching off is ignored for an empty slot too; TurnOffAllTuks clears toggles regardless of
  // what the slots hold.
  if (Filled(slot) != nullptr) m_toggles[slot] = on;
}

bool CachedTukRenderManager::GetTukRenderToggle(int slot) const {
  return slot >= 0 && slot < kSlots && m_toggles[slot];
}

void CachedTukRenderManager::SetTukPosition(int slot, const EVec3& pos) {
  if (CachedTukRenderer* r = Filled(slot)) r->SetPos(pos);
}

void CachedTukRenderManager::SetTukAnimation(int slot, const char* name) {
  if (CachedTukRenderer* r = Filled(slot)) r->SetAnim(name);
}

void CachedTukRenderManager::GetTukBoneOrientation(int slot, int node, EMat4& out) const {
  out.Id();
  if (const CachedTukRenderer* r = Filled(slot)) r->GetBoneOrientation(node, out);
}

void CachedTukRenderManager::Update() {
  // Both tests are needed, because a toggle can stay on after its slot was emptied.
  for (int slot = 0; slot < kSlots; ++slot)
    if (m_toggles[slot] && m_renderers[slot] != nullptr) m_renderers[slot]->Update();
}

void CachedTukRenderManager::Render(ERC* rc) {
  for (int slot = 0; slot < kSlots; ++slot)
    if (m_toggles[slot] && m_renderers[slot] != nullptr) m_renderers[slot]->Render(rc);
}

void CachedTukRenderManager::TurnOnBoneRendering() {
  for (CachedTukRenderer* r : m_renderers)
    if (r != nullptr) r->TurnOnBoneRendering();
}

void CachedTukRenderManager::TurnOffBoneRendering() {
  for (CachedTukRenderer* r : m_renderers)
    if (r != nullptr) r->TurnOffBoneRendering();
}
