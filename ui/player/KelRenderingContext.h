// The rendering context: the transform and colour transform composed from the root down to the
// instance being drawn. Every composition is sent to the host at once (setVertexMatrix,
// setColourTransform), so the host always draws with the fully composed values.
#pragma once

#include "ui/player/KelCXForm.h"

struct KelRect;

class KelRenderingContext {
 public:
  static constexpr int kStackDepth = 16;

  KelRenderingContext();

  // Vertex matrix: push copies the current matrix onto the stack and set replaces it (neither tells
  // the host); append composes m (applied first) onto the current matrix unless m is the shared
  // identity, and sends the result; pop restores and sends.
  void pushVertexMatrix();
  void setVertexMatrix(const KelMatrix* m);
  void appendVertexMatrix(const KelMatrix* m);
  void popVertexMatrix();

  // Colour transform: push and pop keep the host's value; append multiplies the multipliers
  // (divided by 255) and adds the offsets, each clamped to 0..255, and sends the result.
  void pushColourTransform();
  void popColourTransform();
  void appendColourTransform(const KelCXForm* cx);
  // Sends the current colour transform to the host (after changing it in place).
  void sendColourTransform();

  const KelMatrix& GetVertexMatrix() const { return m_vertex; }
  KelCXForm& GetColourTransform() { return m_colour; }
  const KelCXForm& GetColourTransform() const { return m_colour; }

  // Both stacks hold 16 entries. A push beyond that stores nothing: the context counts the excess
  // levels, ignores appends while it is over the limit and lets the matching pops unwind the count,
  // so the values at the limit stay in force. Drawing checks Overflowed() and draws nothing nested
  // that deep; everything outside such a subtree is drawn as before.
  bool Overflowed() const { return m_vertexExcess > 0 || m_colourExcess > 0; }
  int VertexDepth() const { return int(m_vertexTop - m_vertexStack) + m_vertexExcess; }
  int ColourDepth() const { return int(m_colourTop - m_colourStack) + m_colourExcess; }

  // out = q followed by p (q applied first); out may be p. Either being the shared identity copies
  // the other.
  static void multMatrix(const KelMatrix* p, const KelMatrix* q, KelMatrix* out);
  // Grows out (not reset) to hold the four corners of r transformed by m (null or the shared
  // identity: untransformed).
  static void expandBoundingRect(const KelRect* r, const KelMatrix* m, KelRect* out);

 private:
  KelMatrix m_vertex;
  KelMatrix* m_vertexTop;
  KelMatrix m_vertexStack[kStackDepth];
  KelCXForm m_colour;
  KelCXForm* m_colourTop;
  KelCXForm m_colourStack[kStackDepth];
  int m_vertexExcess = 0;
  int m_colourExcess = 0;
};

// The identity colour transform as the context starts: every multiplier 255, every offset 0.
void KelRenderingContextIdentityColour(KelCXForm* cx);
