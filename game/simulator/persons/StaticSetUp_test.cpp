// The simulation's statics as the program finds them before the game starts: the values derived
// from the calendar and the empty tables and queues.
#include <gtest/gtest.h>

#include "game/simulator/needs/MoodletManager.h"
#include "game/simulator/persons/AlarmManager.h"
#include "game/simulator/persons/GameTime.h"
#include "game/simulator/persons/Globs.h"
#include "game/simulator/persons/Neighborhood.h"
#include "game/simulator/persons/cSimulator.h"
#include "game/simulator/persons/cXPerson.h"

namespace {

TEST(StaticSetUpTest, CalendarDerivedValuesAndStartingState) {
  EXPECT_EQ(cSimulator::TICKS_PER_MINUTE, GameTime::SecondsInAMinute / 2);
  EXPECT_EQ(cSimulator::TICKS_PER_MINUTE, 30);
  EXPECT_EQ(cSimulator::TICKS_PER_HOUR, 1800);
  EXPECT_EQ(static_cast<int>(AlarmManager::NullRepeatLength), 0);
  EXPECT_EQ(cXPerson::kMinimumStirCrazyDurationInSeconds, 604800);
  using Simulation::Moodlets::MoodletManager;
  EXPECT_EQ(MoodletManager::smUPDATE_UI_FREQ, 60);
  EXPECT_EQ(MoodletManager::kMinimumOutdoorDurationInSeconds, 900u);
  EXPECT_EQ(MoodletManager::kMinimumMissingWaterDurationInSeconds, 43200u);
  EXPECT_EQ(cXPerson::IsRoutingQueueEmpty(), true);
  // The neighbourhood's tuning starts at its defaults, for a client of global table 4.
  EXPECT_EQ(NeighborhoodConstants_sTheClient().GetID(), 4);
  EXPECT_EQ(NeighborhoodConstants::sMoneyForNewFamily, 20000);
  EXPECT_EQ(NeighborhoodConstants::sArchitectureValueMultiplier, 0.7f);
  // Both singleton sets start unmade.
  EXPECT_FALSE(Globs::m_isStartupInit);
  EXPECT_FALSE(Globs::m_isGameInit);
  EXPECT_EQ(GetLightingParameters(), nullptr);
  EXPECT_EQ(GetNeighborhood(), nullptr);
}

}  // namespace
