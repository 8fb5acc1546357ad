/*
 * Builds the fixed world's byte streams out of arrays coded by WriteArray. WriteWorldResource puts
 * the header before WriteWorldStream's body, which strings together one WriteLotStream per lot;
 * that in turn writes four layers through PutLayer. LotIdArray and WorldLayerLevel serve the older
 * layout and return arrays that the caller still has to serialise.
 */
#include "tools/arrayres/WorldWriter.h"

namespace arrayres {
namespace {

void PutWorld32(std::vector<uint8_t>* out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out->push_back(uint8_t(v >> (8 * i)));
}

// A layer: the level count, then each level's compressed array stream.
void PutLayer(std::vector<uint8_t>* out, const LotLayers& lot, const std::vector<uint8_t>& bytes,
              int elementSize) {
  PutWorld32(out, uint32_t(lot.levels));
  const size_t levelBytes = size_t(lot.xSize) * size_t(lot.ySize) * size_t(elementSize);
  for (int z = 0; z < lot.levels; ++z) {
    Array level{lot.xSize, lot.ySize, elementSize, std::vector<uint8_t>(levelBytes, 0)};
    // Bytes missing from a short or empty layer stay 0, and surplus ones are ignored.
    for (size_t i = 0; i < levelBytes && z * levelBytes + i < bytes.size(); ++i)
      level.elements[i] = bytes[z * levelBytes + i];
    // Coded in a vector of its own, because WriteArray pads packets to even offsets from the start
    // of its stream.
    const std::vector<uint8_t> stream = WriteArray(level, true);
    out->insert(out->end(), stream.begin(), stream.end());
  }
}

}  // namespace

std::vector<uint8_t> WriteLotStream(const LotLayers& lot) {
  std::vector<uint8_t> out;
  // PutLayer repeats this number at the head of each layer, so it occurs five times in a lot.
  PutWorld32(&out, uint32_t(lot.levels));  // the lot's story count
  PutLayer(&out, lot, lot.floor, 1);
  PutLayer(&out, lot, lot.room, 1);
  PutLayer(&out, lot, lot.walls, kWallRecordSize);
  PutLayer(&out, lot, lot.flags, 1);
  return out;
}

std::vector<uint8_t> WriteWorldStream(const std::vector<LotLayers>& lots) {
  std::vector<uint8_t> out;
  PutWorld32(&out, uint32_t(lots.size()));
  for (const LotLayers& lot : lots) {
    const std::vector<uint8_t> one = WriteLotStream(lot);
    out.insert(out.end(), one.begin(), one.end());
  }
  return out;
}

std::vector<uint8_t> WriteWorldResource(const std::vector<LotLayers>& lots, int version) {
  std::vector<uint8_t> out;
  PutWorld32(&out, 0);
  PutWorld32(&out, uint32_t(version));
  PutWorld32(&out, kArrayType);
  const std::vector<uint8_t> body = WriteWorldStream(lots);
  out.insert(out.end(), body.begin(), body.end());
  return out;
}

Array LotIdArray(const std::vector<LotIdRecord>& records) {
  // The element size 12 must match the three 32-bit values appended per record.
  Array array{int(records.size()), 1, 12, {}};
  for (const LotIdRecord& r : records) {
    PutWorld32(&array.elements, uint32_t(r.xPos));
    PutWorld32(&array.elements, uint32_t(r.yPos));
    PutWorld32(&array.elements, uint32_t(r.levels));
  }
  return array;
}

Array WorldLayerLevel(int xSize, int ySize, int elementSize, const std::vector<uint8_t>& elements) {
  Array array{xSize, ySize, elementSize, elements};
  // Pads with zeros or cuts, so that the byte count fits the dimensions.
  array.elements.resize(size_t(xSize) * size_t(ySize) * size_t(elementSize), 0);
  return array;
}

}  // namespace arrayres
