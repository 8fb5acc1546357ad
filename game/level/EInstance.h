// The instances of the rendered level: EBaseInstance, what the draw and shadow passes need of
// anything drawable, and EInstance, a level member with bounds, a wall mark, a shadow owner and the
// hidden callback.
// PENDING(EInstance): the storable side (type registry, Read, Write, Load), the room and portal
// callbacks, the priority-map and list nodes, the level's registry operations (Insert, Remove,
// room filing, the id map) and the draw, shadow and visibility operations. What exists is what the
// pointer cursors read of an instance.
#pragma once

#include <cstdint>

#include "base/EBound3.h"

class ERLevel;

class EBaseInstance {
 public:
  // Visibility flags: outside the view; in the front fade band or faded by the pyramid fade;
  // crossing the near plane.
  static constexpr uint8_t kVisOutside = 0x1;
  static constexpr uint8_t kVisFaded = 0x2;
  static constexpr uint8_t kVisCrossesNearPlane = 0x4;

  EBaseInstance() = default;
  virtual ~EBaseInstance();
  EBaseInstance(const EBaseInstance&) = delete;
  EBaseInstance& operator=(const EBaseInstance&) = delete;

  virtual const EBound3& GetBounds() const = 0;
  virtual float GetInstAlpha() const { return m_alpha; }
  // Clamped to 0..1.
  void SetInstAlpha(float alpha);
  uint8_t GetVisFlags() const { return m_visFlags; }
  // Written by the level's view test each frame.
  void SetVisFlags(uint8_t flags) { m_visFlags = flags; }

 protected:
  float m_alpha = 0.0f;
  uint8_t m_visFlags = 0;
};

class EInstance : public EBaseInstance {
 public:
  using HiddenFn = bool (*)(uint32_t user);

  // Alpha 1.0.
  EInstance();
  ~EInstance() override;

  const EBound3& GetBounds() const override { return m_bounds; }
  // PENDING(ERLevel): through the level when the instance is in one.
  void SetBounds(const EBound3& box) { m_bounds = box; }

  ERLevel* GetLevel() const { return m_level; }
  bool IsWall() const { return m_wall; }
  // True for an instance that is the shadow of another.
  bool IsShadow() const { return m_shadowOwner != nullptr; }
  EInstance* GetShadowOwner() const { return m_shadowOwner; }
  void SetShadowOwner(EInstance* owner) { m_shadowOwner = owner; }

  void RegisterHiddenFn(uint32_t user, HiddenFn fn) {
    m_hiddenUser = user;
    m_hiddenFn = fn;
  }
  // The hidden callback's answer; false without one.
  bool IsHidden() const { return m_hiddenFn != nullptr && m_hiddenFn(m_hiddenUser); }

 protected:
  void SetWall(bool wall) { m_wall = wall; }

 private:
  ERLevel* m_level = nullptr;
  bool m_wall = false;
  EInstance* m_shadowOwner = nullptr;
  uint32_t m_hiddenUser = 0;
  HiddenFn m_hiddenFn = nullptr;
  EBound3 m_bounds;
};
