// The render context: the one interface through which everything draws. It does not draw; each
// call is recorded as a command of one or more entries into a display list (EDL.h), which the
// console renderer replays. The graphics device opens a context (EGraphics::Open) in one of two
// modes: an immediate context's list is executed when the context is closed (or sent earlier), a
// display-list context's closed list is returned to the caller, who replays it with DisplayList.
//
// Every recording runs BeginCommand(kind, primitive), takes its entries with NewEntry, fills them
// and ends with EndCommand. Kinds: 0 state, 1 model matrix, 2 geometry. Model matrices are queued
// and written (as at most two entries) when the next command of another kind begins. Data that a
// command points to is copied into the list's vertex-data memory (32-byte aligned), except where an
// operation says it references the caller's arrays.
//
// The platform's render context derives from this and replaces many operations.
#pragma once

#include <cstdint>

#include "base/EMat4.h"
#include "base/EString.h"
#include "base/EVec2.h"
#include "base/EVec3.h"
#include "base/EVec4.h"
#include "engine/graphics/EDL.h"
#include "engine/graphics/TRect.h"

class EMovie;
class ERenderSurface;
class ETexture;
struct ELights;
struct EMaterial;
struct EViewport;

// The vertex of the EGEVert forms (80 bytes); the renderer reads it field by field.
struct EGEVert {
  EVec4 m_position{0.0f, 0.0f, 0.0f, 1.0f};
  int32_t m_normal[4] = {0, 0, 0, 0};  // 127 is 1.0; the renderer takes the low bytes as signed
  EVec4 m_texcoord{0.0f, 0.0f, 0.0f, 0.0f};
  int32_t m_colour[4] = {0, 0, 0, 0};  // 0 to 255 each
  uint32_t m_extra[4] = {0, 0, 0, 0};
};
static_assert(sizeof(EGEVert) == 80, "a recorded vertex is 80 bytes");

// The particle and line-streak records of the particle renderer; the context copies them whole.
struct EGEPackedParticle {
  float m_values[16];
};
static_assert(sizeof(EGEPackedParticle) == 64, "a recorded particle is 64 bytes");
struct EGELineStreak {
  float m_values[8];
};
static_assert(sizeof(EGELineStreak) == 32, "a recorded line streak is 32 bytes");
struct EGEParticleListInfo;

// Values of the renderer, recorded unchanged.
enum ETCTransformSource : int32_t {};
enum FogType : int32_t { kFogNone = 0, kFogLinear = 1 };

class ERC {
 public:
  // Command kinds of BeginCommand.
  static constexpr int kKindState = 0;
  static constexpr int kKindMatrix = 1;
  static constexpr int kKindGeometry = 2;
  // Primitive codes of BeginCommand, passed on for platform contexts.
  static constexpr int kPrimVertexArrays = 0;
  static constexpr int kPrimTriStrip = 1;
  static constexpr int kPrimLineStrip = 4;
  static constexpr int kPrimLineList = 5;
  static constexpr int kPrimSpriteList = 6;
  static constexpr int kPrimPointList = 7;
  static constexpr int kPrimParticles = 12;
  static constexpr int kPrimLineStreaks = 13;
  // Queued model-matrix index values: none, and the identity.
  static constexpr int kNoMatrix = 255;
  static constexpr int kIdentityMatrix = 254;
  static constexpr int kMaxMatrixIndex = 247;
  // Geometry-mode bits of the texture matrix of stage 0 and of the other stages.
  static constexpr unsigned int kTexMatrixStage0 = 0x80;
  static constexpr unsigned int kTexMatrixStage1 = 0x100;
  // The line-streak command: the count and both colours, then the pointer to the copied streaks
  // in word 10, so that a renderer can draw them.
  static constexpr int kLineStreakEntries = 6;

  ERC();
  virtual ~ERC();
  ERC(const ERC&) = delete;
  ERC& operator=(const ERC&) = delete;

  // Slots 1 to 92, in order.
  virtual void Send();
  virtual void TriStrip(const EGEVert* vertices, int count);
  virtual void TriStrip(int count, const float* positions, const float* texcoords,
                        const unsigned char* colours, const signed char* normals,
                        const unsigned char* extra, short** out, bool twoTexcoordSets);
  virtual void TriStripRef(int count, const float* positions, const float* texcoords,
                           const unsigned char* colours, const signed char* normals,
                           const unsigned char* extra, short** out, bool twoTexcoordSets);
  virtual void TriStrip(int count, const short* positions, const short* texcoords,
                        const unsigned char* colours, const signed char* normals,
                        const unsigned char* extra, short** out, bool twoTexcoordSets);
  virtual void TriStripRef(int count, const short* positions, const short* texcoords,
                           const unsigned char* colours, const signed char* normals,
                           const unsigned char* extra, short** out, bool twoTexcoordSets);
  // References the caller's index array.
  virtual void TriIndexed(int count, const unsigned char* indices);
  virtual void DrawBox(const EVec3& a, const EVec3& b, float alpha);
  // References the caller's arrays.
  virtual void Vertex(int count, int extraCount, const float* positions, const float* texcoords,
                      const unsigned char* colours, const signed char* normals,
                      const unsigned char* extra);
  virtual void TriFan(const EGEVert* vertices, int count) {}
  virtual void TriList(const EGEVert* vertices, int count) {}
  virtual void QuadList(const EGEVert* vertices, int count) {}
  virtual void QuadList(int count, const float* positions, const float* texcoords,
                        const unsigned char* colours, const signed char* normals, const short** out,
                        bool twoTexcoordSets) {}
  virtual void LineList(const EGEVert* vertices, int count);
  virtual void LineStrip(const EGEVert* vertices, int count);
  virtual void PointList(const EGEVert* vertices, int count) {}
  virtual void PointList(int count, const float* positions, const float* texcoords,
                         const unsigned char* colours, const signed char* normals,
                         const unsigned char* extra);
  virtual void SpriteList(const EGEVert* vertices, int count);
  virtual void ParticleList(int count, const EGEPackedParticle* particles);
  virtual void ParticleListRot(int count, const EGEPackedParticle* particles);
  virtual void LineStreakList(int count, const EVec4& colour0, const EVec4& colour1,
                              EGELineStreak* streaks);
  virtual void SpriteList(int count, const float* positions, const float* texcoords,
                          const unsigned char* colours, const signed char* normals,
                          const unsigned char* extra);
  virtual void DisplayList(EDL* list);
  virtual void Viewport(EViewport* viewport);
  virtual void ClipRect(const TRect<float>& rect);
  virtual void Scissor(TRect<float>* rect);
  virtual void ModelMatrixList(const EMat4* matrices, int count);
  virtual void ModelMatrixIndex(int slot, int index);
  virtual void ModelMatrices(const EMat4* matrices, int count);
  virtual void ModelMatrixId() { ModelMatrixIndex(0, kIdentityMatrix); }
  virtual void ViewMatrix(const EMat4* m, int unusedInt, float unusedFloat);
  virtual void ProjectionMatrix(const EMat4* m);
  virtual void WindowMatrix(const EMat4* m);
  virtual void EnvironmentMap(bool enable, bool sphere, int stage);
  virtual void TextureMatrix(const EMat4* m, ETCTransformSource source, bool a, bool b, int stage);
  virtual void Texture(ETexture* texture, int stage);
  virtual void EnableGeometryModes(unsigned int bits);
  virtual void DisableGeometryModes(unsigned int bits);
  virtual void SetGeometryModes(unsigned int bits);
  virtual void EnableRasterModes(unsigned int bits, int set);
  virtual void DisableRasterModes(unsigned int bits, int set);
  virtual void SetRasterModes(unsigned int bits, int set);
  virtual void SaveState();
  virtual void RestoreState();
  virtual void Lights(ELights* lights);
  virtual void LightsRadiosity(const EVec3& a, const EVec3& b, float c) {}
  virtual void Material(EMaterial* material);
  virtual void VertexMorphWeightsList(float* weights) {}
  // The renderer calls fn(param, a, b) when it reaches the command.
  virtual void Callback(void (*fn)(unsigned int, unsigned short, unsigned char), unsigned int param,
                        unsigned short a, unsigned char b);
  virtual void Rect(const EVec2& corner0, const EVec2& corner1, const EVec2& texcoord0,
                    const EVec2& texcoord1, const EVec4& colour, float depth);
  virtual void Rect(const EVec2& corner0, const EVec2& corner1, const EVec4* colour,
                    const EVec2& texcoord0, const EVec2& texcoord1, float depth);
  virtual void RectList(int count, float* rects, const EVec4& colour, float depth);
  virtual void RectListRot(int count, float* rects, const EVec4& colour, float depth);
  virtual void DirectRect(const EVec2& corner0, const EVec2& corner1, const EVec4& colour,
                          float depth);
  virtual void MipMapSetup(const EGEVert* vertices, bool a, bool b) {}
  virtual void SetMipMap(float bias, int mode);
  virtual void RecalcMatrices(int x, int y);
  // Compare codes: 0 never, 1 always, 2 less-or-equal, 3 less, 4 equal, 5 greater-or-equal, 6
  // greater. A non-zero noWrite disables depth writes.
  virtual void ZTest(bool enable, int compare, int noWrite, int x);
  // Compare codes: 0 never, 1 always, 2 less, 3 less-or-equal, 4 equal, 5 greater-or-equal, 6
  // greater, 7 not-equal.
  virtual void AlphaTest(bool enable, int compare, float reference, int x);
  virtual void Stencil(int x, int y, int z);
  virtual void RenderSurface(ERenderSurface* surface, int x);
  virtual void ProcessFrameEffects(int x, void* p) {}
  virtual void Debug(unsigned int x, unsigned int y);
  virtual void SaveImageData(ERenderSurface* surface);
  virtual void SetCombineMode(int x, int y);
  virtual void SetColorModulation(int x, EVec4 colour) {}
  virtual void EnableColorModulation(bool on) {}
  // a to d are two-bit selectors.
  virtual void SetBlendMode(int a, int b, int c, int d, float alpha, int e);
  virtual void SetBlendModePass3(int a, int b, int c, int d, int e) {}
  virtual void SetTextureAlphaValue(unsigned char a, unsigned char b, unsigned char c) {}
  virtual void Noop();
  virtual void ZClear(float x0, float y0, float x1, float y1, float depth);
  virtual void StencilClear(float x0, float y0, float x1, float y1, int value);
  virtual void SetDebugMarker(int marker) {}
  virtual void MovieFrame(EMovie* movie);
  virtual void SetAlpha(float alpha);
  virtual void SetFogType(FogType type, float start, float end) {}
  virtual void SetFogValues(float value, const EVec4& colour) {}
  virtual void CopyScreenToTexture(ETexture* texture, const EVec4& rect, const EVec2& size);
  virtual void SetAlphaPlane(float a, EVec4 b, float c, float d) {}
  virtual void* AllocVertexData(unsigned long size) { return nullptr; }
  virtual void ParticleListInfo(EGEParticleListInfo* info) {}
  virtual void* ParticleListBegin(unsigned int a, unsigned int b) { return nullptr; }
  virtual void ParticleListEnd(unsigned int a) {}
  virtual void SetVertexMorphingOnOrOff(bool on) {}
  // Starts recording into a new list of the device.
  virtual void Init(RCMode mode);
  // Records End and closes the list; a display-list context's one-block list is shrunk.
  virtual void Terminate();
  // Reserves `count` consecutive entries, opening a new block behind a Goto when the current block
  // cannot take them with its last entry to spare. Null when no block can be had.
  virtual EDLEntry* NewEntry(int count);
  virtual void BeginCommand(int kind, int primitive);
  virtual void EndCommand();
  virtual void GeometrySetup();
  virtual void FlushQueuedMatrices();

  bool IsOpen() const { return m_depth != 0; }
  void Validate();
  void SetName(const char* name) { m_name = name; }
  const char* GetName() const { return m_name.c_str(); }
  void* Alloc(unsigned long size, int align);
  void* AllocFlushable(unsigned long size, int align);
  bool AllocFlushableExternal(void* block, int unused);
  // Null for a null source; otherwise a 32-byte aligned copy in the vertex data.
  void* AllocAndCopy(const void* src, int size);
  // Writes a Goto at `at` leading to `next`.
  void Connect(EDLEntry* at, EDLEntry* next);
  void AddDisplayListReference(EDL* list);
  void ShrinkSmallDisplayList();
  void ModelMatrix(const EMat4* m) { ModelMatrices(m, 1); }

  EDL* GetList() const { return m_list; }
  // The list is handed over: the context forgets it.
  EDL* DetachList();
  RCMode GetMode() const { return m_mode; }
  bool IsTerminated() const { return m_terminated; }
  bool IsDirty() const { return m_dirty; }
  int GetDepth() const { return m_depth; }
  int GetEntriesLeft() const { return m_entriesLeft; }
  EDLEntry* GetCurrentEntry() const { return m_current; }
  int GetBlockCount() const { return m_blocks; }
  int GetQueuedIndex(int slot) const { return m_indices[slot]; }
  int GetHighestMatrixIndex() const { return m_highestIndex; }
  int GetQueuedMatrixCount() const { return m_queuedCount; }

 protected:
  // Opens a command of `count` entries of state kind with the opcode written; null (command
  // closed again) when no entry can be had.
  EDLEntry* BeginState(EDLOp op, int count = 1);
  // One entry whose data word points to a copy of `size` bytes (null for a null source).
  void RecordCopy(EDLOp op, const void* src, int size, uint8_t arg = 0);
  // A one-entry command of kind 2 with the count and a copy of `count` vertices.
  void RecordVertices(EDLOp op, int primitive, const EGEVert* vertices, int count);
  // The four-entry packed forms (opcodes 42, 49, 50, 56).
  void RecordPacked(EDLOp op, int primitive, int count, const void* positions, int positionBytes,
                    const void* texcoords, int texcoordBytes, const unsigned char* colours,
                    const signed char* normals, const unsigned char* extra, bool zeroLastWord);
  void RecordRectList(EDLOp op, int count, const float* rects, int floatsPerRect,
                      const EVec4& colour, float depth);
  void RecordParticles(EDLOp op, int count, const EGEPackedParticle* particles);

  EDL* m_list = nullptr;
  int32_t m_entriesLeft = 0;
  EDLEntry* m_current = nullptr;
  RCMode m_mode = kRCImmediate;
  bool m_terminated = false;
  bool m_dirty = false;
  uint8_t m_depth = 0;
  int32_t m_kind = 0;
  int32_t m_blocks = 0;
  int32_t m_indices[4] = {kNoMatrix, kNoMatrix, kNoMatrix, kNoMatrix};
  bool m_indicesChanged = false;
  const EMat4* m_queuedList = nullptr;
  int32_t m_queuedCount = 0;
  bool m_listChanged = false;
  int32_t m_highestIndex = -1;
  EString m_name;
};
