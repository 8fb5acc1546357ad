// The person cursor on a 32 x 32 world covered by the player's lot: where it starts, the squares
// it leaves on the tiles it passes (one per tile, ten reused in turn), the fade of a square, the
// beam's growth, the selection radius and the menu of the lit objects.
#include "game/interactor/TukInteractor.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/file/ENgcFileSystem.h"
#include "engine/graphics/EModelManager.h"
#include "engine/graphics/EShaderManager.h"
#include "engine/graphics/ETextureManager.h"
#include "engine/ngc/NgcResourceTestSupport.h"
#include "engine/resource/EResourceManager.h"
#include "engine/resource/ResourceArchiveTestDisc.h"
#include "engine/resource/ResourceTestSupport.h"
#include "game/app/EGlobal.h"
#include "game/app/GameUi.h"
#include "game/interactor/CursorUi.h"
#include "game/interactor/InteractorVisualizer.h"
#include "game/interactor/VisualizerTestBits.h"
#include "game/level/lots/LotsTestTown.h"
#include "game/level/lots/WorldLayout.h"
#include "game/simulator/persons/cXPersonTestBits.h"
#include "game/simulator/routing/cFixedWorld.h"
#include "game/world/ETuksCam.h"
#include "game/world/PlumbBob.h"
#include "tools/gfxres/ModelWriter.h"
#include "tools/gfxres/ShaderWriter.h"

namespace InteractorModule {
namespace {

// A cursor the test moves tile by tile, as the stick would.
class TestTukCursor : public TukInteractor {
 public:
  void MoveTo(float x, float y) {
    m_position = EVec3(x, y, 0.0f);
    MarkTile();
  }
};

// An object of the lot that offers interactions.
class TukTestObject : public cXObject {
 public:
  explicit TukTestObject(short id) { SetObjectID(id); }
  bool HasInteractions() override { return true; }
};

class TukInteractorTest : public PersonTestBase {
 protected:
  void SetUp() override {
    m_savedX = WorldLayout::GetInstance()->GetWorldSizeX();
    m_savedY = WorldLayout::GetInstance()->GetWorldSizeY();
    WorldLayout::GetInstance()->SetWorldSize(32, 32);
    ASSERT_NE(LayOutTestHouseLot(1), nullptr);
    cFixedWorld::CreateTheWorld();
    m_savedCursorUi = GetCursorUi();
    CursorUi ui;
    ui.hudMenuAvailable = [] { return true; };
    ui.playSound = [](uint32_t id) {
      s_log.push_back(id == EResourceManager::CalcId("UI_SELECT", true) ? "UI_SELECT" : "sound");
    };
    SetCursorUi(ui);
    // The player's pie-menu builder, which the cursor's select reaches through the game's UI.
    m_savedGameUi = GetGameUi();
    GameUi game = m_savedGameUi;
    game.createObjectMenuFromObjList = [](TNodeList<cXObject*>& objects) {
      int count = 0;
      for (auto p = objects.Head(); p != nullptr; p = objects.Next(p)) ++count;
      s_log.push_back("menu of " + std::to_string(count));
      return count > 0;
    };
    SetGameUi(game);
    s_log.clear();
    _globals.SetSelectedPerson(tuk.get());
  }
  void TearDown() override {
    _globals.SetSelectedPerson(nullptr);
    PlumbBob::ShutdownAll();
    SetCursorUi(m_savedCursorUi);
    SetGameUi(m_savedGameUi);
    cFixedWorld::DestroyTheWorld();
    LayOutTestHouseLot(0);
    WorldLayout::GetInstance()->SetWorldSize(m_savedX, m_savedY);
  }
  // The squares drawn now, by their tile centres.
  std::vector<std::pair<float, float>> Drawn(TukInteractor& cursor) {
    std::vector<std::pair<float, float>> out;
    for (int i = 0; i < TukInteractor::kFadeSquares; ++i)
      if (cursor.GetFadeSquare(i).ShouldDraw())
        out.emplace_back(cursor.GetFadeSquare(i).GetPos().x, cursor.GetFadeSquare(i).GetPos().y);
    return out;
  }

  static inline std::vector<std::string> s_log;
  int m_savedX = 0, m_savedY = 0;
  CursorUi m_savedCursorUi;
  GameUi m_savedGameUi;
};

// Outside the world, or without a plumb bob, the cursor starts at (1, 1) with a pulsing square at
// (1.5, 1.5); with a plumb bob and the Tuk in the world it starts at the Tuk.
TEST_F(TukInteractorTest, TheCursorStartsAtTheTukOrAtOneOne) {
  struct Case {
    const char* what;
    int tileX, tileY;  // the Tuk's tile (tile order)
    bool plumbBob;
    float x, y;  // the cursor's start
  };
  const Case cases[] = {
      {"outside the world, no plumb bob", 0, 0, false, 1.0f, 1.0f},
      {"outside the world, a plumb bob", 0, 0, true, 1.0f, 1.0f},
      {"in the world, no plumb bob", 6, 9, false, 1.0f, 1.0f},
      {"in the world, a plumb bob", 6, 9, true, 9.0f, 6.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.plumbBob)
      PlumbBob::StartupAll();
    else
      PlumbBob::ShutdownAll();
    tuk->SetLocation(FTilePt(c.tileX, c.tileY), 1);
    TukInteractor cursor;
    cursor.OnStart(nullptr);
    EXPECT_EQ(cursor.GetPos(), TukInteractor::s_invalidPos);
    cursor.Update(0.0f);
    EXPECT_EQ(cursor.GetPos(), EVec3(c.x, c.y, 0.0f));
    const FadeSquare& square = cursor.GetFadeSquare(0);
    EXPECT_TRUE(square.ShouldDraw());
    EXPECT_TRUE(square.IsPulsing());
    EXPECT_TRUE(square.IsFading());
    EXPECT_EQ(square.GetPos(), EVec3(c.x + 0.5f, c.y + 0.5f, TukInteractor::kSquareHeight));
    cursor.OnStop();
  }
}

// Each tile gets one square: back on a tile whose square still fades, that square stops and a fresh
// one starts there; the eleventh tile reuses slot 0, whatever its state.
TEST_F(TukInteractorTest, EachTileShowsOneSquareAndTheEleventhTileReusesTheFirstSlot) {
  TestTukCursor cursor;
  cursor.OnStart(nullptr);
  cursor.MoveTo(5.2f, 5.2f);
  EXPECT_EQ(cursor.GetCurrentSquare(), 1);
  cursor.MoveTo(6.2f, 5.2f);
  cursor.MoveTo(5.7f, 5.9f);  // back onto the first tile while its square fades
  EXPECT_EQ(cursor.GetCurrentSquare(), 3);
  EXPECT_FALSE(cursor.GetFadeSquare(1).ShouldDraw()) << "the old square there stopped";
  EXPECT_TRUE(cursor.GetFadeSquare(3).ShouldDraw());
  EXPECT_FALSE(cursor.GetFadeSquare(3).IsFading()) << "the fresh square waits for the cursor to go";
  EXPECT_TRUE(cursor.GetFadeSquare(2).IsFading());
  const auto drawn = Drawn(cursor);
  EXPECT_EQ(drawn, (std::vector<std::pair<float, float>>{{6.5f, 5.5f}, {5.5f, 5.5f}}));
  // Ten more tiles: the index wraps round to slot 0, then 1, and so on.
  for (int i = 0; i < 10; ++i) cursor.MoveTo(10.5f + float(i), 12.5f);
  EXPECT_EQ(cursor.GetCurrentSquare(), 3);
  EXPECT_EQ(cursor.GetFadeSquare(0).GetPos(), EVec3(16.5f, 12.5f, TukInteractor::kSquareHeight));
  EXPECT_EQ(cursor.GetFadeSquare(3).GetPos(), EVec3(19.5f, 12.5f, TukInteractor::kSquareHeight));
  cursor.OnStop();
}

// A pulse zooms from three times the size to full size while its alpha rises to 0.5, and carries its
// overshoot into the plain fade, which shrinks to half size and out over half a second; a plain
// square stays at full size and alpha 0.5 until its fade starts.
TEST_F(TukInteractorTest, ASquarePulsesInThenShrinksAndFadesOut) {
  FadeSquare square;
  EXPECT_FALSE(square.ShouldDraw());
  square.StartDraw(EVec3(1.5f, 1.5f, 0.05f), true);
  EXPECT_FLOAT_EQ(square.GetDrawScale(), 3.0f);
  EXPECT_FLOAT_EQ(square.GetDrawAlpha(), 0.0f);
  square.Update(1.0f);  // not fading yet
  EXPECT_FLOAT_EQ(square.GetLevel(), 0.5f);
  square.StartFade();
  square.Update(0.6f);  // the pulse ends 0.1 s into the frame
  EXPECT_FALSE(square.IsPulsing());
  EXPECT_FLOAT_EQ(square.GetLevel(), 0.4f);
  EXPECT_FLOAT_EQ(square.GetDrawScale(), 0.9f);
  EXPECT_FLOAT_EQ(square.GetDrawAlpha(), 0.4f);
  square.Update(0.4f);
  EXPECT_FALSE(square.ShouldDraw()) << "level 0 is not drawn";

  square.StartDraw(EVec3(2.5f, 1.5f, 0.05f), false);
  square.Update(2.0f);
  EXPECT_FLOAT_EQ(square.GetDrawScale(), 1.0f);
  EXPECT_FLOAT_EQ(square.GetDrawAlpha(), 0.5f);
  square.StopDraw();
  EXPECT_FALSE(square.ShouldDraw());
}

// The beam is 0.01 high for the first half second and grows to full height at 1.5 seconds.
TEST_F(TukInteractorTest, TheBeamGrowsBetweenHalfASecondAndOneAndAHalf) {
  TukInteractor cursor;
  const std::pair<float, float> cases[] = {
      {0.0f, 0.01f}, {0.5f, 0.01f}, {0.51f, 0.01f}, {1.0f, 0.5f}, {1.5f, 1.0f}, {3.0f, 1.0f}};
  for (const auto& [seconds, scale] : cases) {
    cursor.SetTimeSinceStart(seconds);
    EXPECT_FLOAT_EQ(cursor.GetBeamScale(), scale) << seconds;
  }
}

// In state 0 the selection radius is 0: only objects whose box holds the cursor point are lit.
// Select with nothing lit asks for a menu of nothing and plays no "UI_SELECT".
TEST_F(TukInteractorTest, RadiusZeroLightsOnlyTheObjectUnderTheCursorAndAnEmptySelectIsSilent) {
  TestTukCursor cursor;
  cursor.OnStart(nullptr);
  EXPECT_EQ(cursor.GetSelectionRadius(), 0.0f);
  TukTestObject under(20), beside(21);
  under.SetLocation(FTilePt(8, 8), 1);   // box from 7.5 to 8.5 on both axes
  beside.SetLocation(FTilePt(9, 8), 1);  // box from 8.5 to 9.5 along the world's y
  world.objects.AddObject(&under, 20, true);
  world.objects.AddObject(&beside, 21, true);
  cursor.GetPos() = EVec3(8.2f, 8.0f, 0.0f);
  cursor.UpdateObjectHighlights(nullptr);
  EXPECT_TRUE((under.GetCurFlags() & cXObject::kCurPointedAt) != 0);
  EXPECT_FALSE((beside.GetCurFlags() & cXObject::kCurPointedAt) != 0);
  cursor.ExecuteActionMenu();
  EXPECT_EQ(s_log, (std::vector<std::string>{"menu of 1", "UI_SELECT"}));

  s_log.clear();
  cursor.GetPos() = EVec3(20.0f, 20.0f, 0.0f);
  cursor.UpdateObjectHighlights(nullptr);
  cursor.ExecuteActionMenu();
  EXPECT_EQ(s_log, (std::vector<std::string>{"menu of 0"}));
  world.objects.RemoveObject(&under);
  world.objects.RemoveObject(&beside);
  cursor.OnStop();
}

// A plumb bob model one unit wide and tall.
std::vector<uint8_t> TukTestPlumbBobModel() {
  ModelFile m;
  ModelStripSet set;
  set.shaderId = EResourceManager::CalcId("PLAIN");
  ModelStrip strip;
  strip.positions = {0, 0, 0, 1, 1, 0, 0, 1, 0, 1, 1, 1};
  set.strips = {strip};
  ModelSubModel sub;
  sub.stripSets = {set};
  m.subModels.push_back(sub);
  const float box[6] = {0, 0, 0, 1, 1, 1};
  for (int i = 0; i < 6; ++i) m.boundBox[i] = m.secondBoundBox[i] = box[i];
  m.boundSphere[3] = 1.0f;
  return WriteModelFile(m);
}

// With the plumb bob over the selected Tuk, the cursor's extents (the size the game reads of it)
// become the plumb bob's.
TEST_F(TukInteractorTest, TheCursorsExtentsAreThePlumbBobs) {
  const int status = RunWithThePlumbBob("PLAIN", TukTestPlumbBobModel(), [&] {
    tuk->SetLocation(FTilePt(6, 9), 1);
    TukInteractor cursor;
    cursor.OnStart(nullptr);
    cursor.Update(0.0f);
    ExpectThePlumbBobsExtents(cursor);
    cursor.OnStop();
  });
  EXPECT_EQ(status, 0);
}

// Over the selected Tuk the cursor rises to the Tuk's height by the camera control parameters'
// height blend each frame (0.3 of the way by default).
TEST_F(TukInteractorTest, TheCursorRisesToTheTuksHeightByTheCameraControlsBlend) {
  PlumbBob::StartupAll();
  tuk->SetLocation(FTilePt(6, 9), 2);
  EVec3 at(0.0f);
  GetPersonPosition(&at, tuk.get(), false, true);
  ASSERT_GT(at.z, 0.0f) << "the Tuk stands on the upper floor";
  const NewControlParms saved = ETuksCam::s_newControlParms;
  for (const float blend : {0.3f, 0.5f}) {
    SCOPED_TRACE(blend);
    ETuksCam::s_newControlParms.cursorSmoothing = blend;
    ETuksCam camera;
    TukInteractor cursor;
    cursor.OnStart(nullptr);
    cursor.AttachCamera(&camera);
    cursor.Update(0.0f);  // the cursor starts on the Tuk, on the ground
    ASSERT_FLOAT_EQ(cursor.GetPos().z, 0.0f);
    cursor.Update(0.0f);
    EXPECT_FLOAT_EQ(cursor.GetPos().z, at.z * blend);
    cursor.Update(0.0f);
    EXPECT_FLOAT_EQ(cursor.GetPos().z, at.z * (1.0f - (1.0f - blend) * (1.0f - blend)));
    cursor.AttachCamera(nullptr);
    cursor.OnStop();
  }
  ETuksCam::s_newControlParms = saved;
  PlumbBob::ShutdownAll();
}

// The person cursor draws the plumb bob over the selected Tuk in the player colour, lit as the
// plumb bob lights itself (its shadow pass, then the model); object data 34 on the Tuk hides it.
TEST_F(TukInteractorTest, TheCursorDrawsThePlumbBobInThePlayerColourUnlessTheTukHidesIt) {
  const int status = RunWithThePlumbBob("PLAIN", TukTestPlumbBobModel(), [&] {
    PlumbBob* bob = PlumbBob::GetPlumbob();
    tuk->SetLocation(FTilePt(6, 9), 1);
    const EVec3 red(1.0f, 0.0f, 0.0f);
    const PlumbBobParms& parms = PlumbBob::s_plumbBobParms;
    const struct {
      short hide;  // object data 34
      bool drawn;
    } cases[] = {{0, true}, {1, false}};
    for (const auto& c : cases) {
      SCOPED_TRACE(c.hide);
      tuk->SetData(34, c.hide);
      bob->SetColor(&red);  // the draw gives it the player colour again
      InteractorVisualizer visualizer;
      TukInteractor cursor;
      StripRecordingRC rc;
      InteractorVisualizer::s_pERC = &rc;
      cursor.Draw(visualizer);
      InteractorVisualizer::s_pERC = nullptr;
      EXPECT_EQ(bob->GetLights().dir[0].colour, parms.colour);
      if (!c.drawn) {
        EXPECT_TRUE(rc.lightSets.empty());
        continue;
      }
      ASSERT_EQ(rc.lightSets.size(), 2u) << "its shadow pass, then its model";
      for (const ELights& lights : rc.lightSets) {
        EXPECT_EQ(lights.dir[0].colour, parms.colour);
        EXPECT_EQ(lights.ambient.colour, parms.colour * parms.ambientFactor);
      }
    }
    tuk->SetData(34, 0);
  });
  EXPECT_EQ(status, 0);
}

}  // namespace
}  // namespace InteractorModule
