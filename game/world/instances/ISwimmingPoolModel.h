// The render model of a swimming pool: the pool pass draws every shader but the pool's mask
// shader ("GL_POOLMASK"), the mask pass only that one.
#pragma once

#include <cstdint>

#include "game/world/instances/ITuksMultiTileObjectModel.h"

class ISwimmingPoolModel : public ITuksMultiTileObjectModel {
 public:
  static ETypeInfo* RegisterType(uint16_t version);
  static EStorable* New() { return new ISwimmingPoolModel(); }
  static EStorable* Construct(void* memory) { return new (memory) ISwimmingPoolModel(); }
  static void Destruct(EStorable* object) { object->~EStorable(); }
  ETypeInfo* GetTypeInfo() const override { return &m_typeInfo; }
  const char* GetTypeName() const override { return m_typeInfo.GetName(); }
  uint32_t GetTypeKey() const override { return m_typeInfo.GetKey(); }
  uint16_t GetTypeVersion() const override { return m_typeInfo.GetVersion(); }
  void SafeDelete() override { delete this; }
  static ETypeInfo m_typeInfo;

  // The resource ID of the mask shader.
  static uint32_t MaskShaderId();

  float GetInstAlpha() const override { return 1.0f; }
  void AddedToLevel() override {}
  // The pool pass.
  void Draw(ELevelDrawData& data) override { DrawSwimmingPool(data); }
  // Every valid shader of the enabled submodels, in order, that is not the mask shader; the
  // transform is set once before the first one drawn. The number of shaders drawn.
  int DrawSwimmingPool(ELevelDrawData& data) { return DrawPass(data, false); }
  // The same walk for the mask shader only.
  int DrawMask(ELevelDrawData& data) { return DrawPass(data, true); }

 private:
  int DrawPass(ELevelDrawData& data, bool mask);
};
