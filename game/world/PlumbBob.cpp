/*
 * Keeps one plumb bob for the whole game, tied to at most one owner, and turns a target position
 * into a lit, drawn model. Creation and start-up are separate: asking for the instance or its
 * owner makes it without a model, and Startup gives it one, so the methods check for a null model.
 * In a frame the caller clears the update count and sets the target; Update copies the target to
 * the position, picks the scale and has the model build its matrix, which Draw then uses. Shutdown
 * drops the model and the owner.
 */
#include "game/world/PlumbBob.h"

#include <cmath>

#include "engine/core/EEngine.h"
#include "engine/graphics/EModelManager.h"
#include "engine/graphics/ERC.h"
#include "engine/graphics/ERModel.h"
#include "engine/resource/EResourceManager.h"
#include "game/world/CameraManager.h"
#include "game/world/ETuksCam.h"

PlumbBobParms PlumbBob::s_plumbBobParms;
PlumbBobLinks PlumbBob::s_links;

namespace {

constexpr float kPlumbBobTwoPi = 6.28318530717959f;
// Seven eighths of a turn, about 5.498 radians: the low end of the range the spin angle cycles in.
constexpr float kPlumbBobSpinLow = kPlumbBobTwoPi * 7.0f / 8.0f;

// The player camera's zoom between its minimum and maximum; 0 without a camera.
float PlumbBobZoomRatio() {
  const ETuksCam* camera = CameraManager::GetSingleton()->GetCamera();
  return camera != nullptr ? camera->GetCurZoomRatio() : 0.0f;
}

// Releases a held model and takes a reference of the new one; the previous id.
uint32_t SwapModel(ERModel*& held, uint32_t& heldId, uint32_t id) {
  const uint32_t previous = heldId;
  // The same id returns before any release, so setting a model twice neither drops nor adds a
  // reference.
  if (id == heldId) return previous;
  if (held != nullptr) _modelman.DelRef(held, EResourceManager::kDelRefNormal);
  held = nullptr;
  heldId = id;
  // Id 0 only releases: the held pointer stays null. The model's destructor relies on this to give
  // back both references.
  if (id != 0) held = static_cast<ERModel*>(_modelman.AddRef(id, nullptr, 0));
  return previous;
}

}  // namespace

// ---- Owners ----

PlumbBob* PlumbBobOwner::GetPlumbBob() { return PlumbBob::Instance(this); }

// The plumb bob goes to the argument, not to the object the call is made on, so an owner can hand
// it to another. Null leaves it without an owner.
void PlumbBobOwner::GrabPlumbBob(PlumbBobOwner* newOwner) {
  if (PlumbBob::GetCreateOwner() != newOwner) PlumbBob::SetOwner(newOwner);
}

// ---- The one plumb bob ----

void PlumbBob::StartupAll() {
  CreateInstance();
  s_instance->Startup();
}

void PlumbBob::ShutdownAll() {
  if (s_instance == nullptr) return;
  s_instance->Shutdown();
  delete s_instance;
  s_instance = nullptr;
}

void PlumbBob::CreateInstance() {
  if (s_instance != nullptr) return;
  s_instance = new PlumbBob();
  s_instance->SetPlayerColor();
}

// Asking creates the plumb bob even when the answer is null. While nobody owns it, a null owner
// matches and gets the instance.
PlumbBob* PlumbBob::Instance(PlumbBobOwner* owner) {
  CreateInstance();
  return s_instance->m_owner == owner ? s_instance : nullptr;
}

void PlumbBob::SetOwner(PlumbBobOwner* owner) {
  CreateInstance();
  s_instance->m_owner = owner;
}

PlumbBobOwner* PlumbBob::GetCreateOwner() {
  CreateInstance();
  return s_instance->m_owner;
}

// ---- One plumb bob ----

PlumbBob::PlumbBob() { m_lights.numDirLights = 1; }

PlumbBob::~PlumbBob() { Shutdown(); }

void PlumbBob::Startup() {
  // A second start-up keeps the model already held. The base height is copied below, so a later
  // change to the tuning does not reach a model that is already started.
  if (m_model != nullptr) return;
  m_model = new PlumbBobModel();
  m_model->SetModel(EResourceManager::CalcId("ACCESSORYPLUMBBOB", true));
  m_model->SetShadow(0);
  m_model->baseHeight = s_plumbBobParms.baseHeight;
}

// Deleting the model gives back its resource references. ShutdownAll calls this and the destructor
// calls it again; the second pass only deletes a null pointer.
void PlumbBob::Shutdown() {
  delete m_model;
  m_model = nullptr;
  m_owner = nullptr;
}

void PlumbBob::SetState(int state) {
  // Only a change of state acts: repeating 5 keeps the motion values, while going from 5 to 6 sets
  // them afresh.
  if (state == m_motionState) return;
  m_motionState = state;
  if (state == 5 || state == 6) {
    // Pins the target to the present position, so the next Update does not jump to a target set
    // earlier.
    m_target = m_position;
    PhysicsSetDrag(0.0f);
    PhysicsSetVelocity(EVec3(0.0f, 0.0f, s_plumbBobParms.fallSpeed));
    PhysicsSetMaxVelocity(s_plumbBobParms.fallSpeedLimit);
    PhysicsSetAcceleration(EVec3(0.0f, 0.0f, s_plumbBobParms.fallAcceleration));
  }
}

void PlumbBob::SetColor(const EVec3* colour) {
  m_lights.dir[0].colour = *colour;
  m_lights.ambient.colour = *colour * s_plumbBobParms.ambientFactor;
}

void PlumbBob::SetScale(float scale) {
  if (m_model != nullptr) m_model->scale = scale;
}

float PlumbBob::GetScale() const { return m_model != nullptr ? m_model->scale : 0.0f; }

void PlumbBob::SetScaleFromTween(float zoomRatio) {
  const bool directed = s_links.directorInControl != nullptr && s_links.directorInControl();
  if (directed) {
    SetScale(1.0f);
    return;
  }
  // The ratio is clamped before blending from 1 to zoomScale: with 2.25, a ratio of 0.5 gives 1 +
  // 1.25 * 0.5 = 1.625, and 1.5 still gives 2.25.
  const float ratio = zoomRatio < 0.0f ? 0.0f : (zoomRatio > 1.0f ? 1.0f : zoomRatio);
  SetScale(1.0f + (s_plumbBobParms.zoomScale - 1.0f) * ratio);
}

void PlumbBob::SetRotating(bool on) {
  if (m_model != nullptr) m_model->rotating = on;
}

void PlumbBob::SetBobbing(bool on) {
  if (m_model != nullptr) m_model->bobbing = on;
}

void PlumbBob::Update(int) {
  m_flags &= ~kFlagUpdated;
  // Only the first call after ClearFrameUpdateCount goes on, so spin and bob advance once a frame
  // however often this is called. Without the clear the plumb bob stands still.
  if (++m_frameUpdateCount > 1) return;
  m_position = m_target;
  // The scale and position must be set before the model's update, which bakes both into its
  // matrix.
  SetScaleFromTween(PlumbBobZoomRatio());
  if (m_model != nullptr) {
    m_model->position = m_position;
    m_model->Update();
  }
}

void PlumbBob::GetExtents(EVec2& out) const {
  if (m_model != nullptr) m_model->GetExtents(out);
}

bool PlumbBob::IsShown() const {
  if (s_links.selectedHidesPlumbBob != nullptr && s_links.selectedHidesPlumbBob()) return false;
  return (m_flags & kFlagDrawable) != 0 && m_model != nullptr && m_model->GetModel() != nullptr;
}

void PlumbBob::Draw(ERC* rc) {
  // IsShown also proves that m_model is not null, which the lines below depend on.
  if (rc == nullptr || !IsShown()) return;
  // The light comes from the side of the view: the view direction turned a quarter about the
  // vertical, raised by the plumb bob's height.
  EVec3 direction(0.0f, 0.0f, 1.0f);
  if (const ETuksCam* camera = CameraManager::GetSingleton()->GetCamera()) {
    const EVec3 view = camera->GetTarget() - camera->GetEye();
    direction = EVec3(-view.y, view.x, m_model->height);
  }
  const float length = direction.Mag();
  // A zero vector is left as it is, which avoids a division by zero.
  if (length > 0.0f) direction = direction * (1.0f / length);
  m_lights.dir[0].direction = direction;
  const bool directed = s_links.directorInControl != nullptr && s_links.directorInControl();
  if (!directed) DrawShadow(rc);
  rc->Lights(&m_lights);
  m_model->Draw(rc);
}

// Can be called without Draw, so it repeats the null checks and sets the lights and the model's
// position itself.
void PlumbBob::DrawShadow(ERC* rc) {
  if (m_model == nullptr || rc == nullptr) return;
  rc->Lights(&m_lights);
  m_model->position = m_position;
  m_model->DrawShadow(rc);
}

// ---- The model ----

PlumbBobModel::PlumbBobModel() { transform.Id(); }

PlumbBobModel::~PlumbBobModel() {
  SetModel(0);
  SetShadow(0);
}

uint32_t PlumbBobModel::SetModel(uint32_t id) { return SwapModel(m_model, m_modelId, id); }
uint32_t PlumbBobModel::SetShadow(uint32_t id) { return SwapModel(m_shadow, m_shadowId, id); }

void PlumbBobModel::Update() {
  if (m_model == nullptr) return;
  const PlumbBobParms& p = PlumbBob::s_plumbBobParms;
  transform.Id();
  if (rotating) {
    spinAngle += p.spinSpeed * _dt;
    // Past a full turn the angle drops back to seven eighths; below that it jumps to the full
    // turn. A spin starting at 0 therefore goes to 2 pi on its first step, and at 0.1 radians a
    // step it then repeats every eight updates.
    if (spinAngle > kPlumbBobTwoPi) {
      spinAngle = kPlumbBobSpinLow;
    } else if (spinAngle < kPlumbBobSpinLow) {
      spinAngle = kPlumbBobTwoPi;
    }
    transform.RotateZ(spinAngle);
  }
  height = baseHeight;
  if (bobbing) {
    bobTimer += _dt;
    // One sweep lasts twice halfBobPeriod, 1 second by default. The overshoot is dropped and the
    // direction flips, so the next sweep starts at the height where the last one ended.
    if (bobTimer > 2.0f * p.halfBobPeriod) {
      bobTimer = 0.0f;
      bobDirection ^= 1;
    }
    const float from = bobDirection == 0 ? p.bobLow : p.bobHigh;
    const float to = bobDirection == 0 ? p.bobHigh : p.bobLow;
    // Runs from 0 to 1 over the sweep, provided inverseHalfBobPeriod matches halfBobPeriod; call
    // Calculate after changing the period. At 0.25 seconds an upward sweep adds -0.03 + 0.06 *
    // 0.25 = -0.015.
    const float t = 0.5f * bobTimer * p.inverseHalfBobPeriod;
    height += from + (to - from) * t;
  }
  if (tilt != 0.0f) transform.RotateX(tilt);
  transform[3] = EVec4(position.x, position.y, position.z, 1.0f);
  transform.PreScale(scale, scale, scale * verticalStretch);
  const float modelScale = m_model->GetScale();
  // Raises an enlarged model by half its added height: at scale 2.25 a model one unit tall goes up
  // 1.25 * 0.5 = 0.625. A scale below 1 does not lower it.
  if (scale > 1.0f) {
    const EBound3& bound = m_model->GetBoundBox();
    height += (scale - 1.0f) * 0.5f * modelScale * (bound.max.z - bound.min.z);
  }
  transform[3].z += height;
  transform.PreScale(modelScale, modelScale, modelScale);
}

void PlumbBobModel::Draw(ERC* rc) {
  if (m_model == nullptr || rc == nullptr) return;
  // The matrix is the one from the last Update; a position or scale changed since then does not
  // show yet.
  rc->ModelMatrix(&transform);
  m_model->Draw(rc);
}

void PlumbBobModel::DrawShadow(ERC* rc) {
  if (m_shadow == nullptr || rc == nullptr) return;
  EMat4 m;
  m.Id();
  // The shadow lies at height 0 under the plumb bob and takes only the shadow model's own scale,
  // not the spin, bob or zoom growth.
  m[3] = EVec4(position.x, position.y, 0.0f, 1.0f);
  const float s = m_shadow->GetScale();
  m.PreScale(s, s, s);
  rc->ModelMatrix(&m);
  m_shadow->Draw(rc);
}

// Gives the width in x and the height of the top in y, without the bob. For a unit model at height
// 0 with base height 0.62, scale 1 gives a top of 1.12 and scale 2.25 gives 0.62 + 0.625 + 1.125 =
// 2.37. Without a model the output is untouched.
void PlumbBobModel::GetExtents(EVec2& out) const {
  if (m_model == nullptr) return;
  const float modelScale = m_model->GetScale();
  const EBound3& bound = m_model->GetBoundBox();
  const float width = bound.max.x - bound.min.x;
  const float halfDepth = 0.5f * modelScale * (bound.max.z - bound.min.z);
  out.x = scale * modelScale * width;
  out.y = baseHeight + position.z;
  if (scale > 1.0f) out.y += (scale - 1.0f) * halfDepth;
  out.y += halfDepth * scale * verticalStretch;
}
