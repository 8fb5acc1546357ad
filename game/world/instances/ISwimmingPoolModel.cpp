#include "game/world/instances/ISwimmingPoolModel.h"

#include "engine/resource/EResourceManager.h"

ETypeInfo ISwimmingPoolModel::m_typeInfo{};
// Registered when the program starts.
ETypeInfo* gpTypeInfo_ISwimmingPoolModel = ISwimmingPoolModel::RegisterType(0);

ETypeInfo* ISwimmingPoolModel::RegisterType(uint16_t version) {
  return m_typeInfo.Register(New, Construct, Destruct, version, "ISwimmingPoolModel",
                             &EStorable::m_typeInfo);
}

uint32_t ISwimmingPoolModel::MaskShaderId() { return EResourceManager::CalcId("GL_POOLMASK"); }

int ISwimmingPoolModel::DrawPass(ELevelDrawData& data, bool mask) {
  const uint32_t maskId = MaskShaderId();
  int drawn = 0;
  for (const SubModel& sub : GetSubModels()) {
    if (!sub.enabled) continue;
    for (const Shader& shader : sub.shaders) {
      if ((shader.resourceId == maskId) != mask || !shader.IsValid()) continue;
      if (drawn == 0) SetModelTransform(data);
      DrawShader(data, shader);
      ++drawn;
    }
  }
  return drawn;
}
