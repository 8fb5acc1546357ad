// The renderer's lighting and particles: the light set and material of the following draws, the
// colour channels built from them (hardware lights, the shadow grey, or unlit / light-texture
// lighting), the lazy rebuild of the channels and the texture-environment programme before each
// draw, and the particle billboards the effects hand over in one buffer per list.
#include <cstring>

#include "base/memory/QvHeap.h"
#include "engine/graphics/EDL.h"
#include "engine/graphics/ERTexture.h"
#include "engine/graphics/ETextureManager.h"
#include "engine/ngc/DynamicLightmap.h"
#include "engine/ngc/ENgcGraphics.h"
#include "engine/ngc/ENgcRenderer.h"
#include "engine/ngc/ENgcShader.h"
#include "engine/ngc/NgcConvert.h"
#include "platform/mtx/mtx.h"

namespace {

// Multiplies channel by channel and converts to bytes; the material's w is ignored and alpha is
// 255. A material of 1.0 under a light of 0.695 gives 177.
GXColor LightingProduct(const EVec4& material, const EVec3& light) {
  return GXColor{NgcUnitToByte(material.x * light.x), NgcUnitToByte(material.y * light.y),
                 NgcUnitToByte(material.z * light.z), 255};
}

constexpr GXColor _gxWhite = {255, 255, 255, 255};
// Far enough that every vertex sees a directional light from the same direction.
constexpr float kLightingFarAway = -3402823.5f;

// The direction (stored negated), position and colour words of a light object.
void QV_GXInitLightDirv(GXLightObj* light, const Vec* d) {
  light->dir[0] = -d->x;
  light->dir[1] = -d->y;
  light->dir[2] = -d->z;
}

// The position is stored as given, so the caller brings it into view space first.
void QV_GXInitLightPosvInternal(GXLightObj* light, const Vec* p) {
  light->pos[0] = p->x;
  light->pos[1] = p->y;
  light->pos[2] = p->z;
}

void QV_GXInitLightColorInternal(GXLightObj* light, GXColor colour) { light->color = colour; }

}  // namespace

// ---- Lights and material ------------------------------------------------------------------------

void ENgcRenderer::SetLights(int dirCount, int pointCount, const ELights* lights) {
  // The counts come from one byte each; more lights than a set holds are not read.
  if (dirCount < 0) dirCount = 0;
  // The scaling loops below index the set's arrays with these counts, so both are clamped before
  // use. A request for 6 point lights keeps 4.
  if (dirCount > ELights::kMaxDirLights) dirCount = ELights::kMaxDirLights;
  if (pointCount < 0) pointCount = 0;
  if (pointCount > max_nb_point_lights) pointCount = max_nb_point_lights;
  m_dirLightCount = uint8_t(dirCount);
  m_pointLightCount = uint8_t(pointCount);
  if (lights != nullptr) {
    // Scaling works on the renderer's own copy: the caller's set stays as it was, and submitting
    // it again does not multiply twice. Lights past the counts are copied but not scaled.
    m_lights = *lights;
    for (int i = 0; i < dirCount; ++i) m_lights.dir[i].colour *= _gxDiffuseLightMultiplier;
    for (int i = 0; i < pointCount; ++i) m_lights.point[i].colour *= _gxDiffuseLightMultiplier;
    m_lights.ambient.colour *= _gxAmbientLightMultiplier;
  } else {
    // Without a set only the ambient light changes; the lights held from before stay, already
    // scaled, under the new counts.
    m_lights.ambient.colour = EVec3(0.0f, 0.0f, 0.0f);
  }
  // Nothing reaches the GPU here; SetupLightAndTevStages rebuilds the channels at the next draw.
  m_lightingDirty = true;
}

void ENgcRenderer::SetMaterial(const EMaterial* material) {
  // Null keeps the material already held.
  if (material != nullptr) m_defaultMaterial = *material;
  m_lightingDirty = true;
}

void ENgcRenderer::SetupSunMoon(const ELights* lights) {
  // With hardware lights on, the held set is left alone.
  if (_UseHardwareLight) return;
  SetLights(2, 0, lights);
  // The light map's own lights come from SetSoftwareLights, not from the set just stored.
  UpdateSoftwareLight();
}

void ENgcRenderer::HLights(EDLEntry* e) {
  SetLights(e->m_arg, e->m_byte2, EDLEntry::GetPtr<const ELights>(e, 1));
}

void ENgcRenderer::HMaterial(EDLEntry* e) { SetMaterial(EDLEntry::GetPtr<const EMaterial>(e, 1)); }

void ENgcRenderer::SetColour(uint32_t colour) {
  m_colour = colour;
  // This colour is an input of the texture-environment stages alone, so the channels need no
  // rebuild.
  m_tevDirty = true;
}

// ---- The lighting equation ----------------------------------------------------------------------

void ENgcRenderer::UpdateLightingEquation() {
  ENgcRenderStateCache& cache = m_stateCache;
  cache.SetModified();
  auto channel = [&cache](GXChannelID id, bool on, GXColorSrc amb, GXColorSrc mat, uint32_t mask,
                          GXDiffuseFn diffuse, GXAttnFn attn) {
    cache.SetChanCtrl(id, on ? 1 : 0, amb, mat, mask, diffuse, attn);
  };
  auto colours = [&cache](GXColor ambient, GXColor material) {
    cache.SetChanAmbColor(ambient);
    cache.SetChanMatColor(material);
  };
  auto light = [&cache](const GXLightObj& object, int index) {
    cache.LoadLightObjImm(object, index);
  };

  const uint32_t geometry = m_geometryModes;
  const bool lit = (geometry & kGeomLighting) != 0;
  // Tested first, so shadow drawing wins even when the lighting bits are set too. A disabled
  // channel outputs its material, here the register grey, so vertex colours have no effect: a
  // shadow alpha of 63 draws (63, 63, 63).
  if ((geometry & kGeomNoTexture) != 0) {
    const GXColor grey = {m_shadowAlpha, m_shadowAlpha, m_shadowAlpha, 255};
    channel(GX_COLOR0, false, GX_SRC_REG, GX_SRC_REG, 0, GX_DF_CLAMP, GX_AF_NONE);
    channel(GX_ALPHA0, false, GX_SRC_REG, GX_SRC_REG, 0, GX_DF_CLAMP, GX_AF_NONE);
    colours(grey, grey);
    cache.SetRasterModes(cache.GetRasterModes() | NGCRendererTevImpl::kRasterBlend);
    return;
  }
  const EVec3& ambientLight = m_lights.ambient.colour;
  // The geometry bit alone forces hardware lights; the global switch also needs the lighting bit.
  const bool hardware = (geometry & kGeomHardwareLights) != 0 || (_UseHardwareLight && lit);
  if (!hardware) {
    // Starting point for unlit geometry: the channels are off with the vertex as material, so
    // vertex colours pass through unchanged.
    channel(GX_COLOR0, false, GX_SRC_REG, GX_SRC_VTX, 0, GX_DF_CLAMP, GX_AF_NONE);
    channel(GX_ALPHA0, false, GX_SRC_REG, GX_SRC_VTX, 0, GX_DF_CLAMP, GX_AF_NONE);
    colours(_gxWhite, _gxWhite);
    if (!_UseHardwareLight && (lit || m_vertexBlend)) {
      // An enabled channel with no light in its mask outputs material times ambient. With white as
      // the material, this product comes out as the base colour.
      colours(LightingProduct(m_defaultMaterial.m_colour1, ambientLight), _gxWhite);
      // The light texture is used only when software lights are set and map 0 has an image; null
      // removes one chosen earlier.
      m_tev.SetLightTexture(m_softwareLightCount != 0 && _ngcGfx.GetDynamicMapImage(0) != nullptr
                                ? _ngcGfx.GetDynamicMap(0)
                                : nullptr);
      channel(GX_COLOR0, true, GX_SRC_REG, GX_SRC_REG, 0, GX_DF_NONE, GX_AF_NONE);
      channel(GX_ALPHA0, true, GX_SRC_REG, GX_SRC_REG, 0, GX_DF_NONE, GX_AF_NONE);
    }
    // Replaces the alpha channel chosen above. The vertex alpha is both ambient and material and
    // so multiplies itself: 0.5 comes out as 0.25.
    if (m_vertexBlend) channel(GX_ALPHA0, true, GX_SRC_VTX, GX_SRC_VTX, 0, GX_DF_NONE, GX_AF_NONE);
    return;
  }

  // Hardware lights: directional lights from index 0, point lights after them.
  colours(LightingProduct(m_defaultMaterial.m_colour1, ambientLight), _gxWhite);
  // Bit n of the mask stands for the light loaded at index n. Two directional and three point
  // lights give 31; with one point light skipped the mask is 15.
  uint32_t mask = 0;
  int index = 0;
  for (int i = 0; i < m_dirLightCount && index < ENgcRenderStateCache::kLights; ++i) {
    const EDirLight& source = m_lights.dir[i];
    // Each light starts from a copy of the prepared base object, which supplies the fields not
    // written here.
    GXLightObj object = gBaseDirLightObj;
    Vec d = {source.direction.x, source.direction.y, source.direction.z};
    // Turns the world direction into view space as normals are turned; the SR form leaves out
    // translation.
    PSMTXMultVecSR(m_viewInvXpose, &d, &d);
    // A zero vector has no length to divide by, so it stays zero.
    if (d.x * d.x + d.y * d.y + d.z * d.z != 0.0f) PSVECNormalize(&d, &d);
    // The factor is negative, which puts the light on the side it shines from: direction (0, 0,
    // -1) lands at z = +3402823.5 and lights surfaces facing +z.
    const Vec position = {d.x * kLightingFarAway, d.y * kLightingFarAway, d.z * kLightingFarAway};
    QV_GXInitLightColorInternal(&object,
                                LightingProduct(m_defaultMaterial.m_colour0, source.colour));
    QV_GXInitLightPosvInternal(&object, &position);
    QV_GXInitLightDirv(&object, &d);
    light(object, index);
    mask |= 1u << index;
    ++index;
  }
  for (int i = 0; i < m_pointLightCount && index < ENgcRenderStateCache::kLights; ++i) {
    const EPointLight& source = m_lights.point[i];
    // A light without range or without colour takes no index.
    if (source.range < 0.01f) continue;
    // Compared after the diffuse multiplier, and all three channels must be dim: 0.05 is held as
    // about 0.07 and dropped, 0.08 as about 0.11 and kept.
    if (source.colour.x < 0.1f && source.colour.y < 0.1f && source.colour.z < 0.1f) continue;
    GXLightObj object = gBasePointLightObj;
    Vec p = {source.position.x, source.position.y, source.position.z};
    // Unlike a direction, a position needs the view's translation as well.
    PSMTXMultVec(GetViewMatrix(), &p, &p);
    GXInitLightPos(&object, p.x, p.y, p.z);
    GXInitLightColor(&object, LightingProduct(m_defaultMaterial.m_colour0, source.colour));
    // Brightness falls to half at a quarter of the range, and steeply after that: with a range of
    // 10 it is 0.5 at distance 2.5 and about 0.06 at 10.
    GXInitLightDistAttn(&object, 0.25f * source.range, 0.5f, GX_DA_STEEP);
    light(object, index);
    mask |= 1u << index;
    ++index;
  }
  // An empty mask is valid and leaves the ambient product alone.
  channel(GX_COLOR0, true, GX_SRC_REG, GX_SRC_REG, mask, GX_DF_CLAMP, GX_AF_SPOT);
  const GXColorSrc alphaSource = m_vertexBlend ? GX_SRC_VTX : GX_SRC_REG;
  // The alpha mask is 0, so lights never change alpha; from the registers it is 255 times 255,
  // fully opaque.
  channel(GX_ALPHA0, true, alphaSource, alphaSource, 0, GX_DF_CLAMP, GX_AF_SPOT);
}

// ---- Before each draw ---------------------------------------------------------------------------

void ENgcRenderer::FillLayerDefs() {
  const EShaderDef* def = m_currentShader != nullptr && m_currentShader->IsValid()
                              ? &m_currentShader->GetShaderDef()
                              : nullptr;
  for (int i = 0; i < kMaxRenderPasses; ++i) {
    EShaderRenderPassDef& layer = m_layerDefs[i];
    const RenderPass& pass = m_passes[i];
    layer.m_renderStates = pass.rasterModes;
    layer.m_blendMode = pass.blendEquation;
    layer.m_alpha = pass.blendAlpha;
    layer.m_modes[0] = pass.combineMode;
    // The coordinate mode is read from the shader's own pass definition.
    const bool fromShader = def != nullptr && i < def->m_passCount && i < def->m_passes.GetSize();
    // The index must lie within both the declared pass count and the real array; otherwise the
    // mode is 0.
    layer.m_modes[1] = fromShader ? def->m_passes[i].m_modes[1] : 0;
  }
}

void ENgcRenderer::SetupLightAndTevStages() {
  // Lighting goes first because it may choose the light texture, which has to be set before the
  // stages are built.
  if (m_lightingDirty || m_vertexBlendJustOn) {
    UpdateLightingEquation();
    m_lightingDirty = false;
  }
  if (m_tevDirty || m_vertexBlendJustOn) {
    FillLayerDefs();
    m_tev.UpdateTEVStages(m_passCount, m_alpha, m_colour, m_shadowTextureInUse, m_vertexBlend);
    m_tevDirty = false;
  }
  // Cleared last, since both tests above read it: turning vertex blending on forces both rebuilds.
  m_vertexBlendJustOn = false;
}

void ENgcRenderer::SetupPassStages(int pass) {
  FillLayerDefs();
  m_tev.UpdateTEVStagesSimple(m_passCount, pass, m_alpha, m_shadowTextureInUse);
  // The stages now serve a single pass, so the next ordinary draw has to build the full set again.
  m_tevDirty = true;
}

// ---- The software light map --------------------------------------------------------------------

void ENgcRenderer::UpdateSoftwareLight() {
  // Runs over every light of the map, not just those in use, so that lights past a reduced count
  // go off.
  for (int i = 0; i < kLightmapLightCount; ++i) {
    LightmapLight& light = DynamicLightmapGetLight(i);
    if (i >= m_softwareLightCount || i >= kSoftwareLightCount) {
      light.flags &= ~LightmapLight::kEnabled;
      continue;
    }
    const ENgcSoftwareLight& source = m_softwareLights[i];
    light.flags |= LightmapLight::kEnabled;
    // At a scale of 1, a colour of 0.5 becomes 127 and 1.5 is held at 255.
    light.colour = GXColor{NgcUnitToByte(source.colour.x * m_lightScale),
                           NgcUnitToByte(source.colour.y * m_lightScale),
                           NgcUnitToByte(source.colour.z * m_lightScale), 255};
    Vec d = {source.direction.x, source.direction.y, source.direction.z};
    // A zero direction is stored unchanged; (0, 3, 4) becomes (0, 0.6, 0.8).
    if (d.x * d.x + d.y * d.y + d.z * d.z > 0.0f) PSVECNormalize(&d, &d);
    light.direction[0] = d.x, light.direction[1] = d.y, light.direction[2] = d.z;
  }
}

void ENgcRenderer::SetSoftwareLights(const ENgcSoftwareLight* lights, int count) {
  // A null array counts as no lights, whatever the count says.
  if (lights == nullptr || count < 0) count = 0;
  if (count > kSoftwareLightCount) count = kSoftwareLightCount;
  for (int i = 0; i < count; ++i) m_softwareLights[i] = lights[i];
  m_softwareLightCount = uint8_t(count);
  // The lighting equation tests this count when choosing the light texture. The map's lights
  // themselves change only at the next UpdateSoftwareLight.
  m_lightingDirty = true;
}

void ENgcRenderer::RenderLightMap(ERC* rc) {
  if (_UseHardwareLight) return;
  // The ramp is referenced once and kept for the program's life.
  if (m_lightRamp == nullptr) {
    // A failed lookup leaves the pointer null, so the next call tries again.
    m_lightRamp = static_cast<ERTexture*>(
        _textureman.AddRef(EResourceManager::CalcId("LIGHT_RAMP_64X64_SPEC0", true), nullptr, 0));
  }
  if (m_lightRamp != nullptr) m_lightRamp->Select(rc, 0);
  // Viewport and state are saved here and restored below in the opposite order.
  m_stateCache.SaveViewportState();
  m_stateCache.SaveState();
  const ENgcRSBlendMode blend = m_stateCache.GetBlendMode();
  // Without an image for map 0 the drawing is skipped, but the state is still restored and
  // rebuilt.
  if (void* image = const_cast<void*>(_ngcGfx.GetDynamicMapImage(0)))
    RenderLightMap_BumpMap(image, ENgcGraphics::kDynamicMapSize, ENgcGraphics::kDynamicMapSize,
                           *_ngcGfx.GetDynamicMap(1));
  m_stateCache.SetBlendMode(blend.type, blend.src, blend.dst, blend.op);
  InitGXVertexFormats();
  m_stateCache.RestoreState();
  m_stateCache.RestoreViewportState();
  // The light map was drawn around the cache: all it holds goes back to the GPU, and the stages
  // and lighting are built again at the next draw.
  m_stateCache.Invalidate();
  // Has to come after Invalidate: values the cache still took to be on the GPU would not be sent
  // again.
  ApplyRenderStates();
  m_tevDirty = true;
  m_lightingDirty = true;
}

// ---- Particles ----------------------------------------------------------------------------------

void* ENgcRenderer::ParticleListBegin(unsigned int count, unsigned int value) {
  // A list left open gives its memory back first.
  if (m_particles != nullptr) ResourceHeap()->Free(m_particles);
  // Reset before the early returns, so that after a failed begin the matching end draws nothing.
  m_particles = nullptr;
  m_particleCapacity = 0;
  m_particleValue = value;
  // Four vertices a particle in one quad list of at most 65,535 vertices.
  if (count == 0 || count > 0xFFFFu / 4) return nullptr;
  // The limit is 65,535 / 4 = 16,383 particles; 16,384 are refused.
  void* memory = ResourceHeap()->MallocAlignedWrapper(count * kParticleBytes, 32, 0, 0);
  if (memory == nullptr) return nullptr;
  m_particles = static_cast<Particle*>(memory);
  m_particleCapacity = count;
  // The caller fills this buffer but does not own it: ParticleListEnd or the next
  // ParticleListBegin frees it.
  return memory;
}

void ENgcRenderer::ParticleListEnd(unsigned int count) {
  // The caller may finish with fewer particles than it asked for, but not read past the buffer.
  if (count > m_particleCapacity) count = m_particleCapacity;
  if (count > 0 && m_particles != nullptr) {
    SetupDraw();
    // The corners face the screen: the model matrix's rotation turned back, then the view on the
    // processor, drawn through the untransformed slot.
    DeclareViewSpaceQuads();
    ENgcRenderStateCache& cache = m_stateCache;
    Mtx facing;
    // Transposing a rotation inverts it, and the translation is dropped.
    PSMTXTranspose(GetModelMatrix(0), facing);
    // GX expects exactly this many vertices before GXEnd, so each particle has to emit four; the
    // capacity limit keeps the product within 16 bits.
    GXBegin(GX_QUADS, GX_VTXFMT7, uint16_t(count * 4));
    for (unsigned int i = 0; i < count; ++i) {
      const Particle& p = m_particles[i];
      Vec right = {p.halfWidth, 0.0f, 0.0f}, up = {0.0f, p.halfHeight, 0.0f};
      PSMTXMultVecSR(facing, &right, &right);
      PSMTXMultVecSR(facing, &up, &up);
      // Only the low byte of each colour counts: 0x1F3 gives 243. Alpha is doubled within a byte,
      // so 64 becomes 128 and 127 becomes 254, while 128 wraps to 0.
      const uint8_t r = uint8_t(p.red), g = uint8_t(p.green), b = uint8_t(p.blue),
                    a = uint8_t(2 * uint8_t(p.alpha));
      // The signs go round the quad's edge, and the offsets are half sizes: a half width of 30
      // draws 60 units across.
      const float sx[4] = {-1.0f, 1.0f, 1.0f, -1.0f}, sy[4] = {-1.0f, -1.0f, 1.0f, 1.0f};
      // s changes along the up axis and t along the right axis, so the texture lies a quarter turn
      // round on the quad.
      const float s[4] = {p.s0, p.s0, p.s1, p.s1}, t[4] = {p.t0, p.t1, p.t1, p.t0};
      for (int c = 0; c < 4; ++c) {
        Vec corner = {p.x + sx[c] * right.x + sy[c] * up.x, p.y + sx[c] * right.y + sy[c] * up.y,
                      p.z + sx[c] * right.z + sy[c] * up.z};
        // Particle positions are in world space; the model matrix contributes only its rotation,
        // through the offsets.
        PSMTXMultVec(GetViewMatrix(), &corner, &corner);
        GXPosition3f32(corner.x, corner.y, corner.z);
        GXColor4u8(r, g, b, a);
        GXTexCoord2f32(s[c], t[c]);
      }
    }
    GXEnd();
    cache.SetCurrentMtx(GX_PNMTX4);
  }
  // Also reached for a count of 0. The vertices were written out directly, so the buffer is no
  // longer needed, and a second end finds null and draws nothing.
  if (m_particles != nullptr) ResourceHeap()->Free(m_particles);
  m_particles = nullptr;
  m_particleCapacity = 0;
}
