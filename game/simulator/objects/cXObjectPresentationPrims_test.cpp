/*
 * Runs the presentation primitives of the world object (balloon 41, object animation 55, camera
 * control 40, particles 61) against doubles and checks what they return, which error they latch
 * and what they leave in the frame, temps and data fields. The fixture makes three objects,
 * installs presentation hooks that hand out a fake render model and a recording camera director,
 * and gives each test a live stack frame. A test builds the operand bytes, calls Run, then reads
 * the doubles. The camera primitive keeps its progress in the frame's primitive state, so repeated
 * Run calls on one frame resume it, and a test that wants a fresh start sets that state to 0
 * first.
 */
#include <array>
#include <string>
#include <vector>

#include "game/simulator/objects/LiveObjectTestSupport.h"
#include "game/simulator/objects/CameraDirector.h"
#include "game/simulator/objects/IBaseTukInstance.h"

namespace {

// The tree that the fixture's object runs has a single node with code 80, which PresObject answers
// itself, so no other primitive runs unless a test calls it.
constexpr uint16_t kPresMainTree = 0x1000;
constexpr uint16_t kPresHold = 80;
constexpr uint32_t kPresCameraAnim = 0xCA01;

class PresObject : public cXObject {
 public:
  using cXObject::cXObject;
  // Only the hold code is caught here. Every other code goes on to cXObject, so the tests exercise
  // the real primitives through the same entry the interpreter uses.
  int TryElement(StackElem* frame, int code, const uint8_t* operands) override {
    if (code == kPresHold) return kTreeYield;
    return cXObject::TryElement(frame, code, operands);
  }
  // A plain flag decides whether the object counts as a person, so one test can try a primitive on
  // the same object before and after it becomes one.
  bool IsPerson() const override { return m_person; }
  bool m_person = false;
};

// A render model: animation index n is animation 100 + n for n below 5.
class TestModel : public IBaseTukInstance {
 public:
  void SetObjOrient() override {}
  void SetCursFlags(unsigned short) override {}
  unsigned short GetCursFlags() override { return 0; }
  ITukInstance* GetTukInstance() override { return nullptr; }
  bool IsObjectModel() const override { return true; }
  // Index 2 gives 102, while index 7 gives 0, which the animation primitive takes as "no
  // animation" and turns into an error.
  uint32_t GetAnimRefByIndex(int index, bool) override {
    return index >= 0 && index < 5 ? 100u + static_cast<uint32_t>(index) : 0u;
  }
  // Starts at 200 so that a graphic's animation can't be mistaken for one looked up by index:
  // graphic 11 gives 211, and the index range ends at 104.
  uint32_t GetAnimationForGraphic(int graphic) override {
    return 200u + static_cast<uint32_t>(graphic);
  }
  // The answer is settable because the primitive passes it on as its own result; one test sets it
  // to kTreeFalse and expects exactly that back.
  int PreloadAnimation(uint32_t animation) override {
    preloaded.push_back(animation);
    return preloadAnswer;
  }
  int TryAnimateObjectOverlay(const uint8_t*) override {
    ++overlays;
    return kTreeTrue;
  }
  // Keeps the caller's pointer instead of copying the tags, so a test can compare it with an
  // address inside the frame's locals. Yielding stands for an animation that is still running.
  int TryAnimateObject(int graphic, short* tagLocals, short tagTarget) override {
    played = graphic;
    tags = tagLocals;
    target = tagTarget;
    return kTreeYield;
  }
  std::vector<uint32_t> preloaded;
  int preloadAnswer = kTreeTrue;
  int overlays = 0;
  int played = -1;
  short* tags = nullptr;
  short target = -1;
};

// A director that records the moves it is asked for and takes the states a test gives it; without
// a camera, each shot it is asked for holds at once and each animation locks.
class RecordingDirector : public CameraDirector {
 public:
  State GetState() const override { return m_state; }
  bool IsCancelTriggered() const override { return cancel; }
  // The base call comes first so that the director's own bookkeeping (dummy, letterbox, cancel)
  // stays real. The state is set after it, overriding whatever the base left, so that the
  // primitive's next run finds the camera holding.
  void SetCameraInterpAnim(uint32_t animation, float time, int type, float delay,
                           bool flag) override {
    blendTime = time;
    blendType = type;
    blendDelay = delay;
    ++moves;
    CameraDirector::SetCameraInterpAnim(animation, time, type, delay, flag);
    m_state = kCamDirHold;
  }
  void SetCameraCut(const CameraShotPoint* point) override {
    ++moves;
    CameraDirector::SetCameraCut(point);
    m_state = kCamDirHold;
  }
  void SetCameraCutAnim(uint32_t animation) override {
    ++moves;
    CameraDirector::SetCameraCutAnim(animation);
    m_state = kCamDirHold;
  }
  // Unlike the other overrides this one neither counts a move nor records the blend values. A
  // blend without animation therefore leaves blendTime at -1, which is how a test tells it from
  // SetCameraInterpAnim.
  void SetCameraInterp(const CameraShotPoint* point, float time, int type) override {
    CameraDirector::SetCameraInterp(point, time, type);
    m_state = kCamDirHold;
  }
  bool ReleaseToGameCamera() override {
    ++moves;
    return CameraDirector::ReleaseToGameCamera();
  }
  bool InterpToGameCamera(float time, int type) override {
    blendTime = time;
    blendType = type;
    ++moves;
    return CameraDirector::InterpToGameCamera(time, type);
  }
  // The base's answer is dropped and true returned, so a start succeeds whatever the base makes of
  // the test's made-up animation number.
  bool StartAnim(uint32_t animation, bool objectMode, bool flag) override {
    started = animation;
    CameraDirector::StartAnim(animation, objectMode, flag);
    // The recorded shot plays at once: locked until released.
    m_state = kCamDirLocked;
    return true;
  }
  void Set(State state) { m_state = state; }
  bool cancel = false;
  int moves = 0;
  // The starting values of -1 are ones no test passes as a real blend, so an unchanged field shows
  // that no recording move was made.
  float blendTime = -1.0f;
  int blendType = -1;
  float blendDelay = 0.0f;
  uint32_t started = 0;
};

class PresentationPrimTest : public LiveObjectTest {
 protected:
  void SetUp() override {
    LiveObjectTest::SetUp();
    // The hooks and the pending animation are static and shared by all objects, so they are saved
    // or cleared here and put back in TearDown; otherwise one test's hooks would leak into the
    // next.
    m_previousPresentation = cXObject::sPresentationHooks;
    cXObject::sCameraAnimPending = 0;
    ObjDbTree mainTree;
    // With two locals, indices 0 and 1 are valid, and the balloon test relies on a higher index
    // being refused.
    mainTree.params = 2;
    mainTree.locals = 2;
    mainTree.nodes = {ObjDbNode{.code = kPresHold}};
    Things()
        .AddObject(1, 0x3401, LiveDefinition({{18, 1}}))
        .AddFunctions(1, {0, kPresMainTree})
        .AddTree(kPresMainTree, "main", mainTree)
        .AddAnimTable(402, {kPresCameraAnim, 0xCA02})
        .AddStrings(401, {"head"});
    StartThings();
    m_me = Make<PresObject>(1, 5);
    m_lamp = Make<PresObject>(1, 6);
    m_person = Make<PresObject>(1, 7);
    m_person->m_person = true;
    // Has to come before the first use of Frame(), which hands out the object's current stack
    // element without testing it. Object 6, the lamp, then becomes the stack object that most
    // tests start from.
    m_me->Reset(false);
    Frame()->SetStackObject(6);
    // The hooks are lambdas without captures, so they can reach the fixture's doubles only through
    // these static pointers.
    s_model = &m_model;
    s_director = &m_director;
    s_inView = false;
    PresentationHooks& hooks = cXObject::sPresentationHooks;
    // The instance is only compared with null, never read. That lets a test pass the address of
    // any local variable to give an object a model, or null to take it away.
    hooks.objectModel = [](void* instance) -> IBaseTukInstance* {
      return instance != nullptr ? s_model : nullptr;
    };
    hooks.inViewingRange = [](cXObject*) { return s_inView; };
    hooks.cameraDirector = []() -> CameraDirector* { return s_director; };
  }
  void TearDown() override {
    cXObject::sPresentationHooks = m_previousPresentation;
    cXObject::sCameraAnimPending = 0;
    s_model = nullptr;
    s_director = nullptr;
    LiveObjectTest::TearDown();
  }
  StackElem* Frame() { return m_me->GetCurElem(); }
  // Clears the error first so that GetError afterwards belongs to this call alone. The primitive
  // state is left as it is, and operand bytes a test doesn't list are zero.
  int Run(int code, const std::array<uint8_t, 16>& ops) {
    m_me->ClearError();
    return m_me->TryElement(Frame(), code, ops.data());
  }
  // Camera control: command, point, animation, flags, blend time, flags, noise.
  static std::array<uint8_t, 16> Camera(int8_t command, int8_t point, uint8_t animation,
                                        uint8_t flags, int8_t time, uint8_t flags2,
                                        uint8_t noise = 0) {
    return {static_cast<uint8_t>(command),
            0,
            static_cast<uint8_t>(point),
            animation,
            flags,
            static_cast<uint8_t>(time),
            flags2,
            noise};
  }

  static inline TestModel* s_model = nullptr;
  static inline RecordingDirector* s_director = nullptr;
  static inline bool s_inView = false;
  TestModel m_model;
  RecordingDirector m_director;
  PresentationHooks m_previousPresentation;
  PresObject* m_me = nullptr;
  PresObject* m_lamp = nullptr;
  PresObject* m_person = nullptr;
};

TEST_F(PresentationPrimTest, BalloonHolderAndIconObject) {
  // Both possible holders get a sprite slot, since the checks below read the slot of the lamp in
  // the first run and of this object in the second.
  m_lamp->AddSpriteSlot(SpriteSlot());
  m_me->AddSpriteSlot(SpriteSlot());
  // Over the stack object, group 3 icon 1: the lamp shows sprite 201.
  EXPECT_EQ(Run(41, {0, 1, 3, 1, 0, 20}), kTreeTrue);
  EXPECT_EQ(m_lamp->GetSpriteSlot()->GetSpriteID(), 201);
  // Group 7 icon 2: the object in the local the flags word names (bits 5-10: local 16 here).
  Frame()->SetLocal(0, 6);
  EXPECT_EQ(Run(41, {0, 0, 7, 2, 0, 20}), kTreeTrue);
  EXPECT_EQ(m_me->GetSpriteSlot()->GetSelector(), m_lamp->GetSelector()->GetMasterSelector());
  // Each row breaks one lookup: no stack object to hold the balloon, none to supply the icon
  // (group 7, icon 0), a local index beyond the frame's two, and a local holding ID 99, which no
  // object has.
  const struct {
    std::array<uint8_t, 16> ops;
    short stackObject;
    short local0;
    short error;
  } cases[] = {
      {{0, 1, 3, 1, 0, 20}, 0, 6, cXObject::kErrNoStackObject},
      {{0, 0, 7, 0, 0, 20}, 0, 6, cXObject::kErrNoStackObject},
      {{0, 0x20, 7, 2, 0, 20}, 6, 6, cXObject::kErrBadLocalIndex},  // local 16 of 2
      {{0, 0, 7, 2, 0, 20}, 6, 99, cXObject::kErrNoTargetObject},
  };
  for (const auto& c : cases) {
    Frame()->SetStackObject(c.stackObject);
    Frame()->SetLocal(0, c.local0);
    EXPECT_EQ(Run(41, c.ops), kTreeError);
    EXPECT_EQ(m_me->GetError(), c.error);
  }
}

TEST_F(PresentationPrimTest, AnimateObjectWaitsForItsModel) {
  // Without a render instance of this object: true at once.
  EXPECT_EQ(Run(55, {0x10}), kTreeTrue);
  int instance = 0;
  // From here this object has a model and the lamp has none, so the results below depend on the
  // stack object that flag 0x01 selects, not on this one.
  m_me->SetBaseITukInstance(&instance);
  m_lamp->SetBaseITukInstance(nullptr);
  // The stack object has no model yet: it waits while in view.
  s_inView = true;
  EXPECT_EQ(Run(55, {0x01}), kTreeYield);
  s_inView = false;
  // Out of view the primitive gives up waiting and returns true without playing anything, so a
  // tree isn't held up by an object nobody sees.
  EXPECT_EQ(Run(55, {0x01}), kTreeTrue);
  EXPECT_EQ(m_model.played, -1);
  // Missing stack object; no animations.
  Frame()->SetStackObject(0);
  EXPECT_EQ(Run(55, {0x01}), kTreeError);
  EXPECT_EQ(m_me->GetError(), cXObject::kErrNoStackObject);
  cXObject::sPresentationHooks.hasAnimations = [](cXObject*) { return false; };
  EXPECT_EQ(Run(55, {0x00}), kTreeError);
  EXPECT_EQ(m_me->GetError(), cXObject::kErrNoObjectAnimations);
}

TEST_F(PresentationPrimTest, AnimateObjectFromItsTable) {
  int instance = 0;
  m_me->SetBaseITukInstance(&instance);
  // Data field 0 is the graphic handed to the model, so the 9 set here must come back in
  // m_model.played.
  m_me->SetData(0, 9);
  // Index 0 takes temp 0.
  m_me->SetTemp(0, 3);
  EXPECT_EQ(Run(55, {0x10}), kTreeYield);
  // The index used is stored in data field 35: operand index 0 means temp 0, and that holds 3.
  EXPECT_EQ(m_me->GetData(35), 3);
  EXPECT_EQ(m_model.played, 9);
  EXPECT_EQ(m_me->GetData(56), 1 | 4 | 8);
  // Preloading index 2: animation 102.
  EXPECT_EQ(Run(55, {0x14, 0, 0, 0, 0, 2}), kTreeTrue);
  // The list must hold exactly one entry, which also proves that the first run started its
  // animation without asking for a preload.
  EXPECT_EQ(m_model.preloaded, std::vector<uint32_t>{102});
  // An index the model lacks: error 66, latched without the interpreter's assert.
  g_bTreeAssert = 0;
  EXPECT_EQ(Run(55, {0x10, 0, 0, 0, 0, 7}), kTreeError);
  EXPECT_EQ(m_me->GetError(), cXObject::kErrNoAnimationForIndex);
  EXPECT_EQ(g_bTreeAssert, 0);
  // Overlays go to the model as they are.
  EXPECT_EQ(Run(55, {0, 0, 0, 0, 0, 0, 0, 0x2}), kTreeTrue);
  EXPECT_EQ(m_model.overlays, 1);
}

TEST_F(PresentationPrimTest, AnimateObjectByGraphic) {
  int instance = 0;
  m_me->SetBaseITukInstance(&instance);
  // Set to a nonzero value so that the check for 0 below proves the field is reset when the
  // graphic is named directly rather than looked up by index.
  m_me->SetData(35, 4);
  // The owner in byte 3 and the word in bytes 4 and 5 select temp 1, so 11 is the graphic in all
  // three runs. Byte 1 is the local where the tags start.
  m_me->SetTemp(1, 11);
  // The graphic is temp 1; run immediately, mirrored, tags from local 1.
  EXPECT_EQ(Run(55, {0x20, 1, 0, static_cast<uint8_t>(cXObject::kOwnerTemp), 0, 1, 0, 0x1}),
            kTreeYield);
  EXPECT_EQ(m_model.played, 11);
  EXPECT_EQ(m_model.tags, Frame()->GetLocals() + 1);
  EXPECT_EQ(m_model.target, 0);
  EXPECT_EQ(m_me->GetData(35), 0);
  EXPECT_EQ(m_me->GetData(56), 2 | 16);
  // Ignoring tags; preloading the graphic's animation.
  EXPECT_EQ(Run(55, {0x02, 1, 0, static_cast<uint8_t>(cXObject::kOwnerTemp), 0, 1}), kTreeYield);
  EXPECT_EQ(m_model.tags, nullptr);
  m_model.preloadAnswer = kTreeFalse;
  // Byte 1 is 0 here and the graphic is still 11, giving animation 200 + 11 = 211. The result is
  // the model's kTreeFalse passed straight through.
  EXPECT_EQ(Run(55, {0x04, 0, 0, static_cast<uint8_t>(cXObject::kOwnerTemp), 0, 1}), kTreeFalse);
  EXPECT_EQ(m_model.preloaded, std::vector<uint32_t>{211});
}

TEST_F(PresentationPrimTest, CameraSkipsTheLotIntro) {
  // Answers true to every option name, so the test doesn't depend on which option the primitive
  // asks about.
  cXObject::sPresentationHooks.debugOption = [](const char*) { return true; };
  // Starts from a half-finished state to show that skipping also resets it to 0; otherwise the
  // next camera primitive on this frame would resume in the middle.
  Frame()->SetPrimState(3);
  EXPECT_EQ(Run(40, Camera(0, 9, 0, 0, 0, 0)), kTreeFalse);
  EXPECT_EQ(Frame()->GetPrimState(), 0);
  EXPECT_EQ(m_director.moves, 0);
  EXPECT_NE(m_director.GetCancel(), CameraDirector::kCancelAllowed);
}

TEST_F(PresentationPrimTest, CameraReleaseYieldsOnceThenTrue) {
  // The director starts in the middle of a blend, so the release is requested while a shot is
  // still moving.
  m_director.Set(CameraDirector::kCamDirInterp);
  EXPECT_EQ(Run(40, Camera(2, 0, 0, 0x01, 0, 0)), kTreeYield);
  EXPECT_EQ(Frame()->GetPrimState(), 3);
  // Enabled, then disabled for a release.
  EXPECT_NE(m_director.GetCancel(), CameraDirector::kCancelAllowed);
  EXPECT_EQ(Run(40, Camera(2, 0, 0, 0x01, 0, 0)), kTreeTrue);
  EXPECT_EQ(Frame()->GetPrimState(), 0);
  // One move over both runs: the second run, entered in state 3, finishes the release instead of
  // asking for it again.
  EXPECT_EQ(m_director.moves, 1);
}

TEST_F(PresentationPrimTest, CameraBlendTimes) {
  // With flag 0x02 the time is in quarters (6 / 4 = 1.5) and the blend type is 1; without it the
  // byte is the time itself and the type 0. The last row checks the sign: 0xFC must come out as
  // -4, not 252.
  const struct {
    int8_t command;
    int8_t time;
    uint8_t flags2;
    float blendTime;
    int blendType;
  } cases[] = {
      {1, 6, 0x02, 1.5f, 1},
      {1, 6, 0x00, 6.0f, 0},
      {3, 6, 0x02, 1.5f, 1},
      {3, -4, 0x00, -4.0f, 0},
  };
  for (const auto& c : cases) {
    Frame()->SetPrimState(0);
    // Reset for each row, because two rows expect the same 1.5 and a value left over from an
    // earlier row could otherwise pass.
    m_director.blendTime = -1.0f;
    EXPECT_EQ(Run(40, Camera(c.command, 9, 1, 0, c.time, c.flags2)), kTreeYield);
    EXPECT_FLOAT_EQ(m_director.blendTime, c.blendTime);
    EXPECT_EQ(m_director.blendType, c.blendType);
  }
  // The delay from temp 0 in sixteenths, and the report in temp 1.
  m_me->SetTemp(0, 8);
  Frame()->SetPrimState(0);
  EXPECT_EQ(Run(40, Camera(1, 9, 1, 0, 2, 0x18)), kTreeYield);
  EXPECT_FLOAT_EQ(m_director.blendDelay, 0.5f);
  EXPECT_EQ(m_me->GetTemp(1), 1);
}

TEST_F(PresentationPrimTest, CameraAnimationRunsThroughItsStates) {
  // Static because the captureless hooks need them, and therefore cleared by hand, as their
  // contents outlive a single run of the test.
  static bool s_loaded = false;
  static std::vector<uint32_t> s_loads, s_releases;
  s_loaded = false;
  s_loads.clear();
  s_releases.clear();
  cXObject::sPresentationHooks.cameraAnimLoaded = [](uint32_t) { return s_loaded; };
  cXObject::sPresentationHooks.loadCameraAnim = [](uint32_t a) { s_loads.push_back(a); };
  cXObject::sPresentationHooks.releaseCameraAnim = [](uint32_t a) { s_releases.push_back(a); };
  int instance = 0;
  m_me->SetBaseITukInstance(&instance);
  // Animation numbers count from 1, so 2 picks the second entry of table 402, which is 0xCA02.
  const auto cut = Camera(0, 9, 2, 0, 0, 0);
  // Not loaded: pending, requested, waiting.
  EXPECT_EQ(Run(40, cut), kTreeYield);
  EXPECT_EQ(cXObject::sCameraAnimPending, 0xCA02u);
  EXPECT_EQ(s_loads, std::vector<uint32_t>{0xCA02});
  // A second run while the load is still out keeps waiting and must not release a reference it
  // hasn't been given yet.
  EXPECT_EQ(Run(40, cut), kTreeYield);
  EXPECT_TRUE(s_releases.empty());
  s_loaded = true;
  // Loaded: the load's reference is let go; the cut with a dummy waits for the director (state 3).
  EXPECT_EQ(Run(40, cut), kTreeYield);
  EXPECT_EQ(cXObject::sCameraAnimPending, 0u);
  EXPECT_EQ(s_releases, std::vector<uint32_t>{0xCA02});
  EXPECT_EQ(Frame()->GetPrimState(), 3);
  EXPECT_NE(m_director.GetDummy(), nullptr);
  // Holding: ready to start (state 1); the animation starts with the letterbox (state 2).
  EXPECT_EQ(Run(40, cut), kTreeYield);
  EXPECT_EQ(Frame()->GetPrimState(), 1);
  // The start takes a run of its own: state 1 only records that the camera is in place, and the
  // director isn't asked to play until the run after.
  EXPECT_EQ(Run(40, cut), kTreeYield);
  EXPECT_EQ(Frame()->GetPrimState(), 2);
  EXPECT_EQ(m_director.started, 0xCA02u);
  EXPECT_TRUE(m_director.GetLetterBox());
  // Locked: done.
  EXPECT_EQ(Run(40, cut), kTreeTrue);
  EXPECT_EQ(Frame()->GetPrimState(), 0);
  m_director.LetterBox(false);
}

TEST_F(PresentationPrimTest, CameraQueriesAndRefusals) {
  // With flag 0x40 the primitive only reports: true while the director is idle or holding, false
  // while it is locked on a shot.
  const auto query = Camera(0, 0, 0, 0x40, 0, 0);
  m_director.Set(CameraDirector::kCamDirIdle);
  EXPECT_EQ(Run(40, query), kTreeTrue);
  m_director.Set(CameraDirector::kCamDirHold);
  EXPECT_EQ(Run(40, query), kTreeTrue);
  m_director.Set(CameraDirector::kCamDirLocked);
  EXPECT_EQ(Run(40, query), kTreeFalse);
  // A triggered cancel; an unknown command.
  m_director.cancel = true;
  EXPECT_EQ(Run(40, Camera(0, 9, 0, 0, 0, 0)), kTreeFalse);
  m_director.cancel = false;
  EXPECT_EQ(Run(40, Camera(7, 9, 0, 0, 0, 0)), kTreeFalse);
  // Object mode needs the stack object.
  Frame()->SetStackObject(0);
  EXPECT_EQ(Run(40, Camera(0, 0, 0, 0x08, 0, 0)), kTreeError);
  EXPECT_EQ(m_me->GetError(), cXObject::kErrNoStackObject);
  // The selected person steered by the player refuses a camera without letterbox.
  static bool s_selected = true;
  cXObject::sPresentationHooks.isSelectedPerson = [](const cXObject*) { return s_selected; };
  cXObject::sPresentationHooks.directInteractor = [](int) {
    return PresentationHooks::kDirectManual;
  };
  EXPECT_EQ(Run(40, Camera(2, 0, 0, 0x80, 0, 0)), kTreeFalse);
  // The only difference from the run before is 0x04 in the second flags byte, which asks for the
  // letterbox and lifts the refusal.
  EXPECT_EQ(Run(40, Camera(2, 0, 0, 0x80, 0, 0x04)), kTreeYield);
  // A camera point naming no dummy (string numbers count from 1): no dummy, state 1.
  Frame()->SetPrimState(0);
  EXPECT_EQ(Run(40, Camera(0, 10, 0, 0, 0, 0)), kTreeYield);
  EXPECT_EQ(Frame()->GetPrimState(), 1);
  EXPECT_EQ(m_director.GetDummy(), nullptr);
}

TEST_F(PresentationPrimTest, CameraTableEntriesOutsideTheirTablesAreNone) {
  static int s_head = 0;
  // Only "head" resolves to a dummy. Point numbers above 10 name strings, with the string number
  // being the point less 10, so 11 is string 1 and 12 is string 2, past the single entry of table
  // 401.
  cXObject::sPresentationHooks.modelDummy = [](cXObject*, const char* name) -> void* {
    return std::string(name) == "head" ? &s_head : nullptr;
  };
  // Point 11 names string 1, "head"; point 12 names a string past the table.
  EXPECT_EQ(Run(40, Camera(0, 11, 0, 0, 0, 0)), kTreeYield);
  EXPECT_EQ(m_director.GetDummy(), &s_head);
  EXPECT_EQ(Frame()->GetPrimState(), 3);
  Frame()->SetPrimState(0);
  EXPECT_EQ(Run(40, Camera(0, 12, 0, 0, 0, 0)), kTreeYield);
  EXPECT_EQ(m_director.GetDummy(), nullptr);
  EXPECT_EQ(Frame()->GetPrimState(), 1);
  // Animation 3 is past table 402's two entries: a blend without animation.
  Frame()->SetPrimState(0);
  EXPECT_EQ(Run(40, Camera(1, 9, 3, 0, 6, 0)), kTreeYield);
  // Still the starting value, so the blend went through SetCameraInterp and not through the
  // variant that carries an animation.
  EXPECT_FLOAT_EQ(m_director.blendTime, -1.0f);
  EXPECT_EQ(Run(40, Camera(1, 9, 3, 0, 6, 0)), kTreeYield);  // holding: ready
  EXPECT_EQ(Run(40, Camera(1, 9, 3, 0, 6, 0)), kTreeTrue);   // nothing to start
  // No start was ever requested: with no animation the primitive finishes from its ready state
  // instead of going on to state 2.
  EXPECT_EQ(m_director.started, 0u);
}

TEST_F(PresentationPrimTest, ParticleEffectsOfPersons) {
  // The person test comes before anything else, so an object that isn't one gets an error even
  // though no effect hook is installed.
  EXPECT_EQ(Run(61, {1, 2, 3, 4, 5, 6, 7, 8}), kTreeError);
  EXPECT_EQ(m_me->GetError(), cXObject::kErrNotAPerson);
  m_me->m_person = true;
  EXPECT_EQ(Run(61, {1, 2, 3, 4, 5, 6, 7, 8}), kTreeFalse);  // no animator
  static uint32_t s_words[2];
  cXObject::sPresentationHooks.startParticleEffect = [](cXObject*, uint32_t first, uint32_t second) {
    s_words[0] = first;
    s_words[1] = second;
    return 1;
  };
  EXPECT_EQ(Run(61, {1, 2, 3, 4, 5, 6, 7, 8}), kTreeTrue);
  // The eight operand bytes form two words with the high byte first, so 1, 2, 3, 4 becomes
  // 0x01020304.
  EXPECT_EQ(s_words[0], 0x01020304u);
  EXPECT_EQ(s_words[1], 0x05060708u);
}

}  // namespace
