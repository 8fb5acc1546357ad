/*
 * Keeps a shader's definition and animates it. Create copies the definition and puts an update
 * record for a scrolling or flip-book shader on one static list. UpdateAll walks that list under
 * its mutex and calls Update on each record's owner. Update moves the flip-book position, kept in
 * the shader and read by GetTexture, and the scroll offsets, kept in the record. The destructor
 * takes the record off the list again.
 */
#include "engine/graphics/EShader.h"

#include <cmath>

#include "base/thread/EAutoMutex.h"
#include "base/thread/EMutex.h"
#include "engine/graphics/EGraphics.h"
#include "engine/graphics/EShaderManager.h"
#include "engine/graphics/ETexture.h"

EShader* EShader::m_gLastShaderSet = nullptr;
int EShader::s_shadowAlpha = 0;
EShader::UpdateList EShader::m_updateList;

// The mutex is built on the first call, so it is ready even for a shader listed while other static
// objects are still being constructed.
EMutex& EShader::GetUpdateListMutex() {
  static EMutex s_mutex;
  return s_mutex;
}

namespace {

// The offset brought back into [-1, 1] as by subtracting 1 while above 1 and adding 1 while below
// -1. Far outside the range (a huge scroll speed) one step does what the steps would, since adding
// 1 no longer changes such a value; a value that is not finite starts again at 0.
float WrapScrollOffset(float c) {
  if (!std::isfinite(c)) return 0.0f;
  // 20.5 loses ceil(19.5) = 20 and becomes 0.5; 20.0 loses 19 and stays at 1.0, as single steps
  // would leave it, because both ends belong to the range.
  if (c > 16.0f) c -= std::ceil(c - 1.0f);
  if (c < -16.0f) c -= std::floor(c + 1.0f);
  while (c > 1.0f) c -= 1.0f;
  while (c < -1.0f) c += 1.0f;
  return c;
}

}  // namespace

// ---- definitions ---------------------------------------------------------------------------

void EShaderRenderPassDef::MakeDefault() {
  m_texture = nullptr;
  m_frameTextures = nullptr;
  m_frameSequence = nullptr;
  m_renderStates = 0x0008;
  // Z compare and Z write on; alpha test and scrolling off.
  m_zAlphaBits = 0x18;
  // The fields in bits 2-3 and 6-7 are 1, yet IsAlphaPass is false for a default pass because
  // render states 0x0008 lack bit 0x40.
  m_blendMode = 0x44;
  m_alphaThreshold = 0.5f;
  m_blendParam = 0.0f;
  m_alpha = 255;
  m_modes[0] = m_modes[1] = m_modes[2] = 0;
  m_frameTextureCount = 0;
  m_frameDuration = 0;
  m_frameCount = 0;
  m_scrollSpeed.Set(0.0f);
  m_textureScale.Set(0.0f);
  m_textureOffset.Set(0.0f);
}

bool EShaderRenderPassDef::IsAlphaPass() const {
  if ((m_renderStates & kAlphaBlend) == 0) return false;
  return (m_blendMode & 0x3) == 1 || ((m_blendMode >> 2) & 0x3) == 1 ||
         ((m_blendMode >> 6) & 0x3) == 1;
}

// A new definition starts with one pass because SetMultiTexture, Update and the flip-book branches
// index pass 0 without checking the array's size.
EShaderDef::EShaderDef() { m_passes.Add(EShaderRenderPassDef()); }

EShaderDef& EShaderDef::operator=(const EShaderDef& other) {
  // Without this test, RemoveAll would empty the source's passes before they are copied.
  if (this == &other) return *this;
  m_passCount = other.m_passCount;
  m_sortOffset = other.m_sortOffset;
  m_surfaceFlags = other.m_surfaceFlags;
  m_renderFlags = other.m_renderFlags;
  m_material = other.m_material;
  m_passes.RemoveAll();
  for (int i = 0; i < other.m_passes.GetSize(); ++i) m_passes.Add(other.m_passes[i]);
  return *this;
}

// ---- the shader ------------------------------------------------------------------------------

void* EShaderUpdate::operator new(std::size_t size) { return _shaderman.Alloc(size, 8); }

void EShaderUpdate::operator delete(void* p) { _shaderman.Free(p); }

EShader::EShader() = default;

EShader::~EShader() {
  RemoveFromUpdateList();
  // Otherwise the static pointer would outlive the shader it names.
  if (m_gLastShaderSet == this) m_gLastShaderSet = nullptr;
  m_guard = kDead;
}

bool EShader::Create(EShaderDef& def) {
  m_def = def;
  // The flags are looked at once, here. SetSurfaceProperty only changes bits, so a shader given an
  // animation flag later is listed by calling AddToUpdateList.
  if ((m_def.m_surfaceFlags & (ShaderSurface::kScrolling | ShaderSurface::kFlipBook)) != 0) {
    AddToUpdateList();
  }
  return true;
}

void EShader::SetTexture(ETexture* texture, int pass) {
  if (pass >= 0 && pass < m_def.m_passes.GetSize()) m_def.m_passes[pass].m_texture = texture;
}

void EShader::SetMultiTexture(ETexture* texture, int index) {
  EShaderRenderPassDef& pass = m_def.m_passes[0];
  if (pass.m_frameTextures != nullptr && index >= 0 && index < pass.m_frameTextureCount) {
    pass.m_frameTextures[index] = texture;
  }
}

// For a flip-book the pass number is ignored: the result is the frame Update last chose.
ETexture* EShader::GetTexture(int pass) const {
  if ((m_def.m_surfaceFlags & ShaderSurface::kFlipBook) != 0) {
    const EShaderRenderPassDef& p0 = m_def.m_passes[0];
    if (p0.m_frameTextures == nullptr || p0.m_frameTextureCount == 0) return nullptr;
    // The sequence may name a frame beyond the frame textures: no texture then.
    if (m_currentFrameTexture >= p0.m_frameTextureCount) return nullptr;
    return p0.m_frameTextures[m_currentFrameTexture];
  }
  if (pass < 0 || pass >= m_def.m_passes.GetSize()) return nullptr;
  return m_def.m_passes[pass].m_texture;
}

void EShader::Validate() {
  if ((m_def.m_surfaceFlags & ShaderSurface::kFlipBook) != 0) {
    const EShaderRenderPassDef& p0 = m_def.m_passes[0];
    if (p0.m_frameTextures == nullptr) return;
    for (int i = 0; i < p0.m_frameTextureCount; ++i) {
      if (p0.m_frameTextures[i] != nullptr) p0.m_frameTextures[i]->Validate();
    }
    return;
  }
  for (int i = 0; i < m_def.m_passes.GetSize(); ++i) {
    if (m_def.m_passes[i].m_texture != nullptr) m_def.m_passes[i].m_texture->Validate();
  }
}

void EShader::SetAlphaTestThreshold(float threshold, int pass) {
  if (pass >= 0 && pass < m_def.m_passes.GetSize())
    m_def.m_passes[pass].m_alphaThreshold = threshold;
}

void EShader::SetSecondBlendParameter(float value, int pass) {
  if (pass >= 0 && pass < m_def.m_passes.GetSize()) m_def.m_passes[pass].m_blendParam = value;
}

void EShader::SetPassAlpha(uint8_t alpha, int pass) {
  if (pass >= 0 && pass < m_def.m_passes.GetSize()) m_def.m_passes[pass].m_alpha = alpha;
}

void EShader::ChangeMaterial(const EMaterial& material) {
  m_def.m_material = material;
  // Runs after the copy so that an override works from the new material.
  UpdateMaterialCoefficients();
}

void EShader::ClearZTest() {
  for (int i = 0; i < m_def.m_passes.GetSize(); ++i) {
    m_def.m_passes[i].m_zAlphaBits &= uint8_t(~EShaderRenderPassDef::kZCompare);
  }
}

EShader* EShader::Clone() {
  if (_pGfx == nullptr) return nullptr;
  EShaderDef copy(m_def);
  EShader* shader = _pGfx->CreateShader(copy);
  if (shader == nullptr) return nullptr;
  shader->m_guard = m_guard;
  // The flip-book position and counter carry over; scroll offsets sit in the update record, which
  // is not copied.
  shader->m_currentFrameTexture = m_currentFrameTexture;
  shader->m_sequencePosition = m_sequencePosition;
  shader->m_stepCounter = m_stepCounter;
  return shader;
}

void EShader::SetShadowAlpha(float alpha) {
  float scaled = alpha * 127.0f;
  if (scaled < 0.0f) scaled = 0.0f;
  if (scaled > 127.0f) scaled = 127.0f;
  // The fraction is cut off: 0.5 gives 63.5 and is stored as 63.
  s_shadowAlpha = int(scaled);
}

void EShader::Update(float dt) {
  const uint32_t flags = m_def.m_surfaceFlags;
  EShaderRenderPassDef& p0 = m_def.m_passes[0];
  if ((flags & ShaderSurface::kFlipBook) != 0 && (flags & ShaderSurface::kFlipBookPaused) == 0 &&
      p0.m_frameDuration != 0 && p0.m_frameCount != 0) {
    // Counts updates, not seconds: with a frame duration of 4 the fourth update moves on one step,
    // and a dt of 0 holds the picture.
    if (dt > 0.0f) ++m_stepCounter;
    if (m_stepCounter >= p0.m_frameDuration) {
      m_stepCounter = 0;
      m_sequencePosition = uint8_t((m_sequencePosition + 1) % p0.m_frameCount);
    }
    // The sequence holds frame-count entries; a position beyond it (a count above 256 wraps the
    // 8-bit position) is not read.
    if (p0.m_frameSequence != nullptr && m_sequencePosition < p0.m_frameCount) {
      // Read on every update, not only when a step is due, so the sequence's entry replaces the
      // initial frame 0 without waiting for a step.
      m_currentFrameTexture = p0.m_frameSequence[m_sequencePosition];
    }
  }
  if ((flags & ShaderSurface::kScrolling) != 0 && m_update != nullptr) {
    // The pass count and the array's size are separate and may differ; the smaller one keeps the
    // index inside the array.
    const int passes =
        m_def.m_passCount < m_def.m_passes.GetSize() ? m_def.m_passCount : m_def.m_passes.GetSize();
    for (int i = 0; i < passes && i < EShaderUpdate::kScrollPasses; ++i) {
      const EShaderRenderPassDef& pass = m_def.m_passes[i];
      if ((pass.m_zAlphaBits & EShaderRenderPassDef::kScrolling) == 0) continue;
      EVec2& offset = m_update->m_offsets[i];
      offset.x += dt * pass.m_scrollSpeed.x;
      offset.y += dt * pass.m_scrollSpeed.y;
      // An offset of 0.9 moved by 0.25 becomes 1.15 and wraps to 0.15, so long scrolling does not
      // wear away the float's precision.
      for (float* c : {&offset.x, &offset.y}) *c = WrapScrollOffset(*c);
    }
  }
}

void EShader::AddToUpdateList() {
  if (m_update != nullptr) return;
  auto* update = new EShaderUpdate();
  if (update == nullptr) return;
  // The owner is set before the record is listed, since UpdateAll on another thread may call
  // through it as soon as the lock is released.
  update->m_owner = this;
  m_update = update;
  EAutoMutex lock(GetUpdateListMutex());
  m_updateList.AddTail(update);
}

void EShader::RemoveFromUpdateList() {
  if (m_update == nullptr) return;
  {
    // Unlinking waits for a walk on another thread to end, so the record is freed only after it
    // has left the list. The block releases the mutex before the delete.
    EAutoMutex lock(GetUpdateListMutex());
    m_updateList.Remove(m_update);
  }
  delete m_update;
  m_update = nullptr;
}

void EShader::UpdateAll(float dt) {
  EAutoMutex lock(GetUpdateListMutex());
  // The next record is read after the owner's Update returns, so an Update must not unlist or
  // destroy its own shader.
  for (EShaderUpdate* u = m_updateList.Head(); u != nullptr; u = m_updateList.Next(u)) {
    u->m_owner->Update(dt);
  }
}
