/*
 * Draws a playing movie's current frame and closes the context it opened.
 */
#include "engine/graphics/EMovie.h"

#include "engine/graphics/EGraphics.h"
#include "engine/graphics/ERC.h"

void EMovie::Update() {
  if (IsFinished() || _pGfx == nullptr) return;
  ERC* rc = _pGfx->Open(kRCImmediate);
  if (rc == nullptr) return;
  rc->MovieFrame(this);
  _pGfx->Close(rc);
}
