/*
 * Draws rain as one animated model kept just ahead of the viewer and tilted by the wind. The
 * constructor asks for character, model and animation without waiting, and Draw polls through
 * UpdateAssetLoad until they are there and the instance can be made. SetRainRate only requests
 * another animation; a later poll blends it in and gives back the old one. Each request holds one
 * reference, which GiveBack returns whether or not the load has finished.
 */
#include "game/level/RainEffect.h"

#include <algorithm>
#include <cmath>

#include "base/EBoundSphere.h"
#include "base/memory/QvHeap.h"
#include "engine/graphics/EModelManager.h"
#include "engine/graphics/ERModel.h"
#include "engine/graphics/ERShader.h"
#include "engine/graphics/EWindow.h"
#include "engine/anim/EAnimController.h"
#include "engine/resource/EAnimManager.h"
#include "engine/resource/ECharacterManager.h"
#include "game/level/EMidLotInstance.h"

namespace {

// The blend of the rain's first animation.
constexpr float kRainBlendSeconds = 2.0f;

// While null, Draw takes the viewer to be outdoors.
bool (*s_indoors)() = nullptr;

}  // namespace

void SetRainIndoorsQuery(bool (*indoors)()) { s_indoors = indoors; }

// Memory comes from the main heap, so the matching delete has to return it there.
void* RainEffect::operator new(std::size_t size) {
  return MainHeap()->MallocAlignedWrapper(uint32_t(size), 16, 0, 0);
}

void RainEffect::operator delete(void* p) { MainHeap()->Free(p); }

namespace {

// Asks the manager for the id without waiting (one reference) and gives the resource when it is
// there already. Nothing for id 0 or a manager that is not running.
EResource* AskFor(EResourceManager& manager, uint32_t id) {
  // Ids that fail this test take no reference here, and GiveBack likewise does nothing for id 0.
  if (id == 0 || !manager.IsEnabled()) return nullptr;
  manager.AddRefAsync(id);
  return manager.GetRef(id);
}

// The resource once loaded (GetRef adds no reference: the asking took it).
EResource* Held(EResource* held, EResourceManager& manager, uint32_t id) {
  // A resource already held is returned unchanged, which makes this cheap to call at every poll.
  if (held != nullptr || id == 0 || !manager.IsEnabled()) return held;
  return manager.GetRef(id);
}

// An id of 0 asks for nothing and so is never waited for.
bool Ready(const EResource* held, uint32_t id) { return id == 0 || held != nullptr; }

// Gives back the reference that asking took: the resource when held, else the load still under
// way.
void GiveBack(EResource*& held, EResourceManager& manager, uint32_t id) {
  // A held resource is released by pointer and an unfinished load by id, so the caller must still
  // have the id that was asked for.
  if (held != nullptr)
    manager.DelRef(held, EResourceManager::kDelRefNormal);
  else if (id != 0 && manager.IsEnabled())
    manager.DelRefAsync(id, EResourceManager::kDelRefNormal);
  held = nullptr;
}

}  // namespace

RainEffect::RainEffect(unsigned int modelId, unsigned int characterId, unsigned int animId) {
  // Identity leaves the model's rain falling straight down until SetWindAcceleration is called.
  m_fallTransform.Id();
  m_description.SetScale(EVec3(1.0f, 1.0f, 1.0f));
  m_description.SetRotation(EVec3(0.0f, 0.0f, 0.0f));
  m_description.SetTransform(EVec3(0.0f, 0.0f, 0.0f));
  m_description.SetCharId(characterId);
  m_description.SetLowResModelId(modelId, 0);
  m_description.SetAnimId(animId);
  m_character = AskFor(_characterman, characterId);
  m_model = static_cast<ERModel*>(AskFor(_modelman, modelId));
  m_anim = AskFor(_animman, animId);
  // Resources already in memory give an instance at once; otherwise UpdateAssetLoad makes it
  // later.
  if (m_model != nullptr && Ready(m_character, characterId) && Ready(m_anim, animId))
    CreateRainInstance();
}

RainEffect::~RainEffect() {
  // The instance goes before the references to the model, character and animation it was made
  // from.
  if (m_instance != nullptr) m_instance->SafeDelete();
  m_instance = nullptr;
  GiveBack(m_anim, _animman, m_description.GetAnimId());
  // GiveBack takes a reference to an EResource pointer, to which an ERModel pointer cannot bind,
  // hence the copy and the separate clearing of m_model.
  EResource* model = m_model;
  GiveBack(model, _modelman, m_description.GetLowResModelId());
  m_model = nullptr;
  GiveBack(m_character, _characterman, m_description.GetCharId());
  GiveBack(m_pendingAnim, _animman, m_pendingAnimId);
  m_pendingAnimId = 0;
}

bool RainEffect::CreateRainInstance() {
  // The instance is kept here and not in m_description, so this class has to delete it.
  m_instance = MidLotInstanceFactory::GetSingleton()->CreateMidLotInstance(0, m_description,
                                                                          MidLotObject::kLowRes);
  if (m_instance == nullptr) return false;
  if (m_model != nullptr) {
    EMat4 id;
    id.Id();
    EBoundSphere sphere(0.0f);
    m_model->CalcOrientedBoundSphere(id, sphere);
    // Draw uses this scaled radius as the distance to push the rain ahead of the viewer.
    m_radius = sphere.radius * m_model->GetScale();
  }
  if (m_description.GetAnimId() != 0)
    m_instance->GetAnimController().SetTrackAnim(kTrackFlagLocomotion, m_description.GetAnimId(),
                                                 kTrackBlendHermite, kRainBlendSeconds, nullptr);
  SetRainShaderState();
  return true;
}

// Passes the current rain level to the shader of the first digest. It runs when the instance is
// made and after an animation swap, not at every frame, and does nothing if a link in the chain is
// null.
void RainEffect::SetRainShaderState() {
  if (m_instance == nullptr) return;
  const InstanceData* data = m_instance->GetInstanceData();
  if (data == nullptr || data->digestCount == 0 || data->digests == nullptr) return;
  ERShader* shader = data->digests[0].shader;
  const WeatherManager* weather = GetWeatherManager();
  if (shader != nullptr && weather != nullptr) shader->SetShaderASyncForState(weather->GetRainLevel());
}

// True means there is an instance to draw and no animation is still awaited. Before the instance
// exists it polls the three first resources; afterwards it polls only the animation SetRainRate
// asked for.
bool RainEffect::UpdateAssetLoad() {
  if (m_instance != nullptr) {
    if (m_pendingAnimId == 0) return true;
    m_pendingAnim = Held(m_pendingAnim, _animman, m_pendingAnimId);
    if (m_pendingAnim == nullptr) {
      // A load that failed will not come: the rain plays on with its animation.
      if (!_animman.IsEnabled() || !_animman.TakeFailedLoad(m_pendingAnimId)) return false;
      m_pendingAnimId = 0;
      return true;
    }
    // The track moves to the new animation before the old one's reference is given back.
    m_instance->GetAnimController().SetTrackAnim(kTrackFlagLocomotion, m_pendingAnimId,
                                                 kTrackBlendHermite, m_blendTime, nullptr);
    // Must come before SetAnimId below, because an old load still under way is released by its old
    // id.
    GiveBack(m_anim, _animman, m_description.GetAnimId());
    m_anim = m_pendingAnim;
    // The reference now belongs to m_anim; leaving it here too would release it twice.
    m_pendingAnim = nullptr;
    m_description.SetAnimId(m_pendingAnimId);
    m_pendingAnimId = 0;
    SetRainShaderState();
    return true;
  }
  m_character = Held(m_character, _characterman, m_description.GetCharId());
  m_model = static_cast<ERModel*>(Held(m_model, _modelman, m_description.GetLowResModelId()));
  m_anim = Held(m_anim, _animman, m_description.GetAnimId());
  if (m_model == nullptr || !Ready(m_character, m_description.GetCharId()) ||
      !Ready(m_anim, m_description.GetAnimId()))
    return false;
  return CreateRainInstance();
}

void RainEffect::SetRainRate(unsigned int animId, float blendTime) {
  // Id 0 and the animation already playing need no request.
  if (animId == 0 || animId == m_description.GetAnimId()) return;
  // An earlier request not yet taken over is given back first.
  if (m_pendingAnimId != 0) GiveBack(m_pendingAnim, _animman, m_pendingAnimId);
  m_pendingAnimId = animId;
  // A negative blend time counts as 0.
  m_blendTime = std::max(0.0f, blendTime);
  // Even an animation already in memory waits for the next UpdateAssetLoad, the one place where
  // the track changes.
  m_pendingAnim = AskFor(_animman, animId);
}

// Wind pushes the fall sideways and takes from its downward part. No wind gives (0, 0, -1); d =
// (1, 0, 0) with s = 50 gives (-50, 0, -50), a slant of 45 degrees once scaled to length 1. A zero
// sum, as from a zero d with s = 100, falls back to straight down.
EVec3 RainEffect::FallDirection(const EVec3& d, float s) {
  EVec3 fall(-d.x * s, -d.y * s, -100.0f + s);
  const float length = std::sqrt(fall.x * fall.x + fall.y * fall.y + fall.z * fall.z);
  return length > 0.0f ? fall * (1.0f / length) : EVec3(0.0f, 0.0f, -1.0f);
}

void RainEffect::SetWindAcceleration() {
  const WeatherManager* weather = GetWeatherManager();
  if (weather == nullptr) return;
  const EVec3 fall = FallDirection(weather->GetWindDirection(), weather->GetWindSpeed());
  // The model's z axis along the fall, reversed (the model's rain falls along -z): z = -fall, and
  // x and y any unit pair at right angles to it.
  const EVec3 z(-fall.x, -fall.y, -fall.z);
  // The first choice is the up axis crossed with z, which shrinks towards zero as z nears
  // vertical, so a fixed axis is used there. For z = (0.707, 0, 0.707) x becomes (0, 1, 0).
  EVec3 x = std::fabs(z.z) < 0.99f ? EVec3(-z.y, z.x, 0.0f) : EVec3(1.0f, 0.0f, 0.0f);
  const float lx = std::sqrt(x.x * x.x + x.y * x.y + x.z * x.z);
  x = lx > 0.0f ? x * (1.0f / lx) : EVec3(1.0f, 0.0f, 0.0f);
  // The cross product z by x, which keeps the basis right-handed.
  const EVec3 y(z.y * x.z - z.z * x.y, z.z * x.x - z.x * x.z, z.x * x.y - z.y * x.x);
  m_fallTransform.Id();
  m_fallTransform[0] = EVec4(x.x, x.y, x.z, 0.0f);
  m_fallTransform[1] = EVec4(y.x, y.y, y.z, 0.0f);
  m_fallTransform[2] = EVec4(z.x, z.y, z.z, 0.0f);
  m_fallTransform[3] = EVec4(0.0f, 0.0f, 0.0f, 1.0f);
}

// Only advances the instance; loading is driven by Draw, so without drawing the rain never becomes
// ready.
void RainEffect::Update() {
  if (m_instance != nullptr) m_instance->Update();
}

void RainEffect::Draw(ERC* rc) {
  // Polled before the window and indoors tests, so loading goes on while the viewer is inside.
  if (!UpdateAssetLoad()) return;
  E3DWindow* window = EWindow::GetCurrent3DWindow();
  if (window == nullptr) return;
  if (s_indoors != nullptr && s_indoors()) return;
  const EVec3& p = window->GetLookPos();
  const EVec3& l = window->GetLookDir();
  // Dropping the look's height keeps the rain level with the viewer. With look (0.6, 0, -0.8) and
  // radius 10, it stands 10 units along x. Looking straight up or down leaves no heading, and the
  // rain is centred on the viewer.
  EVec3 h(l.x, l.y, 0.0f);
  const float length = std::sqrt(h.x * h.x + h.y * h.y);
  h = length > 0.0f ? h * (1.0f / length) : EVec3(0.0f, 0.0f, 0.0f);
  // A copy, so the viewer's position never enters the stored wind transform.
  EMat4 m = m_fallTransform;
  m[3] = EVec4(p.x + h.x * m_radius, p.y + h.y * m_radius, p.z, 1.0f);
  m_instance->SetDrawMatrix(m);
  m_instance->Draw(rc);
}
