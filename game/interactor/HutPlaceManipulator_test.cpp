// The shell tools on a generated lot with recipes answered by the test: the shell is built where
// the preview recipe allows and nothing happens while the fire code refuses, the lot's protected
// objects come back to their tiles when the tool stops, the shell's footprint is kept on the lot,
// and the shell preview zooms the camera to the lot's width.
#include "game/interactor/HutPlaceManipulator.h"

#include <gtest/gtest.h>

#include <vector>

#include "game/interactor/ShellPreviewManipulator.h"
#include "game/interactor/ObjectToolTestBits.h"
#include "game/level/lots/LogicalLot.h"
#include "game/simulator/objects/IBaseTukInstance.h"

namespace InteractorModule {
namespace {

constexpr int32_t kToolShellGuid = 0x7201;
constexpr int32_t kToolShellRecipe = 0x5151;

class ShellTestInstance : public IBaseTukInstance {
 public:
  void SetObjOrient() override {}
  void SetCursFlags(unsigned short) override {}
  unsigned short GetCursFlags() override { return 0; }
  ITukInstance* GetTukInstance() override { return nullptr; }
};

// Refuses every placement, as a full lot does.
class RefusingFireCode : public FireCodeChecker {
 public:
  bool AllowPlacement() override { return false; }
  void UpdateFireCode() override {}
};

// Recipes of a 3 x 2 shell, valid while its tile's x is below 20; the builds are counted.
struct ShellTestRecipes {
  static inline int builds = 0;
  static inline bool buildSucceeds = true;
  static inline int readers = 0;
  static inline CTilePt builtAt;
  static ShellRecipeService Service() {
    ShellRecipeService s;
    s.newReader = []() -> ShellRecipeReader* {
      ++readers;
      return new int(1);
    };
    s.deleteReader = [](ShellRecipeReader* r) {
      --readers;
      delete static_cast<int*>(r);
    };
    s.newRecipe = []() -> ShellRecipe* { return new int(2); };
    s.deleteRecipe = [](ShellRecipe* r) { delete static_cast<int*>(r); };
    s.getHutRecipeId = [](const char*, bool) { return uint32_t(kToolShellRecipe); };
    s.isValidFinalHutLocation = [](ShellRecipeReader*, ShellRecipe*, const CTilePt& tile, int) {
      return tile.GetX() < 20;
    };
    s.placeHut = [](ShellRecipeReader*, ShellRecipe*, const CTilePt& tile, int, uint32_t,
                    ProtectedObjects&) {
      ++builds;
      builtAt = tile;
      return buildSucceeds;
    };
    s.recipeBounds = [](ShellRecipe*, EVec3& low, EVec3& high) {
      low = EVec3(0.0f, 0.0f, 0.0f);
      high = EVec3(2.0f, 1.0f, 0.0f);
    };
    return s;
  }
};

class HutPlaceManipulatorTest : public ObjectToolTest {
 protected:
  static ObjectDatabaseWriter ShellDatabase() {
    ObjectDatabaseWriter db = Database();
    db.Namespace("toolshell").AddObject(1, kToolShellGuid,
                                        ObjDbDefinitionRecord({{ObjDefFields::kObjectType, 1}}));
    db.Namespace("toolmailbox")
        .AddObject(1, int32_t(LogicalLot::kMailboxGuid),
                   ObjDbDefinitionRecord({{ObjDefFields::kObjectType, 1}}));
    return db;
  }
  void SetUp() override {
    ObjectToolTest::SetUp();
    m_catalogue.reset();
    m_catalogue = std::make_unique<InstalledObjectCatalogue>(ShellDatabase());
    SetShellRecipeService(ShellTestRecipes::Service());
    ShellTestRecipes::builds = 0;
    ShellTestRecipes::buildSucceeds = true;
    m_params.guid = kToolShellGuid;
    s_notes.clear();
    m_params.notifyCallback = [](Interactor::CallbackData* data) {
      s_notes.push_back(int(data->state));
    };
  }
  void TearDown() override {
    m_tool.OnStop();
    m_tool.EnableShowGrid(false);
    SetShellRecipeService(ShellRecipeService());
    EXPECT_EQ(ShellTestRecipes::readers, 0);
    ObjectToolTest::TearDown();
  }
  // Starts the tool and gives the preview in hand an instance, put down at the tile.
  void StartAt(int x, int y) {
    m_tool.OnStart(&m_params);
    cXObject* shell = m_tool.GetPlacementObject().GetObjectInHand();
    ASSERT_NE(shell, nullptr);
    PrepareHand(m_tool.GetPlacementObject());
    shell->SetBaseTukInstance(new ShellTestInstance);  // the object owns its instance
    FTilePt at = Centre(x, y);
    PlacementData data;
    m_tool.IsLegalToPlaceAtLocation(at, data);
    m_tool.GetPlacementObject().Place(at, data);
  }
  static inline std::vector<int> s_notes;
  HutPlaceManipulator::HutPlaceManipulatorParams m_params;
  HutPlaceManipulator m_tool;
};

TEST_F(HutPlaceManipulatorTest, TheShellIsBuiltWhereThePreviewRecipeAllowsIt) {
  StartAt(12, 8);
  EXPECT_EQ(m_tool.GetParams().previewRecipeId, uint32_t(kToolShellRecipe));
  m_tool.TryPlacingCurrentObject();
  EXPECT_EQ(ShellTestRecipes::builds, 1);
  EXPECT_EQ(ShellTestRecipes::builtAt, CTilePt(12, 8, 1));
  EXPECT_FALSE(m_tool.HasObjectInHand());
  EXPECT_EQ(s_notes, (std::vector<int>{HutPlaceManipulator::kNotifyStarted,
                                       HutPlaceManipulator::kNotifyBuilt}));
}

TEST_F(HutPlaceManipulatorTest, AnInvalidPlaceKeepsTheShellInHandAndBuildsNothing) {
  StartAt(25, 8);
  m_tool.TryPlacingCurrentObject();
  EXPECT_EQ(ShellTestRecipes::builds, 0);
  EXPECT_TRUE(m_tool.HasObjectInHand());
  EXPECT_TRUE(s_sounds.empty());  // no sound for a refused shell
}

// The lot refused the shell object itself: the tool keeps the shell in hand and tells its client
// of no build, so nothing is charged for a house that does not stand.
TEST_F(HutPlaceManipulatorTest, AShellThatCouldNotBeBuiltStaysInHandWithoutABuiltNotice) {
  ShellTestRecipes::buildSucceeds = false;
  StartAt(12, 8);
  s_notes.clear();
  m_tool.TryPlacingCurrentObject();
  EXPECT_EQ(ShellTestRecipes::builds, 1);
  EXPECT_TRUE(m_tool.HasObjectInHand());
  EXPECT_TRUE(s_notes.empty());
  EXPECT_EQ(s_sounds, (std::vector<std::string>{"UI_OUT_OF_BOUNDS"}));
}

TEST_F(HutPlaceManipulatorTest, WhileTheFireCodeRefusesADropDoesNothingAtAll) {
  RefusingFireCode full;
  m_params.fireMarshall = &full;
  StartAt(12, 8);
  cXObject* shell = m_tool.GetPlacementObject().GetObjectInHand();
  const FTilePt before = shell->GetLocation();
  s_notes.clear();
  m_tool.OnCommandPressed(0, 1.0f);
  EXPECT_EQ(ShellTestRecipes::builds, 0);
  EXPECT_TRUE(s_notes.empty());
  EXPECT_TRUE(m_tool.HasObjectInHand());
  EXPECT_EQ(shell->GetLocation(), before);
}

TEST_F(HutPlaceManipulatorTest, StoppingAfterABuildPutsTheProtectedObjectsBackOnTheirTiles) {
  // Two objects the lot lifted off (its own list of them is the lot's): a mailbox on the ground
  // and one on the second story.
  cXObject* mailbox = MakeAt(int32_t(LogicalLot::kMailboxGuid), 3, 4);
  cXObject* upstairs = MakeAt(kToolVaseGuid, 6, 7);
  ASSERT_NE(mailbox, nullptr);
  ASSERT_NE(upstairs, nullptr);
  StartAt(12, 8);
  for (cXObject* o : {mailbox, upstairs}) o->Pickup();
  m_tool.GetProtectedObjects()[{std::make_tuple(3, 4, 1), LogicalLot::kMailboxGuid}] = mailbox;
  m_tool.GetProtectedObjects()[{std::make_tuple(6, 7, 2), uint32_t(kToolVaseGuid)}] = upstairs;
  m_tool.TryPlacingCurrentObject();
  EXPECT_EQ(ShellTestRecipes::builds, 1);
  EXPECT_FALSE(mailbox->IsInWorld());  // not before the tool stops
  m_tool.OnStop();
  EXPECT_TRUE(mailbox->IsInWorld());
  EXPECT_EQ(mailbox->GetCTilePt(), CTilePt(3, 4, 1));
  EXPECT_EQ(upstairs->GetCTilePt(), CTilePt(6, 7, 2));
  EXPECT_TRUE(m_tool.GetProtectedObjects().empty());
}

TEST_F(HutPlaceManipulatorTest, TheShellsFootprintIsKeptOnTheLot) {
  m_tool.OnStart(&m_params);
  m_tool.SetInset(false);  // the lot's bound: 0 to 32 each way
  struct Case {
    EVec3 in;
    EVec3 out;
  } cases[] = {
      // 3 tiles along the second component (the recipe's x), 2 along the first.
      {EVec3(10.5f, 29.5f, 0.0f), EVec3(10.5f, 29.0f, 0.0f)},
      {EVec3(10.5f, 28.5f, 0.0f), EVec3(10.5f, 28.5f, 0.0f)},
      {EVec3(30.5f, 10.5f, 0.0f), EVec3(30.0f, 10.5f, 0.0f)},
      {EVec3(-0.5f, 10.5f, 0.0f), EVec3(0.0f, 10.5f, 0.0f)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.in.x << "," << c.in.y);
    const EVec3 out = m_tool.ClampObjectPos(c.in);
    EXPECT_FLOAT_EQ(out.x, c.out.x);
    EXPECT_FLOAT_EQ(out.y, c.out.y);
  }
}

TEST(ShellPreviewManipulatorTest, TheZoomIsNineTenthsOfTheLotsWidthWithinItsLimits) {
  struct Case {
    int width;
    float zoom;
  } cases[] = {{20, 25.0f}, {27, 25.0f}, {28, 25.2f}, {50, 45.0f}, {88, 79.2f}, {89, 80.0f},
               {100, 80.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.width);
    EXPECT_FLOAT_EQ(ShellPreviewManipulator::LotSizeZoom(c.width), c.zoom);
  }
}

}  // namespace
}  // namespace InteractorModule
