// The rows of the objects' render database ("TUKSOBJECTS") that the game-wide state looks up:
// the sprite table (a sprite identifier's shader and placement, EGlobal::ConvertSpriteIdToResId)
// and the counter-model table (EGlobal::GetCounterModelTable). Big-endian, read in place.
#pragma once

#include <cstdint>

#include "base/BE.h"
#include "base/RelPtr.h"

// Where a sprite shows above its object: an offset and a half size.
struct SpritePlacement {
  BE<float> offset[3];
  BE<float> halfSize[2];
};
static_assert(sizeof(SpritePlacement) == 20);

// A row of "SpriteIdToResIdNode" (12 bytes; the rows are sorted by sprite identifier).
struct SpriteIdToResIdNode {
  BE<uint32_t> spriteId;
  BE<uint32_t> shaderId;  // 0: the empty shader
  RelPtr<const SpritePlacement> placement;
};
static_assert(sizeof(SpriteIdToResIdNode) == 12);

// A row of "ECntrMdlLkupTable": a counter's model, the model of the sink piece set into it, and the
// counter's model cut out for the sink.
struct ECntrMdlLkupNode {
  BE<uint32_t> counterModel;
  BE<uint32_t> sinkModel;
  BE<uint32_t> cutModel;
};
static_assert(sizeof(ECntrMdlLkupNode) == 12);
