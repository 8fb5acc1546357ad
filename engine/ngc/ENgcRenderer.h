// The console's GPU renderer and the pacing of frames. It sets up the video and the GPU, owns the
// two external frame buffers, and runs the frame commands that the scheduler hands it: begin frame,
// end frame, swap, flush. A frame that ends is copied into the current external frame buffer and a
// GPU breakpoint is armed after its last command; when the GPU reaches it (BreakPtCallback) the
// frame is finished, and the video retrace callback shows it no sooner than two retraces after the
// previous one, releases the copy lock and signals the engine's frame event. So the game shows at
// most 30 frames a second at 60 Hz (25 at 50 Hz) and, with a frame event of at most 2, runs at most
// two frames ahead of the display. The idle thread's watchdog pushes a finished frame through when
// the GPU stalls for more than 60 retraces.
//
// Frame states: ending (copy lock held, breakpoint armed) -> finished (s_frameAvailable) -> shown.
//
// Recorded display lists are executed entry by entry through a table of handlers, one per entry
// code (ENgcExecute.cpp); the view, matrix and mode handlers are in ENgcViewState.cpp, the software
// skinning and vertex morphing in ENgcSkinning.cpp.
// The handlers write requested state into the render state cache (ENgcRenderStateCache); every
// draw applies it just before its vertices go out, so only state that really changed reaches the
// GPU. Code that draws around the cache (the light map) invalidates the cache when it is done and
// applies it, so that what the cache holds as sent stays true. Movie frames request their stages
// and modes through the cache like every draw; only the konstant colours and their selections,
// which the cache does not hold, go to the GPU directly.
#pragma once

#include <cstdint>

#include "base/EMat4.h"
#include "base/EVec2.h"
#include "base/EVec3.h"
#include "base/EVec4.h"
#include "engine/core/ELights.h"
#include "engine/graphics/EDL.h"
#include "engine/graphics/ERenderer.h"
#include "engine/graphics/EShader.h"
#include "engine/ngc/ENgcRenderStateCache.h"
#include "engine/ngc/NGCRendererAAImpl.h"
#include "engine/ngc/NGCRendererFogImpl.h"
#include "engine/ngc/NGCRendererTevImpl.h"
#include "platform/gx/gx.h"

class EEvent;
class EMutex;
class ENgcShader;
class ERC;
class ERenderSurface;
class ERTexture;
class ETexture;
struct EGEVert;
enum FogType : int32_t;

// A command of the scheduler: its type and arguments.
struct ENgcRendCommand {
  enum Type : int32_t { kBeginFrame = 1, kDisplayList = 2, kEndFrame = 3, kSwap = 4, kFlush = 5 };
  int32_t type;
  int32_t parity = 0;       // begin frame, swap: the frame-buffer parity
  int32_t minRetraces = 0;  // swap
  EEvent* event = nullptr;  // end frame: signalled when the frame is shown
  EDL* list = nullptr;      // display list: executed, then deallocated when `free` is set
  bool free = false;
};

// A light of the dynamic light map as the renderer keeps it.
struct ENgcSoftwareLight {
  EVec4 colour{0.0f, 0.0f, 0.0f, 0.0f};
  EVec4 direction{0.0f, 0.0f, 0.0f, 0.0f};
};

class ENgcRenderer : public ERenderer {
 public:
  static constexpr uint32_t kFifoSize = 884736;
  // Retraces without a finished frame before the watchdog forces the pending frame through.
  static constexpr int kWaitCount = 60;
  static constexpr int kMorphWeightCount = 24;
  static constexpr int kCurrentTextureCount = 8;
  static constexpr int kSoftwareLightCount = 16;
  static constexpr uint32_t kClearDepth = 0xFFFFFF;
  static constexpr uint8_t kClearAlpha = 127;

  // Publishes the renderer in _pRend; chooses _tvHZ from the video standard.
  ENgcRenderer();
  ~ENgcRenderer() override;

  ETexture* GetCurrentTexture(int stage) override;
  int GetNumberOfFullScenePasses() override { return m_aa.GetNumberOfFullScenePasses(); }
  void BeginFullScenePass(int pass) override { m_aa.BeginFullScenePass(pass, &m_stateCache); }
  void EndFullScenePass(int pass) override { m_aa.EndFullScenePass(pass); }

  // Starts the video and the GPU; width and height receive the frame buffer's width and the
  // embedded frame buffer's height. True.
  bool Init(int& width, int& height);
  bool InitVideo(int& width, int& height);
  void InitGX(GXRenderModeObj* mode);
  void InitGXVertexFormats();
  void InitData();

  // The copy-clear colour (alpha kClearAlpha) and whether frames are cleared; sent to the GPU once
  // it is set up. The integer is not used.
  void SetClearColor(const EVec3& colour, int unused, bool clear);
  // Shows the current frame buffer, moves to the other and waits for the retrace.
  void CycleToNextFrameBuffer();
  // The video mode, or null before the frame buffers exist.
  const GXRenderModeObj* GetRenderMode() const;
  // The frame buffer on the screen (the one that is not the current one).
  void* GetExternalFrameBuffer() const;
  void* GetCurrentFrameBuffer() const { return m_currentFrameBuffer; }
  int GetFrameBufferIndex() const { return m_frameBufferIndex; }
  uint32_t GetFrameBufferSize() const { return m_frameBufferSize; }
  uint32_t GetLastSwapRetrace() const { return m_lastSwapRetrace; }
  bool IsGXInitialised() const { return m_gxInitialised; }
  bool IsClearEnabled() const { return m_clearEnabled; }
  GXColor GetClearColor() const { return m_clearColour; }

  // Retraces since a finished frame was last seen (-1 before the first), 0 while one waits. With
  // interrupts disabled, as the watchdog reads it.
  int GetMissedVBlankCount() const;
  void ResetMissedVBlankCount();
  // The GPU watchdog, run by the engine's idle loop.
  void CheckRenderFIFOError();
  // Marks the pending frame finished when the GPU is still reading commands, and disarms its
  // breakpoint so that the GPU reaching it later does not finish the frame again.
  void ForceFIFOComplete();

  void EnablePrevFrameCopy(bool on) { m_aa.EnablePrevFrameCopy(on); }
  void ForceDisableFullSceneAA(bool on) { m_aa.ForceDisableAA(on); }
  bool IsFullSceneAAForcedOff() const { return m_aa.IsAAForcedOff(); }
  void ForceDisableFog(bool on) { m_fog.ForceDisable(on); }
  NGCRendererAAImpl& GetAA() { return m_aa; }
  NGCRendererFogImpl& GetFog() { return m_fog; }
  ENgcRenderStateCache& GetStateCache() { return m_stateCache; }
  // Copies the 24 morph weights while morphing is enabled.
  void VertexMorphWeightsList(const float* weights);
  const float* GetMorphWeights() const { return m_morphWeights; }

  // ---- Display-list execution ----
  static constexpr int kEntryCodeCount = 77;
  static constexpr int kReturnStackSize = 10;
  static constexpr int kPaletteSize = 248;
  static constexpr int kStageCount = 8;
  using Handler = void (ENgcRenderer::*)(EDLEntry* entry);

  // Runs the list from `first` to its End. A code of 77 or more ends it; a code with no handler
  // or a list nested deeper than the return stack stops it with a message (GetExecuteFault).
  void Execute(EDLEntry* first);
  // The message of the fault that stopped the last Execute, or null.
  const char* GetExecuteFault() const { return m_executeFault; }
  int GetReturnDepth() const { return m_returnDepth; }
  // The handler of an entry code (m_jumpTable's entry), null outside the table.
  static Handler GetHandler(int code);
  // Runs one entry (with its packet's further entries after it) outside any list: the console
  // render context's state operations.
  void ExecuteEntry(EDLEntry* entry);
  // Builds into `list` a GX display list drawing `indexCount` vertices, those of `indices` or 0
  // to indexCount - 1, from indexed arrays of `count` vertices (8-bit indices below 255 vertices,
  // else 16-bit): position, then normal, colour and one or two texture sets when present. Returns
  // it with its size (a multiple of 32), or null when the list's heap has no memory; the block is
  // the list's own external block, freed with it. With
  // `matrixPositions` (16-bit positions of `strideUnit` x 2 bytes a vertex) each vertex first
  // names its position matrix: 3 x the low 2 bits of its fourth position value.
  static void* CreateGXDisplayList(EDL* list, uint8_t primitive, uint8_t format, int count,
                                   int indexCount, const unsigned short* indices, bool normals,
                                   bool colours, bool texcoords, bool twoSets, uint32_t& size,
                                   const int16_t* matrixPositions = nullptr, int strideUnit = 4);

  // Immediate drawing, also used by the console render context.
  void TriStrip(const EGEVert* vertices, int count);
  void LineList(const EGEVert* vertices, int count);
  void LineStrip(const EGEVert* vertices, int count);
  // Float packets: positions 4 floats a vertex, texture coordinates 2 (4 with two sets), colours
  // RGBA8, normals 4 signed bytes. `weightsOrSize` is the weights without a GX list, its size with.
  void TriStripPacked(int count, const float* positions, const float* texcoords,
                      const uint8_t* colours, const int8_t* normals, uintptr_t weightsOrSize,
                      const void* gxList, bool twoSets);
  void QuadList(int count, const float* positions, const float* texcoords, const uint8_t* colours,
                const int8_t* normals, uintptr_t weightsOrSize, const void* gxList, bool twoSets);
  // Software skinning between the four current model matrices (ENgcSkinning.cpp).
  void WeightedBlend(uint8_t primitive, int count, const float* positions, const int8_t* normals,
                     const float* texcoords, const uint8_t* colours, const uint8_t* weights,
                     bool twoSets);
  void WeightedBlendInt(uint8_t primitive, int strideUnit, int count, const int16_t* positions,
                        const int8_t* normals, const int16_t* texcoords, const uint8_t* colours,
                        const uint8_t* weights, bool twoSets);
  void SetVertexMorphing(bool on) { m_morphWeightsEnabled = on; }
  bool IsVertexMorphingOn() const { return m_morphWeightsEnabled; }
  // Sprites: `count` corner points, two a sprite (4 floats each), a texture rectangle s0, t0, s1,
  // t1 and two RGBA8 colours a sprite. Both corners go through the view matrix on the processor and
  // each sprite is drawn as one quad facing the screen. Normals and weights are not used.
  void SpriteListPacked(int count, const float* corners, const float* texRects,
                        const uint8_t* colours, const int8_t* normals, const uint8_t* weights);
  // Screen triangles: positions 3 floats a vertex in the rectangle projection's 0 to 1 units,
  // texture coordinates 2 floats, colours RGBA8. Drawn over the whole video area, and only while
  // stage 0 has a texture.
  void ScreenTriList(int count, const float* positions, const float* texcoords,
                     const uint8_t* colours);
  // Hides the frame-buffer region p0 to p1 (rectangle units) behind a mosaic: blocks of 16, 9
  // or 4 pixels by the region's size, each filled with one of its pixels picked from a seed that
  // changes six times a second, at depth z. Waits for the GPU, then reads and writes the embedded
  // frame buffer within the scissor.
  void ScrambleRect(const EVec2& p0, const EVec2& p1, float z);
  // Calls a prebuilt GX display list with the requested state; once per render pass when the
  // shader's passes are drawn one after another.
  void NgcGXDisplayListApplyAndCall(const void* gxList, uint32_t size);
  // Vertex blending between the palette matrices of a draw; refused while the shadow texture is in
  // use. Switching it on marks it as just switched on for the stage set-up.
  void EnableVertexBlend(bool on);
  bool IsVertexBlendOn() const { return m_vertexBlend; }
  bool IsVertexBlendJustOn() const { return m_vertexBlendJustOn; }
  // The stages are built again for the shadow draw (the texture subtracted from the frame buffer)
  // and back.
  void SetShadowTextureInUse(bool on) {
    if (on != m_shadowTextureInUse) m_tevDirty = true;
    m_shadowTextureInUse = on;
  }
  bool IsShadowTextureInUse() const { return m_shadowTextureInUse; }
  // Set by the texture-coordinate set-up for the modes that read a second coordinate set: packets
  // with two sets then send their second set too; a packet with one set turns it off.
  void SetSecondTexCoordSet(bool on) { m_secondTexCoordSet = on; }
  bool IsSecondTexCoordSetOn() const { return m_secondTexCoordSet; }

  // View state and matrices (ENgcViewState.cpp).
  void SetViewport(float x, float y, float w, float h);
  void ModelMatrices(const EMat4* matrices, int count);
  void ModelMatrixIndex(int slot, int index);
  int SetTexture(ETexture* texture, int stage);
  // Locks the texture bound at `stage` and binds it from its first map (after the maps of the
  // textures bound below it); returns that map, or -1 when the stage has no texture.
  int SelectStageTexture(int stage);
  // The four model matrices of a draw and the view, as the state cache holds them.
  const Mtx& GetModelMatrix(int slot) const { return m_stateCache.GetModelMtx(slot); }
  const Mtx& GetViewMatrix() const { return m_stateCache.GetViewMtx(); }
  ENgcRenderStateCache& GetRenderStateCache() { return m_stateCache; }
  // The three bytes of the last depth-test entry executed: test on, compare index, writes off.
  void GetZTestSettings(uint8_t& test, uint8_t& compare, uint8_t& noUpdate) const {
    test = m_zBytes[0];
    compare = m_zBytes[1];
    noUpdate = m_zBytes[2];
  }
  uint32_t GetGeometryModes() const { return m_geometryModes; }
  uint32_t GetRasterModes() const { return m_rasterModes; }
  int GetCullMode() const { return m_cullMode; }
  const float* GetViewportRequest() const { return m_viewport; }
  const uint32_t* GetScissorRequest() const { return m_scissor; }
  const EMat4& GetWindowMatrix() const { return m_windowMatrix; }
  void ResetExecutionState();
  // Ends drawing into the current render surface (its picture goes to its texture, the modes
  // found when it began come back) and begins drawing into `surface`: depth off, cleared to its
  // background colour when its flags ask for it. Null ends surface drawing and puts back the
  // render mode's display copy filter.
  void SelectRenderSurface(ERenderSurface* surface);
  ERenderSurface* GetRenderSurface() const { return m_renderSurface; }
  // Draws a Y'CbCr frame at (x, y) in frame-buffer pixels: Y' width x height bytes, Cb and Cr
  // (width / 2) x (height / 2), converted to RGB by the texture-environment stages. The state is
  // put back afterwards.
  void DrawYCbCrFrame(const uint8_t* planeY, const uint8_t* planeCb, const uint8_t* planeCr,
                      int width, int height, int x, int y);
  // Follows the drive status for the movie-frame entry; true while movie frames are not drawn
  // (no disc, cover open, wrong disc, retry until another state than idle or pausing).
  static bool UpdateMovieFramePause();
  static bool IsMovieFramePaused();
  // Fills the pixel rectangle (x0, y0, x1, y1) with the colour, whatever the depth and alpha
  // state; the state is put back afterwards.
  void ClearRect(const EVec4& rect, const EVec4& colour);
  // Sends the requested state to the GPU.
  void ApplyRenderStates() { m_stateCache.Apply(false); }
  // Copies the software lights into the 16 lights of the dynamic light map (colour scaled by the
  // light scale, direction normalised); those from the software-light count on are off.
  void UpdateSoftwareLight();
  const ENgcSoftwareLight& GetSoftwareLight(int i) const { return m_softwareLights[i]; }
  // The renderer's software lights: the first `count` (at most 16) are copied and lit, the rest of
  // the dynamic light map stays off at the next UpdateSoftwareLight.
  void SetSoftwareLights(const ENgcSoftwareLight* lights, int count);
  int GetSoftwareLightCount() const { return m_softwareLightCount; }
  const EMaterial& GetDefaultMaterial() const { return m_defaultMaterial; }
  float GetLightScale() const { return m_lightScale; }
  int GetTevSetting() const { return m_tevSetting; }

  // Shading state of the render passes (ENgcViewState.cpp). Room for two passes.
  static constexpr int kMaxRenderPasses = 2;
  struct RenderPass {
    uint16_t rasterModes = 0;
    // 0x4 alpha test, 0x8 depth compare, 0x10 depth write, 0x40 animated texture offset.
    uint8_t flags = 0x18;
    // Four 2-bit fields A, B, C, D of (A - B) x C + D, from bit 0 up.
    uint8_t blendEquation = 0;
    float alphaReference = 0.0f;
    uint8_t blendAlpha = 255;
    uint8_t combineMode = 0;
  };
  // The passes a shader draws (at most the first two), then pass 0's state.
  void SetRenderPasses(const RenderPass* passes, int count);
  // Selects a shader (ENgcShader.cpp): its material and lighting, its passes and each pass's
  // texture-coordinate matrix. An invalid shader is ignored. The flags are not read.
  void SetShader(ENgcShader* shader, unsigned int flags);
  void SetCurrentShader(ENgcShader* shader) { m_currentShader = shader; }
  ENgcShader* GetCurrentShader() const { return m_currentShader; }
  // Pass i's texture-coordinate matrix: scale, then offset, then the animated offset.
  const EMat4& GetPassTextureMatrix(int i) const { return m_passTextureMatrices[i]; }
  // Geometry-mode bit kGeomLighting; lighting is marked modified when it changes.
  void SetLightingOn();
  void SetLightingOff();
  // The grey level (0 to 127) shadows are drawn with.
  void SetShadowAlpha(uint8_t alpha) { m_shadowAlpha = alpha; }
  uint8_t GetShadowAlpha() const { return m_shadowAlpha; }
  int GetRenderPassCount() const { return m_passCount; }
  const RenderPass& GetRenderPass(int i) const { return m_passes[i]; }
  // Raster modes, depth mode and alpha compare of pass i.
  void SetShaderPass(int pass);
  void SetAlpha(float alpha);
  float GetAlpha() const { return m_alpha; }
  void SetCoPlanarMode(bool on);
  void BeginDrawCoPlanarMask() { m_coPlanarMask = true; }
  void EndDrawCoPlanarMask() { m_coPlanarMask = false; }
  void SetFogType(FogType type, float start, float end);
  void SetFogValues(float value, const EVec4& colour);
  bool IsStagesModified() const { return m_tevDirty; }
  bool IsLightingModified() const { return m_lightingDirty; }

  // The scheduler's commands, each run at once on the calling thread.
  void QueueBeginFrame(int parity);
  void QueueDisplayList(EDL* list, bool free);
  void QueueEndFrame(EEvent* event);
  void QueueSwap(int parity, int minRetraces);
  void Flush();
  void RunCommand(const ENgcRendCommand& command);

  // Interrupt level: the GPU reached the frame's breakpoint; a draw-sync token; every video
  // retrace.
  static void BreakPtCallback();
  static void DrawSyncCallback(uint16_t token);
  static void VIPreRetraceCallback(uint32_t retraceCount);

  // Held from the end of a frame until that frame is shown.
  static EMutex s_copyMutex;
  // The frame's state. The callbacks above change it under the interrupt lock; EndFrame sets the
  // event and the buffer before it arms, with interrupts disabled, the breakpoint after which a
  // callback reads them; the watchdog reads the counts with interrupts disabled.
  static bool s_frameAvailable;
  static bool s_breakPointSet;
  static EEvent* s_frameEvent;
  static void* s_frameXfb;
  static uint16_t s_lastTokenFromGX;
  static int32_t s_missedVBlanks;

 private:
  // One handler for each entry code; code 10 is never recorded and has the fault handler.
  static const Handler m_jumpTable[kEntryCodeCount];

  void BeginFrame(const ENgcRendCommand& command);
  void EndFrame(const ENgcRendCommand& command);
  void Swap(const ENgcRendCommand& command);
  void Flush(const ENgcRendCommand& command);

  int32_t m_frameBufferIndex = 0;
  void* m_frameBuffers[2] = {nullptr, nullptr};
  void* m_currentFrameBuffer = nullptr;
  uint32_t m_frameBufferSize = 0;
  uint32_t m_frameBufferStride = 0;
  uint32_t m_frameBufferCapacity = 0;
  void* m_fifoMemory = nullptr;
  uint32_t m_lastSwapRetrace = 0;
  bool m_clearEnabled = true;
  GXRenderModeObj m_renderMode{};
  GXColor m_clearColour = {0, 0, 0, kClearAlpha};
  uint32_t m_clearDepth = kClearDepth;
  GXFifoObj* m_fifo = nullptr;
  Mtx m_worldMatrix;
  bool m_gxInitialised = false;
  bool m_tevDirty = true;
  bool m_lightingDirty = true;
  uint8_t m_softwareLightCount = 0;
  bool m_morphWeightsEnabled = true;
  float m_morphWeights[kMorphWeightCount] = {};
  // Set by construction; read by the texture-environment set-up.
  int32_t m_tevSetting = -1;
  EMaterial m_defaultMaterial;
  float m_lightScale = 1.0f;
  ENgcSoftwareLight m_softwareLights[kSoftwareLightCount];
  ETexture* m_currentTextures[kCurrentTextureCount] = {};
  NGCRendererAAImpl m_aa;
  NGCRendererFogImpl m_fog;

  // ---- Display-list execution ----
  void SetupDraw();
  // Quads whose corners the processor has put in view space: position, colour and texture
  // coordinate direct, drawn through the untransformed slot; the state is applied.
  void DeclareViewSpaceQuads();
  // A float packet. bothSets: a packet with two texture sets sends both pairs whatever the
  // second-set flag says (triangle lists); otherwise the second pair follows the flag.
  void DrawPacked(uint8_t primitive, int count, const float* positions, const float* texcoords,
                  const uint8_t* colours, const int8_t* normals, uintptr_t weightsOrSize,
                  const void* gxList, bool twoSets, bool bothSets);
  void DrawGXListPacket(EDLEntry* entry, bool shortData);
  void StopList(const char* fault);
  void SkipEntries(int count) { m_cursor += count; }
  void SetGeometryModesFrom(uint32_t modes, int how);
  // The depth mode of the depth bytes into the render state cache.
  void RestoreDepthMode();

  void HStub(EDLEntry* e);
  void HSkip3(EDLEntry* e);
  void HSkip5(EDLEntry* e);
  void HTriStrip(EDLEntry* e);
  void HQuadList(EDLEntry* e);
  void HDisplayList(EDLEntry* e);
  void HGoto(EDLEntry* e);
  void HEnd(EDLEntry* e);
  void HNoHandler(EDLEntry* e);
  void HLineList(EDLEntry* e);
  void HLineStrip(EDLEntry* e);
  void HTriStripPacked(EDLEntry* e);
  void HTriStripPackedInt(EDLEntry* e);
  void HTexInvalidateAll(EDLEntry* e);
  void HGXDisplayList(EDLEntry* e);
  void HGXDisplayListInt(EDLEntry* e);
  void HTriListInt(EDLEntry* e);
  void HTriList(EDLEntry* e);
  void HVertexMorph(EDLEntry* e);
  void HVertexMorphEnd(EDLEntry* e);
  void HViewport(EDLEntry* e);
  void HScissor(EDLEntry* e);
  void HClipRect(EDLEntry* e);
  void HModelMatrices(EDLEntry* e);
  void HModelMatrixIndices(EDLEntry* e);
  void HViewMatrix(EDLEntry* e);
  void HProjectionMatrix(EDLEntry* e);
  void HWindowMatrix(EDLEntry* e);
  void HTextureMatrix(EDLEntry* e);
  void HTexture(EDLEntry* e);
  void HEnableGeometryModes(EDLEntry* e);
  void HDisableGeometryModes(EDLEntry* e);
  void HSetGeometryModes(EDLEntry* e);
  void HEnableRasterModes(EDLEntry* e);
  void HDisableRasterModes(EDLEntry* e);
  void HSetRasterModes(EDLEntry* e);
  void HZTest(EDLEntry* e);
  void HAlphaTest(EDLEntry* e);
  void HSaveState(EDLEntry* e);
  void HRestoreState(EDLEntry* e);
  void HSpriteListPacked(EDLEntry* e);
  void HGeometrySetup(EDLEntry* e);
  void HScreenTriList(EDLEntry* e);
  void HScrambleRect(EDLEntry* e);
  void HRect(EDLEntry* e);
  void HDirectRect(EDLEntry* e);
  void HRectList(EDLEntry* e);
  void HRectListRot(EDLEntry* e);
  // The rectangles' frame: modes saved, lighting off, the rectangle projection, the matrix slot,
  // direct position, (normal,) colour and texture 0; End puts the state back.
  void BeginRectDraw(uint32_t matrixSlot, bool normals);
  void EndRectDraw();
  void HRenderSurface(EDLEntry* e);
  void HMovieFrame(EDLEntry* e);
  void HStencil(EDLEntry* e);
  void HSetCombineMode(EDLEntry* e);
  void HSetBlendMode(EDLEntry* e);
  void HShader(EDLEntry* e);
  void SetupLightAndTevStages();
  // Software skinning: the GPU is to apply the view alone, so the four model matrices are taken
  // out of the cache (into `palette`, identity left behind) and the state applied; Put back
  // returns them for the draws that follow.
  void TakeSkinningPalette(Mtx (&palette)[4]);
  void PutBackSkinningPalette(const Mtx (&palette)[4]);
  // Declares texture 1 for a packet with or without a second set (see SetSecondTexCoordSet); true
  // when the packet's second set is sent.
  bool DeclareSecondSet(bool twoSets, GXAttrType type);

  EDLEntry* m_cursor = nullptr;
  bool m_stop = false;
  const char* m_executeFault = nullptr;
  EDLEntry* m_returnStack[kReturnStackSize] = {};
  int m_returnDepth = 0;
  EDL* m_executingList = nullptr;
  EMat4 m_palette[kPaletteSize];
  int m_paletteCount = 0;
  Mtx m_viewInvXpose;
  EMat4 m_windowMatrix;
  uint8_t m_zBytes[3] = {1, 2, 0};
  // The viewport and scissor the list asked for (also in the cache, which may hold a full-screen
  // one for a while); the mosaic keeps to the scissor.
  float m_viewport[6] = {0.0f, 0.0f, 640.0f, 480.0f, 0.0f, 1.0f};
  uint32_t m_scissor[4] = {0, 0, 640, 480};
  uint8_t m_boundStages = 0;
  bool m_vertexBlend = false;
  struct SavedState {
    uint32_t geometryModes, rasterModes;
    GXCullMode cullMode;
    uint8_t zBytes[3];
  };
  // The modes a rectangle found (it leaves the list's saved modes alone) and those found when
  // surface drawing began.
  SavedState CurrentModes() const;
  // Puts the modes back into the render state cache, which sends them at its next Apply.
  void PutBackModes(const SavedState& modes);
  SavedState m_rectSavedState{};
  SavedState m_surfaceSavedState{};
  ERenderSurface* m_renderSurface = nullptr;
  // The GPU state the handlers request, sent at the next draw.
  ENgcRenderStateCache m_stateCache;
  // The geometry modes (bits in NgcGeometryModes.h),
  // the raster modes (0x40 blending, 0x800 dither) and the cull mode derived from the geometry
  // modes: the cache's own words, which it saves, restores and sends.
  uint32_t& m_geometryModes = m_stateCache.GeometryModesStorage();
  uint32_t& m_rasterModes = m_stateCache.RasterModesStorage();
  GXCullMode& m_cullMode = m_stateCache.CullModeStorage();
  bool m_vertexBlendJustOn = false;
  bool m_shadowTextureInUse = false;
  bool m_secondTexCoordSet = false;
  int m_passCount = 1;
  RenderPass m_passes[kMaxRenderPasses];
  float m_alpha = 1.0f;
  bool m_coPlanar = false;
  bool m_coPlanarMask = false;
  ENgcShader* m_currentShader = nullptr;
  EMat4 m_passTextureMatrices[kMaxRenderPasses];
  uint8_t m_shadowAlpha = 0x20;

  // ---- Lighting, particles and the texture-environment set-up (ENgcLighting.cpp) ----
 public:
  static constexpr int kParticleBytes = 64;
  // A particle as the effects write it: position, half-width and half-height, colour bytes in the
  // low byte of each word (alpha doubled when drawn) and the texture corners.
  struct Particle {
    float x, y, z, pad0;
    float halfWidth, halfHeight, pad1, pad2;
    int32_t red, green, blue, alpha;
    float s0, t0, s1, t1;
  };
  static_assert(sizeof(Particle) == kParticleBytes, "a particle record is 64 bytes");
  // The light set of the following draws: directional and point counts (at most 4 each are used)
  // and the lights, copied with the diffuse colours scaled; without a set the ambient light is
  // black. Lighting is rebuilt at the next draw.
  void SetLights(int dirCount, int pointCount, const ELights* lights);
  void SetMaterial(const EMaterial* material);
  // With hardware lighting off: the sun and moon as two directional lights of the light map.
  void SetupSunMoon(const ELights* lights);
  const ELights& GetLights() const { return m_lights; }
  int GetDirLightCount() const { return m_dirLightCount; }
  int GetPointLightCount() const { return m_pointLightCount; }
  // The colour channels for the light set and material, or for the shadow grey, or unlit.
  void UpdateLightingEquation();
  // The overall tint 0x00RRGGBB of the following draws (NGCRendererTevImpl::kNoTint: none).
  void SetColour(uint32_t colour);
  uint32_t GetColour() const { return m_colour; }
  NGCRendererTevImpl& GetTev() { return m_tev; }
  // The movie frame's set-up (the planes' stages, screen projection, modes), one frame's quad
  // from its Y', Cb and Cr planes at (x, y) in frame-buffer pixels, and the state put back.
  void BeginYCbCrFrame();
  void DrawYCbCrQuad(const uint8_t* planeY, const uint8_t* planeCb, const uint8_t* planeCr,
                     int width, int height, int x, int y);
  void EndYCbCrFrame();
  // With hardware lighting off: the light texture rendered again from the dynamic light map's
  // lights through the light ramp texture; the cache's state and viewport are put back.
  void RenderLightMap(ERC* rc);
  // Memory for `count` particles (none for 0 or more than one list can draw); `value` is kept.
  void* ParticleListBegin(unsigned int count, unsigned int value);
  // Draws the first `count` particles as quads facing the screen and frees the memory.
  void ParticleListEnd(unsigned int count);

 private:
  void HLights(EDLEntry* e);
  void HMaterial(EDLEntry* e);
  // The pass definitions as the stage set-up reads them, from the passes and the current shader.
  void FillLayerDefs();
  // The stages of one pass of a prebuilt GX list drawn pass by pass; the full programme is built
  // again at the next draw.
  void SetupPassStages(int pass);
  ELights m_lights;
  uint8_t m_dirLightCount = 0;
  uint8_t m_pointLightCount = 0;
  uint32_t m_colour = NGCRendererTevImpl::kNoTint;
  EShaderRenderPassDef m_layerDefs[kMaxRenderPasses];
  NGCRendererTevImpl m_tev{m_stateCache,
                           m_layerDefs,
                           m_currentTextures,
                           m_passTextureMatrices,
                           m_stateCache.GetModelMtx(0),
                           m_secondTexCoordSet};
  Particle* m_particles = nullptr;
  unsigned int m_particleCapacity = 0;
  unsigned int m_particleValue = 0;
  ERTexture* m_lightRamp = nullptr;
};

// Applied to the colours of the directional and point lights in use, and to the ambient light.
constexpr float _gxDiffuseLightMultiplier = 1.39f;
constexpr float _gxAmbientLightMultiplier = 1.0f;
// Point lights a light set keeps.
constexpr int max_nb_point_lights = 4;
// Lets the render context record geometry as prebuilt GPU display lists.
extern bool _ngcUseGXDisplayList;
// Lets display lists draw a shader's render passes one after another.
extern bool _UseMultiPassShaders;
// The block size in pixels of the last mosaic (8 before the first).
extern uint32_t _ngcScrambleRectPixels;
// Set by the game while persons are being created: weighted 16-bit strips are skinned on the
// processor even when they have a GX list.
extern bool ImproveRuqVisualsHack;
// The colour the GPU shows while it waits (white).
extern GXColor _gxWaitColor;
// Scales every light's contribution (colour 0xFF, 0xFF, 0xFF, 0x7F at start).
extern GXColor s_diffSpecMatColor;
// Serialises the building of GPU display lists.
extern EMutex _ngcCreateGXMutex;
extern GXLightObj gBaseDirLightObj;
extern GXLightObj gBasePointLightObj;
// Prepares the two base light objects (the video start-up does it once): no spot for either, no
// distance attenuation for the directional light, constant attenuation 1 for the point light.
void InitBaseLightObjs();
// 50 for the 50 Hz standard outside its 60 Hz mode, else 60.
extern int32_t _tvHZ;
// _tvHZ divided by the retraces between the last two shown frames.
extern int32_t _fps;
// Frame statistics, published at each swap.
extern uint32_t _ngcFrameCount;
extern uint32_t _vertsperframe;
extern float _aveclockspervert;
extern float _avestriplength;
extern uint32_t _ngcVerts;
extern uint32_t _ngcStrips;
extern float _ngcAveClocksPerVert;
extern float _ngcAveStripLength;
extern uint32_t _ngcStateChangesPerFrame;

// True when the GPU reports its command read as idle.
bool IsReadIdle();

extern ENgcRenderer _ngcRenderer;

// Fog off for one drawing pass: on leaving the scope the renderer's fog hold goes back to what it
// was, so a hold set from outside the pass (the town view's) stays.
class ScopedFogOff {
 public:
  ScopedFogOff() : m_wasOff(_ngcRenderer.GetFog().IsForceDisabled()) { _ngcRenderer.ForceDisableFog(true); }
  ~ScopedFogOff() { _ngcRenderer.ForceDisableFog(m_wasOff); }
  ScopedFogOff(const ScopedFogOff&) = delete;
  ScopedFogOff& operator=(const ScopedFogOff&) = delete;

 private:
  bool m_wasOff;
};
