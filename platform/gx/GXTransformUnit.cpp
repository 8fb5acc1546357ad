/*
 * Holds the state that a vertex passes through and applies it in Transform: position matrix to eye
 * space, projection to clip space, lighting, then texture coordinates. The load and set calls only
 * write this state, so a change affects later Transform calls alone. Position and texture matrices
 * share one row memory, so loading one kind can overwrite the other. Transform does not apply the
 * viewport or the depth scale and offset; they are only stored for callers to read.
 */
#include "platform/gx/GXTransformUnit.h"

#include <cmath>
#include <cstring>

#include "platform/gx/gx.h"

namespace {

void SetIdentityRows(float rows[][4], int first) {
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 4; ++c) rows[first + r][c] = r == c ? 1.0f : 0.0f;
}

}  // namespace

void GXTransformUnit::Reset() {
  std::memset(m_pos, 0, sizeof(m_pos));
  std::memset(m_nrm, 0, sizeof(m_nrm));
  std::memset(m_post, 0, sizeof(m_post));
  for (int id = 0; id <= kLastMtx; id += 3) SetIdentityRows(m_pos, id);
  for (int i = 0; i < kNumNrmMtx; ++i)
    for (int r = 0; r < 3; ++r) m_nrm[i][r][r] = 1.0f;
  for (int id = 0; id <= kLastMtx; id += 3) SetIdentityRows(m_post, id);
  // Transform falls back to this matrix when postMtx is out of range. It is written after the loop
  // so that it ends up whole even where its rows overlap one of the loop's matrices.
  SetIdentityRows(m_post, GX_PTIDENTITY - GX_PTTEXMTX0);
  m_currentMtx = 0;
  m_ortho = true;
  const float identity[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
  SetProjection(identity, true);
  m_viewport = Viewport{};
  m_zScale = 1.0f;
  m_zOffset = 0.0f;
  m_numTexGens = 1;
  for (int i = 0; i < kGXMaxTexCoords; ++i) {
    m_texGens[i] = TexGen{};
    m_texGens[i].src = uint8_t(GX_TG_TEX0 + i);
  }
  m_lighting.Reset();
}

// The id is a row number, not a matrix index: 61 is the last one accepted and fills rows 61 to 63.
void GXTransformUnit::LoadPosMtx(const float m[3][4], uint32_t id) {
  if (id > uint32_t(kLastMtx)) return;
  std::memcpy(m_pos[id], m, sizeof(float) * 12);
}

// Takes the same row id as the position matrix it goes with, so id 27 lands in normal matrix 9.
// The translation column is dropped.
void GXTransformUnit::LoadNrmMtx(const float m[3][4], uint32_t id) {
  if (id >= uint32_t(kNumNrmMtx * 3)) return;
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) m_nrm[id / 3][r][c] = m[r][c];
}

// The id picks the memory: the post-transform range goes to m_post, lower ids to the rows shared
// with position matrices. A two-row load leaves the following row as it was.
void GXTransformUnit::LoadTexMtx(const float m[3][4], uint32_t id, bool twoRows) {
  int rows = twoRows ? 2 : 3;
  if (id >= GX_PTTEXMTX0 && id <= GX_PTIDENTITY) {
    uint32_t row = id - GX_PTTEXMTX0;
    if (row + uint32_t(rows) > uint32_t(kMtxRows)) return;
    for (int r = 0; r < rows; ++r) std::memcpy(m_post[row + r], m[r], sizeof(float) * 4);
  } else if (id + uint32_t(rows) <= uint32_t(kMtxRows)) {
    for (int r = 0; r < rows; ++r) std::memcpy(m_pos[id + r], m[r], sizeof(float) * 4);
  }
}

// Keeps just the six entries Transform uses. The bottom row is taken as 0 0 0 1 for orthographic
// and 0 0 -1 0 for perspective, which is why w becomes 1 or -z there.
void GXTransformUnit::SetProjection(const float m[4][4], bool orthographic) {
  m_ortho = orthographic;
  m_proj[0] = m[0][0];
  m_proj[1] = orthographic ? m[0][3] : m[0][2];
  m_proj[2] = m[1][1];
  m_proj[3] = orthographic ? m[1][3] : m[1][2];
  m_proj[4] = m[2][2];
  m_proj[5] = m[2][3];
}

void GXTransformUnit::Transform(const GXLoadedVertex& in, GXClipVertex& out) const {
  const float(*m)[4] = &m_pos[in.posMtx > kLastMtx ? 0 : in.posMtx];
  float e[3];
  for (int r = 0; r < 3; ++r)
    e[r] = m[r][0] * in.pos[0] + m[r][1] * in.pos[1] + m[r][2] * in.pos[2] + m[r][3];
  if (m_ortho) {
    out.clip[0] = m_proj[0] * e[0] + m_proj[1];
    out.clip[1] = m_proj[2] * e[1] + m_proj[3];
    out.clip[2] = m_proj[4] * e[2] + m_proj[5];
    out.clip[3] = 1.0f;
  } else {
    out.clip[0] = m_proj[0] * e[0] + m_proj[1] * e[2];
    out.clip[1] = m_proj[2] * e[1] + m_proj[3] * e[2];
    out.clip[2] = m_proj[4] * e[2] + m_proj[5];
    out.clip[3] = -e[2];
  }
  // Rows 0 to 29 pair with the ten normal matrices, so posMtx 6 uses number 2; higher rows use
  // number 0.
  const float(*nm)[3] = m_nrm[(in.posMtx >= kNumNrmMtx * 3 ? 0 : in.posMtx) / 3];
  float n[3];
  for (int r = 0; r < 3; ++r)
    n[r] = nm[r][0] * in.nrm[0] + nm[r][1] * in.nrm[1] + nm[r][2] * in.nrm[2];
  // Must run before the loop below, because a coordinate generated from a colour reads out.color.
  m_lighting.Shade(e, n, in.color, out.color);

  for (int i = 0; i < m_numTexGens; ++i) {
    const TexGen& g = m_texGens[i];
    // Sources with two components keep 1 in the third and fourth places, so the matrix's last two
    // columns both act as translation.
    float v[4] = {0.0f, 0.0f, 1.0f, 1.0f};
    if (g.src == GX_TG_POS) {
      v[0] = in.pos[0];
      v[1] = in.pos[1];
      v[2] = in.pos[2];
    } else if (g.src == GX_TG_NRM) {
      v[0] = in.nrm[0];
      v[1] = in.nrm[1];
      v[2] = in.nrm[2];
    } else if (g.src >= GX_TG_TEX0 && g.src <= GX_TG_TEX7) {
      v[0] = in.tex[g.src - GX_TG_TEX0][0];
      v[1] = in.tex[g.src - GX_TG_TEX0][1];
    } else if (g.src == GX_TG_COLOR0 || g.src == GX_TG_COLOR1) {
      const float* c = out.color[g.src - GX_TG_COLOR0];
      v[0] = c[0] / 255.0f;
      v[1] = c[1] / 255.0f;
    }
    const float(*t)[4] = &m_pos[g.mtx > kLastMtx ? int(GX_IDENTITY) : int(g.mtx)];
    float s[3];
    for (int r = 0; r < 2; ++r)
      s[r] = t[r][0] * v[0] + t[r][1] * v[1] + t[r][2] * v[2] + t[r][3] * v[3];
    s[2] = g.func == GX_TG_MTX3x4
               ? t[2][0] * v[0] + t[2][1] * v[1] + t[2][2] * v[2] + t[2][3] * v[3]
               : 1.0f;
    // A zero-length vector is left as it is, which avoids dividing by zero.
    if (g.normalize) {
      float len = std::sqrt(s[0] * s[0] + s[1] * s[1] + s[2] * s[2]);
      if (len > 0.0f) {
        s[0] /= len;
        s[1] /= len;
        s[2] /= len;
      }
    }
    uint32_t prow = g.postMtx >= GX_PTTEXMTX0 && g.postMtx <= GX_PTIDENTITY
                        ? g.postMtx - GX_PTTEXMTX0
                        : GX_PTIDENTITY - GX_PTTEXMTX0;
    const float(*p)[4] = &m_post[prow];
    for (int r = 0; r < 3; ++r)
      out.tex[i][r] = p[r][0] * s[0] + p[r][1] * s[1] + p[r][2] * s[2] + p[r][3];
  }
}
