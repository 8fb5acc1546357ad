// The edited persons' renderers: the clothing change in its four steps through the person data
// manager on the resource loader thread, one renderer at a time, at once when blocking on load, and
// a renderer destroyed in the middle of its change; the standing animations the edits choose; the
// focus changes; and the creation animation tables.
#include "game/ruq/creation/RuqTukRenderer.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/graphics/EGraphics.h"
#include "engine/graphics/ETexture.h"
#include "engine/ngc/ENgcRenderer.h"
#include "engine/resource/EResourceLoader.h"
#include "game/app/ETuksDataManager.h"
#include "game/ruq/CharacterTestSupport.h"
#include "game/ruq/RuqEvent.h"
#include "game/ruq/RuqMediator.h"
#include "game/ruq/RuqTukDescription.h"
#include "game/ruq/RuqTukState.h"
#include "game/ruq/creation/RuqCreationViews.h"
#include "game/ruq/creation/RuqScene.h"
#include "game/ruq/model/TukModelPVN6.h"
#include "platform/gx/GXHost.h"
#include "platform/os/os.h"

namespace {

// A made-up non-null address: it can be stored, passed and compared, but it points to no object
// and must not be dereferenced.
UI::CreateATukView* RendererNavigateTarget() { return reinterpret_cast<UI::CreateATukView*>(uintptr_t(0x10)); }

// A renderer that notes the thread each queued command runs on.
class WatchedRenderer : public RuqTukRenderer {
 public:
  using RuqTukRenderer::RuqTukRenderer;
  // Notes the thread first and then passes the command on, so the change itself runs exactly as in
  // the base class. The vector has no lock: the tests read it after FlushCommands has returned or
  // when no command was queued.
  void ProcessDataManagerCommand(unsigned int command) override {
    threads.push_back(OSGetCurrentThread());
    RuqTukRenderer::ProcessDataManagerCommand(command);
  }
  // One entry per command received, in order. It stays empty when the change is made at once by a
  // blocking load.
  std::vector<OSThread*> threads;
};

// The views' loading states, as the renderers set them.
std::vector<int>& ViewStates() {
  // A function static, so the setState lambda can reach it without capturing anything. It outlives
  // a single test, which is why SetUp clears it.
  static std::vector<int> states;
  return states;
}

class RuqTukRendererTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fatal failure here ends SetUp, and gtest then skips the test body, so no test runs against
    // a world that did not load.
    ASSERT_TRUE(m_world.Loaded());
    m_world.AddModels(0);
    ViewStates().clear();
    RuqCreationViews views;
    views.setState = [](RuqMediator*, int state) { ViewStates().push_back(state); };
    SetRuqCreationViews(&views);
    m_mediator.SetScene(&m_scene);
    m_mediator.SetNavigateTarget(RendererNavigateTarget());
    // The pointer is static and survives from test to test. A value left by a test that stopped
    // halfway would keep the next renderer waiting in step 0.
    RuqTukRenderer::s_changingTuk = nullptr;
  }
  void TearDown() override {
    // The persons are locals of the lambda given to Run and are gone by now, so a test must itself
    // remove its listeners before that lambda ends.
    m_mediator.RemoveAllListeners();
    SetRuqCreationViews(nullptr);
  }
  // A state and its renderer registered in that order.
  struct Person {
    // Declared before the renderer because members are destroyed in reverse order: the renderer
    // keeps a raw pointer to this state and so has to go first.
    std::unique_ptr<RuqTukState> state;
    std::unique_ptr<WatchedRenderer> renderer;
  };
  // The mediator gets the raw pointers while the person is still being made. They stay valid when
  // the Person is returned, because both objects live on the heap and only the unique_ptrs move.
  Person MakePerson(int charId) {
    Person p;
    RuqTukDescription description(Character::kAdultMale);
    p.state = std::make_unique<RuqTukState>(description, charId);
    p.renderer = std::make_unique<WatchedRenderer>(p.state.get(), charId, false);
    m_mediator.AddListener(p.state.get());
    m_mediator.AddListener(p.renderer.get());
    return p;
  }
  // Asks for the first model of the person. With block false the change goes through the loader
  // thread and takes several Update calls; with block true one Update completes it.
  void Init(const Person& p, bool block) {
    m_mediator.PostEvent(RuqEventInitCharacter(*p.state->GetTukDescription(), true,
                                               p.state->GetCharId(), block));
  }
  static constexpr float kFrame = 1.0f / 30.0f;

  // Declared first, so it is built before the mediator and the scene and destroyed after them.
  chartest::CharacterWorld m_world;
  RuqMediator m_mediator;
  RuqSceneDefault m_scene;
};

// Follows the step counter through a whole change: -1 when idle, 1 after the first Update, still 1
// until the loader has done its part, 2 after the swap and -1 again once the data is freed. A
// second change then starts from a model that already exists.
TEST_F(RuqTukRendererTest, AScriptedSessionChangesHairMorphsAndStoresWhileTheLoaderBuildsTheChange) {
  m_world.Run([this] {
    Person p = MakePerson(0);
    RuqTukRenderer& r = *p.renderer;
    Init(p, false);
    EXPECT_TRUE(r.GetFlag(RuqTukRenderer::kChangeRequested));
    r.Update(kFrame);  // step 0 hands the change to the loader and waits in step 1
    EXPECT_EQ(r.GetClothingChangeStep(), 1);
    EXPECT_EQ(RuqTukRenderer::s_changingTuk, &r);
    EXPECT_TRUE(r.HasQueuedOperation());
    // From the hand-over until the changing data is freed the morph data counts as in use, so the
    // model must not be taken as destroyable in between.
    EXPECT_FALSE(r.AllMorphDataDeallocated());
    // View state 1 is set when the change is handed to the loader and 0 when it is finished, so a
    // complete change adds the pair 1, 0.
    EXPECT_EQ(ViewStates(), std::vector<int>{1});
    r.Update(kFrame);  // the loader has not run: still waiting
    EXPECT_EQ(r.GetClothingChangeStep(), 1);
    // Gets the queued command carried out on the loader thread. It does not advance the step: that
    // takes the renderer's next Update on this thread.
    _tuksdataman.FlushCommands();
    ASSERT_EQ(p.renderer->threads.size(), 1u);
    EXPECT_NE(p.renderer->threads[0], OSGetCurrentThread());  // built on the resource loader thread
    r.Update(kFrame);  // step 1 swaps the models in
    EXPECT_EQ(r.GetClothingChangeStep(), 2);
    // The claim is given up with the swap, one frame before the changing data is freed, so another
    // renderer can start while this one is in step 2.
    EXPECT_EQ(RuqTukRenderer::s_changingTuk, nullptr);
    r.Update(kFrame);  // step 2 frees the changing data
    EXPECT_EQ(r.GetClothingChangeStep(), -1);
    EXPECT_EQ(ViewStates(), (std::vector<int>{1, 0}));
    EXPECT_TRUE(r.GetFlag(RuqTukRenderer::kDrawTuk));
    TukModelPVN6* model = r.GetTukModel();
    ASSERT_NE(model, nullptr);
    EXPECT_TRUE(model->CanDestroy());

    // "Next hair": the state applies it and posts the set that makes the renderer change.
    RuqTukDescription& edited = *p.state->GetTukDescription();
    // Both values are copied now because edited and model refer to the live objects, which the
    // coming change alters in place.
    const unsigned char hairBefore = edited.GetClothingSetIndex(Character::kHair);
    const uint32_t hairModelBefore = model->GetTukModelPart(Character::kHair)->GetCurrentModelID();
    // Part 2 is the hair in the event's numbering. The index in the description changes during
    // PostEvent, while the model follows after the loader's work and the swap.
    m_mediator.PostEvent(RuqEventChangeCharacter(2, RuqEventChangeCharacter::kNext, 0, 0, false));
    const unsigned char hairAfter = edited.GetClothingSetIndex(Character::kHair);
    EXPECT_NE(hairAfter, hairBefore);
    EXPECT_TRUE(r.GetFlag(RuqTukRenderer::kChangeRequested));
    r.Update(kFrame);
    EXPECT_EQ(r.GetClothingChangeStep(), 1);
    _tuksdataman.FlushCommands();
    r.Update(kFrame);
    r.Update(kFrame);
    EXPECT_EQ(r.GetClothingChangeStep(), -1);
    // Uses the model pointer taken before the edit, so the check depends on a change keeping the
    // same model object and replacing its parts.
    EXPECT_NE(model->GetTukModelPart(Character::kHair)->GetCurrentModelID(), hairModelBefore);
    EXPECT_EQ(ViewStates(), (std::vector<int>{1, 0, 1, 0}));

    // A drag of the body-shape slider and a store.
    m_mediator.PostEvent(RuqEventSetMorphRegion(0));
    // The renderer numbers the regions differently from the event: event region 0 becomes 4 here,
    // and event region 7 below becomes kNoMorphRegion, 12.
    EXPECT_EQ(r.GetMorphRegion(), 4);
    m_mediator.PostEvent(RuqEventMorphCharacter(0, 1.7f));
    // The morph reaches the edited description alone. The stored one keeps its old value until the
    // store event, after which it holds 1.7 as well.
    EXPECT_NE(edited.GetMorphTargetValue(MorphTargetParam::ConvertEventRegionToMorphTargetParamRegion(0)),
              p.state->GetStoredTukDescription()->GetMorphTargetValue(
                  MorphTargetParam::ConvertEventRegionToMorphTargetParamRegion(0)));
    m_mediator.PostEvent(RuqEventSetMorphRegion(7));
    EXPECT_EQ(r.GetMorphRegion(), RuqTukRenderer::kNoMorphRegion);
    m_mediator.PostEvent(RuqEventStoreCharacter());
    const RuqTukDescription& stored = *p.state->GetStoredTukDescription();
    EXPECT_EQ(stored.GetClothingSetIndex(Character::kHair), hairAfter);
    EXPECT_FLOAT_EQ(stored.GetMorphTargetValue(MorphTargetParam::ConvertEventRegionToMorphTargetParamRegion(0)),
                    1.7f);
    m_mediator.RemoveAllListeners();  // before the persons go
  });
}

// With both changes requested, a claims s_changingTuk and goes to step 1 while b stays in step 0.
// The claim passes on when a enters step 2, so the last frames overlap: a goes from 2 to -1 while
// b goes from 1 to 2.
TEST_F(RuqTukRendererTest, TheSecondOfTwoRenderersWaitsInStepZeroUntilTheFirstReachesStepTwo) {
  m_world.Run([this] {
    Person a = MakePerson(0);
    Person b = MakePerson(1);
    Init(a, false);
    Init(b, false);
    a.renderer->Update(kFrame);
    b.renderer->Update(kFrame);
    EXPECT_EQ(a.renderer->GetClothingChangeStep(), 1);
    EXPECT_EQ(b.renderer->GetClothingChangeStep(), 0);
    _tuksdataman.FlushCommands();
    // The loader has finished a's command, yet b still has to wait: the claim is released by a's
    // own Update, not by the loader thread.
    b.renderer->Update(kFrame);
    EXPECT_EQ(b.renderer->GetClothingChangeStep(), 0);  // a is still named as the changing one
    a.renderer->Update(kFrame);
    EXPECT_EQ(a.renderer->GetClothingChangeStep(), 2);
    // The order of the Update calls matters: a has just released the claim, so b can take it in
    // the same frame.
    b.renderer->Update(kFrame);
    EXPECT_EQ(b.renderer->GetClothingChangeStep(), 1);
    EXPECT_EQ(RuqTukRenderer::s_changingTuk, b.renderer.get());
    _tuksdataman.FlushCommands();
    a.renderer->Update(kFrame);
    b.renderer->Update(kFrame);
    // b is one step behind a and needs this extra Update to free its data and return to -1.
    b.renderer->Update(kFrame);
    EXPECT_EQ(a.renderer->GetClothingChangeStep(), -1);
    EXPECT_EQ(b.renderer->GetClothingChangeStep(), -1);
    m_mediator.RemoveAllListeners();  // before the persons go
  });
}

// One Update runs through all the steps on the calling thread. No command reaches the data
// manager, so no thread is noted, and the views get the closing state 0 without a 1 before it.
TEST_F(RuqTukRendererTest, BlockingOnLoadCompletesInOneFrameWithoutTheLoadingState) {
  m_world.Run([this] {
    Person p = MakePerson(0);
    Init(p, true);
    p.renderer->Update(kFrame);
    EXPECT_EQ(p.renderer->GetClothingChangeStep(), -1);
    // The flag holds for one change and is cleared with it, so a later change does not block
    // unless it asks again.
    EXPECT_FALSE(p.renderer->GetFlag(RuqTukRenderer::kBlockOnLoad));
    EXPECT_FALSE(p.renderer->GetFlag(RuqTukRenderer::kChangeInProgress));
    EXPECT_TRUE(p.renderer->threads.empty());
    EXPECT_EQ(ViewStates(), std::vector<int>{0});  // never 1
    EXPECT_EQ(RuqTukRenderer::s_changingTuk, nullptr);
    m_mediator.RemoveAllListeners();  // before the persons go
  });
}

// A portrait of the person once its model is built: an image of the asked size and depth (here a
// 32 by 32 image at 8 bits, rendered at 64 and halved).
TEST_F(RuqTukRendererTest, APortraitHasTheAskedSizeAndDepthOnceTheModelIsBuilt) {
  m_world.Run([this] {
    // Sets up the graphics host, the vertex formats and the execution state before anything is
    // drawn, as the portrait is really rendered.
    GXHostReset();
    _ngcRenderer.InitGXVertexFormats();
    _ngcRenderer.ResetExecutionState();
    Person p = MakePerson(0);
    // Blocking gives a finished model after a single Update, without flushing the loader.
    Init(p, true);
    p.renderer->Update(kFrame);
    ASSERT_NE(p.renderer->GetTukModel(), nullptr);
    ETexture* portrait = p.renderer->CreateImage(Tuk::kImagePortrait, 32, 32, 8, 0);
    ASSERT_NE(portrait, nullptr);
    EXPECT_EQ(portrait->GetXSize(), 32);
    EXPECT_EQ(portrait->GetYSize(), 32);
    EXPECT_EQ(portrait->GetBitsPerImagePixel(), 8);
    // 8 bits per pixel can name 2^8 = 256 colours, hence the palette size.
    EXPECT_EQ(portrait->GetPaletteSize(), 256);
    // The caller owns the portrait and has to give it back to the graphics object.
    _pGfx->Destroy(portrait);
    m_mediator.RemoveAllListeners();  // before the persons go
  });
}

TEST_F(RuqTukRendererTest, ARendererDestroyedDuringItsChangeNoLongerHoldsTheOthersBack) {
  m_world.Run([this] {
    Person a = MakePerson(0);
    Person b = MakePerson(1);
    Init(a, false);
    Init(b, false);
    a.renderer->Update(kFrame);
    b.renderer->Update(kFrame);
    ASSERT_EQ(RuqTukRenderer::s_changingTuk, a.renderer.get());
    // The mediator was given a raw pointer, so the renderer has to be taken off the list before it
    // is destroyed.
    m_mediator.RemoveListener(a.renderer.get());
    a.renderer.reset();  // leaving creation mode in step 1
    // The destructor gives up the claim. Without that, b would wait in step 0 for a renderer that
    // no longer exists.
    EXPECT_EQ(RuqTukRenderer::s_changingTuk, nullptr);
    b.renderer->Update(kFrame);
    EXPECT_EQ(b.renderer->GetClothingChangeStep(), 1);
    _tuksdataman.FlushCommands();
    b.renderer->Update(kFrame);
    b.renderer->Update(kFrame);
    EXPECT_EQ(b.renderer->GetClothingChangeStep(), -1);
    m_mediator.RemoveAllListeners();  // before the persons go
  });
}

// Each kind of edit asks for one animation, which the next SelectNextStandingAnimation uses up.
// Look-at-yourself animations are read as the pending animation, and personality, shape and idle
// ones as the base animation.
TEST_F(RuqTukRendererTest, EditsChooseTheNextStandingAnimation) {
  m_world.Run([this] {
    Person p = MakePerson(0);
    RuqTukRenderer& r = *p.renderer;
    const uint32_t* table = RuqTukRenderer::GetAnimationTable(Character::kAdultMale);
    ASSERT_EQ(r.GetAnimTable(), table);
    struct Change {
      int part;
      int entry;
    } changes[] = {{3, 7}, {48, 7}, {4, 6}, {50, 6}, {5, 8}, {51, 8}};
    // The parts come in pairs that share an animation: 3 and 48 give entry 7, 4 and 50 give entry
    // 6, 5 and 51 give entry 8.
    for (const Change& c : changes) {
      m_mediator.PostEvent(RuqEventChangeCharacter(c.part, RuqEventChangeCharacter::kSet, 0, 0, false));
      r.SelectNextStandingAnimation();
      EXPECT_EQ(r.GetPendingAnimation(), table[c.entry]) << "part " << c.part;
    }
    // A next-type change alone does not reach the renderer; the set the state posts does.
    r.SelectNextStandingAnimation();
    // With no request left a regular idle is picked at random from entries 0 to 2, so the test
    // accepts any of the three.
    const uint32_t idle = r.GetBaseAnimation();
    EXPECT_TRUE(idle == table[0] || idle == table[1] || idle == table[2]);

    struct Trait {
      uint32_t kind;
      int entry;  // -1: nothing new
    } traits[] = {{0x11000000, 9}, {0x11000012, 27}, {0x11000013, -1}, {0x11000014, 28},
                  {0x11000034, 60}, {0x11000035, -1}};
    // The entry follows from the low part of the kind, with a gap at 0x13. Up to 0x12 it is that
    // number plus 9: 0x12 is 18 and gives 27. From 0x14 on it is plus 8: 0x14 is 20 and gives 28,
    // 0x34 is 52 and gives 60. 0x13 and 0x35 have no animation.
    for (const Trait& t : traits) {
      // For a kind without an animation the earlier id has to stay as it was; the flag alone tells
      // that nothing new was asked for.
      const uint32_t before = r.GetPersonalityAnimation();
      m_mediator.PostEvent(RuqEventPlayAnim(Simulation::CommodityKind(t.kind)));
      EXPECT_EQ(r.GetFlag(RuqTukRenderer::kPersonalityNext), t.entry >= 0) << std::hex << t.kind;
      EXPECT_EQ(r.GetPersonalityAnimation(), t.entry >= 0 ? table[t.entry] : before) << std::hex << t.kind;
      // Uses up the request, so the next row starts with the flag clear.
      r.SelectNextStandingAnimation();
      if (t.entry >= 0) {
        EXPECT_EQ(r.GetBaseAnimation(), table[t.entry]);
      }
    }

    // Kind 0x11000013 right after a trait that asked for its animation takes the request back:
    // the next standing animation is a regular idle, not the trait's.
    m_mediator.PostEvent(RuqEventPlayAnim(Simulation::CommodityKind(0x11000012)));
    ASSERT_TRUE(r.GetFlag(RuqTukRenderer::kPersonalityNext));
    m_mediator.PostEvent(RuqEventPlayAnim(Simulation::CommodityKind(0x11000013)));
    EXPECT_FALSE(r.GetFlag(RuqTukRenderer::kPersonalityNext));
    r.SelectNextStandingAnimation();
    const uint32_t regular = r.GetBaseAnimation();
    EXPECT_TRUE(regular == table[0] || regular == table[1] || regular == table[2]);

    struct Shape {
      int region;
      float value;
      int entry;  // -1: no shape animation
    } shapes[] = {{0, 1.59f, -1}, {0, 1.6f, 61}, {1, 0.79f, -1}, {1, 0.8f, 62}, {2, 2.0f, -1}};
    // The limits are inclusive: region 0 asks for entry 61 from 1.6 on and region 1 for entry 62
    // from 0.8 on, while 1.59 and 0.79 ask for nothing. Region 2 has no shape animation, even at
    // 2.0.
    for (const Shape& s : shapes) {
      m_mediator.PostEvent(RuqEventMorphCharacter(s.region, s.value));
      EXPECT_EQ(r.GetFlag(RuqTukRenderer::kShapeNext), s.entry >= 0) << s.region << " " << s.value;
      r.SelectNextStandingAnimation();
      if (s.entry >= 0) {
        EXPECT_EQ(r.GetBaseAnimation(), table[s.entry]);
      }
    }
    m_mediator.RemoveAllListeners();  // before the persons go
  });
}

TEST_F(RuqTukRendererTest, FocusChangesTurnThePersonAndChooseItsBaseAnimation) {
  m_world.Run([this] {
    Person p = MakePerson(0);
    RuqTukRenderer& r = *p.renderer;
    const uint32_t* table = r.GetAnimTable();
    struct Case {
      int focus;
      float rotation;
      int entry;
      bool noTurning;
      bool focusFlag;
    } cases[] = {
        {0, 0.0f, 4, false, true},         {2, 0.0f, 3, false, true},
        {3, 0.0f, 5, false, true},         {33, 3.1415925f, 0, false, false},
        {34, 3.1415925f, 0, false, false}, {18, 0.0f, 0, false, false},
        {17, 0.0f, 0, false, true},        {48, 0.0f, 0, false, true},
        {49, 0.0f, 63, true, true},        {52, 0.0f, 0, true, true},
        {53, 0.0f, 0, false, true},        {47, 0.0f, 0, false, false},
    };
    // One person goes through all the cases in a row, so each also shows that the previous one
    // leaves nothing behind: 33 and 34 both set half a turn without adding up, 18 turns back to 0,
    // and 53 clears the kNoTurning that 52 had set.
    for (const Case& c : cases) {
      m_mediator.PostEvent(RuqEventChangeFocus(c.focus, 0, 0, 0));
      EXPECT_FLOAT_EQ(r.GetCharacterRotation(), c.rotation) << c.focus;
      // Cases without an animation of their own expect entry 0 exactly; the random choice among
      // the idles is not used here.
      EXPECT_EQ(r.GetBaseAnimation(), table[c.entry]) << c.focus;
      EXPECT_EQ(r.GetFlag(RuqTukRenderer::kNoTurning), c.noTurning) << c.focus;
      EXPECT_EQ(r.GetFlag(RuqTukRenderer::kFocusFlag), c.focusFlag) << c.focus;
    }
    m_mediator.RemoveAllListeners();  // before the persons go
  });
}

// An idle that never loads, for a person with nothing playing yet, falls back on the neutral
// loop; when that never comes either, nothing more is asked.
TEST_F(RuqTukRendererTest, AnIdleThatNeverComesFallsBackOnTheNeutralLoopOnce) {
  m_world.Run([this] {
    // The person is not initialised, so its controller has nothing playing, which is the condition
    // for the fallback.
    Person p = MakePerson(0);
    RuqTukRenderer& r = *p.renderer;
    const uint32_t missing = EResourceManager::CalcId("a_ruq_idles_male_average2_x", true);
    const uint32_t neutral = EResourceManager::CalcId("a_idle_neutral_loop_RUQ", true);
    r.SetNextAnimation(missing);
    EXPECT_EQ(r.GetPendingAnimation(), missing);
    // Lets the loader finish with the request, so that CheckPending finds a load that failed and
    // not one still under way.
    _resLoader.FlushCommandQueue();
    // True means that something is still awaited: the missing id has been replaced by the neutral
    // loop, which is now the pending one.
    EXPECT_TRUE(r.CheckPending());
    EXPECT_EQ(r.GetPendingAnimation(), neutral);
    _resLoader.FlushCommandQueue();
    // The neutral loop has no further fallback. Its failure clears the pending id to 0, and the
    // repeated call below shows that no new request is started.
    EXPECT_FALSE(r.CheckPending());
    EXPECT_EQ(r.GetPendingAnimation(), 0u);
    EXPECT_FALSE(r.CheckPending());
    m_mediator.RemoveAllListeners();  // before the persons go
  });
}

// Needs no fixture: the tables are static and hold resource ids, so comparing them with ids
// calculated from the names loads no animation.
TEST(RuqTukRendererTables, TheEightTablesNameTheirAnimations) {
  const auto id = [](const char* name) { return EResourceManager::CalcId(name, true); };
  struct Case {
    Character::eSpecies species;
    int entry;
    const char* name;
  } cases[] = {
      {Character::kAdultFemale, 0, "a_ruq_idles_female_average_x"},
      {Character::kAdultMale, 2, "a_ruq_idles_male_average3_x"},
      {Character::kAdultMale, 4, "a_idle_neutral_loop_RUQ"},
      {Character::kAdultMale, 7, "a_ruq_flavor_checkOutSelf_top_male_average_x"},
      {Character::kTeenFemale, 8, "a_ruq_flavor_checkOutSelf_bottom_female_average_x"},
      {Character::kAdultMale, 9, "a2o_trait_Angler_RUQ_x"},
      {Character::kAdultFemale, 60, "a_trait_workaholic_x"},
      {Character::kAdultMale, 61, "a_ruq_flavor_fat_male_x"},
      {Character::kAdultFemale, 62, "a_ruq_flavor_flex_female_x"},
      {Character::kElderMale, 0, "a_ruq_idles_elder_average_x"},
      {Character::kElderFemale, 61, "a_ruq_flavor_fat_elder_x"},
      {Character::kElderFemale, 62, "a_ruq_flavor_flex_female_x"},
      {Character::kChildMale, 1, "c_ruq_idles_child_average2_x"},
      {Character::kChildFemale, 9, "c2o_trait_Angler_RUQ_x"},
      {Character::kChildMale, 10, "c_trait_artistic_x"},
      {Character::kChildMale, 21, "a_trait_flirty_x"},
      {Character::kChildFemale, 34, "c_trait_Inappropriate2_x"},
      {Character::kChildMale, 62, "c_ruq_flavor_fat_child_x"},
      {Character::kChildFemale, 66, "a_idle_neutral_loop_RUQ"},
  };
  // The rows show that an entry number does not mean the same for all species. The neutral loop is
  // entry 4 for an adult man but 66 for a girl, and the fat animation is 61 for adults and elders
  // but 62 for children. Code that picks an entry by number has to take the species into account.
  for (const Case& c : cases)
    EXPECT_EQ(RuqTukRenderer::GetAnimationTable(c.species)[c.entry], id(c.name)) << c.name;
  EXPECT_EQ(RuqTukRenderer::GetNumAnimationsPerGender(), 67);
  EXPECT_STREQ(RuqTukRenderer::genderAnimationSetNames[5], "s_nRuqChildFemaleTukAnimations");
}

}  // namespace
