/*
 * Turns counts from the current house, the active lot and the TreeStack pool into one load figure.
 * The poll without arguments only gathers counts and passes them to its overload, which does all
 * the arithmetic and so can be fed plain numbers. The fire meter compares that figure with a
 * stored starting value, which DoStream saves and loads; until one is set it is 0 and the fire
 * meter equals the usage.
 */
#include "game/app/EMemoryMeterWin.h"

#include <algorithm>
#include <cmath>

#include "game/app/EGlobal.h"
#include "game/level/lots/AbstractLot.h"
#include "game/level/lots/LogicalLot.h"
#include "game/level/lots/LotsLayout.h"
#include "game/simulator/objects/ObjectModule.h"
#include "game/simulator/objects/cXObject.h"
#include "game/simulator/persons/Globs.h"
#include "game/simulator/vm/TreeStack.h"
#include "game/world/instances/EIObjectMan.h"
#include "game/world/EHouse.h"
#include "game/simulator/files/ReconBuffer.h"

void EMemoryMeterWin::PollMemoryLevels() {
  // Nothing to measure without a house in play and its object manager, which counts the world's
  // objects (persons and objects that do not count left out).
  EHouse* house = _globals.GetCurHouse();
  const EIObjectMan* objects = house != nullptr ? house->GetObjectManager() : nullptr;
  if (objects == nullptr) return;
  Levels levels;
  objects->CountObjects(levels.objectCount);
  levels.poolUsed = uint32_t(TreeStack::ChunksInUse());
  levels.poolCapacity = uint32_t(TreeStack::kChunkPoolSize);
  if (const LogicalLot* lot = LotsLayout::GetInstance()->GetActiveLogicalLot()) {
    levels.lotActive = true;
    const AbstractLot* owner = lot->GetOwner();
    levels.lotObjectCount = owner != nullptr ? int32_t(owner->GetObjects().size()) : 0;
  }
  PollMemoryLevels(levels);
}

void EMemoryMeterWin::PollMemoryLevels(const Levels& levels) {
  const float objects = std::max(levels.objectCount, 0.0f);
  // The pool counts as full at 80 percent: 80 of 100 chunks give 1.0. A capacity of 0 would divide
  // by zero.
  poolFraction = levels.poolCapacity > 0
                     ? float(levels.poolUsed) / (kPoolShare * float(levels.poolCapacity))
                     : 0.0f;
  fixedFraction = 2500.0f / kObjectCapacity;
  objectFraction = objects / kObjectCapacity;
  // Without a lot the old fraction stays, but it is last in the array and the count of 4 leaves it
  // out.
  if (levels.lotActive) lotObjectFraction = float(levels.lotObjectCount) / kLotObjectCapacity;
  spareFraction = 0.0f / 7000.0f;

  float values[5] = {fixedFraction, poolFraction, objectFraction, spareFraction, lotObjectFraction};
  const int count = levels.lotActive ? 5 : 4;
  // Example with a lot: fractions 0.5, 0.2, 0.2, 0 and 0.2 sort to 0, 0.2, 0.2, 0.2, 0.5 and give
  // 0.01 + 0.01 + 0.06 + 0.425 = 0.505.
  std::sort(values, values + count);
  float result;
  if (levels.lotActive)
    result = 0.05f * values[1] + 0.05f * values[2] + 0.3f * values[3] + 0.85f * values[4];
  else
    result = 0.10f * values[1] + 0.3f * values[2] + 0.85f * values[3];
  usage = std::clamp(result, 0.0f, 1.0f);
}

float EMemoryMeterWin::GetFireMeterUsage() const {
  const float room = 1.0f - initialUsage;
  if (room <= 0.0f) return 1.0f;
  return (usage - initialUsage) / room;
}

void EMemoryMeterWin::DoStream(ReconBuffer* stream, int version) {
  if (stream == nullptr || version < kInitialUsageVersion) return;
  // Reading into a copy keeps the old value when the load fails.
  float value = initialUsage;
  stream->ReconFloat(&value);
  if (!stream->IsReading()) return;
  if (stream->Failed()) return;
  // Written as a negation because comparisons with NaN are false, so NaN is rejected too.
  if (!(value >= 0.0f && value <= 1.0f)) {
    stream->Fail();
    return;
  }
  initialUsage = value;
}
