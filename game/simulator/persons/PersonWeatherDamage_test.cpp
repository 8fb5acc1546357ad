// The weather's damage reaches a person's description: what its shelter does not hold off wears
// its skin, and a change of its looks rebuilds its model.
#include <gtest/gtest.h>

#include "game/animation/IBaseETuk.h"
#include "game/ruq/RuqTestTables.h"
#include "game/ruq/RuqTukDescription.h"
#include "game/simulator/persons/cXPerson.h"
#include "game/simulator/persons/cXPersonTestBits.h"
#include "game/weather/service/Weather.h"

namespace {

class RebuildCounter : public IBaseETuk {
 public:
  void UpdateTukModel() override { ++rebuilds; }
  int rebuilds = 0;
};

class PersonWeatherDamageTest : public PersonTestBase {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_tables.Loaded());
    tuk->SetTukDescription(&m_looks);
    tuk->SetTukInstance(&m_instance);
  }
  void TearDown() override {
    tuk->SetTukInstance(nullptr);
    tuk->SetTukDescription(nullptr);
  }
  RuqTestTables m_tables;
  RuqTukDescription m_looks{Character::kAdultFemale};
  RebuildCounter m_instance;
};

TEST_F(PersonWeatherDamageTest, TheSunWearsAnUnshelteredPersonsSkin) {
  Weather::DamageEvent sun;
  sun[3] = 30;
  const short before = m_looks.GetSkinHitPoints();
  // At level 0 every armour, even none, holds the damage off.
  tuk->ApplyDamage(sun, 0);
  EXPECT_EQ(m_looks.GetSkinHitPoints(), before);
  tuk->ApplyDamage(sun, 1);
  // The clothes' armour is above the tables' threshold: they take 2 points of it.
  EXPECT_EQ(m_looks.GetSkinHitPoints(), before - 28);
  EXPECT_EQ(m_instance.rebuilds, 0) << "the look did not change";
  sun[3] = 200;  // past the hit points of two states: the skin degrades twice, the model is rebuilt
  tuk->ApplyDamage(sun, 1);
  EXPECT_EQ(m_looks.GetSkinDegradationState(), 2);
  EXPECT_EQ(m_looks.GetSkinHitPoints(), 100 - (198 - (before - 28) - 100));
  EXPECT_EQ(m_instance.rebuilds, 1);
  // Without a render instance nothing is applied.
  tuk->SetTukInstance(nullptr);
  const short now = m_looks.GetSkinHitPoints();
  tuk->ApplyDamage(sun, 1);
  EXPECT_EQ(m_looks.GetSkinHitPoints(), now);
}

}  // namespace
