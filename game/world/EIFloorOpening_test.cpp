// A floor tile of an upper story stays open above a staircase: an object on the tile that opens
// the floor (a staircase, or a definition flagged 0x2 or 0x4) leaves it without floor when a
// staircase stands on the same tile one story lower.
#include <gtest/gtest.h>

#include "game/level/lots/LogicalLot.h"
#include "game/simulator/objects/HierarchySite.h"
#include "game/simulator/objects/ObjDefinitionFields.h"
#include "game/simulator/objects/cXMTObject.h"
#include "game/simulator/routing/RouteTestBits.h"
#include "game/world/EIFloor.h"

namespace {

class EIFloorOpeningTest : public RouteLotTest {
 protected:
  static constexpr int16_t kStairsDef = 20, kUpperStairsDef = 21, kOpeningDef = 22,
                           kHoleDef = 23, kPlainDef = 24, kFlightLeadDef = 25, kFlightPartDef = 26;

  void AddDefinitions() override {
    Things()
        .AddObject(kStairsDef, 0x5301, LiveDefinition({{ObjDefFields::kObjectType, 13}}))
        .AddObject(kUpperStairsDef, 0x5302, LiveDefinition({{ObjDefFields::kObjectType, 14}}))
        .AddObject(kOpeningDef, 0x5303,
                   LiveDefinition({{ObjDefFields::kObjectType, 1}, {ObjDefFields::kDefFlags, 0x2}}))
        .AddObject(kHoleDef, 0x5304,
                   LiveDefinition({{ObjDefFields::kObjectType, 1}, {ObjDefFields::kDefFlags, 0x4}}))
        .AddObject(kPlainDef, 0x5305,
                   LiveDefinition({{ObjDefFields::kObjectType, 1}, {ObjDefFields::kDefFlags, 0x8}}))
        // A two-tile staircase: its lead at the foot, its second part one tile along.
        .AddObject(kFlightLeadDef, 0x5306,
                   LiveDefinition({{ObjDefFields::kObjectType, 13}, {ObjDefFields::kMultiTileGroup, 4}}))
        .AddObject(kFlightPartDef, 0x5307,
                   LiveDefinition({{ObjDefFields::kObjectType, 13},
                                   {ObjDefFields::kMultiTileGroup, 4},
                                   {ObjDefFields::kSubIndex, 0x0100}}));
  }
  void SetUp() override {
    RouteLotTest::SetUp();
    m_lot->InitTileDataSet(2);
  }
  // An object of the definition on local tile (3, 3) of the story; an object already on the tile
  // (a lower story's) carries it stacked.
  cXObject* Put(int16_t definition, short id, int level, cXObject* below) {
    cXObject* o = Make(definition, id);
    o->SetData(8, 0);
    o->SetLocation(Centre(3, 3), level);
    if (below != nullptr) {
      const HierarchySite site(below, Centre(3, 3), 0);
      o->HierSetSite(&site);
    } else {
      m_objects->SetTileObjectID(CTilePt(3 + kLotX, 3 + kLotY, level), id);
    }
    return o;
  }
  // A part of a multi-tile object on local tile (x, 3) of the story, following the lead.
  cXMTObject* PutPart(int16_t definition, short id, int x, int level, cXMTObject* lead) {
    auto* o = new cXMTObject(Selector(definition), lead);
    o->SetObjectID(id);
    o->Initialize();
    m_made.push_back(o);
    m_objects->AddObject(o);
    o->SetData(8, 0);
    o->SetLocation(Centre(x, 3), level);
    m_objects->SetTileObjectID(CTilePt(x + kLotX, 3 + kLotY, level), id);
    return o;
  }
  bool Open() {
    return EFloorShdTblNode::CheckForObjectsInFloor(*m_lot->GetTileDataSet(), CTilePt(3, 3, 2));
  }
};

TEST_F(EIFloorOpeningTest, AnUpperTileOpensOnlyOverAStaircaseWithAnOpeningObjectOnIt) {
  struct Case {
    const char* name;
    int16_t upper;  // on story 2 (0: nothing)
    int16_t lower;  // on story 1 (0: nothing)
    bool open;
  } cases[] = {
      {"flag 0x2 over a staircase", kOpeningDef, kStairsDef, true},
      {"flag 0x4 over a staircase", kHoleDef, kStairsDef, true},
      {"a staircase over a staircase", kUpperStairsDef, kUpperStairsDef, true},
      {"flag 0x2 over nothing", kOpeningDef, 0, false},
      {"flag 0x2 over a plain object", kOpeningDef, kPlainDef, false},
      {"an unflagged object over a staircase", kPlainDef, kStairsDef, false},
      {"nothing over a staircase", 0, kStairsDef, false},
  };
  short id = 30;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    m_objects->SetTileObjectID(CTilePt(3 + kLotX, 3 + kLotY, 1), 0);
    cXObject* lower = c.lower != 0 ? Put(c.lower, id++, 1, nullptr) : nullptr;
    if (c.upper != 0) Put(c.upper, id++, 2, lower);
    EXPECT_EQ(Open(), c.open);
  }
}

TEST_F(EIFloorOpeningTest, AMultiTileStaircaseCountsAtTheStoryOfItsLeadTile) {
  // The staircase's second part stands under the upper tile (3, 3) in story 1's tile map; the
  // part's own level may differ from its lead's (the lead stands on (2, 3)).
  struct Case {
    const char* name;
    int leadLevel;
    int partLevel;
    bool open;
  } cases[] = {
      {"a part climbing to story 2 of a flight led from story 1", 1, 2, true},
      {"a part on story 1 of a flight led from story 0", 0, 1, false},
      {"a part and lead both on story 1", 1, 1, true},
  };
  short id = 50;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    m_objects->SetTileObjectID(CTilePt(3 + kLotX, 3 + kLotY, 1), 0);
    cXMTObject* lead = PutPart(kFlightLeadDef, id++, 2, c.leadLevel, nullptr);
    cXMTObject* part = PutPart(kFlightPartDef, id++, 3, 1, lead);
    part->SetLocation(Centre(3, 3), c.partLevel);
    ASSERT_EQ(part->GetLeadObject(), lead);
    Put(kOpeningDef, id++, 2, part);
    EXPECT_EQ(Open(), c.open);
  }
}

}  // namespace
