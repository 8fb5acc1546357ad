// Writer of animation resource files ("ANIM", version 27): the resource file header and the body
// the animation resource reads (big-endian). Channel references follow the resource's rule: 0
// absent, r > 0 the constant at r, r < 0 keyed at bit -r of the channel bits (AnimChannelEncoder
// gives them).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "base/EVec3.h"

struct AnimationFile {
  // The eight channel references of a node, in order: rotation, vector B, vector A, visibility,
  // vector C, scalar A, scalar B, scalar C.
  typedef std::array<int32_t, 8> Node;
  struct Event {
    float matrix[16] = {};  // row by row
    uint32_t words[4] = {};
  };

  std::string name;
  uint32_t version = 27;
  int32_t frameCount = 0;
  EVec3 vector1{1.0f, 1.0f, 1.0f};
  EVec3 vector2{1.0f, 1.0f, 1.0f};
  std::vector<Node> nodes;
  std::vector<int32_t> morphChannels;  // written for versions above 19
  uint32_t extraWord = 0;
  std::vector<float> constants;
  int32_t bitCount = 0;
  std::vector<uint32_t> bitWords;  // ceil(bitCount / 32) words are written (missing ones as 0)
  float rate = 30.0f;
  float param2 = 1.0f;
  uint32_t param3 = 251;
  uint8_t param5 = 3;
  uint8_t param6 = 0;
  uint8_t param7 = 1;
  float param8 = 0.0f;
  float param9 = 0.0f;
  float param10 = 0.5f;
  float param11 = 0.08f;
  uint32_t noteTrackId = 0;
  std::vector<Event> events;
};

// The body alone, and the whole file with its header.
std::vector<uint8_t> WriteAnimationBody(const AnimationFile& anim);
std::vector<uint8_t> WriteAnimationFile(const AnimationFile& anim);
