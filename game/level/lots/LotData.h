// A row of the world database's "LotData" table: one lot of the town, in the order of the lots
// layout (the rows whose type is "LogicalLot" or "RabbitHole" are the logical lots, lot n being
// the n-th of them). Big-endian, read in place; the texts point into the image.
#pragma once

#include <cstdint>

#include "base/BE.h"
#include "base/RelPtr.h"

struct LotData {
  BE<uint32_t> nameKey;
  BE<uint32_t> descriptionKey;
  BE<uint32_t> iconShader;
  BE<int32_t> terrainPrice;  // the logical lot's terrain price is ten times this
  RelPtr<const char> subdivision;
  BE<uint32_t> xOffset;  // tiles from the subdivision's origin
  BE<uint32_t> yOffset;
  BE<uint32_t> xSize;
  BE<uint32_t> ySize;
  RelPtr<const char> type;       // "LogicalLot", "RabbitHole" or another text (no logical lot)
  RelPtr<const char> access;     // "Public" or another text (private)
  RelPtr<const char> editState;  // "Editable", "EditableForPlayer", "Empty" or another text
  BE<int32_t> kind;              // the abstract lot's kind; 0 a house lot
  BE<uint32_t> elevationTileX;
  BE<uint32_t> elevationTileY;
};
static_assert(sizeof(LotData) == 60);
