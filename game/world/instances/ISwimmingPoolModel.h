// The render model of a swimming pool: the pool pass draws every shader but the pool's mask
// shader ("GL_POOLMASK"), the mask pass only that one.
// PENDING(ISwimmingPoolModel): the pool model rests on the multi-tile object model; until it does,
// its submodels and shaders are set by whoever builds the instance, and drawing a shader and
// setting the transform are the hooks of SwimmingPoolParts below.
#pragma once

#include <cstdint>
#include <vector>

#include "base/EMat4.h"
#include "base/stream/EStorable.h"

class ELevelDrawData;

// The pool's submodels, each with its shaders in order, drawn with the object's animation
// controller when the instance is animated, else with its draw matrix.
class SwimmingPoolParts : public EStorable {
 public:
  // One shader of a submodel: its resource ID and its draw record, valid unless the record's first
  // 16-bit value is -1.
  struct Shader {
    uint32_t resourceId = 0;
    int16_t drawRecord = -1;
    bool IsValid() const { return drawRecord != -1; }
  };
  struct SubModel {
    bool enabled = true;
    std::vector<Shader> shaders;
  };

  SwimmingPoolParts() { m_drawMatrix.Id(), m_instanceMatrix.Id(); }
  ~SwimmingPoolParts() override = default;

  std::vector<SubModel>& GetSubModels() { return m_subModels; }
  const std::vector<SubModel>& GetSubModels() const { return m_subModels; }
  void SetAnimated(bool on) { m_animated = on; }
  bool IsAnimated() const { return m_animated; }
  void SetDrawMatrix(const EMat4& m) { m_drawMatrix = m; }
  const EMat4& GetDrawMatrix() const { return m_drawMatrix; }
  const EMat4& GetInstanceMatrix() const { return m_instanceMatrix; }

  virtual float GetInstAlpha() const { return 1.0f; }
  virtual void AddedToLevel() {}
  virtual void Draw(ELevelDrawData& data) { (void)data; }

 protected:
  // The model transform of a draw: an animated instance hands its object's animation controller
  // to the draw data; a static one copies its draw matrix into the instance and hands that over.
  virtual void SetModelTransform(ELevelDrawData& data) {
    (void)data;
    if (!m_animated) m_instanceMatrix = m_drawMatrix;
  }
  // Makes the shader current in the draw data and draws its display list through the render
  // context.
  virtual void DrawShader(ELevelDrawData& data, const Shader& shader) { (void)data, (void)shader; }

 private:
  std::vector<SubModel> m_subModels;
  bool m_animated = false;
  EMat4 m_drawMatrix;
  EMat4 m_instanceMatrix;
};

class ISwimmingPoolModel : public SwimmingPoolParts {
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
