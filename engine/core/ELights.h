// The light set handed to the render context: one ambient light, up to four directional lights and
// up to four point lights, with the counts of those in use. Plain records copied by value; the
// recorded copy of a set is 248 bytes.
#pragma once

#include <cstdint>

#include "base/EVec3.h"

struct EAmbLight {
  EVec3 colour{0.0f, 0.0f, 0.0f};
  uint32_t word = 0;  // copied with the record, otherwise untouched
};

struct EDirLight {
  EVec3 colour{0.0f, 0.0f, 0.0f};
  EVec3 direction{0.0f, 0.0f, 0.0f};
};

struct EPointLight {
  EVec3 position{0.0f, 0.0f, 0.0f};
  float range = 0.0f;
  EVec3 colour{0.0f, 0.0f, 0.0f};
  uint32_t word = 0;
};

struct ELights {
  static constexpr int kMaxDirLights = 4;
  static constexpr int kMaxPointLights = 4;

  EAmbLight ambient;
  EDirLight dir[kMaxDirLights];
  EPointLight point[kMaxPointLights];
  int32_t numDirLights = 0;
  int32_t numPointLights = 0;
};

static_assert(sizeof(EAmbLight) == 16 && sizeof(EDirLight) == 24 && sizeof(EPointLight) == 32 &&
                  sizeof(ELights) == 248,
              "the render context copies light sets of these sizes");
