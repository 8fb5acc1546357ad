/*
 * Composes the transform and colour from the root down as clips nest and passes the results to the
 * host. The current value lives outside its stack: a push saves it, an append changes it in place
 * and sends it, and a pop brings the saved one back. The matrix and colour stacks count their
 * excess levels separately. Host functions that are not set are skipped.
 */
#include "ui/player/KelRenderingContext.h"

#include <algorithm>

#include "ui/player/KelCIH.h"
#include "ui/player/KelUserFunctions.h"

namespace {

// A channel value in 0..255 terms, truncated towards zero and clamped.
uint32_t RenderChannelByte(float value) {
  // Written as a negated test so that NaN also gives 0 and does not reach the integer cast.
  if (!(value > 0.0f)) return 0;
  if (value >= 255.0f) return 255;
  return uint32_t(value);
}

uint32_t RenderChannel(uint32_t word, int channel) { return (word >> (24 - 8 * channel)) & 0xFF; }

void RenderSendMatrix(KelMatrix* m) {
  if (gKelFuncs.setVertexMatrix) gKelFuncs.setVertexMatrix(m);
}

}  // namespace

void KelRenderingContextIdentityColour(KelCXForm* cx) {
  cx->m_scale.SetValue(0xFFFFFFFFu);
  cx->m_translate.SetValue(0);
}

KelRenderingContext::KelRenderingContext()
    : m_vertex{1.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f},
      m_vertexTop(m_vertexStack),
      m_vertexStack{},
      m_colourTop(m_colourStack) {
  KelRenderingContextIdentityColour(&m_colour);
}

void KelRenderingContext::pushVertexMatrix() {
  // When the stack is full the top points one past its last entry, so storing there would
  // overwrite other members.
  if (m_vertexExcess > 0 || m_vertexTop == m_vertexStack + kStackDepth) {
    ++m_vertexExcess;
    return;
  }
  *m_vertexTop++ = m_vertex;
}

void KelRenderingContext::setVertexMatrix(const KelMatrix* m) {
  if (m_vertexExcess > 0 || !m) return;
  m_vertex = *m;
}

void KelRenderingContext::appendVertexMatrix(const KelMatrix* m) {
  if (m_vertexExcess > 0) return;
  if (m && m != &gIdentityMatrix) multMatrix(&m_vertex, m, &m_vertex);
  RenderSendMatrix(&m_vertex);
}

void KelRenderingContext::popVertexMatrix() {
  if (m_vertexExcess > 0) {
    --m_vertexExcess;
    return;
  }
  if (m_vertexTop == m_vertexStack) return;  // an unmatched pop leaves the values alone
  m_vertex = *--m_vertexTop;
  RenderSendMatrix(&m_vertex);
}

void KelRenderingContext::pushColourTransform() {
  if (m_colourExcess > 0 || m_colourTop == m_colourStack + kStackDepth) {
    ++m_colourExcess;
    return;
  }
  m_colourTop->KelCXFormCopy(&m_colour);
  ++m_colourTop;
}

void KelRenderingContext::popColourTransform() {
  if (m_colourExcess > 0) {
    --m_colourExcess;
    return;
  }
  if (m_colourTop == m_colourStack) return;
  // The host is not told, so it keeps the inner colour until the next append or
  // sendColourTransform.
  --m_colourTop;
  m_colour.KelCXFormCopy(m_colourTop);
}

void KelRenderingContext::appendColourTransform(const KelCXForm* cx) {
  if (m_colourExcess > 0) return;
  // The shared identity skips the arithmetic but is still sent, which brings the host up to date
  // after a silent pop.
  if (cx && cx != &gIdentityCXForm) {
    const uint32_t scale = m_colour.m_scale.GetWord();
    const uint32_t add = m_colour.m_translate.GetWord();
    const uint32_t cxScale = cx->m_scale.GetWord();
    const uint32_t cxAdd = cx->m_translate.GetWord();
    uint32_t newScale = 0;
    uint32_t newAdd = 0;
    for (int channel = 0; channel < 4; ++channel) {
      const float multiplied =
          float(RenderChannel(scale, channel)) * float(RenderChannel(cxScale, channel)) / 255.0f;
      // The appended offset is added as it is, not scaled by the current multiplier: 200 + 200
      // gives 400, cut to 255.
      const float added = float(RenderChannel(add, channel)) + float(RenderChannel(cxAdd, channel));
      newScale |= RenderChannelByte(multiplied) << (24 - 8 * channel);
      newAdd |= RenderChannelByte(added) << (24 - 8 * channel);
    }
    m_colour.m_scale.SetValue(newScale);
    m_colour.m_translate.SetValue(newAdd);
  }
  sendColourTransform();
}

void KelRenderingContext::sendColourTransform() {
  if (gKelFuncs.setColourTransform) gKelFuncs.setColourTransform(&m_colour);
}

void KelRenderingContext::multMatrix(const KelMatrix* p, const KelMatrix* q, KelMatrix* out) {
  if (p == &gIdentityMatrix) {
    *out = *q;
    return;
  }
  if (q == &gIdentityMatrix) {
    *out = *p;
    return;
  }
  // Copies, because out may be the same matrix as p or q and is written while both are still
  // needed.
  const KelMatrix a = *p;
  const KelMatrix b = *q;
  out->a = b.a * a.a + b.b * a.c;
  out->b = b.a * a.b + b.b * a.d;
  out->c = b.c * a.a + b.d * a.c;
  out->d = b.c * a.b + b.d * a.d;
  out->tx = a.tx + b.tx * a.a + b.ty * a.c;
  out->ty = a.ty + b.tx * a.b + b.ty * a.d;
}

void KelRenderingContext::expandBoundingRect(const KelRect* r, const KelMatrix* m, KelRect* out) {
  // All four corners are needed, since a rotation can make any of them the outermost. Copying them
  // first also lets out be r itself.
  const float xs[4] = {r->left, r->right, r->left, r->right};
  const float ys[4] = {r->top, r->top, r->bottom, r->bottom};
  for (int i = 0; i < 4; ++i) {
    float x = xs[i];
    float y = ys[i];
    if (m && m != &gIdentityMatrix) {
      const float tx = x * m->a + y * m->c + m->tx;
      const float ty = x * m->b + y * m->d + m->ty;
      x = tx;
      y = ty;
    }
    out->left = std::min(out->left, x);
    out->top = std::min(out->top, y);
    out->right = std::max(out->right, x);
    out->bottom = std::max(out->bottom, y);
  }
}
