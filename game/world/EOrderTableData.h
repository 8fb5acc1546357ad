// One deferred-draw record of the level's order table: whatever must be drawn in sorted order is
// handed to the level with a draw position and a callback; the level copies the record, sorts the
// frame's records and calls each callback when it walks the table.
#pragma once

#include <cstdint>

class EInstance;
class ELevelDrawData;
class EMat4;
class ERShader;
class EVec3;
struct ELights;

class EOrderTableData {
 public:
  using Callback = void (*)(ELevelDrawData& drawData, EOrderTableData* entry);

  // flags: the callback draws everything itself (no matrix, lights or alpha set first); records
  // whose flags equal this sort after all others.
  static constexpr uint32_t kDrawsItself = 4;
  static constexpr int kDefaultSortGroup = 8192;

  EOrderTableData() = default;
  EOrderTableData(const EOrderTableData&) = default;
  EOrderTableData& operator=(const EOrderTableData&) = default;

  // The defaults of every field but the link and the two sort keys.
  void SetDefaults() {
    sortGroup = kDefaultSortGroup;
    order = 0;
    position = nullptr;
    modelMatrix = nullptr;
    lights = nullptr;
    instance = nullptr;
    alpha = 1.0f;
    callback = nullptr;
    userData = 0;
    animController = 0;
    shader = nullptr;
    flags = 0;
  }

  EOrderTableData* next = nullptr;
  int sortGroup = kDefaultSortGroup;  // the level keeps bits 0x7E00; lower groups draw first
  int order = 0;                      // higher draws first within a group
  float orderKey = 0.0f;              // filled by the level: order as a float
  float distanceKey = 0.0f;           // filled by the level: ground distance from the camera
  const EVec3* position = nullptr;    // the point whose distance is measured
  const EMat4* modelMatrix = nullptr;
  const ELights* lights = nullptr;
  EInstance* instance = nullptr;
  float alpha = 1.0f;
  Callback callback = nullptr;
  uintptr_t userData = 0;  // the callback's data; the last sort key (ascending)
  uintptr_t animController = 0;
  ERShader* shader = nullptr;
  uint32_t flags = 0;
};
