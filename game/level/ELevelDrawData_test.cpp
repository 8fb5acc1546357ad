// The draw state's animation controller: an animated model is placed by its controller's node
// matrices, sent once while the controller stays current, and the level's order table sends them
// for the animated static and mid-lot records.
#include "game/level/ELevelDrawData.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/anim/AnimControllerTestSupport.h"
#include "engine/anim/EAnimController.h"
#include "engine/core/EEngine.h"
#include "engine/graphics/EModelManager.h"
#include "engine/graphics/ERC.h"
#include "engine/graphics/EShaderManager.h"
#include "engine/graphics/ETextureManager.h"
#include "engine/ngc/ENgcRC.h"
#include "engine/ngc/NgcResourceTestSupport.h"
#include "game/level/EIStaticModel.h"
#include "game/level/EMidLotInstance.h"
#include "game/level/ERLevel.h"
#include "game/level/MidLotObject.h"
#include "game/world/EOrderTableData.h"
#include "tools/gfxres/ModelWriter.h"
#include "tools/gfxres/ShaderWriter.h"

namespace {

using Log = std::vector<std::string>;

// A render context that keeps the matrices it is sent: "matrices N" or "list N" for N matrices.
class MatrixRC : public ERC {
 public:
  explicit MatrixRC(Log* log) : m_log(log) { Init(kRCDisplayList); }
  ~MatrixRC() override {
    Terminate();
    delete DetachList();
  }
  void ModelMatrices(const EMat4*, int count) override {
    m_log->push_back("matrices " + std::to_string(count));
  }
  void ModelMatrixList(const EMat4*, int count) override {
    m_log->push_back("list " + std::to_string(count));
  }
  void Lights(ELights*) override {}
  void SetAlpha(float) override {}

 private:
  Log* m_log;
};

void NoDraw(ELevelDrawData&, EOrderTableData*) {}

class LevelDrawDataTest : public animtest::AnimControllerTest {};

// The four-node skeleton's controller: its four node matrices go as model matrices, or as a list
// when the display lists hold them; the same controller again sends nothing until a model matrix
// or a forget took its place. A controller never sent is not current; null sends nothing.
TEST_F(LevelDrawDataTest, AControllerSendsItsNodeMatricesOnceWhileCurrent) {
  Run([&] {
    EAnimController controller;
    controller.Init(&m_owner, animtest::Id("RIG4"), kAnimatedObject, 0);
    ASSERT_EQ(controller.GetNodeCount(), 4);
    ASSERT_NE(controller.GetNodeMatrices(), nullptr);
    Log log;
    MatrixRC rc(&log);
    ELevelDrawData dd;
    dd.Setup(&rc, nullptr);
    EMat4 matrix;
    matrix.Id();

    dd.AnimController(&controller, 0);
    dd.AnimController(&controller, 0);
    EXPECT_EQ(log, Log({"matrices 4"}));
    EXPECT_EQ(dd.GetCurrentAnimController(), &controller);
    // A model matrix replaces the controller's; sent afterwards, the controller goes again.
    dd.SetModelMatrix(&matrix);
    dd.AnimController(&controller, 1);
    EXPECT_EQ(log, Log({"matrices 4", "matrices 1", "list 4"}));
    // The model matrix was forgotten by the controller: the same one is sent again.
    dd.SetModelMatrix(&matrix);
    EXPECT_EQ(log.back(), "matrices 1");
    dd.AnimController(&controller, 0);
    dd.ForgetModelMatrix();
    EXPECT_EQ(dd.GetCurrentAnimController(), nullptr);
    dd.AnimController(&controller, 0);
    EXPECT_EQ(log, Log({"matrices 4", "matrices 1", "list 4", "matrices 1", "matrices 4",
                        "matrices 4"}));
    // A new pass starts with nothing current.
    dd.Setup(&rc, nullptr);
    EXPECT_EQ(dd.GetCurrentAnimController(), nullptr);
    log.clear();
    dd.AnimController(nullptr, 1);
    EXPECT_TRUE(log.empty());
  });
}

// In the order table, a static-model or mid-lot record with a controller in its animation word
// is placed by the node matrices (bit 0: as a list); a record of another callback, or one whose
// word holds only the flag bit, by its model matrix.
TEST_F(LevelDrawDataTest, TheOrderTablePlacesAnimatedModelRecordsByTheirController) {
  Run([&] {
    EAnimController controller;
    controller.Init(&m_owner, animtest::Id("RIG4"), kAnimatedObject, 0);
    Log log;
    MatrixRC rc(&log);
    ERLevel* level = new ERLevel();
    EMat4 matrix;
    matrix.Id();
    const uintptr_t word = reinterpret_cast<uintptr_t>(&controller);
    const struct {
      void (*callback)(ELevelDrawData&, EOrderTableData*);
      uintptr_t animWord;
      const char* sent;
    } cases[] = {
        {&EIStaticModel::AnimOrderTableCallback, word | 1, "list 4"},
        {&EIStaticModel::AnimOrderTableCallback, word, "matrices 4"},
        {&EMidLotInstance::MidlotOrderTableCallback, word | 1, "list 4"},
        {&NoDraw, word | 1, "matrices 1"},
        {&EIStaticModel::AnimOrderTableCallback, 1, "matrices 1"},
    };
    for (const auto& c : cases) {
      level->GetDrawData().Setup(&rc, nullptr);
      EOrderTableData record;
      record.SetDefaults();
      record.callback = c.callback;
      record.animController = c.animWord;
      record.modelMatrix = &matrix;
      log.clear();
      level->DrawOrderTableEntry(&record, &rc);
      EXPECT_EQ(log, Log({c.sent})) << c.sent;
    }
    level->SafeDelete();
  });
}

// MatrixRC on the console's context, which the console's shaders select into.
class NgcMatrixRC : public ENgcRC {
 public:
  explicit NgcMatrixRC(Log* log) : m_log(log) { Init(kRCDisplayList); }
  ~NgcMatrixRC() override {
    Terminate();
    delete DetachList();
  }
  void ModelMatrices(const EMat4*, int count) override {
    m_log->push_back("matrices " + std::to_string(count));
  }
  void ModelMatrixList(const EMat4*, int count) override {
    m_log->push_back("list " + std::to_string(count));
  }
  void Lights(ELights*) override {}
  void SetAlpha(float) override {}

 private:
  Log* m_log;
};

// A mid-lot piece with a character over the four-node skeleton, and a box of one opaque triangle
// that the pieces show.
class SkinnedMidLotTest : public animtest::AnimControllerTest {
 protected:
  void AddOtherTypes(ResourceArchiveTestDisc& disc) override {
    ModelStripSet piece;
    piece.shaderId = EResourceManager::CalcId("MIDLOTOPAQUE");
    ModelStrip strip;
    strip.positions = {0, 0, 0, 1, 1, 0, 0, 1, 0, 2, 3, 1};
    piece.strips = {strip};
    ModelFile box;
    box.subModels.resize(1);
    box.subModels[0].stripSets = {piece};
    const float bounds[6] = {0, 0, 0, 1, 2, 3};
    for (int i = 0; i < 6; ++i) box.boundBox[i] = box.secondBoundBox[i] = bounds[i];
    box.boundSphere[3] = 2.0f;
    ShaderFile opaque;
    opaque.surfaceFlags = 0x2000;
    disc.AddType("shaders", {{"MIDLOTOPAQUE", WriteShaderFile(opaque)}});
    disc.AddType("models", {{"MIDLOTBOX", WriteModelFile(box)}});
    disc.AddType("textures", {});
  }
  void StartOtherManagers() override {
    m_textures = std::make_unique<restest::ManagerScope>(_textureman, "textures");
    m_shaders = std::make_unique<restest::ManagerScope>(_shaderman, "shaders");
    m_models = std::make_unique<restest::ManagerScope>(_modelman, "models");
  }
  void StopOtherManagers() override {
    m_models.reset();
    m_shaders.reset();
    m_textures.reset();
  }
  static void Describe(MidLotObject& object, bool withCharacter) {
    object.SetLowResModelId(EResourceManager::CalcId("MIDLOTBOX"), 0);
    object.SetHiResModelId(EResourceManager::CalcId("MIDLOTBOX"), 0);
    if (withCharacter) {
      object.SetCharId(animtest::Id("RIG4"));
      object.SetAnimId(animtest::Id("SWAY"));
    }
  }

  ngctest::ConsoleResourceGraphics m_gfx;
  std::unique_ptr<restest::ManagerScope> m_textures, m_shaders, m_models;
};

// A piece with a character is placed by its controller's four node matrices: drawn at once, in
// the shadow pass, and through the order table when translucent (its record carries the
// controller). A piece without one is placed by its draw matrix, and its records carry none.
TEST_F(SkinnedMidLotTest, APieceWithACharacterIsPlacedByItsNodeMatrices) {
  AddAnim(animtest::AnimBuilder("SWAY", 60));
  Run([&] {
    EEngine* savedEngine = _pEngine;
    EEngine engine;
    _pEngine = &engine;
    ERLevel* level = new ERLevel();
    engine.SetCurrentLevel(level);
    for (const bool withCharacter : {true, false}) {
      SCOPED_TRACE(withCharacter);
      MidLotObject object;
      Describe(object, withCharacter);
      EMidLotInstance* piece = object.AllocMidLotInstance(MidLotObject::kHighRes);
      ASSERT_NE(piece, nullptr);
      ASSERT_NE(piece->GetModel(), nullptr);
      piece->Update();
      EXPECT_EQ(piece->IsSkinned(), withCharacter);
      const std::string placed = withCharacter ? "matrices 4" : "matrices 1";
      Log log;
      NgcMatrixRC rc(&log);
      ELevelDrawData& dd = level->GetDrawData();

      dd.Setup(&rc, nullptr);
      piece->Draw(&rc);
      EXPECT_EQ(piece->GetImmediateDigests(), 1);
      EXPECT_EQ(log, Log({placed})) << "drawn at once";

      log.clear();
      dd.Setup(&rc, nullptr);
      piece->DrawShadow(dd);
      EXPECT_EQ(log, Log({placed})) << "the shadow pass";

      log.clear();
      dd.Setup(&rc, nullptr);
      piece->SetInstAlpha(0.5f);
      piece->Draw(&rc);
      ASSERT_EQ(level->GetOrderTableCount(), 1);
      const uintptr_t word = level->GetOrderTable()->animController;
      EXPECT_EQ(word & ~uintptr_t(1),
                withCharacter ? reinterpret_cast<uintptr_t>(&piece->GetAnimController()) : 0u);
      level->DrawOrderTable();
      EXPECT_EQ(log, Log({placed})) << "through the order table";
      object.SetInstance(nullptr);
    }
    engine.SetCurrentLevel(nullptr);
    level->SafeDelete();
    _pEngine = savedEngine;
    _pResLoader->FlushCommandQueue();
  });
}

}  // namespace
