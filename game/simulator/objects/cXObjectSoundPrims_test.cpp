/*
 * Drives the animate, play-sound and kill-sounds primitives (codes 44, 23 and 48) through
 * TryElement and checks their results, errors and side effects. SetUp builds a definition with its
 * own, a semi-global and a global namespace, then makes objects 5 and 6, with 6 as the stack
 * object in the frame of 5. Recording lambdas replace the static presentation hooks, so a played
 * or quieted sound ends up in the static vectors. Tests pack operand bytes with Animate or Sound,
 * pass them to Run and compare. Since the hooks are shared by the whole process, TearDown has to
 * put the previous ones back.
 */
#include <array>
#include <utility>
#include <vector>

#include "game/simulator/objects/LiveObjectTestSupport.h"
#include "game/simulator/routing/PassiveInfluenceSystem.h"

namespace {

constexpr uint16_t kSoundMainTree = 0x1000;
// The main tree's single node carries this code and SoundObject answers it with a yield, so the
// tree waits there instead of finishing.
constexpr uint16_t kSoundHold = 80;

class SoundObject : public cXObject {
 public:
  using cXObject::cXObject;
  int TryElement(StackElem* frame, int code, const uint8_t* operands) override {
    if (code == kSoundHold) return kTreeYield;
    return cXObject::TryElement(frame, code, operands);
  }
};

class SoundPrimTest : public LiveObjectTest {
 protected:
  void SetUp() override {
    LiveObjectTest::SetUp();
    m_previousPresentation = cXObject::sPresentationHooks;
    // The vectors are static and outlive a test, so entries of the previous one must go.
    s_played.clear();
    s_quieted.clear();
    ObjDbTree mainTree;
    // Two parameters make number 1 the last valid index and 2 the first invalid one.
    mainTree.params = 2;
    mainTree.locals = 2;
    mainTree.nodes = {ObjDbNode{.code = kSoundHold}};
    Things()
        .AddObject(1, 0x3201, LiveDefinition({{18, 1}}))
        .AddFunctions(1, {0, kSoundMainTree})
        .AddTree(kSoundMainTree, "main", mainTree)
        .AddAnimTable(129, {0x1111, 0, 0x3333})
        .AddSound(1, 501)
        .SemiGlobal("lamps");
    // Sound 2 has a different event in each namespace, so the recorded event tells which one
    // answered: 602 for semi-global, 702 for global.
    m_db.Namespace("lamps").AddSound(2, 602);
    m_db.Namespace("global").AddSound(2, 702).AddSound(3, 703);
    StartThings();
    m_me = Make<SoundObject>(1, 5);
    m_lamp = Make<SoundObject>(1, 6);
    m_me->Reset(false);
    Frame()->SetStackObject(6);
    Frame()->GetParams()[1] = 2;
    PresentationHooks& hooks = cXObject::sPresentationHooks;
    hooks.playBySource = [](uint32_t event, short source, int delay, bool footstep, const char*) {
      // These checks run inside the hook, so they cover each sound that a test plays.
      EXPECT_EQ(delay, -400);
      EXPECT_FALSE(footstep);
      s_played.emplace_back(event, source);
    };
    hooks.quietBySourceID = [](int source) { s_quieted.push_back(source); };
    // Global animations: the index times 10; index 4 is missing.
    hooks.stockAnimRef = [](int source, int index, uint32_t* animation) {
      *animation = index == 4 ? 0 : static_cast<uint32_t>(source * 1000 + index * 10);
      // Source 1 with index 3 gives 1030, so the skill number shows both which source and which
      // index were used.
      return *animation != 0 ? 1 : -1;
    };
  }
  void TearDown() override {
    cXObject::sPresentationHooks = m_previousPresentation;
    LiveObjectTest::TearDown();
  }
  StackElem* Frame() { return m_me->GetCurElem(); }
  int Run(int code, const std::array<uint8_t, 16>& ops) {
    // Clearing first means that an error read after Run comes from this call.
    m_me->ClearError();
    return m_me->TryElement(Frame(), code, ops.data());
  }
  // Animate: number, behaviour byte, source, flags.
  static std::array<uint8_t, 16> Animate(short n, uint8_t behavior, int8_t source,
                                         uint8_t flags = 0) {
    // The number goes high byte first; -1 becomes 0xFF, 0xFF. Bytes not listed are zero.
    return {static_cast<uint8_t>(static_cast<uint16_t>(n) >> 8),
            static_cast<uint8_t>(n),
            0,
            behavior,
            static_cast<uint8_t>(source),
            flags};
  }
  static std::array<uint8_t, 16> Sound(short n, uint8_t flags) {
    return {static_cast<uint8_t>(static_cast<uint16_t>(n) >> 8), static_cast<uint8_t>(n), 0, 0,
            flags};
  }
  uint32_t Skill(cXObject* object) {
    const PassiveInfluencePerson* item = m_influence.GetPersonItem(object);
    // An object without an entry gives 0xDEAD, which cannot be mistaken for the cleared skill 0.
    return item != nullptr ? item->GetSkillNameID() : 0xDEAD;
  }

  // Static, so that the captureless hook lambdas can reach it.
  static inline std::vector<std::pair<uint32_t, short>> s_played;
  static inline std::vector<int> s_quieted;
  PassiveInfluenceSystem m_influence;
  PresentationHooks m_previousPresentation;
  SoundObject* m_me = nullptr;
  SoundObject* m_lamp = nullptr;
};

TEST_F(SoundPrimTest, AnimateSetsTheTaughtSkill) {
  // If the static pointer named another system, Skill would look in a map that the primitive does
  // not write.
  ASSERT_EQ(PassiveInfluenceSystem::s_passiveInfluenceSystem, &m_influence);
  m_influence.AddObjectToMap(m_me, 1, 3, 0, PassiveInfluencePerson::kNoLimitation);
  m_influence.AddObjectToMap(m_lamp, 1, 3, 0, PassiveInfluencePerson::kNoLimitation);
  const struct {
    std::array<uint8_t, 16> ops;
    cXObject* object;
    int result;
    uint32_t skill;
  } cases[] = {
      {Animate(2, 4, 0), m_me, kTreeTrue, 0x3333},      // behaviour 7, own table
      {Animate(1, 4, 0), m_me, kTreeError, 0},          // a zero entry is not found
      {Animate(3, 4, 0), m_me, kTreeError, 0},          // past the table's end
      {Animate(3, 4, 1), m_me, kTreeTrue, 1030},        // global animations
      {Animate(2, 4, 3), m_me, kTreeTrue, 3020},        // miscellaneous
      {Animate(4, 4, 2), m_me, kTreeError, 0},          // missing stock animation
      {Animate(0, 5, 5), m_lamp, kTreeTrue, 0},         // behaviour 8, source 5
      {Animate(1, 4, 1, 0x04), m_me, kTreeTrue, 1020},  // parameter 1 holds 2
  };
  // The rows share their objects and run in order: the first leaves 0x3333, and the second expects
  // 0, so a failed lookup must also clear the old skill.
  for (const auto& c : cases) {
    EXPECT_EQ(Run(44, c.ops), c.result);
    // A missing animation gives kTreeError as the result but leaves no error code.
    EXPECT_EQ(m_me->GetError(), 0);
    EXPECT_EQ(Skill(c.object), c.skill);
  }
}

TEST_F(SoundPrimTest, AnimateWithoutTheObjectOrWithBadNumbers) {
  m_influence.AddObjectToMap(m_lamp, 1, 3, 0, PassiveInfluencePerson::kNoLimitation);
  // Behaviour 8 without a stack object: found, nobody is told.
  Frame()->SetStackObject(0);
  EXPECT_EQ(Run(44, Animate(3, 5, 1)), kTreeTrue);
  EXPECT_EQ(Skill(m_lamp), 0u);
  // Behaviours other than 7 and 8: byte 3 = 0 leaves the two flag bits (0 to 3); 6 + 3 = 9.
  for (const auto& ops : {Animate(3, 0, 1), Animate(3, 0, 1, 0x11), Animate(3, 6, 1)}) {
    // Here an error code is set as well, unlike for an animation that is not found.
    EXPECT_EQ(Run(44, ops), kTreeError);
    EXPECT_EQ(m_me->GetError(), cXObject::kErrUnknownPrimitive);
  }
  // Parameter numbers outside the frame's two.
  for (short n : {2, -1}) {
    EXPECT_EQ(Run(44, Animate(n, 4, 1, 0x04)), kTreeError);
    EXPECT_EQ(m_me->GetError(), cXObject::kErrBadParamIndex);
  }
}

TEST_F(SoundPrimTest, PlaySoundFindsTheNumberInTheNamespaces) {
  const struct {
    short n;
    uint8_t flags;
    short temp0;
    uint32_t event;  // 0: nothing played
    short source;
  } cases[] = {
      {1, 0, 0, 501, 5},     // own namespace
      {1, 0x02, 0, 501, 6},  // the stack object is the source
      {2, 0x04, 0, 602, 5},  // semi-global namespace
      {3, 0x04, 0, 703, 5},  // missing there: the global namespace
      {3, 0, 0, 703, 5},     // missing in the own one too
      {9, 0, 0, 0, 0},       // nowhere
      {0, 0xFF, 2, 602, 5},  // all bits: this object's source, number from temp 0
      {0, 0x80, 1, 501, 5},  // number from temp 0
  };
  for (const auto& c : cases) {
    s_played.clear();
    // Temp 0 is set for every row, so a row with bit 0x80 does not depend on the one before.
    m_me->SetTemp(0, c.temp0);
    // An unknown sound number passes too; silence is the only sign of it.
    EXPECT_EQ(Run(23, Sound(c.n, c.flags)), kTreeTrue);
    if (c.event == 0) {
      EXPECT_TRUE(s_played.empty()) << c.n;
    } else {
      // Must stop the test on failure, because the next line reads element 0.
      ASSERT_EQ(s_played.size(), 1u) << c.n;
      EXPECT_EQ(s_played[0], std::make_pair(c.event, c.source)) << c.n;
    }
  }
}

TEST_F(SoundPrimTest, KillSoundsOfThisObjectOrTheStackObject) {
  // Either operand byte can select the stack object: both zero quiets 5, and a 1 in byte 0 or in
  // byte 1 quiets 6.
  EXPECT_EQ(Run(48, {0, 0}), kTreeTrue);
  EXPECT_EQ(Run(48, {0x01, 0}), kTreeTrue);
  EXPECT_EQ(Run(48, {0, 0x01}), kTreeTrue);
  EXPECT_EQ(s_quieted, (std::vector<int>{5, 6, 6}));
  // Without a sound player nothing happens and the primitives still pass.
  cXObject::sPresentationHooks = PresentationHooks();
  EXPECT_EQ(Run(48, {0, 0}), kTreeTrue);
  EXPECT_EQ(Run(23, Sound(1, 0)), kTreeTrue);
}

}  // namespace
