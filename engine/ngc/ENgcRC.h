// The console's render context. Two kinds: the shared immediate context (mode 0), whose state
// changes and most draws reach the renderer at once, and recording contexts (mode 1), one per
// display list that a model or effect builds once and replays. State operations go to the renderer
// at once in both modes; geometry is drawn at once (immediate float strips and quads) or recorded
// as the console's packets, whose vertex data is copied into the list's memory (or referenced, for
// the Ref forms) and, where possible, prebuilt as a GX display list.
//
// Packets (words numbered as in EDL.h; byte 1 the flags):
// - 42 float strip, 3 float quads (4 entries): word 1 vertex count, 2 positions (4 floats a
//   vertex), 3 texture coordinates (2 floats, 4 with two sets), 4 colours (RGBA8), 5 normals (4
//   signed bytes), 6 weights without a GX list or the GX list's size, 7 the GX list.
// - 56 16-bit strip (5 entries): 16-bit field the vertex count; word 1 GX list size, 2 stride unit,
//   3 positions, 4 texture coordinates, 5 colours, 6 normals, 7 weights, 8 the caller's byte, 9 the
//   GX list. Flags: bit 0 two sets, bit 1 matrix index per vertex, bit 2 vertex blend.
// - 68 float and 67 16-bit GX display-list strips (5 entries): word 1 count, 2 stride unit, 3
//   positions, 4 texture coordinates, 5 colours, 6 normals, 7 the GX list, 8 its size.
// - 69 16-bit triangle list (4 entries): words as the float strip.
// - 75 morph (4 entries): 16-bit field the count; word 2 the output positions, 3 to 5 the deltas,
//   6 the base copy. 76 morph end, 66 texture-cache invalidate, 72 read metrics: one entry.
//
// An indexed strip that gets no GX list (one with weights, or with GX lists switched off) is
// recorded with its vertices in index order, so that it draws the triangles its index list names.
#pragma once

#include <cstdint>

#include "engine/graphics/ERC.h"

class ENgcShader;
struct RcArray;

// The entry codes of the console's own packets, after the shared ones of EDLOp.
enum class ENgcDLOp : uint8_t {
  NgcTexInvalidateAll = 66,
  NgcGXDisplayListInt = 67,
  NgcGXDisplayList = 68,
  NgcTriListInt = 69,
  NgcTriList = 70,
  NgcScreenTriList = 71,
  ReadMetrics = 72,
  Shader = 73,
  ScrambleRect = 74,
  VertexMorph = 75,
  VertexMorphEnd = 76,
};

class ENgcRC : public ERC {
 public:
  static constexpr int kFloatPacketEntries = 4;
  static constexpr int kIntPacketEntries = 5;

  ENgcRC();
  ~ENgcRC() override = default;

  using ERC::QuadList;
  using ERC::SpriteList;
  using ERC::TriStrip;
  using ERC::TriStripRef;

  void TriStrip(const EGEVert* vertices, int count) override;
  void TriStrip(int count, const float* positions, const float* texcoords,
                const unsigned char* colours, const signed char* normals,
                const unsigned char* weights, short** morph, bool twoSets) override;
  void TriStripRef(int count, const float* positions, const float* texcoords,
                   const unsigned char* colours, const signed char* normals,
                   const unsigned char* weights, short** morph, bool twoSets) override;
  // The generic 16-bit strips are recorded as the console's 16-bit strip packet.
  void TriStrip(int count, const short* positions, const short* texcoords,
                const unsigned char* colours, const signed char* normals,
                const unsigned char* weights, short** morph, bool twoSets) override;
  void TriStripRef(int count, const short* positions, const short* texcoords,
                   const unsigned char* colours, const signed char* normals,
                   const unsigned char* weights, short** morph, bool twoSets) override;
  void QuadList(int count, const float* positions, const float* texcoords,
                const unsigned char* colours, const signed char* normals, const short** morph,
                bool twoSets) override;
  void LineList(const EGEVert* vertices, int count) override;
  void DisplayList(EDL* list) override;
  void Viewport(EViewport* viewport) override;
  void ClipRect(const TRect<float>& rect) override;
  void Scissor(TRect<float>* rect) override;
  void ModelMatrixList(const EMat4* matrices, int count) override;
  void ModelMatrixIndex(int slot, int index) override;
  void ModelMatrices(const EMat4* matrices, int count) override;
  void ViewMatrix(const EMat4* m, int unusedInt, float unusedFloat) override;
  void ProjectionMatrix(const EMat4* m) override;
  void WindowMatrix(const EMat4* m) override;
  void TextureMatrix(const EMat4* m, ETCTransformSource source, bool a, bool b, int stage) override;
  void Texture(ETexture* texture, int stage) override;
  void EnableGeometryModes(unsigned int bits) override;
  void DisableGeometryModes(unsigned int bits) override;
  void SetGeometryModes(unsigned int bits) override;
  void EnableRasterModes(unsigned int bits, int set) override;
  void DisableRasterModes(unsigned int bits, int set) override;
  void SetRasterModes(unsigned int bits, int set) override;
  void SaveState() override;
  void RestoreState() override;
  void ZTest(bool enable, int compare, int noWrite, int x) override;
  void AlphaTest(bool enable, int compare, float reference, int x) override;
  // Sprites are drawn at once in both modes.
  void SpriteList(int count, const float* corners, const float* texRects,
                  const unsigned char* colours, const signed char* normals,
                  const unsigned char* weights) override;
  void Lights(ELights* lights) override;
  void Material(EMaterial* material) override;
  void Rect(const EVec2& corner0, const EVec2& corner1, const EVec2& texcoord0,
            const EVec2& texcoord1, const EVec4& colour, float depth) override;
  void RectList(int count, float* rects, const EVec4& colour, float depth) override;
  void RectListRot(int count, float* rects, const EVec4& colour, float depth) override;
  void DirectRect(const EVec2& corner0, const EVec2& corner1, const EVec4& colour,
                  float depth) override;
  void RecalcMatrices(int x, int y) override;
  void Stencil(int writeMode, int blendMode, int alphaValue) override;
  void RenderSurface(ERenderSurface* surface, int x) override;
  void SetCombineMode(int mode, int pass) override;
  void SetBlendMode(int a, int b, int c, int d, float alpha, int e) override;
  // Draws a depth-only rectangle through the device's depth-clear shader: the depth becomes
  // `depth` over the rectangle, the colours stay.
  void ZClear(float x0, float y0, float x1, float y1, float depth) override;
  void SetAlpha(float alpha) override;
  void SetFogType(FogType type, float start, float end) override;
  void SetFogValues(float value, const EVec4& colour) override;
  void* ParticleListBegin(unsigned int count, unsigned int flags) override;
  void ParticleListEnd(unsigned int count) override;
  void VertexMorphWeightsList(float* weights) override;
  void SetVertexMorphingOnOrOff(bool on) override;
  void EndCommand() override;
  void GeometrySetup() override {}
  void SetMipMap(float, int) override {}
  void Debug(unsigned int, unsigned int) override {}

  // Indexed strips: `indexCount` indices into `count` vertices.
  virtual void TriStrip(int indexCount, int count, const unsigned short* indices,
                        const float* positions, const float* texcoords,
                        const unsigned char* colours, const signed char* normals,
                        const unsigned char* weights);
  virtual void TriStripRef(int indexCount, int count, const unsigned short* indices,
                           const float* positions, const float* texcoords,
                           const unsigned char* colours, const signed char* normals,
                           const unsigned char* weights);
  virtual void TriStrip(int indexCount, int count, const unsigned short* indices,
                        const short* positions, const short* texcoords,
                        const unsigned char* colours, const signed char* normals,
                        unsigned char byteValue, const unsigned char* weights, short** morph);
  virtual void TriStripRef(int indexCount, int count, const unsigned short* indices,
                           const short* positions, const short* texcoords,
                           const unsigned char* colours, const signed char* normals,
                           unsigned char byteValue, const unsigned char* weights, short** morph);
  // Strips drawn by the caller's GX display list (big-endian index blocks, handed on unchanged).
  virtual void TriStripDL(const unsigned char* gxList, int size, int count, const float* positions,
                          const float* texcoords, const unsigned char* colours,
                          const signed char* normals);
  virtual void TriStripDL(const unsigned char* gxList, int size, int count, const short* positions,
                          const short* texcoords, const unsigned char* colours,
                          const signed char* normals);
  // 16-bit triangle list, copied.
  virtual void TriList(int count, const short* positions, const short* texcoords,
                       const unsigned char* colours, const signed char* normals,
                       const unsigned char* weights, bool twoSets);
  // Strips drawn by the caller's GX display list from the caller's arrays, which must stay as they
  // are while the list is replayed; `strideUnit` as for the 16-bit strip packet (4 when 0).
  virtual void TriStripDLRef(const unsigned char* gxList, int size, int strideUnit, int count,
                             const short* positions, int texCount, const short* texcoords,
                             int colourCount, const unsigned char* colours, int normalCount,
                             const signed char* normals, bool twoSets, bool blend);
  void TriStripDLRef(const unsigned char* gxList, int size, int strideUnit, int count,
                     const float* positions, int texCount, const float* texcoords, int colourCount,
                     const unsigned char* colours, int normalCount, const signed char* normals,
                     bool twoSets, bool blend);
  // The mosaic over p0 to p1 at depth z, drawn at once.
  virtual void ScrambleRect(const EVec2& p0, const EVec2& p1, float z);
  // Selects a valid shader into the renderer at once (ENgcRenderer::SetShader); others are
  // ignored.
  virtual void Shader(ENgcShader* shader, unsigned int flags);
  virtual void TextureCacheInvalidate();
  virtual void ReadMetrics();
  // Morphs `positions` (n x 4 shorts) from a base copy taken now by targets[0..2] (the deltas);
  // targets[3] receives the base copy. Nothing unless all four targets are given.
  virtual void VertexMorphAndSyncCache(int count, short* positions, short** targets);
  virtual void VertexMorphAndSyncCacheEnd();
  // 16-bit strip of the caller's arrays with a weight count; with weights, the GX list gives each
  // vertex the palette matrix named by the low 2 bits of its fourth position value.
  void TriStripRefNumWeights(int strideUnit, int count, const short* positions,
                             const short* texcoords, const unsigned char* colours,
                             const signed char* normals, int weightCount,
                             const unsigned char* weights, short** morph, bool twoSets, bool blend);

 private:
  struct FloatArrays;
  struct ShortArrays;
  // Opens a strip packet of `entries` entries: counts its vertices, copies the arrays when asked
  // and flushes them for the GPU. Null (the command ended, its entry a no-op) when it cannot be
  // held.
  EDLEntry* BeginStripPacket(int count, uint8_t primitive, int entries, RcArray (&arrays)[5],
                             bool copy, const unsigned short* indices, int indexCount);
  void RecordFloatStrip(int indexCount, int count, const unsigned short* indices,
                        const float* positions, const float* texcoords,
                        const unsigned char* colours, const signed char* normals,
                        const unsigned char* weights, bool twoSets, bool copy, bool quads);
  void RecordShortStrip(int indexCount, int count, const unsigned short* indices,
                        const short* positions, const short* texcoords,
                        const unsigned char* colours, const signed char* normals,
                        const unsigned char* weights, uint8_t flags, int strideUnit,
                        unsigned char byteValue, bool copy);
  void RunState(EDLEntry& entry);
  void RunRectList(int code, int count, float* rects, const EVec4& colour, float depth);
  // How a GX-list strip holds its vertex arrays: the caller's, copied into one piece of the
  // list's memory, or copied one by one.
  enum class ArrayCopy { kNone, kOnePiece, kEach };
  bool RecordGXListStrip(uint8_t code, const unsigned char* gxList, int size, int strideUnit,
                         int count, RcArray (&arrays)[4], ArrayCopy copy, uint8_t flags);
};
