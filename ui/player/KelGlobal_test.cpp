/*
 * Tests the player's single-instance values, name lookup through prototype chains and the globals,
 * the start and stop of the value system, and the colour, matrix and clip stack helpers. The
 * KelGlobalTest cases run against a started player and work directly on the shared globals. The
 * lifecycle test starts from the pools alone, because it calls KelInitialize and KelShutdown
 * itself. Where a test keeps using an object it made, it usually takes a reference with AddRef and
 * gives it back at the end.
 */
#include "ui/player/KelGlobal.h"

#include <gtest/gtest.h>

#include <string>

#include "ui/player/KelCXForm.h"
#include "ui/player/KelMath.h"
#include "ui/player/KelNativeHash.h"
#include "ui/player/KelNumberValues.h"
#include "ui/player/KelPlayerTestBits.h"
#include "ui/player/KelString.h"
#include "ui/player/KelValueGC_PoolManager.h"
#include "ui/player/StringPool.h"

namespace {

class KelGlobalTest : public ::testing::Test {
 protected:
  // GoogleTest builds a new fixture object for each test, so this host is constructed before the
  // test body reads any of the globals.
  KelTestHost m_host{KelTestHost::kPlayer};
};

TEST_F(KelGlobalTest, GlobalObjectHoldsTheNineConstructorsWithTheirPrototypes) {
  KelNativeHash* table = gpGlobalGlobalObject->GetNativeHash();
  int members = 0;
  // Walking the table and not just looking up the nine names also catches an extra member that
  // should not be there.
  for (KelHashItem* item = table->GetFirstItem(); item; item = table->GetNextItem(item)) ++members;
  EXPECT_EQ(members, 9);
  for (int code : kKelConstructorNameCodes) {
    KelValue* constructor = gpGlobalGlobalObject->Lookup(StringPool::GetString(code));
    ASSERT_NE(constructor, nullptr) << StringPool::GetConstantText(code);
    EXPECT_TRUE(constructor->isNativeFunction());
    EXPECT_EQ(constructor->getGCRoot(), 1u);
    KelValue* prototype = constructor->GetNativeHashVirtual()->GetPrototype();
    ASSERT_NE(prototype, nullptr);
    EXPECT_TRUE(prototype->isPrototype());
    KelValue* proto = constructor->GetNativeHashVirtual()->Get__Proto__();
    // Object ends the chain and so has no __proto__; the other eight link to its prototype and
    // must have a separate prototype of their own.
    if (code == StringPool::kObject) {
      EXPECT_EQ(prototype, gpObjectPrototype);
      EXPECT_EQ(proto, nullptr);
    } else {
      EXPECT_NE(prototype, gpObjectPrototype);
      EXPECT_EQ(proto, gpObjectPrototype);
    }
  }
  const QvStringC movieclip("MovieClip");
  EXPECT_EQ(gpGlobalGlobalObject->Lookup(&movieclip)->GetNativeHashVirtual()->GetPrototype(),
            gpGlobalMovieclipPrototype);
  // Start-up finishes with ReleaseValues, so no value is left waiting for a reference.
  EXPECT_EQ(gpValuesToRelease->GetNumValues(), 0);
}

// The write of 1 returns true but is dropped: the lookup still gives the host's 500, and the
// global object's own table never receives the name. A name the host does not supply, such as
// tukCount, is stored and read back as usual.
TEST_F(KelGlobalTest, HostMembersOfTheExtensionObjectCannotBeReplaced) {
  const QvStringC name("householdFunds");
  KelInteger* host = KelInteger::Create(500);
  gpGlobalExtensionObject->GetNativeHash()->Set(&name, host);
  EXPECT_TRUE(gpGlobalGlobalObject->objectMemberSet(nullptr, &name, KelInteger::Create(1)));
  EXPECT_EQ(gpGlobalGlobalObject->objectMemberLookup(nullptr, &name), host);
  EXPECT_EQ(gpGlobalGlobalObject->Lookup(&name), nullptr);
  const QvStringC own("tukCount");
  KelInteger* value = KelInteger::Create(3);
  gpGlobalGlobalObject->objectMemberSet(nullptr, &own, value);
  EXPECT_EQ(gpGlobalGlobalObject->objectMemberLookup(nullptr, &own), value);
}

TEST_F(KelGlobalTest, RegisterClassAddsAndRemovesAndRefusesBadArguments) {
  KelValue* name = KelString::Create("TukButton");
  KelValue* constructor = gpObjectPrototype;
  KelValue* both[] = {name, constructor};
  // The array is valid and only the count is wrong, so this isolates the count check; the next
  // call isolates the check on the name's type.
  EXPECT_FALSE(KelRegisterClassWithArguments(1, both));
  KelValue* notAString[] = {KelInteger::Create(4), constructor};
  EXPECT_FALSE(KelRegisterClassWithArguments(2, notAString));
  // Both refusals happen before the table is created, which is why the pointer is still null.
  EXPECT_EQ(gpObjRegistrationHash, nullptr);
  EXPECT_TRUE(KelRegisterClassWithArguments(2, both));
  // Registered as TukButton and found as tukbutton: the table's lookup ignores case.
  const QvStringC key("tukbutton");
  EXPECT_EQ(gpObjRegistrationHash->Lookup(&key), constructor);
  KelValue* removal[] = {name, gpUndefinedValue};
  EXPECT_TRUE(KelRegisterClassWithArguments(2, removal));
  EXPECT_EQ(gpObjRegistrationHash->Lookup(&key), nullptr);
  // Every plain object answers registerClass with the same function.
  const QvStringC member("registerClass");
  KelObject* a = new KelObject();
  KelObject* b = new KelObject();
  EXPECT_EQ(a->objectMemberLookup(nullptr, &member), gpObjRegistrationFunc);
  EXPECT_EQ(b->objectMemberLookup(nullptr, &member), gpObjRegistrationFunc);
}

// The setter lambda captures nothing, so it needs static storage to hand what it received back to
// the test.
struct KelGlobalExternRecord {
  static inline std::string s_name;
  static inline std::string s_value;
};

// The float 0.5 arrives as text with six decimals. The final lookup gives null because the write
// went to the host and was not kept on the extern value.
TEST_F(KelGlobalTest, ExternWritesGoToTheHostAsText) {
  gKelFuncs.setExternVariable = [](const char* name, const char* value) {
    KelGlobalExternRecord::s_name = name;
    KelGlobalExternRecord::s_value = value;
  };
  const QvStringC name("pvn_mood");
  EXPECT_TRUE(gpExternValue->objectMemberSet(nullptr, &name, KelFloat::Create(0.5f)));
  EXPECT_EQ(KelGlobalExternRecord::s_name, "pvn_mood");
  EXPECT_EQ(KelGlobalExternRecord::s_value, "0.500000");
  EXPECT_EQ(gpExternValue->objectMemberLookup(nullptr, &name), nullptr);
}

TEST_F(KelGlobalTest, PrototypeConstructorLinkAndInstanceTest) {
  KelPrototype* prototype = new KelPrototype();
  prototype->AddRef();
  const QvStringC ctor("__constructor__");
  KelValue* super = gpObjectPrototype;
  EXPECT_TRUE(prototype->objectMemberSet(nullptr, &ctor, super));
  EXPECT_EQ(prototype->objectMemberLookup(nullptr, &ctor), super);
  // The constructor link is kept apart from the ordinary members, so the table stays empty after
  // the write, and a write to another name is refused with false.
  EXPECT_TRUE(prototype->GetNativeHash()->IsEmpty());
  const QvStringC other("other");
  EXPECT_FALSE(prototype->objectMemberSet(nullptr, &other, super));
  // An object whose chain runs through the prototype to the object prototype.
  KelObject* object = new KelObject();
  object->GetNativeHash()->Set__Proto__(prototype);
  prototype->GetNativeHash()->Set__Proto__(gpObjectPrototype);
  EXPECT_TRUE(object->DoesImplementObject(prototype));
  EXPECT_TRUE(object->DoesImplementObject(gpObjectPrototype));
  EXPECT_FALSE(object->DoesImplementObject(gpGlobalMovieclipPrototype));
  // Starting at -1 shows that the call itself writes the 0 when no interfaces are set.
  int count = -1;
  EXPECT_EQ(object->GetImplementedObjects(&count), nullptr);
  EXPECT_EQ(count, 0);
  object->SetImplementedObjects(gpGlobalMovieclipPrototype, 1);
  EXPECT_EQ(object->GetImplementedObjects(&count), gpGlobalMovieclipPrototype);
  EXPECT_EQ(count, 1);
  prototype->Release();
}

// Follows the search order: the object's own prototype chain, then the host's extension members,
// then the global object's members. Passing a scope as the second argument keeps the search off
// the globals, so tukCount is found without a scope and not with one.
TEST_F(KelGlobalTest, NamesResolveThroughTheChainThenTheGlobals) {
  KelObject* base = new KelObject();
  KelObject* object = new KelObject();
  object->AddRef();
  object->GetNativeHash()->Set__Proto__(base);
  const QvStringC inherited("mood"), global("tukCount"), hostName("funds"), missing("nothing");
  KelInteger* fromBase = KelInteger::Create(1);
  base->GetNativeHash()->Set(&inherited, fromBase);
  KelInteger* fromGlobal = KelInteger::Create(2);
  gpGlobalGlobalObject->Set(&global, fromGlobal);
  KelInteger* fromHost = KelInteger::Create(3);
  gpGlobalExtensionObject->GetNativeHash()->Set(&hostName, fromHost);
  // Set writes straight to the global object's table and skips the check in objectMemberSet, so
  // funds now exists in both places; the host's 3 must win over the 4.
  gpGlobalGlobalObject->Set(&hostName, KelInteger::Create(4));
  EXPECT_EQ(object->findChild(&inherited, nullptr), fromBase);
  EXPECT_EQ(object->findChild(&global, nullptr), fromGlobal);
  EXPECT_EQ(object->findChild(&global, object), nullptr);  // looked up on the scope itself
  EXPECT_EQ(object->findChild(&hostName, nullptr), fromHost);
  EXPECT_EQ(object->findChild(&missing, nullptr), nullptr);
  const QvStringC math("Math"), mathLower("math"), ext("extern"), str("String"), target("_target");
  EXPECT_EQ(object->findChild(&math, nullptr), gpGlobalMathObject);
  EXPECT_EQ(object->findChild(&mathLower, nullptr), nullptr);  // special names keep their case
  EXPECT_EQ(object->findChild(&ext, nullptr), gpExternValue);
  EXPECT_EQ(object->findChild(&str, nullptr), gpGlobalStringObject);
  EXPECT_EQ(object->findChild(&target, nullptr), nullptr);
  // The undefined value does not fall back to the globals, even for a name that exists there.
  EXPECT_EQ(gpUndefinedValue->findChild(&global, nullptr), nullptr);
  // The string value of "String" answers length.
  const QvStringC length("length");
  // The length belongs to the string passed as context, not to the global string value. The text
  // is five bytes of UTF-8 but three characters, and the answer counts characters.
  KelValue* n =
      gpGlobalStringObject->objectMemberLookup(KelString::Create("\xC3\xA9t\xC3\xA9"), &length);
  ASSERT_NE(n, nullptr);
  EXPECT_EQ(n->toInteger(), 3);
  object->Release();
}

// A script can link prototypes into a loop: the walks stop.
TEST_F(KelGlobalTest, PrototypeLoopsEndTheWalks) {
  KelObject* a = new KelObject();
  KelObject* b = new KelObject();
  a->AddRef();
  b->AddRef();
  // With a pointing to b and b back to a, a walk without a limit would not end on a name or
  // prototype that neither of them has.
  a->GetNativeHash()->Set__Proto__(b);
  b->GetNativeHash()->Set__Proto__(a);
  const QvStringC missing("nothing");
  EXPECT_EQ(a->findChild(&missing, nullptr), nullptr);
  EXPECT_FALSE(a->isMCInParentChain());
  EXPECT_FALSE(a->DoesImplementObject(gpObjectPrototype));
  KelObject* clip = new KelObject();
  clip->AddRef();
  clip->GetNativeHash()->Set__Proto__(gpGlobalMovieclipPrototype);
  EXPECT_TRUE(clip->isMCInParentChain());
  // The walk counts the value it starts from, so the MovieClip prototype is in its own chain.
  EXPECT_TRUE(gpGlobalMovieclipPrototype->isMCInParentChain());
  // Opens the loop before the test gives up its references, so the two objects no longer link to
  // each other.
  a->GetNativeHash()->Unset__Proto__();
  a->Release();
  b->Release();
  clip->Release();
}

// Starting and stopping the value system leaves both pools without a block in use.
TEST(KelGlobalLifecycle, InitialiseAndShutDownLeaveEveryPoolEmpty) {
  KelTestHost host(KelTestHost::kPools);
  // The second round shows that shutdown leaves the globals in a state from which start-up works
  // again, not merely that the pools are empty once.
  for (int round = 0; round < 2; ++round) {
    KelInitialize(nullptr, true);
    EXPECT_NE(gpRenderingContext, nullptr) << round;
    // The values made here cover different kinds of leftover: an object with an outstanding
    // reference, a string and a float nobody holds, and an interned string.
    KelObject* loose = new KelObject();
    loose->AddRef();  // never released: the shut-down's full collection takes it
    KelString::Create("temporary");
    KelFloat::Create(1.25f);
    StringPool::GetFromPool("interned");
    KelShutdown(0);
    EXPECT_EQ(gpNonGCPoolManager->GetAllocationCount(), 0) << round;
    EXPECT_EQ(gpGCPoolManager->GetAllocationCount(), 0) << round;
    EXPECT_EQ(gpGCPoolManager->GetFirstKelValue(), nullptr);
    EXPECT_EQ(gpUndefinedValue, nullptr);
    EXPECT_EQ(gpGlobalGlobalObject, nullptr);
    EXPECT_EQ(gpRenderingContext, nullptr);
  }
}

TEST(KelCXForm, ColourChannelsAndTransformCopies) {
  KelColorHelperScale colour;
  const float channels[4] = {1.0f, 0.5f, 0.0f, 1.0f};
  colour.CopyFromFloatArray(channels);
  // Channels are scaled by 255 and cut off, not rounded: 0.5 gives 127.5 and is stored as 127.
  EXPECT_EQ(colour.GetValue(0), 255u);
  EXPECT_EQ(colour.GetValue(1), 127u);
  EXPECT_EQ(colour.GetValue(2), 0u);
  EXPECT_EQ(colour.GetValue(3), 255u);
  // Values outside 0..1 stay within their own channel.
  const float wild[4] = {2.0f, -1.0f, 0.25f, 1.5f};
  colour.CopyFromFloatArray(wild);
  // Read from the top byte down, the word holds 255, 0, 63 and 255: 2.0 and 1.5 are limited to
  // 255, -1.0 to 0, and 0.25 gives 63.75, cut to 63. Without the limits an oversized channel would
  // spill into its neighbour.
  EXPECT_EQ(colour.GetWord(), 0xFF003FFFu);
  float out[4];
  colour.CopyToFloatArray4(out);
  // The way back is not exact: 0.25 returns as 63/255, about 0.247.
  EXPECT_FLOAT_EQ(out[2], 63.0f / 255.0f);
  colour.SetValuef(1, 0.5f);
  EXPECT_EQ(colour.GetValue(1), 127u);
  const KelUint32CXForm words = {0x80FF00FFu, 0x00000010u};
  KelCXForm form;
  form.KelUint32CXFormCopy(&words);
  KelCXForm copy(&form);
  EXPECT_EQ(copy.m_scale.GetWord(), 0x80FF00FFu);
  EXPECT_EQ(copy.m_translate.GetWord(), 0x10u);
  // A null source leaves the form as it was.
  copy.KelCXFormCopy(nullptr);
  EXPECT_EQ(copy.m_scale.GetWord(), 0x80FF00FFu);
}

TEST(KelMath, MatrixProductAppliesBThenA) {
  const KelMatrix translate = {1, 0, 0, 1, 10, 0};
  const KelMatrix scale = {2, 0, 0, 2, 0, 0};
  KelMath::Mat44_t a, b, out;
  KelMath::MatConvert(&a, &translate);
  KelMath::MatConvert(&b, &scale);
  // Filled with 7 so that entries the product does not write can be recognised afterwards.
  for (auto& row : out.m) {
    for (float& v : row) v = 7.0f;
  }
  KelMath::MatMul2d(&out, &a, &b);
  // Transforms the point (1, 1) as a row vector. Scaling by 2 and then moving by 10 gives x = 2 +
  // 10 = 12 and y = 2; the opposite order would give x = (1 + 10) * 2 = 22.
  const float x = 1.0f * out.m[0][0] + 1.0f * out.m[1][0] + out.m[3][0];
  const float y = 1.0f * out.m[0][1] + 1.0f * out.m[1][1] + out.m[3][1];
  EXPECT_EQ(x, 12.0f);
  EXPECT_EQ(y, 2.0f);
  EXPECT_EQ(out.m[2][2], 7.0f);   // only the 2D entries are written
  // The output is also the first input here, so the product must not read entries it has already
  // overwritten; the result matches the separate case, with a move of 10 and a scale of 2.
  KelMath::MatMul2d(&a, &a, &b);  // out may be an input
  EXPECT_EQ(a.m[3][0], 10.0f);
  EXPECT_EQ(a.m[0][0], 2.0f);
}

TEST(KelMath, ClipStackKeepsWithinItsCapacity) {
  KelTestHost host(KelTestHost::kPools);
  // Room for three entries, one of which is in place after the init. The count is the index of the
  // top, so two pushes bring it to 2 and a third is refused without changing it.
  KelMath::ClipStackInit(3);
  ASSERT_NE(KelMath::ClipStackGetTop(), nullptr);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(KelMath::m_pStackBase) % 16, 0u);
  // Marks the bottom entry, to show that PushUnit starts from the identity and does not copy the
  // 5, and that the pops come back to this same entry.
  KelMath::ClipStackGetTop()->matrix.m[0][0] = 5.0f;
  EXPECT_NE(KelMath::ClipStackPushUnit(), nullptr);
  EXPECT_NE(KelMath::ClipStackPushUnit(), nullptr);
  EXPECT_EQ(KelMath::m_nStackCount, 2);
  EXPECT_EQ(KelMath::ClipStackGetTop()->matrix.m[0][0], 1.0f);
  EXPECT_EQ(KelMath::ClipStackGetTop()->scale, 0xFFFFFFFFu);
  EXPECT_EQ(KelMath::ClipStackPush(), nullptr);  // full: refused
  EXPECT_EQ(KelMath::m_nStackCount, 2);
  KelMath::ClipStackPop();
  KelMath::ClipStackPop();
  EXPECT_EQ(KelMath::ClipStackGetTop()->matrix.m[0][0], 5.0f);
  KelMath::ClipStackShutdown();
  EXPECT_EQ(KelMath::ClipStackGetTop(), nullptr);
}

}  // namespace
