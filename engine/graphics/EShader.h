// The platform-neutral shader object and its material. The graphics device creates and destroys
// shaders (EGraphics::CreateShader, EGraphics::Destroy); the console's shader derives from this.
//
// PENDING(EShaderDef): the shader's definition (passes, material, surface flags), its animation
// record and the update list; here only what the device and the windows need: the guard word, the
// creation and the stale selection mark.
#pragma once

#include <cstdint>

#include "base/EVec4.h"

class ERC;
class EShaderDef;

// Two colours used when lighting is on.
struct EMaterial {
  EVec4 m_colour0{1.0f, 1.0f, 1.0f, 1.0f};
  EVec4 m_colour1{1.0f, 1.0f, 1.0f, 1.0f};
};
static_assert(sizeof(EMaterial) == 32, "the render context copies 32 bytes of a material");

class EShader {
 public:
  static constexpr uint32_t kAlive = 0x900DBEEF;
  static constexpr uint32_t kDead = 0xDEADBEEF;

  EShader() = default;
  virtual ~EShader() { m_guard = kDead; }
  EShader(const EShader&) = delete;
  EShader& operator=(const EShader&) = delete;

  virtual void Select(ERC* rc, unsigned int flags) {}
  // PENDING(EShaderDef): copies the definition and puts animated shaders on the update list.
  virtual bool Create(EShaderDef& def) { return true; }
  virtual void Validate() {}

  bool IsValid() const { return m_guard == kAlive; }

  // Forgets the shader last selected, so that the next selection is sent in full.
  static void DirtyShader() { m_gLastShaderSet = nullptr; }
  static EShader* m_gLastShaderSet;

 protected:
  uint32_t m_guard = kAlive;
};
