// The plumb bob: the diamond that floats over the selected person in live mode. There is one for
// the whole game, started when a lot has been set up and shut down when it is left, changed or
// taken down. The cursor tools place it each frame at the selected person, update it once and draw
// it; the mood system colours it; it spins about the vertical, bobs up and down, and grows with the
// camera's zoom so that it stays readable from afar.
//
//   PlumbBob::StartupAll();
//   PlumbBob* bob = PlumbBob::GetPlumbob();
//   bob->ClearFrameUpdateCount();  bob->SetState(3);  bob->SetTargetPos(&position);
//   bob->Update(0);  bob->Draw(rc);
#pragma once

#include <cstdint>

#include "base/EMat4.h"
#include "base/EVec2.h"
#include "base/EVec3.h"
#include "engine/core/ELights.h"

class ERC;
class ERModel;
class PlumbBob;

// The plumb bob's tuning.
struct PlumbBobParms {
  EVec3 colour{0.51f, 1.99f, 0.72f};
  float bobLow = -0.03f;
  float bobHigh = 0.03f;
  float baseHeight = 0.62f;
  float ambientFactor = 0.8f;
  float halfBobPeriod = 0.5f;
  float spinSpeed = 3.0f;
  float zoomScale = 2.25f;
  float fallSpeed = -3.0f;
  float fallSpeedLimit = 25.0f;
  float fallAcceleration = -9.0f;
  float inverseHalfBobPeriod = 2.0f;
  void Calculate() { inverseHalfBobPeriod = 1.0f / halfBobPeriod; }
};

// What the plumb bob asks of the game: whether the game's camera director holds the camera, and
// whether the selected person hides it (motive failure, or a render state that hides it). Unset:
// no and no.
struct PlumbBobLinks {
  bool (*directorInControl)() = nullptr;
  bool (*selectedHidesPlumbBob)() = nullptr;
};

// Whatever may own the plumb bob.
class PlumbBobOwner {
 public:
  virtual ~PlumbBobOwner() = default;
  PlumbBob* GetPlumbBob();
  void GrabPlumbBob(PlumbBobOwner* newOwner);
};

// A motion record: nothing integrates it; the plumb bob's position is set from its target.
class Physics {
 public:
  const EVec3& PhysicsGetPos() const { return m_position; }
  void PhysicsSetPos(const EVec3& p) { m_position = p; }
  const EVec3& PhysicsGetVelocity() const { return m_velocity; }
  void PhysicsSetVelocity(const EVec3& v) { m_velocity = v; }
  const EVec3& PhysicsGetAcceleration() const { return m_acceleration; }
  void PhysicsSetAcceleration(const EVec3& a) { m_acceleration = a; }
  void PhysicsSetDrag(float drag) { m_drag = drag; }
  float PhysicsGetDrag() const { return m_drag; }
  void PhysicsSetMaxVelocity(float speed) { m_maxSpeed = speed; }
  float PhysicsGetMaxVelocity() const { return m_maxSpeed; }

 protected:
  EVec3 m_position{0.0f, 0.0f, 0.0f};
  EVec3 m_velocity{0.0f, 0.0f, 0.0f};
  EVec3 m_acceleration{0.0f, 0.0f, 0.0f};
  float m_drag = 0.0f;
  float m_maxSpeed = 0.0f;
};

// The drawn diamond: its spin, bob and growth, and the model matrix they make.
class PlumbBobModel {
 public:
  PlumbBobModel();
  ~PlumbBobModel();
  PlumbBobModel(const PlumbBobModel&) = delete;
  PlumbBobModel& operator=(const PlumbBobModel&) = delete;

  // Both answer the previous resource id.
  uint32_t SetModel(uint32_t id);
  uint32_t SetShadow(uint32_t id);
  ERModel* GetModel() const { return m_model; }
  void Update();
  void Draw(ERC* rc);
  void DrawShadow(ERC* rc);
  void GetExtents(EVec2& out) const;

  float scale = 1.0f;
  float verticalStretch = 1.0f;
  float tilt = 0.0f;
  EVec3 position{0.0f, 0.0f, 0.0f};
  float baseHeight = 0.0f;
  float height = 0.0f;
  bool bobbing = false;
  bool rotating = false;
  float bobTimer = 0.0f;
  float spinAngle = 0.0f;
  int bobDirection = 0;
  EMat4 transform;

 private:
  uint32_t m_modelId = 0;
  uint32_t m_shadowId = 0;
  ERModel* m_model = nullptr;
  ERModel* m_shadow = nullptr;
};

class PlumbBob : public Physics {
 public:
  enum : uint32_t { kFlagDrawable = 0x1, kFlagUpdated = 0x2, kFlagParticlesVisible = 0x10 };

  static PlumbBobParms s_plumbBobParms;
  static PlumbBobLinks s_links;

  // ---- The one plumb bob ----
  static void StartupAll();
  static void ShutdownAll();
  static void CreateInstance();
  static PlumbBob* GetPlumbob() { return s_instance; }
  static bool IsRunning() { return s_instance != nullptr; }
  static PlumbBob* Instance(PlumbBobOwner* owner);
  static void SetOwner(PlumbBobOwner* owner);
  static PlumbBobOwner* GetCreateOwner();

  PlumbBob();
  ~PlumbBob();
  PlumbBob(const PlumbBob&) = delete;
  PlumbBob& operator=(const PlumbBob&) = delete;

  void Startup();
  void Shutdown();
  void SetTargetPos(const EVec3* target) { m_target = *target; }
  const EVec3& GetTargetPos() const { return m_target; }
  void SetState(int state);
  int GetState() const { return m_motionState; }
  void Update(int player);
  void ClearFrameUpdateCount() { m_frameUpdateCount = 0; }
  void SetColor(const EVec3* colour);
  void SetPlayerColor() { SetColor(&s_plumbBobParms.colour); }
  const ELights& GetLights() const { return m_lights; }
  uint32_t SetModel(uint32_t id) { return m_model != nullptr ? m_model->SetModel(id) : 0; }
  uint32_t SetShadow(uint32_t id) { return m_model != nullptr ? m_model->SetShadow(id) : 0; }
  void SetScale(float scale);
  float GetScale() const;
  void SetScaleFromTween(float zoomRatio);
  void SetRotating(bool on);
  void SetBobbing(bool on);
  bool GetParticleVisibility() const { return (m_flags & kFlagParticlesVisible) != 0; }
  void GetExtents(EVec2& out) const;
  // Whether Draw would draw now (the checks of its first step).
  bool IsShown() const;
  void Draw(ERC* rc);
  void DrawShadow(ERC* rc);
  PlumbBobModel* GetModelObject() const { return m_model; }
  PlumbBobOwner* GetOwner() const { return m_owner; }

 private:
  static inline PlumbBob* s_instance = nullptr;

  ELights m_lights;
  EVec3 m_target{0.0f, 0.0f, 0.0f};
  uint32_t m_flags = kFlagDrawable | kFlagParticlesVisible;
  int32_t m_motionState = 0;
  PlumbBobModel* m_model = nullptr;
  PlumbBobOwner* m_owner = nullptr;
  int m_frameUpdateCount = 0;
};
