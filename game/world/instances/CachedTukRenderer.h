// A person drawn outside the level with its own animation controller: the end-of-game sequences
// place up to six of them (CachedTukRenderManager), each with a character model, a position, a
// facing and an animation, or posed bone by bone by the sequence that runs.
#pragma once

#include <cstdint>

#include "base/EMat4.h"
#include "base/EVec3.h"
#include "engine/anim/EAnimController.h"

class ERC;
class TukModelPVN6;

class CachedTukRenderer {
 public:
  CachedTukRenderer(TukModelPVN6* model, uint32_t slotId) : m_model(model), m_slotId(slotId) {}
  CachedTukRenderer(const CachedTukRenderer&) = delete;
  CachedTukRenderer& operator=(const CachedTukRenderer&) = delete;

  void SetPos(const EVec3& pos) { m_pos = pos; }
  const EVec3& GetPos() const { return m_pos; }
  void SetFacing(float angle) { m_facing = angle; }
  // Stores the name and starts the animation on the controller's track (track flag 1).
  void SetAnim(const char* name);
  const char* GetAnim() const { return m_anim; }
  // The orientation (from the sequence while bones are rendered, else from the position and the
  // facing), then the controller advanced and computed with it.
  void Update();
  // The controller's node matrices to the context, the model drawn with them.
  void Render(ERC* rc);
  // The node's orientation when the node exists; otherwise `out` is left as it is.
  void GetBoneOrientation(int node, EMat4& out) const;
  void TurnOnBoneRendering() { m_boneRendering = true; }
  void TurnOffBoneRendering() { m_boneRendering = false; }
  bool IsBoneRendering() const { return m_boneRendering; }
  EAnimController& GetAnimController() { return m_controller; }
  TukModelPVN6* GetTukModel() const { return m_model; }
  uint32_t GetSlotId() const { return m_slotId; }

 private:
  TukModelPVN6* m_model = nullptr;
  EAnimController m_controller;
  EVec3 m_pos{0.0f, 0.0f, 0.0f};
  float m_facing = 0.0f;
  const char* m_anim = nullptr;
  uint32_t m_slotId = 0;
  bool m_boneRendering = false;
};

// Six slots of cached renderers, each with its on/off toggle; all off and empty at construction.
// The owner fills the slots; an operation on an empty slot does nothing.
class CachedTukRenderManager {
 public:
  static constexpr int kSlots = 6;

  void SetRenderer(int slot, CachedTukRenderer* renderer);
  CachedTukRenderer* GetRenderer(int slot) const;
  void TurnOffAllTuks();
  void SetTukRenderToggle(int slot, bool on);
  bool GetTukRenderToggle(int slot) const;
  void SetTukPosition(int slot, const EVec3& pos);
  void SetTukAnimation(int slot, const char* name);
  // The identity, then the slot's bone orientation when the slot is filled.
  void GetTukBoneOrientation(int slot, int node, EMat4& out) const;
  // Slots 0 to 5 in order: those switched on and filled.
  void Update();
  void Render(ERC* rc);
  // Every filled slot, switched on or not.
  void TurnOnBoneRendering();
  void TurnOffBoneRendering();

 private:
  CachedTukRenderer* Filled(int slot) const;

  CachedTukRenderer* m_renderers[kSlots] = {};
  bool m_toggles[kSlots] = {};
};
