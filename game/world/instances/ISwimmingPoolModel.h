// The render model of a swimming pool, a multi-tile object model drawn in two passes: the pool
// pass draws every shader but the pool's mask shader ("GL_POOLMASK"), the mask pass only that one.
// The mask pass runs while the ground of the pool's lot is drawn, so that the ground leaves the
// pool's footprint open.
#pragma once

#include <cstdint>

#include "game/world/instances/ITuksObjectModelKinds.h"

class LogicalLot;
class cXObject;

class ISwimmingPoolModel : public ITuksMultiTileObjectModel {
 public:
  ESTORABLE_DECLARE_TYPE(ISwimmingPoolModel)

  // The resource ID of the mask shader.
  static uint32_t MaskShaderId();
  // The pool model of a swimming-pool object's render instance; null for any other object, and
  // for a pool without a render instance.
  static ISwimmingPoolModel* OfPool(cXObject* pool);

  float GetInstAlpha() const override { return 1.0f; }
  void AddedToLevel(ERLevel* level) override {}
  // The pool pass.
  void Draw(ELevelDrawData& drawData) override { DrawSwimmingPool(drawData); }
  // Every shader of the visible submodels, in order, that is not the mask shader and has a
  // digest; the model transform is set once before the first one drawn. The number drawn.
  int DrawSwimmingPool(ELevelDrawData& drawData) { return DrawPass(drawData, false); }
  // The same walk for the mask shader only.
  int DrawMask(ELevelDrawData& drawData) { return DrawPass(drawData, true); }

 private:
  int DrawPass(ELevelDrawData& drawData, bool mask);
  // An animated instance hands its animation controller to the draw data, a static one its draw
  // matrix.
  void SetModelTransform(ELevelDrawData& drawData);
};

extern ETypeInfo* gpTypeInfo_ISwimmingPoolModel;
