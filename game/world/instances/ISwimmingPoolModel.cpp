/*
 * Finds the render model of a pool object and draws it in two complementary passes. Both passes go
 * through DrawPass, which walks the same strip sets and picks them by shader ID. Each pass sets
 * the model transform for itself, so neither depends on the other having run first.
 */
#include "game/world/instances/ISwimmingPoolModel.h"

#include "engine/graphics/ERC.h"
#include "engine/graphics/ERModel.h"
#include "engine/graphics/ERShader.h"
#include "engine/graphics/ESubModel.h"
#include "engine/resource/EResourceManager.h"
#include "game/level/ELevelDrawData.h"
#include "game/simulator/objects/cXObject.h"

ESTORABLE_DEFINE_TYPE(ISwimmingPoolModel, ITuksMultiTileObjectModel)

// Registered when the program starts.
ETypeInfo* gpTypeInfo_ISwimmingPoolModel = ISwimmingPoolModel::RegisterType(0);

uint32_t ISwimmingPoolModel::MaskShaderId() { return EResourceManager::CalcId("GL_POOLMASK"); }

ISwimmingPoolModel* ISwimmingPoolModel::OfPool(cXObject* pool) {
  if (pool == nullptr || !pool->IsSwimmingPool()) return nullptr;
  return dynamic_cast<ISwimmingPoolModel*>(ITukInstance::FromObject(pool));
}

void ISwimmingPoolModel::SetModelTransform(ELevelDrawData& dd) {
  if (m_animController != nullptr) {
    dd.AnimController(m_animController, m_matsInDLs ? 1 : 0);
  } else {
    dd.SetModelMatrix(&m_drawMatrix);
  }
}

int ISwimmingPoolModel::DrawPass(ELevelDrawData& dd, bool mask) {
  if (m_data.model == nullptr) return 0;
  const uint32_t maskId = MaskShaderId();
  ERC* rc = dd.GetRenderContext();
  auto& subs = m_data.model->GetSubModels();
  int drawn = 0;
  for (int s = 0; s < subs.GetSize(); ++s) {
    if (!subs[s].IsVisible()) continue;
    auto& sets = subs[s].GetStripSets();
    for (int k = 0; k < sets.GetSize(); ++k) {
      // Each strip set belongs to exactly one pass: a mask set gives true, which differs from mask
      // == false and is skipped by the pool pass, while any other set gives false and is skipped
      // by the mask pass.
      if ((sets[k].GetShaderId() == maskId) != mask) continue;
      // A shader without a digest (a floor shader) has nothing to draw.
      const int digest = GetDigestIndex(s, k);
      if (digest < 0) continue;
      if (drawn == 0) SetModelTransform(dd);
      // Counted before the null checks below, so the result can exceed the number of display lists
      // sent; with a null render context it still counts the sets.
      ++drawn;
      const DigestGeomShaderPtr& d = m_data.digests[digest];
      if (rc == nullptr || d.shader == nullptr || d.displayList == nullptr) continue;
      d.shader->Select(rc, m_data.modifiableColour);
      rc->DisplayList(d.displayList);
    }
  }
  return drawn;
}
