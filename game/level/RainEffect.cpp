#include "game/level/RainEffect.h"

#include <algorithm>
#include <cmath>

#include "base/EBoundSphere.h"
#include "base/memory/QvHeap.h"
#include "engine/graphics/EModelManager.h"
#include "engine/graphics/ERModel.h"
#include "engine/graphics/EWindow.h"
#include "game/level/EMidLotInstance.h"

namespace {

bool (*s_indoors)() = nullptr;

}  // namespace

void SetRainIndoorsQuery(bool (*indoors)()) { s_indoors = indoors; }

void* RainEffect::operator new(std::size_t size) {
  return MainHeap()->MallocAlignedWrapper(uint32_t(size), 16, 0, 0);
}

void RainEffect::operator delete(void* p) { MainHeap()->Free(p); }

RainEffect::RainEffect(unsigned int modelId, unsigned int characterId, unsigned int animId) {
  m_fallTransform.Id();
  m_description.SetScale(EVec3(1.0f, 1.0f, 1.0f));
  m_description.SetRotation(EVec3(0.0f, 0.0f, 0.0f));
  m_description.SetTransform(EVec3(0.0f, 0.0f, 0.0f));
  m_description.SetCharId(characterId);
  m_description.SetLowResModelId(modelId, 0);
  m_description.SetAnimId(animId);
  if (modelId != 0 && _modelman.IsEnabled()) {
    _modelman.AddRefAsync(modelId);
    m_model = static_cast<ERModel*>(_modelman.GetRef(modelId));
  }
  if (m_model != nullptr) CreateRainInstance();
}

RainEffect::~RainEffect() {
  if (m_instance != nullptr) m_instance->SafeDelete();
  m_instance = nullptr;
  const uint32_t modelId = m_description.GetLowResModelId();
  // The reference the asynchronous request took (GetRef adds none).
  if (m_model != nullptr)
    _modelman.DelRef(m_model, EResourceManager::kDelRefNormal);
  else if (modelId != 0 && _modelman.IsEnabled())
    _modelman.DelRefAsync(modelId, EResourceManager::kDelRefNormal);
  m_model = nullptr;
}

bool RainEffect::CreateRainInstance() {
  m_instance = MidLotInstanceFactory::GetSingleton()->CreateMidLotInstance(0, m_description,
                                                                          MidLotObject::kLowRes);
  if (m_instance == nullptr) return false;
  if (m_model != nullptr) {
    EMat4 id;
    id.Id();
    EBoundSphere sphere(0.0f);
    m_model->CalcOrientedBoundSphere(id, sphere);
    m_radius = sphere.radius * m_model->GetScale();
  }
  return true;
}

bool RainEffect::UpdateAssetLoad() {
  if (m_instance != nullptr) {
    if (m_pendingAnimId != 0) {
      m_description.SetAnimId(m_pendingAnimId);
      m_pendingAnimId = 0;
    }
    return true;
  }
  const uint32_t modelId = m_description.GetLowResModelId();
  if (m_model == nullptr && modelId != 0 && _modelman.IsEnabled())
    m_model = static_cast<ERModel*>(_modelman.GetRef(modelId));
  if (m_model == nullptr) return false;
  return CreateRainInstance();
}

void RainEffect::SetRainRate(unsigned int animId, float blendTime) {
  if (animId == 0 || animId == m_description.GetAnimId()) return;
  m_pendingAnimId = animId;
  m_blendTime = std::max(0.0f, blendTime);
}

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
  EVec3 x = std::fabs(z.z) < 0.99f ? EVec3(-z.y, z.x, 0.0f) : EVec3(1.0f, 0.0f, 0.0f);
  const float lx = std::sqrt(x.x * x.x + x.y * x.y + x.z * x.z);
  x = lx > 0.0f ? x * (1.0f / lx) : EVec3(1.0f, 0.0f, 0.0f);
  const EVec3 y(z.y * x.z - z.z * x.y, z.z * x.x - z.x * x.z, z.x * x.y - z.y * x.x);
  m_fallTransform.Id();
  m_fallTransform[0] = EVec4(x.x, x.y, x.z, 0.0f);
  m_fallTransform[1] = EVec4(y.x, y.y, y.z, 0.0f);
  m_fallTransform[2] = EVec4(z.x, z.y, z.z, 0.0f);
  m_fallTransform[3] = EVec4(0.0f, 0.0f, 0.0f, 1.0f);
}

void RainEffect::Update() {
  if (m_instance != nullptr) m_instance->Update();
}

void RainEffect::Draw(ERC* rc) {
  if (!UpdateAssetLoad()) return;
  E3DWindow* window = EWindow::GetCurrent3DWindow();
  if (window == nullptr) return;
  if (s_indoors != nullptr && s_indoors()) return;
  const EVec3& p = window->GetLookPos();
  const EVec3& l = window->GetLookDir();
  EVec3 h(l.x, l.y, 0.0f);
  const float length = std::sqrt(h.x * h.x + h.y * h.y);
  h = length > 0.0f ? h * (1.0f / length) : EVec3(0.0f, 0.0f, 0.0f);
  EMat4 m = m_fallTransform;
  m[3] = EVec4(p.x + h.x * m_radius, p.y + h.y * m_radius, p.z, 1.0f);
  m_instance->SetDrawMatrix(m);
  m_instance->Draw(rc);
}
