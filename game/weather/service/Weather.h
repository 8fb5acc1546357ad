// The damage a weather event does and the armour an object or person holds against it: four signed
// 16-bit amounts each, one per damage kind 0 to 3, matched by position and zero when made.
#pragma once

#include <cstdint>

namespace Weather {

constexpr int kNumDamageTypes = 4;

struct DamageEvent {
  int16_t damage[kNumDamageTypes] = {};
  int16_t operator[](int kind) const { return damage[kind]; }
  int16_t& operator[](int kind) { return damage[kind]; }
};

struct Armor {
  int16_t armor[kNumDamageTypes] = {};
  int16_t operator[](int kind) const { return armor[kind]; }
  int16_t& operator[](int kind) { return armor[kind]; }
};

}  // namespace Weather
