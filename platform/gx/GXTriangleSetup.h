// Triangle set-up: the viewport transform to window coordinates, culling, snapping to 1/16 pixel,
// the three edge functions with the top-left fill rule, the bounding box inside the scissor, and
// the planes of depth and of every attribute. Lines become quads of the line width.
#pragma once

#include <cstdint>

#include "platform/gx/GXTransformUnit.h"
#include "platform/gx/GXVertex.h"

struct GXDrawState;

// Attribute slots of a window vertex (and planes of a set-up triangle): the four components of each
// rasterised colour, then s, t, q of each texture coordinate.
constexpr int kGXColorAttrs = 4 * kGXMaxColors;
constexpr int kGXAttrs = kGXColorAttrs + 3 * kGXMaxTexCoords;
constexpr int GXColorAttr(int color, int channel) { return 4 * color + channel; }
constexpr int GXTexAttr(int coord) { return kGXColorAttrs + 3 * coord; }  // + 0 s, 1 t, 2 q

struct GXWindowVertex {
  float x, y;  // window pixels
  double z;    // 0 .. kGXMaxDepth
  float invW;
  float attr[kGXAttrs];
};

struct GXSetupTriangle {
  const GXDrawState* state;    // the draw state it was queued under (set by the rasteriser)
  int minX, minY, maxX, maxY;  // inclusive pixel bounds, inside scissor and EFB
  int64_t ex[3], ey[3];        // edge i: a point (1/16 pixel)
  int64_t edx[3], edy[3];      // and its direction
  int bias[3];                 // 0 for top-left edges, 1 otherwise
  float ox, oy;                // origin of the planes (window pixels)
  double za, zb, zc;           // depth plane
  bool perspective;
  uint8_t numTex;
  uint8_t qOne;      // bit k: coordinate k has q = 1 at every vertex
  float wa, wb, wc;  // plane of 1/w (perspective only)
  float pa[kGXAttrs], pb[kGXAttrs], pc[kGXAttrs];
};

class GXTriangleSetup {
 public:
  struct Bounds {
    int x0, y0, x1, y1;  // scissor, screen pixels, exclusive x1/y1
    int offX, offY;      // screen minus offset = EFB position
  };

  static void ToWindow(const GXClipVertex& v, const GXTransformUnit::Viewport& vp, float zScale,
                       float zOffset, int numTex, GXWindowVertex& out);

  // Sets up one triangle; false when it is culled, degenerate or outside the bounds. cullMode is a
  // GXCullMode (clockwise on screen is front-facing). With coplanar set, the depth plane of the
  // last triangle set up without it is used.
  bool Triangle(const GXWindowVertex& a, const GXWindowVertex& b, const GXWindowVertex& c,
                int numTex, int cullMode, bool coplanar, const Bounds& bounds,
                GXSetupTriangle& out);
  // Sets up a line of the given width (pixels) as up to two triangles; returns how many.
  int Line(const GXWindowVertex& a, const GXWindowVertex& b, float width, int numTex,
           const Bounds& bounds, GXSetupTriangle out[2]);

 private:
  double m_savedZa = 0, m_savedZb = 0, m_savedZc = 0;  // absolute depth plane for co-planar drawing
};
