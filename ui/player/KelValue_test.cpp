/*
 * Exercises the script values on a running player: reference counts and deferred deletion,
 * conversions to integer, float, bool and text, free lists, and the pointer stacks. A new counted
 * value starts without a reference and is normally put on gpValuesToRelease, which deletes it at
 * the next ReleaseValues unless someone holds it by then. The tables rely on this: their values
 * stay usable without AddRef because no ReleaseValues runs before the checks. Tests that do run
 * the list take a reference first on what they want to keep. The format version set by
 * KelSetSwfVersion is shared state that changes the bool and text conversions, so tests that
 * depend on it set it themselves.
 */
#include "ui/player/KelValue.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "ui/player/KelGlobal.h"
#include "ui/player/KelNativeHash.h"
#include "ui/player/KelNumberValues.h"
#include "ui/player/KelObject.h"
#include "ui/player/KelPlayerTestBits.h"
#include "ui/player/KelString.h"
#include "ui/player/KelValuePtrStack.h"
#include "ui/player/StringPool.h"

namespace {

class KelValueTest : public ::testing::Test {
 protected:
  // GoogleTest builds a new fixture for each test, so the host is up before the body runs and the
  // gp globals can be used there.
  KelTestHost m_host{KelTestHost::kPlayer};

  // Returns a copy, since the converted text lives in a local; the value must not be null.
  static std::string Text(const KelValue* value) {
    QvStringC out;
    value->toString(out);
    return out.c_str();
  }
};

// Both counters stop at their limits instead of wrapping: 70 increments leave the root count at
// 63, and a decrement at 0 leaves 0. A wrap in the reference count would make a heavily shared
// object look unreferenced.
TEST_F(KelValueTest, FlagWordFieldsAndSaturation) {
  KelObject* object = new KelObject();
  EXPECT_EQ(object->getVtblIndex(), kKelTypeObject);
  EXPECT_TRUE(object->getIsDefined());
  EXPECT_TRUE(object->GetAllowDelayedDeletion());
  EXPECT_TRUE(object->IsReleaseAtEnd());
  for (int i = 0; i < 70; ++i) object->incGCRoot();
  EXPECT_EQ(object->getGCRoot(), 63u);
  object->setGCRoot(0);
  object->decGCRoot();
  EXPECT_EQ(object->getGCRoot(), 0u);
  // Referenced 4096 times and released 4096 times: saturated, never deleted by counting.
  for (int i = 0; i < 4096; ++i) object->AddRef();
  EXPECT_EQ(object->getRefCount(), 4095u);
  EXPECT_TRUE(object->GetMaxRefCountHit());
  // The release that reaches 0 puts the count back to 4095; the last release leaves 4094.
  for (int i = 0; i < 4096; ++i) object->Release();
  EXPECT_EQ(object->getRefCount(), 4094u);
  EXPECT_EQ(object->getVtblIndex(), kKelTypeObject);
}

TEST_F(KelValueTest, ReleaseListDeletesUnreferencedValuesAndKeepsReferencedOnes) {
  KelObject* kept = new KelObject();
  KelObject* dropped = new KelObject();
  // Read before the list runs. The list may also hold values from elsewhere, so the check below
  // asks for at least 2 and not exactly 2.
  const int listed = gpValuesToRelease->GetNumValues();
  kept->AddRef();
  gpValuesToRelease->ReleaseValues();
  EXPECT_EQ(gpValuesToRelease->GetNumValues(), 0);
  // Surviving the list also clears the listed mark, which is what allows the next drop to 0 to
  // list the object again.
  EXPECT_FALSE(kept->IsReleaseAtEnd());
  EXPECT_GE(listed, 2);
  (void)dropped;  // deleted by ReleaseValues
  // Down to 0 twice before the list runs (a reference taken in between): listed once.
  kept->Release();
  kept->AddRef();
  kept->Release();
  EXPECT_EQ(gpValuesToRelease->GetNumValues(), 1);
  // Being listed does not doom a value: a reference taken before the list runs saves it, and the
  // count of 1 is left as it was.
  kept->AddRef();
  gpValuesToRelease->ReleaseValues();
  EXPECT_EQ(kept->getRefCount(), 1u);
  kept->Release();
  gpValuesToRelease->ReleaseValues();
}

// With room for one entry, the first integer takes the slot and the second goes unlisted. Its last
// release then has nowhere to defer to, so a pointer to it is dead as soon as Release returns.
TEST_F(KelValueTest, AFullReleaseListLeavesNewValuesUnlistedAndDeletesAtOnce) {
  KelInitParmsT params;
  params.words[KelInitParmsT::kReleaseList] = 1;
  // The capacity is given at initialization, so the player is shut down and started again with the
  // small list.
  KelShutdown(0);
  KelInitialize(&params, true);
  ASSERT_EQ(gpValuesToRelease->GetCapacity(), 1);
  KelInteger* first = KelInteger::Create(1);
  KelInteger* second = KelInteger::Create(2);
  EXPECT_TRUE(first->IsReleaseAtEnd());
  EXPECT_FALSE(second->IsReleaseAtEnd());
  second->AddRef();
  const int freeBefore = KelInteger::FreeCount();
  second->Release();  // the list is full: straight back to the free list
  EXPECT_EQ(KelInteger::FreeCount(), freeBefore + 1);
  gpValuesToRelease->ReleaseValues();
}

// Only a lower-case "0x" prefix selects hexadecimal: "0x1A" is 1 * 16 + 10 = 26, while "0X1A"
// stops after the 0. Decimal text is read up to the first character that does not fit, so "12abc"
// gives 12. Floats drop their fraction toward zero and clamp at both ends of the int range, with
// NaN landing on the lowest int. Objects give 1, and so does a register, whatever its index of 0
// might suggest.
TEST_F(KelValueTest, ToIntegerTable) {
  struct Case {
    KelValue* value;
    int expected;
  } cases[] = {
      {KelString::Create("0x1A"), 26},
      {KelString::Create("0X1A"), 0},
      {KelString::Create("12abc"), 12},
      {KelString::Create("abc"), 0},
      {KelString::Create("  -7"), -7},
      {KelString::Create("0x"), 0},
      {KelString::Create("0xFFFFFFFFFF"), 2147483647},  // a 32-bit long saturates
      {KelString::Create("99999999999"), 2147483647},
      {KelFloat::Create(3.99f), 3},
      {KelFloat::Create(-3.99f), -3},
      {KelFloat::Create(3.0e9f), 2147483647},
      {KelFloat::Create(-3.0e9f), -2147483647 - 1},
      {KelFloat::Create(2147483648.0f), 2147483647},
      {KelFloat::Create(std::numeric_limits<float>::quiet_NaN()), -2147483647 - 1},
      {KelInteger::Create(-12), -12},
      {KelBoolean::Create(true), 1},
      {KelBoolean::Create(false), 0},
      {gpUndefinedValue, 0},
      {new KelObject(), 1},
      {gpGlobalMathObject, 1},
      {KelRegister::Create(0), 1},
  };
  // The value's text is added to a failure message, since the rows have no names.
  for (const Case& c : cases) EXPECT_EQ(c.value->toInteger(), c.expected) << Text(c.value);
}

// Text is read as decimal here, so "0x10" gives 0 although toInteger understands the prefix. The
// integer 16777217 is 2^24 + 1, one more than a float's 24 bits can hold, and rounds to 16777216.
// Exact comparison is fine because each expected result is a value a float represents exactly.
TEST_F(KelValueTest, ToFloatTable) {
  struct Case {
    KelValue* value;
    float expected;
  } cases[] = {
      {KelString::Create("1.5e2"), 150.0f},
      {KelString::Create("0x10"), 0.0f},
      {KelString::Create("tuk"), 0.0f},
      {KelBoolean::Create(true), 1.0f},
      {KelInteger::Create(16777217), 16777216.0f},
      {KelFloat::Create(-2.25f), -2.25f},
      {gpUndefinedValue, 0.0f},
      {new KelObject(), 1.0f},
  };
  for (const Case& c : cases) EXPECT_EQ(c.value->toFloat(), c.expected) << Text(c.value);
}

// In version 6 a string is true when it reads as a nonzero number, so "tuk" and "0" are false;
// "0x10" is true, so hexadecimal counts here, unlike in toFloat. In version 7 any text that is not
// empty is true, even "0".
TEST_F(KelValueTest, ToBoolFollowsTheFormatVersion) {
  struct Case {
    const char* text;
    bool version6, version7;
  } cases[] = {
      {"0", false, true},  {"", false, false},  {"0x0", false, true}, {"0x10", true, true},
      {"nan", true, true}, {"2.5", true, true}, {"tuk", false, true},
  };
  for (const Case& c : cases) {
    KelString* s = KelString::Create(c.text);
    KelSetSwfVersion(6);
    EXPECT_EQ(s->toBool(), c.version6) << c.text;
    // The same string object is asked again, which shows that the version is looked up at
    // conversion and not stored at creation.
    KelSetSwfVersion(7);
    EXPECT_EQ(s->toBool(), c.version7) << c.text;
  }
  KelSetSwfVersion(6);
  // NaN counts as true, whereas negative zero compares equal to zero and is false.
  EXPECT_TRUE(KelFloat::Create(std::numeric_limits<float>::quiet_NaN())->toBool());
  EXPECT_FALSE(KelFloat::Create(-0.0f)->toBool());
  EXPECT_TRUE(KelInteger::Create(-1)->toBool());
  EXPECT_FALSE(gpUndefinedValue->toBool());
  EXPECT_TRUE((new KelObject())->toBool());
}

// A whole float prints as an integer and is clamped on the way, so 1.0e10 reads "2147483647";
// other finite floats get six decimals. The version is set first because undefined is empty text
// in version 6 and "undefined" in version 7.
TEST_F(KelValueTest, ToStringTable) {
  KelSetSwfVersion(6);
  struct Case {
    KelValue* value;
    const char* expected;
  } cases[] = {
      {KelFloat::Create(2.0f), "2"},
      {KelFloat::Create(2.5f), "2.500000"},
      {KelFloat::Create(0.5f), "0.500000"},
      {KelFloat::Create(-2.25f), "-2.250000"},
      {KelFloat::Create(-0.0f), "0"},
      {KelFloat::Create(1.0e10f), "2147483647"},
      {KelFloat::Create(std::numeric_limits<float>::infinity()), "inf"},
      {KelFloat::Create(-std::numeric_limits<float>::infinity()), "-inf"},
      {KelFloat::Create(std::numeric_limits<float>::quiet_NaN()), "nan"},
      {KelInteger::Create(-12), "-12"},
      {KelBoolean::Create(true), "true"},
      {KelBoolean::Create(false), "false"},
      {KelString::Create("Tuk"), "Tuk"},
      {gpUndefinedValue, ""},
      {KelRegister::Create(3), "[Register]"},
      {KelLookup::Create(3), "[Lookup]"},
      {gpExternValue, "[Extern]"},
      {new KelObject(), "[object Object]"},
      {gpGlobalGlobalObject, "[object Object]"},
      {gpGlobalMathObject, "[object Object]"},
      {gpObjectPrototype, "[object (prototype)]"},
      {gpGlobalExtensionObject, "[GlobalExtension]"},
  };
  for (const Case& c : cases) EXPECT_EQ(Text(c.value), c.expected);
  KelSetSwfVersion(7);
  EXPECT_EQ(Text(gpUndefinedValue), "undefined");
  // A native function prints its routine's address.
  EXPECT_EQ(Text(gpCBisNaN).rfind("[native function 0x", 0), 0u);
  // The shared text of a string value is not copied.
  KelString* s = KelString::Create("shared");
  QvStringC out;
  s->toString(out);
  // Compares the addresses of the characters, not their content, so a copy with equal text would
  // fail.
  EXPECT_EQ(out.GetData(), s->GetInternalString().GetData());
}

// The caller's buffer is never written past its size.
TEST_F(KelValueTest, ToStringIntoABufferStaysInsideIt) {
  KelString* s = KelString::Create("lifetime wish");
  char buffer[8];
  std::memset(buffer, '#', sizeof(buffer));
  // Size 5 leaves room for four characters and the terminator, and the byte after them keeps its
  // '#'. The result is the full length of 13, not the number written, so a caller can detect
  // truncation.
  EXPECT_EQ(s->toString(buffer, 5), 13);
  EXPECT_STREQ(buffer, "life");
  EXPECT_EQ(buffer[5], '#');
  char exact[14];
  EXPECT_EQ(s->toString(exact, sizeof(exact)), 13);
  EXPECT_STREQ(exact, "lifetime wish");
  // A null buffer of size 0 measures the text: 13 here, so 14 bytes hold it with its terminator.
  EXPECT_EQ(s->toString(nullptr, 0), 13);
}

TEST_F(KelValueTest, TypeTestsFollowTheTagAndTheDefinedBit) {
  KelObject* object = new KelObject();
  EXPECT_TRUE(object->isObject());
  EXPECT_TRUE(object->CanCreateScriptObject());
  EXPECT_FALSE(gpObjectPrototype->CanCreateScriptObject());
  EXPECT_TRUE(gpUndefinedValue->isNone());
  EXPECT_TRUE(gpUndefinedValue->isUndefined());
  // The tag still says object, but with the defined bit clear the type test fails; code that tests
  // the tag alone would see a different answer.
  object->setIsDefined(false);
  EXPECT_FALSE(object->isObject());
  EXPECT_TRUE(KelString::Create("x")->isString());
  EXPECT_TRUE(gpCBescape->isNativeFunction());
  EXPECT_TRUE(KelRegister::Create(1)->isRegister());
  EXPECT_FALSE(KelInteger::Create(1)->isFloat());
}

TEST_F(KelValueTest, UrlEncodeJoinsMembersInTableOrder) {
  KelObject* object = new KelObject();
  object->AddRef();
  KelNativeHash* hash = object->GetNativeHash();
  const QvStringC a("a"), b("b"), proto("__proto__"), type("_type"), x("_x");
  hash->Set(&a, KelInteger::Create(1));
  hash->Set(&b, KelString::Create("x"));
  hash->Set(&proto, gpObjectPrototype);
  // The order is the table's slot order.
  std::string expected;
  for (KelHashItem* item = hash->GetFirstItem(); item; item = hash->GetNextItem(item)) {
    if (!expected.empty()) expected += "&";
    expected += std::string(item->key.c_str()) + "=" + Text(item->value);
  }
  EXPECT_EQ(std::string(object->urlEncode().c_str()), expected);
  // Both sides above come from the same table, so this pins the content separately: __proto__ must
  // be absent, and either slot order is accepted.
  EXPECT_TRUE(expected == "a=1&b=x" || expected == "b=x&a=1");
  EXPECT_STREQ((new KelObject())->urlEncode().c_str(), "");
  EXPECT_STREQ(KelInteger::Create(4)->urlEncode().c_str(), "");
  hash->Set(&type, KelString::Create("button"));
  hash->Set(&x, KelInteger::Create(12));
  // Of the members now present, only _x comes out; a, b and _type are left out.
  EXPECT_STREQ(object->urlEncodeCustomRender().c_str(), "_x=12");
  object->Release();
}

TEST_F(KelValueTest, NumbersAreRecycledThroughTheirFreeLists) {
  // Clears the list first, so that the exact counts of 1 below refer to this test's float alone.
  gpValuesToRelease->ReleaseValues();
  KelFloat* f = KelFloat::Create(1.5f);
  gpValuesToRelease->ReleaseValues();  // unreferenced: back to the free list
  EXPECT_EQ(KelFloat::FreeCount(), 1);
  KelFloat* again = KelFloat::Create(2.5f);
  // The same block comes back, so f now points at the new number 2.5. A raw pointer kept without a
  // reference can silently change its value this way.
  EXPECT_EQ(again, f);
  EXPECT_TRUE(again->IsReleaseAtEnd());
  EXPECT_EQ(again->GetFloat(), 2.5f);
  EXPECT_EQ(gpValuesToRelease->GetNumValues(), 1);
}

// These values are shared, as equal arguments return the same pointer, and extra releases must not
// delete them: 10 AddRefs against 20 Releases leave the count at 4095. Create gives null for an
// index at or above the maximum or below 0, so callers with untested indices have to check.
TEST_F(KelValueTest, BooleansLookupsAndRegistersAreImmortal) {
  KelBoolean* t = KelBoolean::Create(true);
  EXPECT_EQ(KelBoolean::Create(true), t);
  for (int i = 0; i < 10; ++i) t->AddRef();
  for (int i = 0; i < 20; ++i) t->Release();
  EXPECT_EQ(t->getRefCount(), 4095u);
  EXPECT_EQ(KelRegister::Create(0), KelRegister::Create(0));
  EXPECT_EQ(KelRegister::Create(5)->GetRegister(), 5);
  EXPECT_EQ(KelRegister::Create(KelRegister::s_nMaxRegisters), nullptr);
  EXPECT_EQ(KelLookup::Create(KelLookup::s_nMaxLookups), nullptr);
  // Indices from movie data may be negative: no value.
  EXPECT_EQ(KelRegister::Create(-1), nullptr);
  EXPECT_EQ(KelLookup::Create(-2147483647 - 1), nullptr);
  KelRegister::Create(0)->Release();
  EXPECT_EQ(KelRegister::Create(0)->getRefCount(), 4095u);
}

// Hold and Drop count as AddRef and Release do: saturation, the release list at zero, and nothing
// at all for the kinds whose AddRef and Release do nothing.
TEST_F(KelValueTest, HoldAndDropCountAsAddRefAndRelease) {
  // One object goes through the virtual calls and its twin through the direct ones; comparing the
  // whole flag word after each step catches a difference in any flag, not just in the count.
  KelObject* virtualPath = new KelObject();
  KelObject* directPath = new KelObject();
  virtualPath->AddRef();
  directPath->Hold();
  gpValuesToRelease->ReleaseValues();
  // Starting from 1, 4100 more references run past the limit of 4095. On the way down the 4095th
  // release reaches 0 and puts the count back to 4095, so the loop crosses both special cases.
  for (int i = 0; i < 4100; ++i) {
    virtualPath->AddRef();
    directPath->Hold();
    ASSERT_EQ(directPath->GetFlagWord(), virtualPath->GetFlagWord()) << i;
  }
  for (int i = 0; i < 4100; ++i) {
    virtualPath->Release();
    directPath->Drop();
    ASSERT_EQ(directPath->GetFlagWord(), virtualPath->GetFlagWord()) << i;
  }
  // After saturation the objects can no longer be deleted by counting. Setting the count to 1 and
  // clearing the mark makes them ordinary again, so that the next release is really the last.
  virtualPath->setRefCount(1);
  virtualPath->SetMaxRefCountHit(false);
  directPath->setRefCount(1);
  directPath->SetMaxRefCountHit(false);
  // The last reference goes: both are listed for release, and deleted by the list.
  virtualPath->Release();
  directPath->Drop();
  // The flag words can still be read at count 0 because the objects are only listed; they die in
  // the ReleaseValues below.
  EXPECT_EQ(directPath->GetFlagWord(), virtualPath->GetFlagWord());
  EXPECT_TRUE(directPath->IsReleaseAtEnd());
  gpValuesToRelease->ReleaseValues();
  EXPECT_EQ(gpValuesToRelease->GetNumValues(), 0);

  KelValue* const uncounted[] = {gpUndefinedValue, KelBoolean::Create(false),
                                 KelRegister::Create(1), KelLookup::Create(1), gpExternValue};
  for (KelValue* value : uncounted) {
    ASSERT_NE(value, nullptr);
    const uint32_t flags = value->GetFlagWord();
    value->Hold();
    value->Drop();
    // One Hold against two Drops is uneven on purpose: balanced calls could leave the word
    // unchanged even for a kind that counts.
    value->Drop();
    EXPECT_EQ(value->GetFlagWord(), flags) << value->getVtblIndex();
  }
}

TEST_F(KelValueTest, ValueStacksReferenceTheirValuesAndRefuseWhenFull) {
  KelValuePtrStack<KelValue> stack(2);
  KelObject* a = new KelObject();
  KelObject* b = new KelObject();
  EXPECT_TRUE(stack.push(a));
  EXPECT_TRUE(stack.push(b));
  // A refused push takes no reference, so the integer stays with the release list.
  EXPECT_FALSE(stack.push(KelInteger::Create(3)));
  EXPECT_EQ(stack.size(), 2);
  EXPECT_EQ(stack.top(), b);
  EXPECT_EQ(stack.at(1), a);
  EXPECT_EQ(stack.at(2), nullptr);
  EXPECT_EQ(a->getRefCount(), 1u);
  // Keeps a alive past the pops, so its count can be checked: 2 before them, 1 after. Object b has
  // no such reference and must not be used once popped.
  a->AddRef();
  stack.pop();
  stack.pop();
  stack.pop();  // empty: nothing happens
  EXPECT_EQ(stack.size(), 0);
  EXPECT_EQ(a->getRefCount(), 1u);
  a->Release();
}

// A float that is not whole prints with the C library's "%f" of its full value: six decimals,
// every digit of the float kept (no narrowing on the way), exact ties rounded as the C library
// rounds them (to the even digit).
TEST_F(KelValueTest, FloatTextIsTheCLibraryFixedForm) {
  const struct {
    float value;
    const char* expected;
  } cases[] = {
      {8388607.5f, "8388607.500000"},  // the largest float with a half: all 24 bits kept
      {4194303.75f, "4194303.750000"},
      {123456.7890625f, "123456.789062"},  // an exact tie: 2 is even, so it stays
      {0.0078125f, "0.007812"},            // 2^-7, an exact tie rounded down to the even digit
      {0.0234375f, "0.023438"},            // 3 x 2^-7, an exact tie rounded up to the even digit
      {-0.0078125f, "-0.007812"},
      {0.1f, "0.100000"},
      {1.0e-7f, "0.000000"},
      {2.5f, "2.500000"},
      {-2.25f, "-2.250000"},
      {16777216.0f, "16777216"},  // whole values print as integers
      {-0.0f, "0"},
  };
  for (const auto& c : cases) {
    // Whole values take the integer path, so -0.0 loses its sign. 1.0e-7 is not whole and keeps
    // its six decimals even though they are all zero.
    EXPECT_EQ(Text(KelFloat::Create(c.value)), c.expected) << c.expected;
  }
  // A native function's address follows a single "0x".
  const std::string native = Text(gpCBisNaN);
  EXPECT_EQ(native.rfind("[native function 0x", 0), 0u);
  // The prefix is 19 characters long, so the search starts right after its "0x" and would find a
  // doubled one.
  EXPECT_EQ(native.find("0x", 19), std::string::npos) << native;
  EXPECT_EQ(native.back(), ']');
}

}  // namespace
