// The console's graphics device: starts the renderer (which fills in the screen size) and passes
// the background colour on to it as the copy-clear colour. Published through _pGfx.
//
// PENDING(ENgcTexture): the default shader, shadow-map texture, dynamic light maps, censor
// rectangles and the display-list, texture, shader and surface allocators, with the console
// textures and shaders.
#pragma once

#include "engine/graphics/EGraphics.h"

class ENgcGraphics : public EGraphics {
 public:
  // Publishes the device in _pGfx.
  ENgcGraphics();
  // Clears _pGfx.
  ~ENgcGraphics() override;

  // The base Init (which starts the scheduler), then the renderer. False when either fails.
  bool Init() override;
  void EndFrame() override;
  void SetBackgroundColor(const EVec3& colour, int alpha, bool clearRequest) override;
  // Mode 1: a new console render context on MainHeap; any other mode: the one shared immediate
  // context. FreeRC destroys only mode-1 contexts.
  ERC* AllocRC(RCMode mode) override;
  void FreeRC(ERC* rc, RCMode mode) override;
  // A movie on MainHeap: the base movie, which opens nothing and reports itself finished.
  // PENDING(ENgcMovie): the console's movie player.
  EMovie* AllocMovie() override;
  // Destroys the movie; null is ignored.
  void FreeMovie(EMovie* movie) override;

  // Console textures (ENgcTexture), in the texture manager's memory.
  ETexture* AllocTexture() override;
  void FreeTexture(ETexture* texture) override;
  // Console render surfaces (ENgcRenderSurface), on MainHeap.
  ERenderSurface* AllocRenderSurface() override;
  void FreeRenderSurface(ERenderSurface* surface) override;
};

// GPU performance counters: sampled when the first is set, drawn at frame end when both are.
extern bool _ngcPerfStatsEnabled;
extern bool _ngcDrawPerfStats;

extern ENgcGraphics _ngcGfx;
