// The draw state's animation controller: an animated model is placed by its controller's node
// matrices, sent once while the controller stays current, and the level's order table sends them
// for the animated static and mid-lot records.
#include "game/level/ELevelDrawData.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/anim/AnimControllerTestSupport.h"
#include "engine/anim/EAnimController.h"
#include "engine/graphics/ERC.h"
#include "game/level/EIStaticModel.h"
#include "game/level/EMidLotInstance.h"
#include "game/level/ERLevel.h"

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

}  // namespace
