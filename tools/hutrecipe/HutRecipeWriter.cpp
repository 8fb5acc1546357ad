/*
 * Appends tagged records to one byte vector, so the order of the calls is the order in the recipe.
 * The named methods arrange their arguments as a list of words and pass it to Raw, which writes
 * the tag and then the words; Room composes a whole shell from them.
 */
#include "tools/hutrecipe/HutRecipeWriter.h"

void HutRecipeWriter::Word(uint32_t w) {
  for (int i = 0; i < 4; ++i) m_bytes.push_back(uint8_t(w >> (8 * i)));
}

HutRecipeWriter& HutRecipeWriter::Raw(char type, int version, const std::vector<int32_t>& words) {
  // The count has eight bits, so it can describe at most 255 words. Floor's four words at version
  // 1 give 0x46000104, stored as 04 01 00 46.
  Word(uint32_t(words.size() & 0xFF) | (uint32_t(version & 0xFF) << 8) |
       (uint32_t(uint8_t(type)) << 24));
  for (int32_t w : words) Word(uint32_t(w));
  return *this;
}

HutRecipeWriter& HutRecipeWriter::Header(int32_t size, int32_t price, int version) {
  return Raw('e', version, {size, price});
}

// y goes before x in the record, the reverse of the parameters.
HutRecipeWriter& HutRecipeWriter::Floor(int x, int y, int level, int32_t floor) {
  return Raw('F', 1, {y, x, level, floor});
}

HutRecipeWriter& HutRecipeWriter::ShellTile(int x, int y, int level) {
  return Raw('f', 1, {y, x, level});
}

HutRecipeWriter& HutRecipeWriter::Wall(int x, int y, int level, uint32_t segments, int32_t style,
                                       int32_t patternA, int32_t patternB) {
  return Raw('s', 1, {y, x, level, int32_t(segments), style, 0, patternA, patternB});
}

HutRecipeWriter& HutRecipeWriter::FullWall(int x, int y, int level, uint32_t segments,
                                           int32_t style, int32_t patternA, int32_t patternB,
                                           int32_t sideA, int32_t sideB, int32_t floorA,
                                           int32_t floorB) {
  return Raw('t', 1,
             {y, x, level, int32_t(segments), style, patternA, patternB, sideA, sideB, floorA,
              floorB});
}

HutRecipeWriter& HutRecipeWriter::Object(int x, int y, int level, int32_t direction,
                                         uint32_t guid, char type) {
  return Raw(type, 1, {y, x, level, direction, int32_t(guid)});
}

HutRecipeWriter HutRecipeWriter::Room(int width, int height, int32_t floor, int32_t pattern,
                                      int32_t size, int32_t price) {
  HutRecipeWriter w;
  w.Header(size, price);
  for (int x = 0; x < width; ++x)
    for (int y = 0; y < height; ++y) w.Floor(x, y, 1, floor);
  // Walls round the edge, on the room's own tiles.
  for (int x = 0; x < width; ++x) {
    for (int y = 0; y < height; ++y) {
      // Each edge the tile touches adds a bit, so a corner makes one record, not two: in a 3 x 3
      // room (0, 0) gets 0x03, (2, 2) gets 0x0C and the centre gets no wall.
      uint32_t segments = 0;
      if (x == 0) segments |= 0x01;
      if (y == 0) segments |= 0x02;
      if (x == width - 1) segments |= 0x04;
      if (y == height - 1) segments |= 0x08;
      if (segments != 0) w.Wall(x, y, 1, segments, 1, pattern, pattern);
    }
  }
  return w;
}
