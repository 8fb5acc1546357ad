// The person render instance without a drawn world: its first build, the clothing-change machine
// across frames and persons (one change running, one start a frame), its abort, the skill meter's
// display states, the shadow's hiding and the first build's wait for the person's creation.
#include "game/world/instances/ETuk.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "base/EBound3.h"
#include "base/EBoundSphere.h"
#include "base/file/ENgcFileSystem.h"
#include "engine/core/EApp.h"
#include "engine/anim/EAnimController.h"
#include "engine/graphics/EModelManager.h"
#include "engine/graphics/ERModel.h"
#include "engine/graphics/EShaderManager.h"
#include "engine/graphics/ETextureManager.h"
#include "engine/ngc/ENgcRC.h"
#include "engine/ngc/ENgcRenderer.h"
#include "engine/resource/ResourceArchiveTestDisc.h"
#include "engine/ngc/NgcResourceTestSupport.h"
#include "engine/resource/ResourceTestSupport.h"
#include "game/simulator/objects/CameraDirector.h"
#include "game/simulator/objects/NPC.h"
#include "game/simulator/objects/PresentationHooks.h"
#include "game/simulator/objects/cXObject.h"
#include "platform/gx/GXHost.h"
#include "game/level/EIStaticModel.h"
#include "game/level/ERLevel.h"
#include "game/level/EInstance.h"
#include "game/level/ELevelDrawData.h"
#include "game/simulator/persons/cXPersonTestBits.h"
#include "game/ruq/RuqTukDescription.h"
#include "game/ruq/RuqUtils.h"
#include "game/simulator/social/SocialManager.h"
#include "game/world/EHouse.h"
#include "game/world/camera/CameraServices.h"
#include "game/world/instances/EIObjectMan.h"
#include "game/world/instances/ETukShadow.h"
#include "game/world/instances/ETuks3DHead.h"
#include "game/world/instances/ITuksObjectModel.h"
#include "game/simulator/persons/TukCache.h"
#include "engine/resource/ECharacterManager.h"
#include "game/animation/SAnimator2.h"
#include "tools/animation/CharacterWriter.h"
#include "tools/gfxres/ModelWriter.h"
#include "tools/gfxres/ShaderWriter.h"

namespace {

// The resource loader stand-in: commands wait until the test runs them, counted as the person data
// manager counts them.
struct FakeLoader {
  static std::vector<std::pair<IBaseETuk*, unsigned>>& Queue() {
    static std::vector<std::pair<IBaseETuk*, unsigned>> queue;
    return queue;
  }
  static void Queue(IBaseETuk* tuk, unsigned command) {
    ++tuk->m_pendingCommands;
    Queue().push_back({tuk, command});
  }
  static void RunAll() {
    std::vector<std::pair<IBaseETuk*, unsigned>> queue;
    queue.swap(Queue());
    for (auto& [tuk, command] : queue) {
      tuk->tProcessCommand(command);
      --tuk->m_pendingCommands;
    }
  }
};

cXPerson* s_selectedForMarker = nullptr;

class ETukTest : public PersonTestBase {
 protected:
  ETukTest() {
    saved = ETuk::GetServices();
    ETuk::GetServices() = ETuk::Services();
    ETuk::GetServices().queueCommand = &FakeLoader::Queue;
    ETuk::GetServices().flushCommands = &FakeLoader::RunAll;
    ETuk::GetServices().sleepMs = [](int) {};
    FakeLoader::Queue().clear();
    tuk->SetMiscFlag(ETuk::kCreationComplete, true);
    other = std::make_unique<cXPerson>(&m_tukSelector);
    other->SetObjectID(kTukID + 1);
    other->SetMiscFlag(ETuk::kCreationComplete, true);
  }
  ~ETukTest() override {
    FakeLoader::Queue().clear();
    ETuk::GetServices() = saved;
    ETuk::s_changingTuk = nullptr;
    ETuk::s_streamingCancelled = false;
  }
  // One frame of the application: the frame-activity counts start again.
  void NextFrame() { app.ResetFrameActivity(); }

  EApp app;
  ETuk::Services saved;
  std::unique_ptr<cXPerson> other;
};

// A person's render instance is made by the house's object manager, only when the house and its
// current level exist; the person stores the one it is given.
TEST_F(ETukTest, APersonsRenderInstanceIsMadeOnlyWithTheHouseAndItsCurrentLevel) {
  EXPECT_EQ(EIObjectMan(nullptr).AllocTukInstance(tuk.get()), nullptr) << "no house";
  EHouse house;
  EIObjectMan manager(&house);
  EXPECT_EQ(manager.AllocTukInstance(tuk.get()), nullptr) << "no current level";
  ERLevel* level = new ERLevel();
  house.SetCurrentERLevel(level);
  EXPECT_EQ(manager.AllocTukInstance(nullptr), nullptr) << "no person";
  ETuk* made = manager.AllocTukInstance(tuk.get());
  ASSERT_NE(made, nullptr);
  EXPECT_TRUE(made->GetIsModelLoaded());
  made->SafeDelete();
  house.SetCurrentERLevel(nullptr);
  level->SafeDelete();
}

TEST_F(ETukTest, TheFirstBuildLeavesTheInstanceLoadedJustBuiltAndWaitingForItsFirstUpdate) {
  ETuk instance(tuk.get());
  EXPECT_TRUE(instance.GetIsModelLoaded());
  EXPECT_NE(instance.GetTukModel(), nullptr);
  EXPECT_NE(instance.GetTukShadow(), nullptr);
  EXPECT_NE(instance.GetTukHead(), nullptr);
  const uint16_t f = instance.GetETukFlags();
  EXPECT_NE(f & ETuk::kJustBuilt, 0);
  EXPECT_NE(f & ETuk::kDraw, 0);
  EXPECT_NE(f & ETuk::kThumbnailWanted, 0);
  EXPECT_NE(f & ETuk::kOperationQueued, 0);
  EXPECT_TRUE(instance.HasQueuedOperation());
  EXPECT_EQ(instance.GetSkinChangeState(), ETuk::kSkinIdle);
  EXPECT_FLOAT_EQ(tuk->GetAnimController().GetModelScaler(), 1.0f / 4096.0f);
  // The shadow uses its sphere around the shadow centre.
  EXPECT_NE(instance.GetTukShadow()->GetFlags() & EInstance::kShadowSphereAtCentre, 0u);
  // The first update of the application finds no command pending.
  instance.Update();
  EXPECT_FALSE(instance.HasQueuedOperation());
}

// A person whose creation never completes does not hold the streaming side: the wait ends when
// the person is being killed or the streaming is cancelled, and the instance has no model.
TEST_F(ETukTest, TheFirstBuildGivesUpOnAPersonBeingKilledOrWhenStreamingIsCancelled) {
  tuk->SetMiscFlag(ETuk::kCreationComplete, false);
  static int sleeps;
  sleeps = 0;
  // The streaming is cancelled after a few waits; or the person is already being killed.
  ETuk::GetServices().sleepMs = [](int ms) {
    EXPECT_EQ(ms, 10);
    if (++sleeps == 3) ETuk::s_streamingCancelled = true;
  };
  {
    ETuk instance(tuk.get());
    EXPECT_EQ(sleeps, 3);
    EXPECT_FALSE(instance.GetIsModelLoaded());
    EXPECT_EQ(instance.GetTukModel(), nullptr);
  }
  ETuk::s_streamingCancelled = false;
  sleeps = 0;
  tuk->SetData(8, short(tuk->GetData(8) | 0x1));  // being killed
  ETuk instance(tuk.get());
  EXPECT_EQ(sleeps, 0);
  EXPECT_FALSE(instance.GetIsModelLoaded());
}

// Two persons asking for a rebuild on the same frame start on two frames; one change runs at a
// time; each change goes -1, 0, 1, 2, -1 (the first passes 0 within the frame it starts).
TEST_F(ETukTest, TwoRebuildsOfOneFrameStartOnTwoFramesAndRunOneAtATime) {
  ETuk a(tuk.get());
  ETuk b(other.get());
  a.Update();
  b.Update();
  NextFrame();
  a.UpdateTukModel();
  b.UpdateTukModel();
  EXPECT_TRUE(a.GetIsChangingOutfit());
  std::vector<int> statesA, statesB;
  auto frame = [&] {
    a.Update();
    b.Update();
    statesA.push_back(a.GetSkinChangeState());
    statesB.push_back(b.GetSkinChangeState());
    NextFrame();
  };
  frame();                 // a starts (queued on the loader); b waits for the next frame
  EXPECT_EQ(ETuk::s_changingTuk, &a);
  EXPECT_EQ(FakeLoader::Queue().size(), 1u);
  frame();                 // a still runs; b is requested and waits for a
  FakeLoader::RunAll();    // the loader changes a's clothing
  frame();                 // a swaps its models in; b starts
  FakeLoader::RunAll();
  frame();                 // a frees its old data; b swaps in
  frame();                 // b done
  EXPECT_EQ(statesA, (std::vector<int>{1, 1, 2, -1, -1}));
  EXPECT_EQ(statesB, (std::vector<int>{-1, 0, 1, 2, -1}));
  EXPECT_FALSE(a.GetIsChangingOutfit());
  EXPECT_FALSE(b.GetIsChangingOutfit());
  EXPECT_EQ(ETuk::s_changingTuk, nullptr);
}

TEST_F(ETukTest, AServicePersonNeverChangesClothes) {
  static const Tuk::NPC row{};
  ObjSelector npcSelector;
  m_tukTable.AddRef();
  npcSelector.SetTreeTable(&m_tukTable);
  npcSelector.SetServiceNPC(&row);
  {
    cXPerson npc(&npcSelector);
    npc.SetObjectID(kTukID + 2);
    npc.SetMiscFlag(ETuk::kCreationComplete, true);
    ETuk instance(&npc);
    EXPECT_EQ(instance.GetTukModel(), nullptr);
    EXPECT_EQ(instance.GetTukHead(), nullptr);
    instance.Update();
    NextFrame();
    instance.UpdateTukModel();
    instance.Update();
    EXPECT_EQ(instance.GetSkinChangeState(), ETuk::kSkinIdle);
    EXPECT_FALSE(instance.GetIsChangingOutfit());
    EXPECT_TRUE(FakeLoader::Queue().empty());
    EXPECT_TRUE(instance.AbortClothingChange());
  }
  npcSelector.DropTreeTable();
}

// A service Tuk is drawn with the model its row names, in place of a dressed character model, its
// skeleton scaled by that model; a row without a model leaves the instance without one.
TEST_F(ETukTest, AServiceTukWearsTheModelItsRowNames) {
  // An earlier test of the process may have shut the file system down.
  _zemFileSys.Init(EFile::kDeviceAny);
  ResourceArchiveTestDisc disc;
  ModelFile look;
  ModelStripSet set;
  ModelStrip strip;
  strip.positions = {0, 0, 0, 1, 1, 0, 0, 1, 0, 1, 1, 1};
  set.strips = {strip};
  ModelSubModel sub;
  sub.stripSets = {set};
  look.subModels = {sub};
  look.scale = 0.5f;
  disc.AddType("models", {{"MAIL_CARRIER", WriteModelFile(look)}});
  ASSERT_TRUE(disc.WriteIndex());
  const int status = restest::RunWithLoader([&] {
    restest::ManagerScope textures(_textureman, "textures");
    restest::ManagerScope shaders(_shaderman, "shaders");
    restest::ManagerScope models(_modelman, "models");
    const uint32_t carrier = EResourceManager::CalcId("MAIL_CARRIER");
    for (uint32_t modelId : {carrier, 0u}) {
      SCOPED_TRACE(modelId);
      Tuk::NPC row{};
      row.modelId = modelId;
      ObjSelector npcSelector;
      m_tukTable.AddRef();
      npcSelector.SetTreeTable(&m_tukTable);
      npcSelector.SetServiceNPC(&row);
      {
        cXPerson npc(&npcSelector);
        npc.SetObjectID(kTukID + 2);
        npc.SetMiscFlag(ETuk::kCreationComplete, true);
        ETuk instance(&npc);
        EXPECT_EQ(instance.GetTukModel(), nullptr);
        EXPECT_TRUE(instance.GetIsModelLoaded());
        if (modelId != 0u) {
          ASSERT_NE(instance.GetModel(), nullptr);
          EXPECT_EQ(instance.GetModelId(), carrier);
          EXPECT_FLOAT_EQ(npc.GetAnimController().GetModelScaler(), 0.5f);
        } else {
          EXPECT_EQ(instance.GetModel(), nullptr);
        }
      }
      npcSelector.DropTreeTable();
    }
  });
  EXPECT_EQ(0, status);
}

// The abort when the game quits to the main menu: a change queued on the loader is completed and
// the answer is false; any earlier step is dropped and the answer is true.
TEST_F(ETukTest, AbortingAClothingChangeCompletesOneAlreadyOnTheLoader) {
  struct Case {
    const char* name;
    int frames;      // frames run after the request
    bool runLoader;  // the loader ran before the abort
    bool answer;
  };
  const Case cases[] = {
      {"requested, not started", 0, false, true},
      {"queued on the loader", 1, false, false},
      {"finishing", 2, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ETuk instance(tuk.get());
    instance.Update();
    NextFrame();
    instance.UpdateTukModel();
    for (int i = 0; i < c.frames; ++i) {
      if (i == 1 && c.runLoader) FakeLoader::RunAll();
      instance.Update();
      NextFrame();
    }
    EXPECT_EQ(instance.AbortClothingChange(), c.answer);
    EXPECT_TRUE(FakeLoader::Queue().empty());
    EXPECT_EQ(instance.GetSkinChangeState(), ETuk::kSkinIdle);
    EXPECT_FALSE(instance.GetIsChangingOutfit());
    EXPECT_EQ(ETuk::s_changingTuk, nullptr);
    EXPECT_EQ(instance.m_pendingCommands, 0);
  }
  // A change requested while another runs (state 0) is dropped.
  ETuk a(tuk.get());
  ETuk b(other.get());
  a.Update();
  b.Update();
  NextFrame();
  a.UpdateTukModel();
  a.Update();
  NextFrame();
  b.UpdateTukModel();
  b.Update();
  ASSERT_EQ(b.GetSkinChangeState(), ETuk::kSkinRequested);
  EXPECT_TRUE(b.AbortClothingChange());
  EXPECT_EQ(b.GetSkinChangeState(), ETuk::kSkinIdle);
  EXPECT_EQ(ETuk::s_changingTuk, &a);
  FakeLoader::RunAll();
}

TEST_F(ETukTest, TheSkillMeterDisplayStatesFollowTheirTable) {
  ETuk instance(tuk.get());
  struct Step {
    uint32_t from, request, to;
  };
  const Step steps[] = {
      {0, 1, 3}, {1, 1, 1}, {3, 1, 3}, {8, 1, 8}, {5, 1, 8}, {7, 1, 8},  {10, 1, 8},
      {1, 0, 5}, {0, 0, 0}, {5, 0, 5}, {7, 0, 7}, {3, 0, 7}, {8, 0, 7},  {10, 0, 7},
      {0, 10, 10}, {5, 10, 10}, {3, 4, 3},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(testing::Message() << s.from << " + " << s.request);
    // Reach the starting state through the table itself.
    instance.SetPlumbBobState(10);
    instance.SetPlumbBobState(0);  // 10 -> 7
    _dt = 0.3f;
    instance.UpdatePlumbBob();
    instance.DrawPlumbBob();  // 7 -> 0 at 0.3 s
    ASSERT_EQ(instance.GetDisplayState(), 0u);
    switch (s.from) {
      case 1: instance.SetPlumbBobState(1), instance.UpdatePlumbBob(), instance.DrawPlumbBob(),
              instance.UpdatePlumbBob(), instance.UpdatePlumbBobScale(); break;  // 3, 8, 1
      case 3: instance.SetPlumbBobState(1); break;
      case 5: instance.SetPlumbBobState(1), instance.UpdatePlumbBob(), instance.DrawPlumbBob(),
              instance.UpdatePlumbBob(), instance.UpdatePlumbBobScale(),
              instance.SetPlumbBobState(0); break;
      case 7: instance.SetPlumbBobState(10), instance.SetPlumbBobState(0); break;
      case 8: instance.SetPlumbBobState(1), instance.UpdatePlumbBob(), instance.DrawPlumbBob(); break;
      case 10: instance.SetPlumbBobState(10); break;
      default: break;
    }
    ASSERT_EQ(instance.GetDisplayState(), s.from);
    instance.SetPlumbBobState(s.request);
    EXPECT_EQ(instance.GetDisplayState(), s.to);
  }
}

TEST_F(ETukTest, TheTimedDisplayStatesChangeAtTheirBoundaryOf0_3Seconds) {
  const float justUnder = std::nextafter(ETuk::kDisplayStateTime, 0.0f);
  for (float t : {justUnder, ETuk::kDisplayStateTime}) {
    SCOPED_TRACE(t);
    const bool reached = t >= ETuk::kDisplayStateTime;
    ETuk instance(tuk.get());
    instance.SetPlumbBobState(1);  // 0 -> 3
    _dt = t;
    instance.UpdatePlumbBob();
    instance.DrawPlumbBob();
    ASSERT_EQ(instance.GetDisplayState(), reached ? 8u : 3u);
    if (!reached) continue;
    // State 8 grows to 1.5 at 0.21 s and settles to 1 at 0.3 s, where it becomes 1.
    _dt = 0.21f;
    instance.UpdatePlumbBob();
    EXPECT_NEAR(instance.UpdatePlumbBobScale(), 1.5f, 1e-5f);
    EXPECT_EQ(instance.GetDisplayState(), 8u);
    _dt = 0.09f;
    instance.UpdatePlumbBob();
    EXPECT_FLOAT_EQ(instance.UpdatePlumbBobScale(), 1.0f);
    EXPECT_EQ(instance.GetDisplayState(), 1u);
    // Hiding shrinks from 1 to nothing over 0.3 s, then waits in 7 and ends hidden.
    instance.SetPlumbBobState(0);  // 1 -> 5
    _dt = 0.15f;
    instance.UpdatePlumbBob();
    EXPECT_NEAR(instance.UpdatePlumbBobScale(), 0.5f, 1e-5f);
  }
}

// The shadow is hidden (flag 0x200000) while the model has just been built: the frame after a
// build draws no shadow.
TEST_F(ETukTest, TheShadowIsHiddenRightAfterABuild) {
  const ObjectWorldHooks savedHooks = cXObject::sWorldHooks;
  cXObject::sWorldHooks.worldSizeX = cXObject::sWorldHooks.worldSizeY = 64;
  tuk->SetLocation(FTilePt(10, 10), 1);
  ETuk instance(tuk.get());
  instance.Update();
  EXPECT_NE(instance.GetETukFlags() & ETuk::kJustBuilt, 0);
  EXPECT_NE(instance.GetTukShadow()->GetFlags() & EInstance::kNoShadow, 0u);
  cXObject::sWorldHooks = savedHooks;
}

// A censored person that faded keeps its alpha while the censor flags stay; the frame the flags
// clear, the instance is opaque again.
TEST_F(ETukTest, ThePersonIsOpaqueAgainWhenItsCensorFlagsClear) {
  const ObjectWorldHooks savedHooks = cXObject::sWorldHooks;
  cXObject::sWorldHooks.worldSizeX = cXObject::sWorldHooks.worldSizeY = 64;
  tuk->SetLocation(FTilePt(10, 10), 1);
  ETuk instance(tuk.get());
  instance.Update();
  ASSERT_FALSE(instance.HasQueuedOperation());
  tuk->SetPersonData(ETuk::kCensorField, 1);
  instance.Update();
  instance.SetInstAlpha(0.0f);
  instance.Update();
  EXPECT_EQ(instance.GetInstAlpha(), 0.0f) << "still censored";
  tuk->SetPersonData(ETuk::kCensorField, 0);
  instance.Update();
  EXPECT_EQ(instance.GetInstAlpha(), 1.0f);
  // Translucent without a censor: the alpha is left as it is.
  instance.SetInstAlpha(0.5f);
  instance.Update();
  EXPECT_EQ(instance.GetInstAlpha(), 0.5f);
  cXObject::sWorldHooks = savedHooks;
}

// The end of a clothing change hands the new censor flags to the person's animator at once: a
// person whose new outfit needs the censor (outfit 1) is drawn censored (censor level 2) from that
// moment, and one whose outfit needs none is drawn plainly again (level 1), without waiting for
// the animator's next frame. The animator censors only a person of more than 64 bones.
TEST_F(ETukTest, TheAnimatorTakesTheNewCensorFlagsWhenAClothingChangeEnds) {
  _zemFileSys.Init(EFile::kDeviceAny);
  CharacterFile rig;
  rig.name = "AURIG_CONSOLE";
  for (int i = 0; i < 65; ++i) {
    CharacterFile::Node node;
    node.name = "bone" + std::to_string(i);
    node.firstWord = i - 1;
    node.position = EVec3(0.0f, 0.0f, 0.1f * float(i));
    rig.nodes.push_back(node);
  }
  rig.boundsRadius = 4.0f;
  ResourceArchiveTestDisc disc;
  disc.AddType("characters", {{rig.name, WriteCharacterFile(rig)}});
  ASSERT_TRUE(disc.WriteIndex());
  const int status = restest::RunWithLoader([&] {
    restest::ManagerScope characters(_characterman, "characters");
    EAnimController& controller = tuk->GetAnimController();
    controller.Shutdown(tuk.get());  // bound without characters when the Tuk was made
    controller.Init(tuk.get(), EResourceManager::CalcId("AURIG_CONSOLE", true), kAnimatedPerson, 0);
    ASSERT_EQ(controller.GetNodeCount(), 65);
    {
      ETuk instance(tuk.get());
      tuk->SetTukInstance(&instance);
      instance.Update();
      const auto changeTo = [&](short outfit) {
        NextFrame();
        instance.UpdateTukModel();
        instance.Update();  // the change is queued on the loader
        ASSERT_EQ(instance.GetSkinChangeState(), 1);
        tuk->SetPersonData(ETuk::kOutfitField, outfit);
        instance.AbortClothingChange();  // completes on the loader, finished at once
      };
      auto* animator = new SAnimator2;
      tuk->SetSAnimator(animator);
      animator->Initialize(tuk.get());
      changeTo(1);
      EXPECT_NE(tuk->GetPersonData(ETuk::kCensorField), 0);
      EXPECT_EQ(animator->GetCensored(), 1);
      EXPECT_EQ(instance.GetCensorLevel(), 2);
      changeTo(0);
      EXPECT_EQ(tuk->GetPersonData(ETuk::kCensorField), 0);
      EXPECT_EQ(animator->GetCensored(), 0);
      EXPECT_EQ(instance.GetCensorLevel(), 1);
      tuk->SetSAnimator(nullptr);
      tuk->SetTukInstance(nullptr);
    }
    controller.Shutdown(tuk.get());
  });
  // The manager keeps the index of the disc, gone now: later persons of this program find no
  // characters rather than the freed index.
  _characterman.SetIndexPointer(nullptr);
  EXPECT_EQ(0, status);
}

// The HUD's head: while the person's model is rebuilt only the yellow frame; nothing while the
// scripted camera is in control with its letterbox; nothing without a posed skeleton.
TEST_F(ETukTest, TheHeadDrawsItsFrameDuringARebuildAndNothingUnderALetterbox) {
  ngctest::ConsoleResourceGraphics gfx;
  const int status = restest::RunWithLoader([&] {
    ETuk instance(tuk.get());  // its first build is still marked queued
    ETuks3DHead* head = instance.GetTukHead();
    ASSERT_NE(head, nullptr);
    GXHostReset();
    _ngcRenderer.InitGXVertexFormats();
    _ngcRenderer.ResetExecutionState();
    ENgcRC rc;
    rc.Init(kRCImmediate);
    const EVec2 corner0(40.0f, 300.0f), corner1(140.0f, 400.0f);
    head->Draw(&rc, corner0, corner1);
    EXPECT_EQ(head->GetLastDrawKind(), 1);
    EXPECT_FLOAT_EQ(head->GetViewportCorner().z, 300.0f / 480.0f);
    CameraDirector* director = CameraDirector::GetInstance();
    director->SetLockState();
    director->LetterBox(true);
    head->Draw(&rc, corner0, corner1);
    EXPECT_EQ(head->GetLastDrawKind(), 0);
    director->ReleaseCurrentCamera();
    director->LetterBox(false);
    instance.Update();  // no operation queued now, but the person has no skeleton to pose
    head->Draw(&rc, corner0, corner1);
    EXPECT_EQ(head->GetLastDrawKind(), 0);
    GXDrawDone();
    rc.Terminate();
    delete rc.DetachList();
  });
  EXPECT_EQ(status, 0);
}

// A Tuk in an outfit other than its everyday one (category 0, say its sleepwear) is neither read
// from the model cache when it is built nor offered to it; an everyday Tuk is both.
TEST_F(ETukTest, OnlyATukInItsEverydayOutfitUsesTheModelCache) {
  static int asks;
  static TukCache* cache;
  TukCache theCache;
  cache = &theCache;
  ETuk::GetServices().tukCache = [] {
    ++asks;
    return cache;
  };
  const struct {
    short outfit;
    bool asked;
  } cases[] = {{0, true}, {5, false}, {1, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.outfit);
    tuk->SetPersonData(ETuk::kOutfitField, c.outfit);
    asks = 0;
    ETuk instance(tuk.get());
    instance.Update();
    NextFrame();
    instance.Update();
    EXPECT_EQ(asks > 0, c.asked);
    EXPECT_NE(instance.GetTukModel(), nullptr) << "the built model stays with the instance";
  }
  tuk->SetPersonData(ETuk::kOutfitField, 0);
}

TEST(TukCacheTest, NothingIsStoredSoEveryGuidAnswersNull) {
  TukCache cache;
  EXPECT_EQ(cache.TransferModelToCache(7, nullptr), 0);
  EXPECT_EQ(cache.GetCachedTukFromGUID(7), nullptr);
  EXPECT_EQ(cache.GetModelFromCacheByGUID(7), nullptr);
  EXPECT_EQ(cache.GetModelFromCacheByGUID(0), nullptr);
  cache.ClearOneTukFromCache(7);
  cache.ClearTukCache();
  EXPECT_EQ(cache.GetCount(), 0u);
}

// The simulation's scripts reach a person's render instance through the presentation hooks: the
// draw matrix is the instance's placement; the bounds are the union of the body parts' model boxes.
// A person without an instance keeps the defaults: its world position as a translation, no
// bounds (the box is left as it was) and no dummy.
TEST_F(ETukTest, TheScriptsReachTheInstanceThroughThePresentationHooks) {
  const PresentationHooks saved = cXObject::sPresentationHooks;
  ETuk::InstallPresentationHooks();
  const PresentationHooks& hooks = cXObject::sPresentationHooks;
  float m[16] = {};
  hooks.drawMatrix(tuk.get(), m);
  const EVec3 position = tuk->GetLocationVec();
  EXPECT_EQ(m[0], 1.0f);
  EXPECT_EQ(m[5], 1.0f);
  EXPECT_EQ(m[10], 1.0f);
  EXPECT_EQ(m[12], position.x);
  EXPECT_EQ(m[13], position.y);
  EXPECT_EQ(m[15], 1.0f);
  EBound3 box(EVec3(7.0f, 7.0f, 7.0f), EVec3(8.0f, 8.0f, 8.0f));
  EXPECT_FALSE(hooks.bodyBounds(tuk.get(), &box));
  EXPECT_EQ(box.min.x, 7.0f);
  EXPECT_EQ(hooks.modelDummy(tuk.get(), "head"), nullptr);

  ETuk instance(tuk.get());
  tuk->SetETukPerson(&instance);
  EMat4 placed;
  placed.Id();
  placed[3] = EVec4(3.0f, 4.0f, 0.5f, 1.0f);
  instance.PlaceCharacter(placed, EBoundSphere(1.0f), false);
  hooks.drawMatrix(tuk.get(), m);
  EXPECT_EQ(m[12], 3.0f);
  EXPECT_EQ(m[13], 4.0f);
  EXPECT_EQ(m[14], 0.5f);
  EXPECT_EQ(hooks.modelDummy(tuk.get(), "no such dummy"), nullptr);
  const bool bounded = hooks.bodyBounds(tuk.get(), &box);
  for (int part = 0; part < Character::kBodyPartCount; ++part) {
    EIStaticModel* piece = instance.GetModelPart(Character::eBodyPart(part));
    const ERModel* model = piece != nullptr ? piece->GetModel() : nullptr;
    if (model == nullptr) continue;
    ASSERT_TRUE(bounded) << "part " << part << " has a model";
    const EBound3& own = model->GetBoundBox();
    for (int axis = 0; axis < 3; ++axis) {
      EXPECT_LE(box.min[axis], own.min[axis]) << part;
      EXPECT_GE(box.max[axis], own.max[axis]) << part;
    }
  }
  tuk->SetETukPerson(nullptr);
  cXObject::sPresentationHooks = saved;
}

// The person's invisibility wins over the draw request; a visible person is drawn as asked.
TEST_F(ETukTest, AnInvisiblePersonIsNeverDrawn) {
  ETuk instance(tuk.get());
  auto drawn = [&] { return (instance.GetETukFlags() & ETuk::kDraw) != 0; };
  const short flags = record.GetNeighborPersonData(PersistentData::kFlags);
  record.SetNeighborPersonData(PersistentData::kFlags, short(flags | Neighbor::kFlagInvisible));
  ASSERT_TRUE(tuk->IsInvisible());
  instance.DrawTuk(true);
  EXPECT_FALSE(drawn());
  record.SetNeighborPersonData(PersistentData::kFlags, flags);
  instance.DrawTuk(true);
  EXPECT_TRUE(drawn());
  instance.DrawTuk(false);
  EXPECT_FALSE(drawn());
}

// The cursor marker under a pointed-at Tuk pulses between 1.1 and 1.6, turning every 0.4 s; a
// second-kind highlight holds still at 1.1. The selected Tuk shows it only under the pointing
// interactor, a carried Tuk and a Tuk with a queued build never.
TEST_F(ETukTest, ThePointedAtTuksMarkerPulsesAndTurnsEveryFourTenths) {
  const float savedFrame = ITuksObjectModel::s_frameTime;
  ITuksObjectModel::s_frameTime = 0.125f;
  ETuk instance(tuk.get());
  instance.Update();
  ASSERT_FALSE(instance.HasQueuedOperation());
  ELevelDrawData drawData;
  tuk->SetCurFlags(ITuksObjectModel::kCursHighlight);
  auto smooth = [](float t) { return 3.0f * t * t - 2.0f * t * t * t; };
  // Timer after each frame and the scale drawn: up from 1.1 towards 1.6; past 0.4 s the timer
  // starts again and the pulse turns, down from 1.6.
  const struct {
    float timer, scale;
  } frames[] = {{0.125f, 1.1f + 0.5f * smooth(0.3125f)}, {0.25f, 1.1f + 0.5f * smooth(0.625f)},
                {0.375f, 1.1f + 0.5f * smooth(0.9375f)}, {0.0f, 1.6f},
                {0.125f, 1.6f - 0.5f * smooth(0.3125f)}};
  for (const auto& f : frames) {
    instance.DrawTukAndNpcCommonItems(drawData);
    EXPECT_NEAR(instance.GetHighlightTimer(), f.timer, 1e-5f);
    EXPECT_NEAR(instance.GetHighlightScale(), f.scale, 1e-4f);
  }
  tuk->SetCurFlags(ITuksObjectModel::kCursHighlight2);
  instance.DrawTukAndNpcCommonItems(drawData);
  EXPECT_EQ(instance.GetHighlightTimer(), 0.0f) << "the second kind does not pulse";
  // The selected Tuk: only while the player points with the karma interactor.
  static bool s_pointing = false;
  ETuk::GetServices().selectedPerson = [] { return s_selectedForMarker; };
  ETuk::GetServices().playerHasInteractor = [](int kind) {
    return s_pointing && kind == ETuk::kPointingInteractor;
  };
  s_selectedForMarker = tuk.get();
  tuk->SetCurFlags(ITuksObjectModel::kCursHighlight);
  for (bool pointing : {false, true}) {
    s_pointing = pointing;
    instance.DrawTukAndNpcCommonItems(drawData);
    EXPECT_EQ(instance.GetHighlightTimer() > 0.0f, pointing);
  }
  s_selectedForMarker = nullptr;
  // No marker while the game-wide highlight mode is on (any value but 0); the director's social
  // camera has its own case below.
  static int s_mode = 0;
  ETuk::GetServices().highlightMode = [] { return s_mode; };
  const struct {
    int mode;
    bool drawn;
  } conditions[] = {{0, true}, {1, false}, {-1, false}};
  for (const auto& c : conditions) {
    s_mode = 0;
    tuk->SetCurFlags(ITuksObjectModel::kCursHighlight2);
    instance.DrawTukAndNpcCommonItems(drawData);
    ASSERT_EQ(instance.GetHighlightTimer(), 0.0f);
    s_mode = c.mode;
    tuk->SetCurFlags(ITuksObjectModel::kCursHighlight);
    instance.DrawTukAndNpcCommonItems(drawData);
    EXPECT_EQ(instance.GetHighlightTimer() > 0.0f, c.drawn) << c.mode;
  }
  ITuksObjectModel::s_frameTime = savedFrame;
}

// A director that the test keeps in the player-steered camera of a social interaction.
class SocialCameraDirector : public CameraDirector {
 public:
  State GetState() const override { return kCamDirSocial; }
};
SocialCameraDirector* s_socialDirector = nullptr;

// While the player steers a social interaction's camera the pointed-at Tuk shows no marker; once
// the director lets go it shows it again.
TEST_F(ETukTest, NoMarkerWhileThePlayerSteersASocialCamera) {
  const float savedFrame = ITuksObjectModel::s_frameTime;
  ITuksObjectModel::s_frameTime = 0.125f;
  ETuk instance(tuk.get());
  instance.Update();
  ASSERT_FALSE(instance.HasQueuedOperation());
  ELevelDrawData drawData;
  tuk->SetCurFlags(ITuksObjectModel::kCursHighlight);
  SocialCameraDirector director;
  s_socialDirector = &director;
  const CameraServices saved = GetCameraServices();
  CameraServices camera = saved;
  camera.activeDirector = [] { return static_cast<CameraDirector*>(s_socialDirector); };
  SetCameraServices(camera);
  instance.DrawTukAndNpcCommonItems(drawData);
  EXPECT_EQ(instance.GetHighlightTimer(), 0.0f);
  SetCameraServices(saved);
  instance.DrawTukAndNpcCommonItems(drawData);
  EXPECT_EQ(instance.GetHighlightTimer(), 0.125f);
  s_socialDirector = nullptr;
  ITuksObjectModel::s_frameTime = savedFrame;
}

// A clothing change on the loader gives the Tuk's record the conversation topic 230 ("new
// clothes"), except in the outfit of index 1.
TEST_F(ETukTest, NewClothesGiveTheTukSomethingToTalkAbout) {
  record.InitializeManagers();
  Simulation::Socializing::SocialManager* social = record.GetSocialManager();
  ASSERT_NE(social, nullptr);
  auto clothesTopics = [&] {
    int count = 0;
    for (const auto& [kind, subject] : social->GetTopics()) count += kind == 230 ? 1 : 0;
    return count;
  };
  ETuk instance(tuk.get());
  instance.Update();
  RuqTukDescription description;
  tuk->SetTukDescription(&description);
  record.SetNeighborPersonData(ETuk::kOutfitField, 1);
  instance.tProcessCommand(1);
  EXPECT_EQ(clothesTopics(), 0) << "outfit 1";
  record.SetNeighborPersonData(ETuk::kOutfitField, 0);
  instance.tProcessCommand(1);
  EXPECT_EQ(clothesTopics(), 1) << "the everyday outfit";
  tuk->SetTukDescription(nullptr);
}

// A render context that counts the matrix lists loaded for the props: only the props' drawing
// loads one.
class PropCountingRC : public ENgcRC {
 public:
  PropCountingRC() {
    GXHostReset();
    _ngcRenderer.InitGXVertexFormats();
    _ngcRenderer.ResetExecutionState();
    Init(kRCImmediate);
  }
  ~PropCountingRC() override {
    GXDrawDone();
    Terminate();
    delete DetachList();
  }
  void ModelMatrixList(const EMat4* matrices, int count) override {
    ++matrixLists;
    ENgcRC::ModelMatrixList(matrices, count);
  }
  int matrixLists = 0;
};

// A prop: one quad drawn with the named shader.
std::vector<uint8_t> PropModel(const char* shader) {
  ModelStrip strip;
  strip.positions = {0, 0, 0, 1, 0.1f, 0, 0, 1, 0, 0.1f, 0, 1, 0.1f, 0.1f, 0, 1};
  ModelStripSet set;
  set.shaderId = EResourceManager::CalcId(shader);
  set.strips = {strip};
  ModelSubModel sub;
  sub.stripSets = {set};
  ModelFile model;
  model.subModels = {sub};
  return WriteModelFile(model);
}

std::vector<uint8_t> PropShader(bool blended) {
  ShaderFile shader;
  if (blended) {
    shader.passes[0].renderStates = 0x0048;
    shader.passes[0].blendMode = 0x01;
  }
  return WriteShaderFile(shader);
}

// A Tuk's props are drawn with the Tuk: a translucent prop (a glass of juice) goes to the level's
// order table, to be drawn sorted with the translucent pass; an opaque one (a spatula) is drawn
// at once and leaves no entry of its own.
TEST_F(ETukTest, ATranslucentPropIsDrawnFromTheOrderTableAndAnOpaqueOneAtOnce) {
  _zemFileSys.Init(EFile::kDeviceAny);
  CharacterFile rig;
  rig.name = "AURIG_CONSOLE";
  for (int i = 0; i < 2; ++i) {
    CharacterFile::Node node;
    node.name = "bone" + std::to_string(i);
    node.firstWord = i - 1;
    node.position = EVec3(0.0f, 0.0f, 0.5f * float(i));
    rig.nodes.push_back(node);
  }
  rig.boundsRadius = 2.0f;
  ResourceArchiveTestDisc disc;
  disc.AddType("characters", {{rig.name, WriteCharacterFile(rig)}});
  disc.AddType("shaders", {{"PROP_GLASS", PropShader(true)}, {"PROP_WOOD", PropShader(false)}});
  disc.AddType("models", {{"GLASS_OF_JUICE", PropModel("PROP_GLASS")}, {"SPATULA", PropModel("PROP_WOOD")}});
  ASSERT_TRUE(disc.WriteIndex());
  ngctest::ConsoleResourceGraphics gfx;
  const ObjectWorldHooks savedHooks = cXObject::sWorldHooks;
  cXObject::sWorldHooks.worldSizeX = cXObject::sWorldHooks.worldSizeY = 64;
  tuk->SetLocation(FTilePt(10, 10), 1);
  const int status = restest::RunWithLoader([&] {
    restest::ManagerScope characters(_characterman, "characters");
    restest::ManagerScope textures(_textureman, "textures");
    restest::ManagerScope shaders(_shaderman, "shaders");
    restest::ManagerScope models(_modelman, "models");
    EAnimController& controller = tuk->GetAnimController();
    controller.Shutdown(tuk.get());  // bound without characters when the Tuk was made
    controller.Init(tuk.get(), EResourceManager::CalcId("AURIG_CONSOLE", true), kAnimatedPerson, 0);
    ASSERT_EQ(controller.GetNodeCount(), 2);
    {
      ETuk instance(tuk.get());
      instance.Update();
      auto* animator = new SAnimator2;
      tuk->SetSAnimator(animator);
      animator->Initialize(tuk.get());
      const struct {
        const char* prop;
        bool sorted;
      } cases[] = {{"GLASS_OF_JUICE", true}, {"SPATULA", false}};
      for (const auto& c : cases) {
        SCOPED_TRACE(c.prop);
        const uint32_t id = EResourceManager::CalcId(c.prop);
        EResource* held = _modelman.AddRef(id, nullptr, 0);  // loaded before the Tuk takes it
        ASSERT_NE(held, nullptr);
        animator->AddProp(id, false);
        ASSERT_EQ(animator->PropsHaveAlpha(), c.sorted);
        ERLevel* level = new ERLevel();
        PropCountingRC rc;
        level->GetDrawData().Setup(&rc, nullptr);
        instance.SetLevel(nullptr);
        instance.Draw(level->GetDrawData());  // the first draw after a build draws no body or props
        rc.matrixLists = 0;
        instance.SetLevel(level);
        instance.Draw(level->GetDrawData());
        int propEntries = 0;
        for (const EOrderTableData* e = level->GetOrderTable(); e != nullptr; e = e->next)
          if (e->callback == &ETuk::PropOrderTableCallback) ++propEntries;
        EXPECT_EQ(propEntries, c.sorted ? 1 : 0);
        EXPECT_EQ(rc.matrixLists, c.sorted ? 0 : 1) << "drawn at once";
        instance.SetLevel(nullptr);
        level->SafeDelete();
        animator->RemoveAllProps();
        _modelman.DelRef(held, EResourceManager::kDelRefNormal);
      }
      tuk->SetSAnimator(nullptr);
    }
    controller.Shutdown(tuk.get());
  });
  _characterman.SetIndexPointer(nullptr);
  cXObject::sWorldHooks = savedHooks;
  EXPECT_EQ(0, status);
}

}  // namespace
