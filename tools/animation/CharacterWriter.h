// Writer of character resource files ("CHRC", version 10): the skeleton's nodes, bounds and the
// further float, with the resource file header or, for the older headerless form, a zero-terminated
// name in its place (big-endian).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/EQuat.h"
#include "base/EVec3.h"

struct CharacterFile {
  struct Node {
    int32_t firstWord = -1;
    std::vector<int32_t> indexes;
    EVec3 position{0.0f, 0.0f, 0.0f};
    EQuat orientation{0.0f, 0.0f, 0.0f, 1.0f};
    bool flag = false;
    float matrix1[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};  // row by row
    float matrix2[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    std::string name;
  };

  std::string name;
  bool withHeader = true;
  std::vector<Node> nodes;
  EVec3 boundsCentre{0.0f, 0.0f, 0.0f};
  float boundsRadius = 0.0f;
  float extraFloat = 0.0f;
};

std::vector<uint8_t> WriteCharacterBody(const CharacterFile& character);
// With the header, or headerless (the name and the body) when withHeader is false.
std::vector<uint8_t> WriteCharacterFile(const CharacterFile& character);
