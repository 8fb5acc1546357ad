// Menu icons of objects and interactions, names, and the colour ranking, over objects made from
// a small catalogue.
#include "ui/core/MenuIcons.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/graphics/ERShader.h"
#include "engine/resource/EResourceManager.h"
#include "game/simulator/objects/ObjSelector.h"
#include "game/simulator/objects/LiveObjectTestSupport.h"
#include "game/simulator/objects/cXMTObject.h"

namespace {

namespace MIF = ObjDefFields;

uint32_t MenuIconId(const char* name) { return EResourceManager::CalcId(name); }

// A data-set record whose icon is `icon`.
std::vector<uint8_t> MenuIconDataSet(uint32_t icon) {
  std::vector<uint8_t> record(32, 0);
  for (int i = 0; i < 4; ++i) record[28 + i] = uint8_t(icon >> (24 - 8 * i));
  return record;
}

// A part whose chain leads back to itself, as a damaged group would.
class MenuIconsLoopingPart : public cXMTObject {
 public:
  using cXMTObject::cXMTObject;
  cXMTObject* GetNextMultiTileObject() override { return this; }
};

// A lamp with an icon (1), a plant without a record (2), a "go here" marker (3), a person (4) and
// a sofa of three parts (5 without a record, then 6 with icon 0x66, 7 with icon 0x77).
class MenuIconsTest : public LiveObjectTest {
 protected:
  void SetUp() override {
    LiveObjectTest::SetUp();
    Things()
        .AddObject(1, 0x6001, LiveDefinition({{MIF::kObjectType, 4}}))
        .SetDataSet(1, MenuIconDataSet(0x1111))
        .AddObject(2, 0x6002, LiveDefinition({{MIF::kObjectType, 4}}))
        .AddObject(3, 0x6003, LiveDefinition({{MIF::kObjectType, kGoHereDefinitionType}}))
        .SetDataSet(3, MenuIconDataSet(0x3333))
        .AddObject(4, 0x6004, LiveDefinition({{MIF::kObjectType, MIF::kPersonType}}))
        .AddObject(5, 0x6005, LiveDefinition({{MIF::kMultiTileGroup, 3}, {MIF::kSubIndex, 0}}))
        .AddObject(6, 0x6006, LiveDefinition({{MIF::kMultiTileGroup, 3}, {MIF::kSubIndex, 0x0100}}))
        .SetDataSet(6, MenuIconDataSet(0x66))
        .AddObject(7, 0x6007, LiveDefinition({{MIF::kMultiTileGroup, 3}, {MIF::kSubIndex, 0x0200}}))
        .SetDataSet(7, MenuIconDataSet(0x77));
    StartThings();
  }
  cXMTObject* Part(int16_t definition, short id, cXMTObject* leader) {
    auto* part = new cXMTObject(Selector(definition), leader);
    part->SetObjectID(id);
    part->Initialize();
    m_parts.push_back(part);
    return part;
  }
  void TearDown() override {
    for (auto it = m_parts.rbegin(); it != m_parts.rend(); ++it) (*it)->DestroyObject();
    m_parts.clear();
    LiveObjectTest::TearDown();
  }
  std::vector<cXObject*> m_parts;
};

TEST_F(MenuIconsTest, ObjectsShowTheirRecordsIconOrTheFallback) {
  ERShader* thumbnail = reinterpret_cast<ERShader*>(&m_parts);  // any non-null value
  EXPECT_EQ(GetShaderForObject(nullptr, &thumbnail), MenuIconId("UNDEFINED"));
  EXPECT_EQ(thumbnail, nullptr);
  EXPECT_EQ(GetShaderForObject(Make(1, 1), nullptr), 0x1111u);
  EXPECT_EQ(GetShaderForObject(Make(2, 2), nullptr), MenuIconId("UNDEFINED"));
  EXPECT_EQ(GetShaderForObject(Make(3, 3), nullptr), MenuIconId("GO_HERE"));
  // A person without a big thumbnail: the fallback, and no thumbnail handed out.
  thumbnail = reinterpret_cast<ERShader*>(&m_parts);
  EXPECT_EQ(GetShaderForObject(Make(4, 4), &thumbnail), MenuIconId("UNDEFINED"));
  EXPECT_EQ(thumbnail, nullptr);
}

// A person whose selector holds a picture: with `thumbnail` given, the picture is handed out with
// a reference the caller gives back, and its resource id is the icon; without, the fallback.
TEST_F(MenuIconsTest, APersonsIconIsItsBigThumbnailsResourceId) {
  cXObject* person = Make(4, 4);
  ObjSelector* selector = person->GetSelector();
  ASSERT_NE(selector, nullptr);
  selector->SetThumbnail(static_cast<ETexture*>(nullptr));
  ERShader* held = selector->GetThumbnail();
  ASSERT_NE(held, nullptr);
  held->SetResId(0x4444);
  EXPECT_EQ(GetShaderForObject(person, nullptr), MenuIconId("UNDEFINED"));
  ERShader* thumbnail = nullptr;
  EXPECT_EQ(GetShaderForObject(person, &thumbnail), 0x4444u);
  EXPECT_EQ(thumbnail, held);
  EXPECT_EQ(held->GetNumRefs(), 3) << "the selector's, this test's and the caller's";
  thumbnail->DelRef();
  held->DelRef();
  selector->DestroyThumbnail();
}

TEST_F(MenuIconsTest, AMultiTileObjectTakesTheFirstPartWithARecord) {
  cXMTObject* lead = Part(5, 10, nullptr);
  cXMTObject* second = Part(6, 11, lead);
  Part(7, 12, lead);
  EXPECT_EQ(GetShaderForObject(lead, nullptr), 0x66u);
  // Asked through any part, the walk starts at the lead.
  EXPECT_EQ(GetShaderForObject(second, nullptr), 0x66u);
  // A lead alone, without a record: the fallback.
  EXPECT_EQ(GetShaderForObject(Part(5, 13, nullptr), nullptr), MenuIconId("UNDEFINED"));
}

TEST_F(MenuIconsTest, AChainThatLoopsEndsTheWalk) {
  auto* looping = new MenuIconsLoopingPart(Selector(5), nullptr);
  looping->SetObjectID(20);
  looping->Initialize();
  m_parts.push_back(looping);
  EXPECT_EQ(GetShaderForObject(looping, nullptr), MenuIconId("UNDEFINED"));
}

TEST_F(MenuIconsTest, InteractionIconsFollowTheirFlags) {
  ERShader* thumbnail = reinterpret_cast<ERShader*>(&m_parts);
  EXPECT_EQ(GetShaderForAction(nullptr, &thumbnail), 0u);
  EXPECT_EQ(thumbnail, nullptr);
  EXPECT_EQ(GetShaderForActionQueue(nullptr, nullptr), 0u);
  Interaction interaction;
  interaction.SetShaderIcon(0xABCD);  // shows it as a custom icon
  EXPECT_EQ(GetShaderForAction(&interaction, nullptr), 0xABCDu);
  interaction.SetCustomIconShown(false);
  EXPECT_EQ(GetShaderForAction(&interaction, nullptr), 0u);
  interaction.SetCustomIconShown(true);
  interaction.SetIconHidden(true);
  EXPECT_EQ(GetShaderForAction(&interaction, nullptr), 0u);

  // In the queue: the icon object's icon, or the custom queue icon when asked for.
  Interaction queued;
  queued.SetIconObject(Make(1, 1));
  EXPECT_EQ(GetShaderForActionQueue(&queued, nullptr), 0x1111u);
  queued.SetCustomQueueIcon(0x4444);  // uses it from here on
  EXPECT_EQ(GetShaderForActionQueue(&queued, nullptr), 0x4444u);
  Interaction noObject;
  EXPECT_EQ(GetShaderForActionQueue(&noObject, nullptr), MenuIconId("UNDEFINED"));
}

TEST(MenuColoursTest, FourThenZeroThenTheLargest) {
  using C = Interaction::tColor;
  struct Case {
    int a, b;
    bool higher;
  } cases[] = {{4, 0, true},  {0, 7, true},  {7, 5, true},  {5, 7, false}, {3, 3, false},
               {0, 4, false}, {7, 4, false}, {4, 4, false}, {1, 0, false}, {2, 1, true}};
  for (const Case& c : cases) {
    EXPECT_EQ(ColorIsHigherPriority(C(c.a), C(c.b)), c.higher) << c.a << " " << c.b;
  }
}

}  // namespace
