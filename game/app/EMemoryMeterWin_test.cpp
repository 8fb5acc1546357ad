// The memory meter: the usage weighting with and without an active lot, its clamp, the fire meter
// (including a lot entered full) and the initial usage in the neighbourhood's stream.
#include "game/app/EMemoryMeterWin.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "base/EVec2.h"
#include "game/app/EGlobal.h"
#include "game/level/lots/AbstractLot.h"
#include "game/level/lots/LogicalLot.h"
#include "game/level/lots/LotsLayout.h"
#include "game/simulator/files/ReconBuffer.h"
#include "game/simulator/objects/cXObject.h"
#include "game/simulator/persons/SimulatorTestBits.h"
#include "game/simulator/vm/TreeStack.h"
#include "game/world/EHouse.h"
#include "game/world/instances/EIObjectMan.h"

namespace {

TEST(MemoryMeterWinTest, UsageWeighsTheLargestFractionsAboveTheSmallest) {
  struct Case {
    const char* what;
    EMemoryMeterWin::Levels levels;
    float usage;
  } cases[] = {
      // Everything below the fixed 0.5: 0.85 x 0.5 and small rest.
      {"empty, no lot", {0.0f, 0, 100, false, 0}, 0.85f * 0.5f},
      {"nearly empty lot", {50.0f, 8, 100, true, 5}, 0.05f * 0.01f + 0.05f * 0.01f + 0.3f * 0.1f + 0.85f * 0.5f},
      // objects 0.6, pool 0.25, lot 0.4: sorted 0, 0.25, 0.4, 0.5, 0.6.
      {"busy lot", {3000.0f, 20, 100, true, 200}, 0.05f * 0.25f + 0.05f * 0.4f + 0.3f * 0.5f + 0.85f * 0.6f},
      // objects 0.8, pool 0.5 (tie with fixed), no lot: sorted 0, 0.5, 0.5, 0.8.
      {"no lot", {4000.0f, 40, 100, false, 0}, 0.10f * 0.5f + 0.3f * 0.5f + 0.85f * 0.8f},
      {"negative count counts 0", {-10.0f, 0, 100, false, 0}, 0.85f * 0.5f},
      // Either side of full: objects 0.9 (0.965) stays, objects 1.0 (1.05) is cut to 1.
      {"nearly full", {4500.0f, 40, 100, false, 0}, 0.10f * 0.5f + 0.3f * 0.5f + 0.85f * 0.9f},
      {"just over full", {5000.0f, 40, 100, false, 0}, 1.0f},
      {"over full", {10000.0f, 200, 100, true, 600}, 1.0f},
  };
  for (const Case& c : cases) {
    EMemoryMeterWin meter;
    meter.PollMemoryLevels(c.levels);
    EXPECT_NEAR(meter.GetUsage(), c.usage, 1e-6f) << c.what;
    EXPECT_GE(meter.GetUsage(), 0.425f - 1e-6f) << c.what;
  }
}

// A poll measures the house in play through its object manager: the world's objects that count
// (a plain object without a definition does not), the objects on the active lot and the behaviour
// machine's parameter pool; without a house, or a house without an object manager, it leaves the
// usage as it was.
TEST(MemoryMeterWinTest, APollMeasuresTheHouseInPlayAndNothingWithoutOne) {
  ASSERT_EQ(TreeStack::ChunksInUse(), 0);  // no tree runs: the pool is empty
  SimulatorTestWorld world;
  AbstractLot lot(1);
  std::vector<cXObject*> made;
  for (short id = 1; id <= 100; ++id) {
    made.push_back(new cXObject());
    made.back()->SetObjectID(id);
    world.objects.AddObject(made.back());
    lot.AddObject(made.back());
  }
  EMemoryMeterWin meter;
  meter.SetUsage(0.9f);
  meter.PollMemoryLevels();  // no house in play
  EXPECT_FLOAT_EQ(meter.GetUsage(), 0.9f);
  {
    EHouse bare;
    _globals.SetCurHouseRoot(&bare);
    meter.PollMemoryLevels();  // a house without an object manager
    EXPECT_FLOAT_EQ(meter.GetUsage(), 0.9f);
    _globals.SetCurHouseRoot(nullptr);
  }

  EHouse house(EVec2(0.5f, 0.5f), 1, nullptr, true, true, true, true);
  ASSERT_NE(house.GetObjectManager(), nullptr);
  _globals.SetCurHouseRoot(&house);
  // No active lot and no object that counts: the fixed half alone.
  meter.PollMemoryLevels();
  EXPECT_NEAR(meter.GetUsage(), 0.85f * 0.5f, 1e-6f);
  // The lot in play holds the hundred: 100 / 500 of its room.
  LogicalLot* active = LotsLayout::GetInstance()->AddLogicalLot(&lot, 0, 0, 8, 8);
  LotsLayout::GetInstance()->SetActiveLogicalLot(active);
  meter.PollMemoryLevels();
  EXPECT_NEAR(meter.GetUsage(), 0.3f * 0.2f + 0.85f * 0.5f, 1e-6f);
  LotsLayout::GetInstance()->ClearLots();
  _globals.SetCurHouseRoot(nullptr);
  for (cXObject* o : made) {
    world.objects.RemoveObject(o);
    o->DestroyObject();
  }
}

TEST(MemoryMeterWinTest, FireMeterCountsTheRoomUsedSinceEnteringAndAFullLotReadsFull) {
  EMemoryMeterWin meter;
  meter.SetUsage(0.6f);
  meter.SetInitialFireMeterValue();
  EXPECT_FLOAT_EQ(meter.GetFireMeterUsage(), 0.0f);
  meter.SetUsage(0.8f);
  EXPECT_NEAR(meter.GetFireMeterUsage(), 0.5f, 1e-6f);
  meter.SetUsage(1.0f);
  meter.SetInitialFireMeterValue();
  EXPECT_FLOAT_EQ(meter.GetFireMeterUsage(), 1.0f);
}

std::vector<unsigned char> MeterStreamBytes(float value) {
  std::vector<unsigned char> bytes(4);
  std::memcpy(bytes.data(), &value, 4);  // the stream stores numbers least significant first
  return bytes;
}

TEST(MemoryMeterWinTest, TheInitialUsageStreamsFromItsVersionAndBadValuesFailTheLoad) {
  EMemoryMeterWin saved;
  saved.SetUsage(0.55f);
  saved.SetInitialFireMeterValue();
  std::vector<unsigned char> bytes(4, 0xEE);
  {
    ReconBuffer write(bytes.data(), 4, ReconBuffer::kWrite);
    saved.DoStream(&write, EMemoryMeterWin::kInitialUsageVersion - 1);
    EXPECT_EQ(bytes[0], 0xEE);
    saved.DoStream(&write, EMemoryMeterWin::kInitialUsageVersion);
  }
  EXPECT_EQ(bytes, MeterStreamBytes(0.55f));

  struct Case {
    float value;
    bool ok;
  } cases[] = {{0.0f, true}, {1.0f, true}, {0.55f, true}, {-0.01f, false}, {1.01f, false},
               {std::numeric_limits<float>::quiet_NaN(), false}};
  for (const Case& c : cases) {
    std::vector<unsigned char> in = MeterStreamBytes(c.value);
    ReconBuffer read(in.data(), 4, ReconBuffer::kRead);
    EMemoryMeterWin loaded;
    loaded.DoStream(&read, EMemoryMeterWin::kInitialUsageVersion);
    EXPECT_EQ(read.Failed(), !c.ok) << c.value;
    EXPECT_FLOAT_EQ(loaded.GetInitialUsage(), c.ok ? c.value : 0.0f) << c.value;
  }
}

}  // namespace
