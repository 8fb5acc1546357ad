// Screen copies on the console renderer's state cache, beside the frame effects: drawing a texture
// over a rectangle of the frame buffer (optionally copying that rectangle out again), copying a
// rectangle of the frame buffer into a texture buffer, and drawing the previously displayed frame
// over the whole screen (the HOME-button menu keeps the last game picture on screen with it).
// Rectangles are normalised: (x0, y0, x1, y1) from 0 to 1 across the frame buffer.
#pragma once

#include <cstdint>

#include "base/EVec4.h"
#include "platform/gx/gx.h"

class ENgcRenderStateCache;

// Draws the renderer's copy of the previous frame over the whole screen; the cache's viewport
// and state are put back, and the perspective projection and position matrix 4 are requested.
void DrawPrevFrameBufferToScreen();

// Draws `texture` as a quad into `rect` of the frame buffer (its texture coordinates span the same
// rectangle of the texture) and, when dst is given, copies that rectangle of the frame buffer
// (width x height pixels in all, scaled by `scale`) into dst. The viewport is put back.
void CopyBufferToBufferScaled(void* dst, GXTexObj* texture, uint16_t width, uint16_t height,
                              const EVec4& rect, ENgcRenderStateCache& cache, float scale);

// Copies `rect` of a width x height frame buffer into the texture buffer dst as RGB565, its size
// scaled by `scale`, without clearing the frame buffer.
void CopyEFBToBuffer(void* dst, uint16_t width, uint16_t height, const EVec4& rect, float scale);

// The neutral state of such copies: whole-frame viewport and scissor, no depth test or update,
// alpha test and blend passing the source, unlit vertex colours, plain swaps, identity texture
// coordinates and the untransformed position matrix.
void SetDefaultRenderStates(ENgcRenderStateCache& cache, const GXRenderModeObj& renderMode);
