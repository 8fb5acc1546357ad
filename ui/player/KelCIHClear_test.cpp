// Clips leaving the stage: a removed or cleared clip is taken out of every place the stage keeps
// it in, and reference replacement reaches the values the stage holds.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui/player/KelActionInterpreter.h"
#include "ui/player/KelAnimationTarget.h"
#include "ui/player/KelCIH.h"
#include "ui/player/KelCIHActions.h"
#include "ui/player/KelDisplayList.h"
#include "ui/player/KelGC.h"
#include "ui/player/KelObject.h"
#include "ui/player/KelPlayer.h"
#include "ui/player/KelStageTestBits.h"
#include "ui/player/KelValue.h"

namespace {

class KelCIHClearTest : public KelStageScriptTest {
 protected:
  void SetUp() override {
    KelStageScriptTest::SetUp();
    if (HasFatalFailure()) return;
    m_stage = KelGetAnimationTarget();
    ASSERT_NE(m_stage, nullptr);
    m_tuk = Child(m_level, 1);
    ASSERT_NE(m_tuk, nullptr);
  }

  // Puts the clip everywhere the stage keeps clips: the input and both listener sets, a pressed
  // and a rolled-over slot, and twice in the new-instance list.
  void Enter(KelCIH* clip) {
    m_stage->GetInputSet()->add(clip);
    m_stage->GetListenerSet()->add(clip);
    m_stage->GetMouseListenerSet()->add(clip);
    m_stage->SetOnPressObject(clip, 2);
    m_stage->SetOnRollOverObject(clip, 0);
    KelAnimationTarget::AddNewInst(clip);
    KelAnimationTarget::AddNewInst(clip);
  }
  // Where the stage still keeps the clip.
  std::vector<std::string> Places(KelCIH* clip) {
    std::vector<std::string> found;
    if (m_stage->GetInputSet()->has(clip)) found.push_back("input");
    if (m_stage->GetListenerSet()->has(clip)) found.push_back("listeners");
    if (m_stage->GetMouseListenerSet()->has(clip)) found.push_back("mouse listeners");
    for (int player = 0; player < KelAnimationTarget::kPlayers; ++player) {
      if (m_stage->GetOnPressObject(player) == clip) found.push_back("pressed");
      if (m_stage->GetOnRollOverObject(player) == clip) found.push_back("rolled over");
    }
    for (int i = 0; i < KelAnimationTarget::snNewInsts; ++i) {
      if (KelAnimationTarget::sapNewInsts[i] == clip) found.push_back("new");
    }
    return found;
  }

  KelAnimationTarget* m_stage = nullptr;
  KelCIH* m_tuk = nullptr;
};

TEST_F(KelCIHClearTest, ARemovedClipLeavesEveryPlaceTheStageKeepsIt) {
  m_tuk->AddRef();  // the test's own, as a script holding the clip
  const uint32_t before = m_tuk->getRefCount();
  Enter(m_tuk);
  ASSERT_EQ(Places(m_tuk), (std::vector<std::string>{"input", "listeners", "mouse listeners",
                                                     "rolled over", "pressed", "new", "new"}));
  ASSERT_EQ(m_tuk->getRefCount(), before + 7);
  m_level->GetSpriteInstBase()->GetDisplayList().removeObject(m_tuk);
  EXPECT_EQ(Places(m_tuk), std::vector<std::string>{});
  EXPECT_FALSE(m_tuk->getIsDefined());
  // What is left: the test's reference and the delayed-release list's.
  EXPECT_EQ(m_tuk->getRefCount(), 2u);
  m_tuk->Release();
  // The next step flushes the delayed-release list and ticks no stale new instance.
  KelUpdate(10, -1);
  EXPECT_EQ(Child(m_level, 1), nullptr);
}

TEST_F(KelCIHClearTest, ACoveredMovieClearsItsClipsAndTheirScriptChanges) {
  Add("tuk_next", "movie period:10\ntimeline\nframe\nend\n");
  KelCIH* dot = Child(m_tuk, 1);
  ASSERT_NE(dot, nullptr);
  for (KelCIH* clip : {m_tuk, dot}) {
    clip->AddRef();
    clip->SetASChanged(true);
  }
  Enter(m_tuk);
  m_stage->GetListenerSet()->add(dot);
  // Another movie takes level 0: the clips of the old one are cleared.
  KelLoadAnimation("tuk_next", "_level0");
  KelUpdate(10, -1);
  ASSERT_NE(Child(m_level, 1), m_tuk);
  for (KelCIH* clip : {m_tuk, dot}) {
    EXPECT_EQ(Places(clip), std::vector<std::string>{});
    EXPECT_FALSE(clip->GetASChanged()) << clip->GetInstanceName().c_str();
    EXPECT_FALSE(clip->GetHasClass());
    clip->Release();
  }
}

TEST_F(KelCIHClearTest, ReplacedReferencesReachTheListenersAndTimerArguments) {
  KelObject* crumb = new KelObject();
  KelObject* seed = new KelObject();
  KelObject* keep = new KelObject();
  for (KelObject* value : {crumb, seed, keep}) value->AddRef();
  gpValuesToRelease->ReleaseValues();
  m_stage->GetListenerSet()->add(crumb);
  m_stage->GetMouseListenerSet()->add(crumb);
  const int id = m_stage->SetInterval(nullptr, nullptr, 100.0f);
  ASSERT_NE(id, 0);
  KelValuePtrStack<KelValue>* params = m_stage->GetIntervalParams(id);
  ASSERT_NE(params, nullptr);
  // Arguments keep their order: crumb, keep, crumb from the bottom.
  for (KelValue* value : std::vector<KelValue*>{crumb, keep, crumb}) params->push(value);
  ASSERT_EQ(crumb->getRefCount(), 5u);

  ReplaceReferences(crumb, seed);
  EXPECT_EQ(m_stage->GetListenerSet()->has(seed), true);
  EXPECT_EQ(m_stage->GetMouseListenerSet()->has(seed), true);
  ASSERT_EQ(params->size(), 3);
  EXPECT_EQ(params->at(0), seed);
  EXPECT_EQ(params->at(1), keep);
  EXPECT_EQ(params->at(2), seed);
  EXPECT_EQ(crumb->getRefCount(), 1u);
  EXPECT_EQ(keep->getRefCount(), 2u);

  // Without a replacement the slots hold the undefined value.
  ReplaceReferences(seed, nullptr);
  EXPECT_FALSE(m_stage->GetListenerSet()->has(seed));
  EXPECT_TRUE(m_stage->GetListenerSet()->has(gpUndefinedValue));
  EXPECT_EQ(params->at(0), gpUndefinedValue);
  EXPECT_EQ(params->at(1), keep);
  EXPECT_EQ(params->at(2), gpUndefinedValue);
  m_stage->ClearInterval(id);
  EXPECT_EQ(keep->getRefCount(), 1u);
  for (KelObject* value : {crumb, keep}) value->Release();
}

}  // namespace

// An object that also reports a slot that must hold a clip (kind 1); the slot lives outside the
// object, which keeps the size of a plain object for the pool's walk.
class KelCIHClearClipSlotHolder : public KelObject {
 public:
  static inline KelValue* s_clipSlot = nullptr;
  void RegisterReferences() override {
    KelObject::RegisterReferences();
    if (s_clipSlot && sReferenceRegistrationCb) {
      sReferenceRegistrationCb(this, s_clipSlot, "clip", 1);
    }
  }
};
static_assert(sizeof(KelCIHClearClipSlotHolder) == sizeof(KelObject));

namespace {

TEST_F(KelCIHClearTest, AClipReplacedByNothingLeavesTheEmptyClipInClipSlotsAndFunctions) {
  Run(m_tuk, R"(
    Push str:"_parent.g"
    DefineFunction ""
      Push int:7
      Return
    EndFunction
    SetVariable
  )");
  const QvStringC g("g");
  KelValue* function = m_level->GetNativeHashVirtual()->Lookup(&g);
  ASSERT_NE(function, nullptr);
  ASSERT_TRUE(function->isScriptFunction());
  auto* script = static_cast<KelScriptFunction*>(function);
  EXPECT_EQ(script->GetOwner(), m_tuk);

  auto* holder = new KelCIHClearClipSlotHolder();
  holder->setGCRoot(1);
  holder->AddRef();
  const QvStringC plainName("plain");
  holder->GetNativeHash()->Set(&plainName, m_tuk);
  m_tuk->AddRef();
  KelCIHClearClipSlotHolder::s_clipSlot = m_tuk;
  m_tuk->AddRef();  // the test's own

  ReplaceReferences(m_tuk, nullptr);
  EXPECT_EQ(script->GetOwner(), gpUndefinedCIH) << "a function's clip";
  EXPECT_EQ(KelCIHClearClipSlotHolder::s_clipSlot, gpUndefinedCIH) << "a slot for clips";
  EXPECT_EQ(holder->GetNativeHash()->Lookup(&plainName), gpUndefinedValue) << "any other slot";
  const std::string call = "Push int:0 str:\"g\"\nCallFunction\nTrace\n";
  EXPECT_EQ(Run(m_level, call), std::vector<std::string>{"KelTrace: undefined"});
  EXPECT_EQ(script->GetOwner(), gpUndefinedCIH);

  // A clip slot given a replacement that is no clip takes the empty clip too.
  KelCIH* shape = Child(m_level, 2);
  ASSERT_NE(shape, nullptr);
  shape->AddRef();
  KelCIHClearClipSlotHolder::s_clipSlot = shape;
  KelObject* other = new KelObject();
  other->AddRef();
  ReplaceReferences(shape, other);
  EXPECT_EQ(KelCIHClearClipSlotHolder::s_clipSlot, gpUndefinedCIH);
  KelCIHClearClipSlotHolder::s_clipSlot = nullptr;
  other->Release();
  holder->setGCRoot(0);
  holder->Release();
  m_tuk->Release();
}

}  // namespace
