#include "ui/player/KelGC.h"

#include <gtest/gtest.h>

#include "ui/player/KelCIH.h"
#include "ui/player/KelGlobal.h"
#include "ui/player/KelNativeHash.h"
#include "ui/player/KelNumberValues.h"
#include "ui/player/KelObject.h"
#include "ui/player/KelPlayerTestBits.h"
#include "ui/player/KelString.h"
#include "ui/player/KelValueGC_PoolManager.h"
#include "ui/player/StringPool.h"

namespace {

int LiveCollectedValues() {
  int n = 0;
  for (KelValue* v = gpGCPoolManager->GetFirstKelValue(); v;
       v = gpGCPoolManager->GetNextKelValue(v)) {
    ++n;
  }
  return n;
}

class KelGCTest : public ::testing::Test {
 protected:
  KelTestHost m_host{KelTestHost::kPlayer};

  static void Link(KelObject* from, const char* name, KelValue* to) {
    const QvStringC key(name);
    from->GetNativeHash()->Set(&key, to);
  }
};

TEST_F(KelGCTest, ATwoObjectCycleIsCollected) {
  const int before = LiveCollectedValues();
  KelObject* a = new KelObject();
  KelObject* b = new KelObject();
  Link(a, "partner", b);
  Link(b, "partner", a);
  gpValuesToRelease->ReleaseValues();  // both referenced: kept by counting
  EXPECT_EQ(LiveCollectedValues(), before + 2);
  KelGC::CleanUnreachable();
  EXPECT_EQ(LiveCollectedValues(), before);
  EXPECT_EQ(gpGCPoolManager->GetFirstKelValue() != nullptr, true);  // the globals remain
}

TEST_F(KelGCTest, ValuesReachedFromRootsAndTheRegistrationTableSurvive) {
  KelObject* rooted = new KelObject();
  rooted->setGCRoot(1);
  rooted->AddRef();
  KelObject* child = new KelObject();
  Link(rooted, "child", child);
  KelObject* child2 = new KelObject();
  Link(child, "grandchild", child2);
  Link(child2, "back", rooted);
  // Reachable only through the class registration table.
  KelObject* registered = new KelObject();
  KelValue* args[] = {KelString::Create("TukPanel"), registered};
  ASSERT_TRUE(KelRegisterClassWithArguments(2, args));
  KelObject* garbage = new KelObject();
  Link(garbage, "self", garbage);
  gpValuesToRelease->ReleaseValues();
  const int before = LiveCollectedValues();
  KelGC::CleanUnreachable();
  EXPECT_EQ(LiveCollectedValues(), before - 1);
  // Marks are cleared after the collection.
  for (KelValue* v = gpGCPoolManager->GetFirstKelValue(); v;
       v = gpGCPoolManager->GetNextKelValue(v)) {
    EXPECT_FALSE(v->getGCMark());
  }
  const QvStringC key("grandchild");
  EXPECT_EQ(child->GetNativeHash()->Lookup(&key), child2);
}

// Marking a chain far longer than the stack could hold as nested calls.
TEST_F(KelGCTest, ALongChainIsMarkedWithoutDeepRecursion) {
  KelObject* head = new KelObject();
  head->setGCRoot(1);
  head->AddRef();
  KelObject* tail = head;
  constexpr int kChain = 100000;
  for (int i = 0; i < kChain; ++i) {
    KelObject* next = new KelObject();
    Link(tail, "next", next);
    tail = next;
  }
  gpValuesToRelease->ReleaseValues();
  const int before = LiveCollectedValues();
  KelGC::CleanUnreachable();
  EXPECT_EQ(LiveCollectedValues(), before);
  // Cut loose from the root, the whole chain goes.
  const QvStringC next("next");
  KelValue* first = head->GetNativeHash()->Lookup(&next);
  first->AddRef();
  head->GetNativeHash()->Unset(&next);
  first->Release();
  KelValue::sbSuspendRefcountDeletions = true;  // keep counting from freeing the chain first
  first->Release();
  KelValue::sbSuspendRefcountDeletions = false;
  KelGC::CleanUnreachable();
  EXPECT_EQ(LiveCollectedValues(), before - kChain);
}

TEST_F(KelGCTest, CollectionRunsOnlyWhenRequestedAndEmptiesTheCaches) {
  KelObject* a = new KelObject();
  Link(a, "self", a);
  KelUpdate(16, -1);
  const int live = LiveCollectedValues();
  KelUpdate(16, -1);
  EXPECT_EQ(LiveCollectedValues(), live);
  KelFloat::Create(1.0f);
  KelInteger::Create(1);
  KelString::Create("x");
  KelPartialGarbageCollection();
  EXPECT_TRUE(gbGarbageCollectThisFrame);
  KelUpdate(16, -1);
  EXPECT_FALSE(gbGarbageCollectThisFrame);
  EXPECT_EQ(LiveCollectedValues(), live - 1);
  EXPECT_EQ(KelFloat::FreeCount(), 0);
  EXPECT_EQ(KelInteger::FreeCount(), 0);
  EXPECT_EQ(StringPool::FreeCount(), 0);
}

TEST_F(KelGCTest, TheWalkStepsOverDisplayObjectsAndXmlWrappers) {
  // A display object, an XML node and an attribute set, then an object after them that holds
  // the only reference to another: the walk must reach both, or the holder is never found as a
  // root and what it holds is deleted under it.
  auto* clip = new KelCIH(nullptr, nullptr);
  clip->setGCRoot(1);  // as if on a stage
  auto* node = new KelXmlNode(kKelTypeXmlNode, nullptr, nullptr);
  auto* attributes = new KelXmlAttributes(kKelTypeXmlAttributes, nullptr, nullptr);
  // Counted references the collector does not see: they keep nothing alive.
  node->AddRef();
  attributes->AddRef();
  KelObject* holder = new KelObject();
  KelObject* held = new KelObject();
  holder->setGCRoot(1);
  holder->AddRef();
  Link(holder, "held", held);
  bool seenHolder = false, seenHeld = false;
  for (KelValue* v = gpGCPoolManager->GetFirstKelValue(); v;
       v = gpGCPoolManager->GetNextKelValue(v)) {
    seenHolder |= v == holder;
    seenHeld |= v == held;
  }
  EXPECT_TRUE(seenHolder);
  EXPECT_TRUE(seenHeld);
  ASSERT_TRUE(seenHolder && seenHeld) << "the collection below would free a held value";
  gpValuesToRelease->ReleaseValues();
  const int before = LiveCollectedValues();
  KelGC::CleanUnreachable();
  // The unreferenced node and attribute set go; the clip is a root; the holder keeps its value.
  EXPECT_EQ(LiveCollectedValues(), before - 2);
  const QvStringC key("held");
  EXPECT_EQ(holder->GetNativeHash()->Lookup(&key), held);
  clip->setGCRoot(0);
  holder->setGCRoot(0);
  holder->Release();
  KelGC::CleanUnreachable();
  EXPECT_EQ(LiveCollectedValues(), before - 5);
}

TEST_F(KelGCTest, TwoRequestsInOneFrameCollectOnce) {
  KelPartialGarbageCollection();
  KelPartialGarbageCollection();
  KelUpdate(16, -1);
  EXPECT_FALSE(gbGarbageCollectThisFrame);
  // A cycle made after that collection outlives the next frame: no request is left over.
  const int before = LiveCollectedValues();
  KelObject* a = new KelObject();
  KelObject* b = new KelObject();
  Link(a, "partner", b);
  Link(b, "partner", a);
  KelUpdate(16, -1);
  EXPECT_EQ(LiveCollectedValues(), before + 2);
  KelPartialGarbageCollection();
  KelUpdate(16, -1);
  EXPECT_EQ(LiveCollectedValues(), before);
}

// An object that also reports one slot of kind 2, which reference replacement leaves alone. The
// slot lives outside the object: the collected pool's walk takes a value's size from its tag, so
// the class keeps the size of a plain object.
class KelGCWeakHolder : public KelObject {
 public:
  static inline KelValue* s_weakSlot = nullptr;
  void RegisterReferences() override {
    KelObject::RegisterReferences();
    if (s_weakSlot && sReferenceRegistrationCb) {
      sReferenceRegistrationCb(this, s_weakSlot, "weak", 2);
    }
  }
};
static_assert(sizeof(KelGCWeakHolder) == sizeof(KelObject));

TEST_F(KelGCTest, ReplaceReferencesMovesEverySlotButWeakOnes) {
  KelObject* old = new KelObject();
  KelObject* replacement = new KelObject();
  KelObject* holder1 = new KelObject();
  KelObject* holder2 = new KelObject();
  // Roots keep values from the collector, references keep them from counting.
  for (KelObject* holder : {holder1, holder2}) {
    holder->setGCRoot(1);
    holder->AddRef();
  }
  Link(holder1, "target", old);
  Link(holder2, "target", old);
  KelGCWeakHolder* weak = new KelGCWeakHolder();
  weak->setGCRoot(1);
  weak->AddRef();
  KelGCWeakHolder::s_weakSlot = old;
  old->AddRef();  // the weak slot's reference
  old->AddRef();  // the test's own
  replacement->AddRef();
  gpValuesToRelease->ReleaseValues();
  ASSERT_EQ(old->getRefCount(), 4u);
  ReplaceReferences(old, replacement);
  const QvStringC key("target");
  EXPECT_EQ(holder1->GetNativeHash()->Lookup(&key), replacement);
  EXPECT_EQ(holder2->GetNativeHash()->Lookup(&key), replacement);
  EXPECT_EQ(KelGCWeakHolder::s_weakSlot, old);
  EXPECT_EQ(old->getRefCount(), 2u);
  // One reference per moved slot from the callback, and the same number again.
  EXPECT_EQ(replacement->getRefCount(), 1u + 2u + 2u);
  // Without a replacement the slots take the undefined value.
  ReplaceReferences(replacement, nullptr);
  EXPECT_EQ(holder1->GetNativeHash()->Lookup(&key), gpUndefinedValue);
  EXPECT_EQ(replacement->getRefCount(), 3u);
  KelGCWeakHolder::s_weakSlot = nullptr;
  old->Release();
}

}  // namespace
