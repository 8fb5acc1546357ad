// The console's shader, and the renderer's side of selecting one: the passes copied into the
// renderer's pass state, the material and lighting of a lit shader, and each pass's
// texture-coordinate matrix.
#include "engine/ngc/ENgcShader.h"

#include <cmath>

#include "engine/graphics/EDL.h"
#include "engine/graphics/EShaderManager.h"
#include "engine/ngc/ENgcRC.h"
#include "engine/ngc/ENgcRenderer.h"

// ---- The shader ---------------------------------------------------------------------------------

void* ENgcShader::operator new(std::size_t size) { return _shaderman.Alloc(size, 8); }

void ENgcShader::operator delete(void* p) { _shaderman.Free(p); }

ENgcShader::~ENgcShader() {
  if (_ngcRenderer.GetCurrentShader() == this) _ngcRenderer.SetCurrentShader(nullptr);
}

void ENgcShader::Select(ERC* rc, unsigned int flags) {
  if (rc == nullptr || m_gLastShaderSet == this) return;
  m_gLastShaderSet = this;
  // The definition's pass count is also its texture count: pass i's texture goes to stage i.
  for (int i = 0; i < GetNumPasses(); ++i) rc->Texture(GetTexture(i), i);
  static_cast<ENgcRC*>(rc)->Shader(this, flags);
}

void ENgcShader::SelectForShadowMask(ERC* rc) {
  if (rc == nullptr) return;
  rc->Texture(nullptr, 0);
  static_cast<ENgcRC*>(rc)->Shader(this, 0);
}

bool ENgcShader::Create(EShaderDef& def) {
  if (!EShader::Create(def)) return false;
  m_def.m_renderFlags &= ~kClearedRenderFlags;
  return true;
}

void ENgcShader::SetShadowAlpha(float alpha) {
  // A value that is not a number draws no shadow rather than an undefined grey.
  EShader::SetShadowAlpha(std::isnan(alpha) ? 0.0f : alpha);
  _ngcRenderer.SetShadowAlpha(uint8_t(EShader::s_shadowAlpha));
}

// ---- The renderer's shader selection ------------------------------------------------------------

namespace {

ENgcRenderer::RenderPass ShaderRenderPass(const EShaderRenderPassDef& def) {
  ENgcRenderer::RenderPass pass;
  pass.rasterModes = def.m_renderStates;
  pass.flags = def.m_zAlphaBits;
  pass.blendEquation = def.m_blendMode;
  pass.alphaReference = def.m_alphaThreshold;
  pass.blendAlpha = def.m_alpha;
  pass.combineMode = def.m_modes[0];
  return pass;
}

}  // namespace

void ENgcRenderer::SetShader(ENgcShader* shader, unsigned int) {
  if (shader == nullptr || !shader->IsValid()) return;
  SetCurrentShader(shader);
  const EShaderDef& def = shader->GetShaderDef();
  if ((def.m_renderFlags & EShaderDef::kLighting) != 0) {
    if (!(def.m_material == m_defaultMaterial)) {
      m_defaultMaterial = def.m_material;
      m_lightingDirty = true;
    }
    SetLightingOn();
  } else {
    SetLightingOff();
  }
  // The passes the definition holds, of the count it gives; the renderer keeps the first two.
  int count = def.m_passCount;
  if (count > def.m_passes.GetSize()) count = def.m_passes.GetSize();
  if (count > kMaxRenderPasses) count = kMaxRenderPasses;
  RenderPass passes[kMaxRenderPasses];
  for (int i = 0; i < count; ++i) passes[i] = ShaderRenderPass(def.m_passes[i]);
  SetRenderPasses(passes, count);
  // Texture coordinates are scaled, offset, then moved by the animated offset of a scrolling pass.
  const EShaderUpdate* update = shader->GetShaderUpdate();
  for (int i = 0; i < count; ++i) {
    const EShaderRenderPassDef& pass = def.m_passes[i];
    EMat4& m = m_passTextureMatrices[i];
    if ((pass.m_zAlphaBits & EShaderRenderPassDef::kScrolling) != 0 && update != nullptr &&
        i < EShaderUpdate::kScrollPasses) {
      m.Translate(update->m_offsets[i].x, update->m_offsets[i].y, 0.0f);
    } else {
      m.Id();
    }
    m.PreTranslate(pass.m_textureOffset.x, pass.m_textureOffset.y, 0.0f);
    m.PreScale(pass.m_textureScale.x, pass.m_textureScale.y, 1.0f);
  }
  m_tevDirty = true;
}

void ENgcRenderer::HShader(EDLEntry* e) { SetShader(EDLEntry::GetPtr<ENgcShader>(e, 1), 0); }

void ENgcRenderer::SetLightingOn() {
  if ((m_geometryModes & kGeomLighting) != 0) return;
  m_geometryModes |= kGeomLighting;
  m_lightingDirty = true;
}

void ENgcRenderer::SetLightingOff() {
  if ((m_geometryModes & kGeomLighting) == 0) return;
  m_geometryModes &= ~kGeomLighting;
  m_lightingDirty = true;
}
