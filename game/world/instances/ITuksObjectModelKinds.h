// The kinds of object model that change how an object of a particular shape is created and placed:
// wall-hung objects pushed against their wall, objects over several tiles centred on their group,
// counters carrying the sink that stands on them, hedges stretched towards neighbouring hedges.
// Everything else is the object model's.
#pragma once

#include "base/EVec2.h"
#include "base/EVec4.h"
#include "game/world/instances/ITuksObjectModel.h"

class CTilePt;
struct ECntrMdlLkupNode;

// A rectangle of tile coordinates (min x, max x, min y, max y).
struct EIObjTileBoundRect {
  EVec4 r{0.0f, 0.0f, 0.0f, 0.0f};
  void Set(const CTilePt& tile);
  bool PtInRect(float x, float y) const { return r.x < x && x < r.y && r.z < y && y < r.w; }
  bool PtInRect(const CTilePt& tile) const;
  void AddTilePt(const CTilePt& tile);
  void GetCenter(EVec2& centre) const;
};

class ITuksWallObjectModel : public ITuksObjectModel {
 public:
  ESTORABLE_DECLARE_TYPE(ITuksWallObjectModel)
  using ITukInstance::Create;
  void Create(cXObject* object, EHouse* house, eLevelOfDetailInstance lod) override;
  void SetObjOrient() override;
  void CreateShadow() override {}
};

class ITuksMultiTileObjectModel : public ITuksObjectModel {
 public:
  ESTORABLE_DECLARE_TYPE(ITuksMultiTileObjectModel)
  using ITukInstance::Create;
  void Create(cXObject* object, EHouse* house, eLevelOfDetailInstance lod) override;
  void SetObjOrient() override;
  // The object's and routing slots follow the model centred away from the part's tile.
  void SetSlotOffsets(cXObject* part, const EVec2& centre);
};

class ITuksCounterTopObject : public ITuksObjectModel {
 public:
  ESTORABLE_DECLARE_TYPE(ITuksCounterTopObject)
  using ITukInstance::Create;
  void Create(cXObject* object, EHouse* house, eLevelOfDetailInstance lod) override;
  // With a sink on the counter's tile and a row of the counter-model table for the counter's
  // model, the counter shows its cut-out model and carries the sink piece as a sub-model.
  void SetObjOrient() override;
  // The row of the counter-model table whose key is the counter's model; null without one.
  static const ECntrMdlLkupNode* FindCounterModels(uint32_t counterModel);
  // The game-wide counter-model table and its row count (installed by the game; none when null).
  static const ECntrMdlLkupNode* (*s_counterModels)(int* count);
};

class IShrubObject : public ITuksObjectModel {
 public:
  static constexpr float kStretch = 1.32f;
  ESTORABLE_DECLARE_TYPE(IShrubObject)
  using ITukInstance::Create;
  void Create(cXObject* object, EHouse* house, eLevelOfDetailInstance lod) override;
  void SetObjOrient() override;
};

extern ETypeInfo* gpTypeInfo_ITuksWallObjectModel;
extern ETypeInfo* gpTypeInfo_ITuksMultiTileObjectModel;
extern ETypeInfo* gpTypeInfo_ITuksCounterTopObject;
extern ETypeInfo* gpTypeInfo_IShrubObject;
