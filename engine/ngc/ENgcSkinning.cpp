// Processor-side vertex work of the console renderer: skinning between the four current model
// matrices by per-vertex weights, and morphing of a position array from its base copy by three
// weighted delta sets.
#include <cmath>

#include "engine/ngc/ENgcRenderer.h"
#include "engine/ngc/NgcVertexStream.h"
#include "platform/os/os.h"

namespace {

constexpr float kSkinWeightScale = 1.0f / 255.0f;

// Normalises n to length 127 and sends it as signed bytes; a zero sum is sent as (0, 0, 0). The
// vector steps are written out here (the same operations in the same order as the library's
// normalise and scale): this runs for every skinned vertex.
void SkinSendNormal(const Vec& n) {
  Vec out = {0.0f, 0.0f, 0.0f};
  const float square = n.x * n.x + n.y * n.y + n.z * n.z;
  if (square != 0.0f) {
    const float inv = 1.0f / std::sqrt(square);
    out = {n.x * inv * 127.0f, n.y * inv * 127.0f, n.z * inv * 127.0f};
  }
  GXNormal3s8(int8_t(out.x), int8_t(out.y), int8_t(out.z));
}

// outSum += v x f, written out for every skinned vertex and bone.
inline void SkinAddScaled(Vec& outSum, const Vec& v, float f) {
  outSum.x += v.x * f;
  outSum.y += v.y * f;
  outSum.z += v.z * f;
}

// P and N blended from the four matrices; `skinNormal` false keeps n unchanged.
void SkinBlend(const Mtx (&matrices)[4], const uint8_t* w, const Vec& p, const Vec* n, Vec& outP,
               Vec& outN, bool skinNormal) {
  outP = {0.0f, 0.0f, 0.0f};
  outN = {0.0f, 0.0f, 0.0f};
  for (int i = 0; i < 4; ++i) {
    if (w[i] == 0) continue;
    const float f = float(w[i]) * kSkinWeightScale;
    Vec t;
    PSMTXMultVec(matrices[i], &p, &t);
    SkinAddScaled(outP, t, f);
    if (n != nullptr && skinNormal) {
      PSMTXMultVecSR(matrices[i], n, &t);
      SkinAddScaled(outN, t, f);
    }
  }
  if (n != nullptr && !skinNormal) outN = *n;
}

}  // namespace

// Normals of 16-bit data are skinned with the positions.
static bool s_skinNormals = true;

void ENgcRenderer::TakeSkinningPalette(Mtx (&palette)[4]) {
  Mtx identity;
  PSMTXIdentity(identity);
  for (int i = 0; i < 4; ++i) {
    PSMTXCopy(m_stateCache.GetModelMtx(i), palette[i]);
    m_stateCache.SetModelMtx(i, identity);
  }
  m_stateCache.Apply(false);
}

void ENgcRenderer::PutBackSkinningPalette(const Mtx (&palette)[4]) {
  for (int i = 0; i < 4; ++i) m_stateCache.SetModelMtx(i, palette[i]);
}

// The vertex descriptors are the caller's (all direct). The blended positions leave here in world
// space: the GPU applies the view alone, as for 16-bit data.
void ENgcRenderer::WeightedBlend(uint8_t primitive, int count, const float* positions,
                                 const int8_t* normals, const float* texcoords,
                                 const uint8_t* colours, const uint8_t* weights, bool twoSets) {
  Mtx palette[4];
  TakeSkinningPalette(palette);
  GXBegin(GXPrimitive(primitive), GX_VTXFMT7, uint16_t(count));
  const NgcStreamTail tail{colours, false, twoSets ? 2 : 1, twoSets};
  for (int v = 0; v < count; ++v) {
    const float* q = positions + 4 * v;
    const Vec p = {q[0], q[1], q[2]};
    Vec n = {0.0f, 0.0f, 0.0f};
    if (normals != nullptr)
      n = {float(normals[4 * v]), float(normals[4 * v + 1]), float(normals[4 * v + 2])};
    Vec outP, outN;
    SkinBlend(palette, weights + 4 * v, p, normals != nullptr ? &n : nullptr, outP, outN, true);
    GXPosition3f32(outP.x, outP.y, outP.z);
    if (normals != nullptr) SkinSendNormal(outN);
    NgcSendColourAndTexCoords(v, tail, texcoords);
  }
  GXEnd();
  PutBackSkinningPalette(palette);
}

void ENgcRenderer::WeightedBlendInt(uint8_t primitive, int strideUnit, int count,
                                    const int16_t* positions, const int8_t* normals,
                                    const int16_t* texcoords, const uint8_t* colours,
                                    const uint8_t* weights, bool twoSets) {
  ENgcRenderStateCache& cache = m_stateCache;
  cache.SetVtxDesc(GX_VA_POS, GX_DIRECT);
  if (normals != nullptr) cache.SetVtxDesc(GX_VA_NRM, GX_DIRECT);
  if (colours != nullptr) cache.SetVtxDesc(GX_VA_CLR0, GX_DIRECT);
  if (texcoords != nullptr) cache.SetVtxDesc(GX_VA_TEX0, GX_DIRECT);
  if (texcoords != nullptr && twoSets) cache.SetVtxDesc(GX_VA_TEX1, GX_DIRECT);
  // The GPU applies only the view to the skinned positions.
  Mtx palette[4];
  TakeSkinningPalette(palette);
  GXBegin(GXPrimitive(primitive), GX_VTXFMT3, uint16_t(count));
  const NgcStreamTail tail{colours, false, twoSets ? 2 : 1, twoSets};
  for (int v = 0; v < count; ++v) {
    const int16_t* q = positions + strideUnit * v;
    const Vec p = {float(q[0]), float(q[1]), float(q[2])};
    Vec n = {0.0f, 0.0f, 0.0f};
    if (normals != nullptr) {
      const int8_t* m = normals + strideUnit * v;
      n = {float(m[0]), float(m[1]), float(m[2])};
    }
    Vec outP, outN;
    SkinBlend(palette, weights + 4 * v, p, normals != nullptr ? &n : nullptr, outP, outN,
              s_skinNormals);
    GXPosition3f32(outP.x, outP.y, outP.z);
    if (normals != nullptr) SkinSendNormal(outN);
    NgcSendColourAndTexCoords(v, tail, texcoords);
  }
  GXEnd();
  PutBackSkinningPalette(palette);
}

// Morph packet (4 entries): count in the 16-bit field; word 2 the output positions, 3 to 5 the
// three delta arrays, 6 the base copy; 4 signed 16-bit values a vertex each, a delta's fourth value
// naming its weight.
void ENgcRenderer::HVertexMorph(EDLEntry* e) {
  SkipEntries(3);
  if (!m_morphWeightsEnabled) return;
  const int count = e->GetCount();
  auto* out = EDLEntry::GetPtr<int16_t>(e, 2);
  const int16_t* deltas[3] = {EDLEntry::GetPtr<const int16_t>(e, 3),
                              EDLEntry::GetPtr<const int16_t>(e, 4),
                              EDLEntry::GetPtr<const int16_t>(e, 5)};
  const auto* base = EDLEntry::GetPtr<const int16_t>(e, 6);
  if (out == nullptr || base == nullptr || count <= 0) return;
  for (int v = 0; v < count; ++v) {
    float sum[3] = {float(base[4 * v]), float(base[4 * v + 1]), float(base[4 * v + 2])};
    for (const int16_t* d : deltas) {
      if (d == nullptr) continue;
      const int16_t* dv = d + 4 * v;
      if (dv[0] == 0 && dv[1] == 0 && dv[2] == 0) continue;
      // Weight indices outside the 24 weights contribute nothing.
      const int index = dv[3];
      if (index < 0 || index >= kMorphWeightCount) continue;
      const float w = m_morphWeights[index];
      for (int k = 0; k < 3; ++k) sum[k] += w * float(dv[k]);
    }
    for (int k = 0; k < 3; ++k) {
      const float clamped = std::fmax(-32768.0f, std::fmin(32767.0f, sum[k]));
      out[4 * v + k] = int16_t(clamped);
    }
  }
  DCStoreRangeNoSync(out, uint32_t(count) * 8u);
}

void ENgcRenderer::HVertexMorphEnd(EDLEntry*) {
  if (m_morphWeightsEnabled) PPCSync();
}
