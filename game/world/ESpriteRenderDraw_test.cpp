// What a sprite renderer chooses to show from its object's sprite slot, and the screen-facing
// rectangles it records for it.
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>
#include <map>
#include <vector>

#include "engine/graphics/ERC.h"
#include "engine/graphics/EShaderManager.h"
#include "engine/graphics/ETextureManager.h"
#include "engine/graphics/EWindow.h"
#include "engine/ngc/ENgcRC.h"
#include "engine/ngc/NgcResourceTestSupport.h"
#include "engine/resource/EResourceManager.h"
#include "engine/resource/ResourceArchiveTestDisc.h"
#include "engine/resource/ResourceTestSupport.h"
#include "game/simulator/objects/Slot.h"
#include "game/simulator/objects/cXObject.h"
#include "game/world/ESpriteRender.h"
#include "game/world/ESpriteRenderMan.h"
#include "game/world/ObjectRenderTables.h"
#include "tools/gfxres/ShaderWriter.h"

namespace sprite_draw_test {

// The id that a shader slot holds for a resource of this name, so the tests can compare ids
// without loading anything.
uint32_t Id(const char* name) { return EResourceManager::CalcId(name, true); }

// In-memory sprite-table rows with their placements beside them.
struct TableRow {
  // The node holds a pointer to the placement beside it, so the two live and die together in one
  // map element.
  SpriteIdToResIdNode node;
  SpritePlacement placement;
};
// The sprite-table lookup is a plain function pointer and its lambda can capture nothing, so it
// reaches the running fixture's rows through this pointer. It is set only between SetUp and
// TearDown.
std::map<uint32_t, TableRow>* s_rows = nullptr;

// Fills the row in place and overwrites an existing row of the same id, so a test can replace one
// that SetUp added. A shader of 0 is stored as it is; what it means depends on whether the row
// serves as the main sprite or the balloon.
void AddRow(std::map<uint32_t, TableRow>& rows, uint32_t id, uint32_t shader, EVec3 offset,
            EVec2 half) {
  TableRow& row = rows[id];
  row.node.spriteId = id;
  row.node.shaderId = shader;
  row.placement.offset[0] = offset.x;
  row.placement.offset[1] = offset.y;
  row.placement.offset[2] = offset.z;
  row.placement.halfSize[0] = half.x;
  row.placement.halfSize[1] = half.y;
  // The node gets the address of this very element. A std::map does not move its elements when
  // others are added, so the address holds for as long as the row stays in the map.
  row.node.placement.Set(&row.placement);
}

// The object and the display requests it got.
struct Record {
  std::vector<unsigned int> display;
  bool person = false;
  // What the anchorBase link answers. The drawing tests work out their expected positions from it,
  // so changing these numbers changes those expectations too.
  EVec3 base{1.0f, 2.0f, 1.0f};
  bool hasInstance = true;
};
// Shared by the link lambdas, which are plain function pointers and cannot capture the fixture.
Record s_record;

// Gives a renderer an object with one sprite slot, an in-memory sprite table and recording links,
// so that no render instance or meter model is needed. The spriteSlot link stays null, so the
// renderer finds the slot through the object itself.
class SpriteChoiceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The record is global while each test gets a new fixture; without this reset, display
    // requests of an earlier test would still be in the list.
    s_record = Record();
    AddRow(m_rows, 21, 0x77, EVec3(0.0f, 0.0f, 0.8f), EVec2(0.1f, 0.15f));
    AddRow(m_rows, 22, 0, EVec3(0.1f, 0.0f, 0.5f), EVec2(0.2f, 0.2f));
    AddRow(m_rows, 100, Id("BALLOON"), EVec3(0.0f, 0.0f, 1.0f), EVec2(0.3f, 0.25f));
    AddRow(m_rows, 101, 0, EVec3(0.0f, 0.0f, 1.0f), EVec2(0.3f, 0.25f));
    AddRow(m_rows, 150, Id("NOT_SIGN"), EVec3(0.0f, 0.0f, 0.9f), EVec2(0.05f, 0.05f));
    s_rows = &m_rows;
    ESpriteRender::s_spriteTable = [](uint32_t id) -> const SpriteIdToResIdNode* {
      auto it = s_rows->find(id);
      return it != s_rows->end() ? &it->second.node : nullptr;
    };
    ESpriteRender::s_links.isPerson = [](const cXObject*) { return s_record.person; };
    ESpriteRender::s_links.setPersonDisplay = [](cXObject*, unsigned int r) {
      s_record.display.push_back(r);
    };
    // A null model reads as one that is not loaded; the meter's states and values are checked
    // without it.
    ESpriteRender::s_links.referenceMeterModel = []() -> ERModel* { return nullptr; };
    ESpriteRender::s_links.releaseMeterModel = [](ERModel*) {};
    ESpriteRender::s_links.setPersonMeterRenderer = [](cXObject*, ESpriteRender*) {};
    ESpriteRender::s_links.anchorBase = [](cXObject*, EVec3& base) {
      base = s_record.base;
      return s_record.hasInstance;
    };
    m_object.AddSpriteSlot(SpriteSlot(SlotDescriptor{}, &m_object));
  }
  // The table lookup and the links are statics that outlive the fixture, and s_rows points into
  // its m_rows, so all of them are cleared before the members go.
  void TearDown() override {
    ESpriteRender::s_spriteTable = nullptr;
    ESpriteRender::s_links = SpriteRenderLinks();
    s_rows = nullptr;
  }
  // Dereferences without a check, so it can be used only once SetUp has added the slot.
  SpriteSlot& Slot() { return *m_object.GetSpriteSlot(); }
  std::map<uint32_t, TableRow> m_rows;
  cXObject m_object;
};

// Runs each kind of slot through a fresh renderer and checks the shader id and the placement it
// ends up with. The shaders need not load: the id alone shows what was asked for.
TEST_F(SpriteChoiceTest, TheSlotChoosesTheShadersAndPlacements) {
  // The first two numbers are the half size and the last two the y and z offset: the cases below
  // expect half size (0.25, 0.2) and offset (0, 0.1, 0.9).
  ThoughtBalloonSprite geometry{0.25f, 0.2f, 0.0f, 0.1f, 0.9f};
  ThoughtBalloonData withShader{Id("THINK"), &geometry}, withoutShader{0, &geometry};
  const uint32_t shd = ESpriteRender::DefaultShaderId();
  // Option 0x80 is the wish icon, whose sprite id is itself the shader id, so 0x4321 needs no
  // table row. Option 0x100 is the thought balloon, which reads its balloon data instead of the
  // id; 0x104 adds another bit that must not disturb the choice. Shader 0 falls back to the
  // default, while a missing row or missing balloon data leaves id 0, nothing shown.
  const struct {
    const char* name;
    int32_t sprite;
    uint32_t options;
    const ThoughtBalloonData* balloon;
    uint32_t main;
    EVec3 offset;
    EVec2 half;
  } cases[] = {
      {"table row", 21, 0, nullptr, 0x77, {0, 0, 0.8f}, {0.1f, 0.15f}},
      {"row without shader", 22, 0, nullptr, shd, {0.1f, 0, 0.5f}, {0.2f, 0.2f}},
      {"no row", 23, 0, nullptr, 0, {0, 0, 0}, {0, 0}},
      {"wish icon", 0x4321, 0x80, nullptr, 0x4321, {0, 0, 0.65f}, {0.2f, 0.2f}},
      {"wish icon 0", 0, 0x80, nullptr, shd, {0, 0, 0.65f}, {0.2f, 0.2f}},
      {"portrait without selector", -1, 0, nullptr, shd, {0, 0, 0.65f}, {0.2f, 0.2f}},
      {"thought balloon", 0, 0x104, &withShader, Id("THINK"), {0, 0.1f, 0.9f}, {0.25f, 0.2f}},
      {"thought balloon 0", 0, 0x100, &withoutShader, shd, {0, 0.1f, 0.9f}, {0.25f, 0.2f}},
      {"thought balloon without data", 0, 0x100, nullptr, 0, {0, 0, 0}, {0, 0}},
  };
  for (const auto& c : cases) {
    ESpriteRender sprite(&m_object);
    // The cases share one slot, so each starts by resetting it and nothing carries over from the
    // case before.
    Slot().Reset();
    Slot().SetSprite(c.sprite, 1, false);
    Slot().SetOptions(c.options);
    // The setter takes a non-const pointer. The cast is well defined because the balloon data
    // above are not const objects; only the table's pointer is.
    Slot().SetThoughtBalloonData(const_cast<ThoughtBalloonData*>(c.balloon));
    Slot().ActivateForTicks(-1);
    // Set beforehand so that the next check proves that SetSprite itself clears the mark.
    sprite.MarkAsNew();
    sprite.SetSprite();
    EXPECT_FALSE(sprite.GetMarkedAsNew()) << c.name;
    EXPECT_EQ(sprite.GetMainShader().id, c.main) << c.name;
    EXPECT_EQ(sprite.GetMainData().offset, c.offset) << c.name;
    EXPECT_EQ(sprite.GetMainData().halfSize, c.half) << c.name;
    EXPECT_EQ(sprite.GetTensShader().id, 0u) << c.name;
    EXPECT_EQ(sprite.GetMainData().colour, EVec4(1.0f, 1.0f, 1.0f, 1.0f)) << c.name;
  }
}

// 1042 - 1000 = 42 gives tens 4 and ones 2; 1000 and 1099 are the two ends of the range, and 1000
// shows both zeros. The placement is fixed and needs no table row.
TEST_F(SpriteChoiceTest, NumberSpritesTakeTwoDigitsAndNoMainShader) {
  const struct {
    int32_t sprite;
    int tens, ones;
  } cases[] = {{1042, 4, 2}, {1000, 0, 0}, {1099, 9, 9}};
  for (const auto& c : cases) {
    ESpriteRender sprite(&m_object);
    Slot().SetSprite(c.sprite, 1, false);
    Slot().ActivateForTicks(-1);
    sprite.SetSprite();
    EXPECT_EQ(sprite.GetMainShader().id, 0u);
    EXPECT_EQ(sprite.GetTensShader().id, ESpriteRender::DigitShaderId(c.tens)) << c.sprite;
    EXPECT_EQ(sprite.GetOnesShader().id, ESpriteRender::DigitShaderId(c.ones)) << c.sprite;
    EXPECT_EQ(sprite.GetMainData().offset, EVec3(0.0f, 0.0f, 0.8f));
    EXPECT_EQ(sprite.GetMainData().halfSize, EVec2(0.03f, 0.0875f));
  }
  // Just outside the range: table sprites (no row here, so nothing).
  for (int32_t outside : {999, 1100}) {
    ESpriteRender sprite(&m_object);
    Slot().SetSprite(outside, 1, false);
    sprite.SetSprite();
    EXPECT_EQ(sprite.GetTensShader().id, 0u) << outside;
  }
}

// A row without a shader means different things by role: as the main sprite, row 22 takes the
// default shader, but as a balloon, row 101 shows nothing.
TEST_F(SpriteChoiceTest, BalloonAndOverlayComeFromTheirRowsWhenTheyNameAShader) {
  ESpriteRender sprite(&m_object);
  Slot().SetSprite(21, 1, false);
  Slot().UseBalloonSprite(100);
  Slot().UseOverlaySprite(150);
  Slot().ActivateForTicks(10);
  sprite.SetSprite();
  EXPECT_EQ(sprite.GetBalloonShader().id, Id("BALLOON"));
  EXPECT_EQ(sprite.GetBalloonData().offset, EVec3(0.0f, 0.0f, 1.0f));
  EXPECT_EQ(sprite.GetBalloonData().halfSize, EVec2(0.3f, 0.25f));
  EXPECT_EQ(sprite.GetOverlayShader().id, Id("NOT_SIGN"));
  // A balloon row without a shader and an overlay of -1 ask for nothing.
  Slot().SetSprite(21, 1, false);
  Slot().UseBalloonSprite(101);
  Slot().UseOverlaySprite(-1);
  // The same renderer is set a second time, so the ids of the first choice must have been let go;
  // otherwise BALLOON and NOT_SIGN would still be found here.
  sprite.SetSprite();
  EXPECT_EQ(sprite.GetBalloonShader().id, 0u);
  EXPECT_EQ(sprite.GetOverlayShader().id, 0u);
  EXPECT_EQ(sprite.GetMainShader().id, 0x77u);
}

// Sprite id 7 is below 10, so it asks for a skill meter filled to 7 / 10 = 0.7. The meter starts
// in a waiting state, not a shown one, because a request to show is delayed first.
TEST_F(SpriteChoiceTest, MeterSlotsStartAMeterAndAskTheTuksDisplay) {
  s_record.person = true;
  ESpriteRender sprite(&m_object);
  Slot().SetSprite(7, 1, false);
  Slot().SetOptions(SpriteSlot::kSkillMeter);
  Slot().ActivateForTicks(-1);
  sprite.SetSprite();
  EXPECT_EQ(sprite.GetSkillMeterState(), ESpriteRender::kMeterWaitSkill);
  EXPECT_FLOAT_EQ(sprite.GetSkillmeterValue(), 0.7f);
  EXPECT_EQ(sprite.GetMainShader().id, 0u) << "a meter is no sprite";
  // Compares the whole list, so it also proves that the request was made exactly once.
  ASSERT_EQ(s_record.display, std::vector<unsigned int>{1});
  // The update of an active meter slot leaves the display alone; an inactive slot hides both.
  sprite.Update(0.0f);
  EXPECT_EQ(s_record.display.size(), 1u);
  Slot().Deactivate();
  // With a frame time of 0 the meter's clock does not advance, so the change of state comes from
  // the inactive slot alone.
  sprite.Update(0.0f);
  EXPECT_EQ(s_record.display.back(), 0u);
  EXPECT_EQ(sprite.GetSkillMeterState(), ESpriteRender::kMeterHidden);
  // Id 13: a repair meter filled to 0.3.
  ESpriteRender repair(&m_object);
  Slot().SetSprite(13, 1, false);
  Slot().SetOptions(SpriteSlot::kSkillMeter);
  Slot().ActivateForTicks(-1);
  repair.SetSprite();
  EXPECT_EQ(repair.GetSkillMeterState(), ESpriteRender::kMeterWaitRepair);
  EXPECT_FLOAT_EQ(repair.GetSkillmeterValue(), 0.3f);
}

// An ordinary sprite over a Tuk makes the meter give way: request 10 is recorded once over
// SetSprite and Update together.
TEST_F(SpriteChoiceTest, AnotherSpriteOverATukPutsItsDisplayInStateTen) {
  s_record.person = true;
  ESpriteRender sprite(&m_object);
  Slot().SetSprite(21, 1, false);
  Slot().ActivateForTicks(-1);
  sprite.SetSprite();
  sprite.Update(0.0f);
  EXPECT_EQ(s_record.display, std::vector<unsigned int>{10});
}

// Setting a sprite through the manager takes two steps: SetSprite only marks a renderer, and the
// next Update makes it read the slot. With two renderers on one object only the first is marked,
// so the second still has no shader after the update.
TEST_F(SpriteChoiceTest, TheManagerMarksTheSlotOwnersFirstRendererAndSetsItAtItsUpdate) {
  // Declared before the manager and so destroyed after it, since the manager's renderers point to
  // this object.
  cXObject other;
  other.AddSpriteSlot(SpriteSlot(SlotDescriptor{}, &other));
  ESpriteRenderMan manager;
  ESpriteRender* first = manager.AddSprite(&m_object);
  ESpriteRender* second = manager.AddSprite(&m_object);
  ESpriteRender* third = manager.AddSprite(&other);
  Slot().SetSprite(21, 1, false);
  Slot().ActivateForTicks(-1);
  manager.SetSprite(&Slot());
  EXPECT_TRUE(first->GetMarkedAsNew());
  EXPECT_FALSE(second->GetMarkedAsNew());
  EXPECT_FALSE(third->GetMarkedAsNew());
  manager.Update(0.0f);
  EXPECT_FALSE(first->GetMarkedAsNew());
  EXPECT_EQ(first->GetMainShader().id, 0x77u);
  EXPECT_EQ(second->GetMainShader().id, 0u);
}

// ---- drawing ----

// A render context that keeps the sprites it is given: each corner pair with its colours, and
// the shader selections in between.
class SpriteCapturingRC : public ENgcRC {
 public:
  // One rectangle as two opposite corners: four floats of position for each (x, y, z and a 0), two
  // texture coordinates and four colour bytes.
  struct Sprite {
    std::array<float, 8> corners;
    std::array<float, 4> texcoords;
    std::array<unsigned char, 8> colours;
  };
  // Copies the values out of the caller's arrays, so the recorded sprites stay valid after the
  // call.
  void SpriteList(int count, const float* positions, const float* texcoords,
                  const unsigned char* colours, const signed char*, const unsigned char*) override {
    // The count is of corners, two to a rectangle. A failed ASSERT returns from this method only,
    // so the rectangle goes unrecorded and the calling test carries on.
    ASSERT_EQ(count, 2);
    Sprite s;
    for (int i = 0; i < 8; ++i) s.corners[size_t(i)] = positions[i];
    for (int i = 0; i < 4; ++i) s.texcoords[size_t(i)] = texcoords[i];
    for (int i = 0; i < 8; ++i) s.colours[size_t(i)] = colours[i];
    sprites.push_back(s);
  }
  std::vector<Sprite> sprites;
};

class SpriteDrawTest : public SpriteChoiceTest {
 protected:
  void SetUp() override {
    SpriteChoiceTest::SetUp();
    m_rc.Init(kRCDisplayList);
    // Looking along +y from 10 back: the right is +x, the up +z, the camera's back -y.
    m_window.SetLookAt(EVec3(0.0f, -10.0f, 0.0f), EVec3(0.0f, 0.0f, 0.0f), EVec3(0.0f, 0.0f, 1.0f));
    // The current window is a static shared with other tests, so the old one is kept and put back
    // in TearDown.
    m_savedWindow = EWindow::m_pCurrent3DWindow;
    EWindow::m_pCurrent3DWindow = &m_window;
  }
  void TearDown() override {
    EWindow::m_pCurrent3DWindow = m_savedWindow;
    m_rc.Terminate();
    // The list is no longer the context's once detached, so the fixture deletes it.
    delete m_rc.DetachList();
    SpriteChoiceTest::TearDown();
  }
  // The body with the named shaders on the disc and loaded.
  void WithShaders(const std::vector<const char*>& names, const std::function<void()>& body) {
    std::vector<ResourceArchiveTestDisc::Entry> shaders;
    for (const char* name : names) {
      ShaderFile file;
      file.name = name;
      shaders.emplace_back(std::string(name), WriteShaderFile(file));
    }
    // The archive and its index have to be written before the loader runs, as the shaders are read
    // from them.
    m_disc.AddType("shaders", shaders);
    ASSERT_TRUE(m_disc.WriteIndex());
    const int status = restest::RunWithLoader([&] {
      // Scopes end in reverse order, so the shader manager's ends before the texture manager's.
      restest::ManagerScope textures(_textureman, "textures");
      restest::ManagerScope scope(_shaderman, "shaders");
      std::vector<EResource*> held;
      // These references keep the shaders loaded while the body runs, so one SetSprite and one
      // Update are enough for a renderer to have them.
      for (const char* name : names) held.push_back(_shaderman.AddRef(Id(name), nullptr, 0));
      // An ASSERT that fails inside the body returns from the body alone, so the references are
      // still let go below.
      body();
      for (EResource* r : held) _shaderman.DelRef(r, EResourceManager::kDelRefNormal);
    });
    EXPECT_EQ(status, 0);
  }
  // Holds only for the fixture's camera, with right along +x and up along +z, so both corners keep
  // the centre's y. Centre (1, 1.875, 2.5) with half size 0.3 by 0.25 gives (1.3, 1.875, 2.75) and
  // (0.7, 1.875, 2.25).
  static void ExpectCorners(const SpriteCapturingRC::Sprite& s, EVec3 centre, float w, float h) {
    // centre + d and centre - d, d = up x h + right x w.
    const float expected[8] = {centre.x + w, centre.y, centre.z + h, 0.0f,
                               centre.x - w, centre.y, centre.z - h, 0.0f};
    for (int i = 0; i < 8; ++i) EXPECT_NEAR(s.corners[size_t(i)], expected[i], 1e-5f) << i;
  }
  SpriteCapturingRC m_rc;
  E3DWindow m_window;
  E3DWindow* m_savedWindow = nullptr;
  ResourceArchiveTestDisc m_disc;
  ngctest::ConsoleResourceGraphics m_gfx;
};

// The balloon must be recorded first, because the sprite is painted over it.
TEST_F(SpriteDrawTest, TheBalloonThenTheSpriteFaceTheCameraAboveTheAnchor) {
  AddRow(m_rows, 30, Id("ICON"), EVec3(0.0f, 0.0f, 0.8f), EVec2(0.1f, 0.15f));
  AddRow(m_rows, 100, Id("BALLOON"), EVec3(0.0f, 0.0f, 1.0f), EVec2(0.3f, 0.25f));
  WithShaders({"ICON", "BALLOON"}, [&] {
    ESpriteRender sprite(&m_object);
    Slot().SetSprite(30, 1, false);
    Slot().UseBalloonSprite(100);
    Slot().SetAltOffset(0.5f);
    Slot().ActivateForTicks(-1);
    sprite.SetSprite();
    // SetSprite asks for the shaders and Update takes those that have loaded, so both come before
    // the drawing.
    sprite.Update(0.0f);
    ASSERT_NE(sprite.GetMainShader().shader, nullptr);
    ASSERT_NE(sprite.GetBalloonShader().shader, nullptr);
    sprite.DrawDirectly(&m_rc);
    ASSERT_EQ(m_rc.sprites.size(), 2u);
    // The anchor: the base (1, 2, 1) raised by the altitude 0.5 and moved 0.125 to the camera.
    const EVec3 anchor(1.0f, 2.0f - 0.125f, 1.5f);
    // The row's offset is added to the anchor: the balloon's centre is at height 1.5 + 1.0 = 2.5
    // and the sprite's at 1.5 + 0.8 = 2.3.
    ExpectCorners(m_rc.sprites[0], anchor + EVec3(0.0f, 0.0f, 1.0f), 0.3f, 0.25f);
    ExpectCorners(m_rc.sprites[1], anchor + EVec3(0.0f, 0.0f, 0.8f), 0.1f, 0.15f);
    const std::array<float, 4> texcoords = {1.0f, 1.0f, 0.0f, 0.0f};
    EXPECT_EQ(m_rc.sprites[1].texcoords, texcoords);
    for (unsigned char c : m_rc.sprites[1].colours) EXPECT_EQ(c, 255);
    // Without a 3D window the balloon cannot be drawn, and the sprite is not drawn over nothing.
    EWindow::m_pCurrent3DWindow = nullptr;
    m_rc.sprites.clear();
    sprite.DrawDirectly(&m_rc);
    EXPECT_TRUE(m_rc.sprites.empty());
  });
}

// The digits stand side by side and meet at the centre: with centre x = 1 and half width 0.03, the
// tens cover 0.94 to 1.0 and the ones 1.0 to 1.06.
TEST_F(SpriteDrawTest, ANumberDrawsItsTensLeftAndItsOnesRight) {
  WithShaders({"SEVEN_SEGMENT_4", "SEVEN_SEGMENT_2"}, [&] {
    ESpriteRender sprite(&m_object);
    Slot().SetSprite(1042, 1, false);
    Slot().ActivateForTicks(-1);
    sprite.SetSprite();
    sprite.Update(0.0f);
    sprite.DrawDirectly(&m_rc);
    ASSERT_EQ(m_rc.sprites.size(), 2u);
    const EVec3 centre(1.0f, 2.0f - 0.125f, 1.0f + 0.8f);
    ExpectCorners(m_rc.sprites[0], centre - EVec3(0.03f, 0.0f, 0.0f), 0.03f, 0.0875f);
    ExpectCorners(m_rc.sprites[1], centre + EVec3(0.03f, 0.0f, 0.0f), 0.03f, 0.0875f);
  });
}

// Takes away one condition at a time and restores it before the next, so each empty result has a
// single cause.
TEST_F(SpriteDrawTest, AnInactiveSlotAMarkedRendererOrNoInstanceDrawNothing) {
  AddRow(m_rows, 30, Id("ICON"), EVec3(0.0f, 0.0f, 0.8f), EVec2(0.1f, 0.15f));
  WithShaders({"ICON"}, [&] {
    ESpriteRender sprite(&m_object);
    Slot().SetSprite(30, 1, false);
    Slot().ActivateForTicks(-1);
    sprite.SetSprite();
    sprite.Update(0.0f);
    // Makes anchorBase answer false, so there is no anchor to draw at.
    s_record.hasInstance = false;
    sprite.DrawDirectly(&m_rc);
    EXPECT_TRUE(m_rc.sprites.empty()) << "no instance";
    s_record.hasInstance = true;
    Slot().Deactivate();
    sprite.DrawDirectly(&m_rc);
    EXPECT_TRUE(m_rc.sprites.empty()) << "inactive";
    Slot().ActivateForTicks(-1);
    // Comes last because the renderer has no call that takes the mark back.
    sprite.Mark();
    sprite.DrawDirectly(&m_rc);
    EXPECT_TRUE(m_rc.sprites.empty()) << "marked";
  });
}

// The entry holds the address of the renderer's own draw position and, as user data, of the
// renderer itself, so both must stay in place while a table holds the entry.
TEST_F(SpriteDrawTest, TheEntrySortsAboveTheHouseAndWithoutAHouseNothingIsHandedOver) {
  ESpriteRender sprite(&m_object);
  EXPECT_EQ(sprite.GetEntry().sortGroup, 0x4000);
  EXPECT_EQ(sprite.GetEntry().order, -3);
  EXPECT_EQ(sprite.GetEntry().position, &sprite.GetDrawPosition());
  EXPECT_EQ(sprite.GetEntry().userData, reinterpret_cast<uintptr_t>(&sprite));
  Slot().SetSprite(21, 1, false);
  Slot().ActivateForTicks(-1);
  sprite.DrawIntoOrderTable();
  // The anchor link would have answered a base of (1, 2, 1), so a position still at zero shows
  // that the call gave up before storing one.
  EXPECT_EQ(sprite.GetDrawPosition(), EVec3(0.0f, 0.0f, 0.0f)) << "no current house";
}

}  // namespace sprite_draw_test
