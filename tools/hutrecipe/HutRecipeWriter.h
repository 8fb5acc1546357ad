// Writes house-shell recipes (binary resources of 32-bit little-endian words in tagged records) for
// tests, fuzz seeds and the sample data: the header, floors, shell tiles, walls in their short and
// full forms, objects, and any raw record.
#pragma once

#include <cstdint>
#include <vector>

class HutRecipeWriter {
 public:
  // Any record: the tag (count of words, version, type letter) and the words as given.
  HutRecipeWriter& Raw(char type, int version, const std::vector<int32_t>& words);
  HutRecipeWriter& Header(int32_t size, int32_t price, int version = 3);
  HutRecipeWriter& Floor(int x, int y, int level, int32_t floor);
  HutRecipeWriter& ShellTile(int x, int y, int level);
  // The short wall form ('s'): no diagonal sides or floors.
  HutRecipeWriter& Wall(int x, int y, int level, uint32_t segments, int32_t style,
                        int32_t patternA, int32_t patternB);
  // The full wall form ('t').
  HutRecipeWriter& FullWall(int x, int y, int level, uint32_t segments, int32_t style,
                            int32_t patternA, int32_t patternB, int32_t sideA, int32_t sideB,
                            int32_t floorA, int32_t floorB);
  HutRecipeWriter& Object(int x, int y, int level, int32_t direction, uint32_t guid,
                          char type = 'o');

  const std::vector<uint8_t>& Bytes() const { return m_bytes; }

  // A one-room shell of width x height tiles (x from 0, y from 0, level 1): every tile floored,
  // normal walls (style 1) round the edge with the pattern on both faces, header size and price.
  static HutRecipeWriter Room(int width, int height, int32_t floor, int32_t pattern,
                              int32_t size, int32_t price);

 private:
  void Word(uint32_t w);
  std::vector<uint8_t> m_bytes;
};
