#include "game/simulator/persons/Globs.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>

#include "game/simulator/needs/CommodityKind.h"
#include "game/simulator/needs/CommodityManager.h"
#include "game/simulator/objects/OperandTestSupport.h"
#include "game/simulator/objects/cXObject.h"
#include "game/simulator/persons/Neighbor.h"
#include "game/simulator/persons/SimulatorTestBits.h"

namespace {

// A person with a record, whose own commodities are its record's.
class GlobsTestPerson : public cXObject {
 public:
  bool IsPerson() const override { return true; }
  Neighbor* GetNeighbor() override { return &m_record; }
  Simulation::CommodityManager* GetCommodityManager() override {
    return m_record.GetCommodityManager();
  }
  Neighbor m_record;
};

// The operands of every object reach the game's live objects and simulator globals.
TEST(GlobsTest, ObjectOperandsReachTheLiveObjectsAndGlobals) {
  SimulatorTestWorld world;
  cXObject lamp;
  cXObject chair;
  GlobsTestPerson tuk;
  lamp.SetObjectID(1);
  chair.SetObjectID(2);
  tuk.SetObjectID(3);
  for (cXObject* o : {&lamp, &chair, static_cast<cXObject*>(&tuk)}) world.objects.AddObject(o);
  StackElem templ;
  ASSERT_NE(lamp.GetStack().Push(templ, 0, 0, nullptr, 0), nullptr);
  lamp.GetCurElem()->SetStackObject(2);

  // chair's temp 3 := the simulator's minute; global 9 := 77.
  world.simulator.SetGlobal(cSimulator::kMinute, 42);
  auto run = [&](const std::array<uint8_t, 16>& b) { return lamp.TryExpression(b.data()); };
  EXPECT_EQ(run(ExpressionOperands(13, 3, 5, 6, cSimulator::kMinute)), kTreeTrue);
  EXPECT_EQ(chair.GetTemp(3), 42);
  EXPECT_EQ(run(ExpressionOperands(6, 9, 5, 7, 77)), kTreeTrue);
  EXPECT_EQ(world.simulator.GetGlobal(9), 77);
  // Global 3 takes only a live person.
  EXPECT_EQ(run(ExpressionOperands(6, 3, 5, 7, 2)), kTreeError);
  EXPECT_EQ(lamp.GetError(), cXObject::kErrNotAPerson);
  lamp.ClearError();
  EXPECT_EQ(run(ExpressionOperands(6, 3, 5, 7, 3)), kTreeTrue);
  EXPECT_EQ(world.simulator.GetGlobal(cSimulator::kSelectedPerson), 3);
  // The person's motive 2 reads rounded and
  // takes clamped writes; a trait the person lacks raises 125, a skill number past the skills 26.
  using Simulation::CommodityKind;
  const auto motive = static_cast<CommodityKind>(Simulation::kFirstMotive + 2);
  Simulation::CommodityManager* needs = tuk.m_record.GetCommodityManager();
  ASSERT_NE(needs->GetCommodityRef(motive), nullptr);
  needs->SetCommodity(motive, 12.5f);
  lamp.GetCurElem()->SetStackObject(3);
  EXPECT_EQ(run(ExpressionOperands(8, 0, 5, 73, 2)), kTreeTrue);
  EXPECT_EQ(lamp.GetTemp(0), 13);
  EXPECT_EQ(run(ExpressionOperands(73, 2, 3, 7, 500)), kTreeTrue);
  EXPECT_FLOAT_EQ(needs->GetCommodity(motive), 100.0f);
  const auto trait = static_cast<CommodityKind>(Simulation::kFirstTrait + 3);
  ASSERT_FALSE(needs->HasCommodity(trait));
  EXPECT_EQ(run(ExpressionOperands(8, 0, 5, 75, 3)), kTreeError);
  EXPECT_EQ(lamp.GetError(), cXObject::kErrNoCommodity);
  lamp.ClearError();
  EXPECT_EQ(run(ExpressionOperands(8, 0, 5, 77, Simulation::kSkillCommodityCount)), kTreeError);
  EXPECT_EQ(lamp.GetError(), cXObject::kErrBadCommodity);
  lamp.ClearError();
  lamp.GetCurElem()->SetStackObject(2);

  // An object that left the manager is no stack object any more.
  world.objects.RemoveObject(&chair);
  EXPECT_EQ(run(ExpressionOperands(13, 3, 5, 7, 1)), kTreeError);
  EXPECT_EQ(lamp.GetError(), cXObject::kErrNoStackObjectOperand);
  lamp.GetStack().Reset();
}

}  // namespace
