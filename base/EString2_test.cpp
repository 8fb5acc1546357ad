/*
 * Checks the 16-bit string and the key-and-text reference type against literals widened by W and
 * narrowed back by N for comparison. Where storage matters, the string checks compare addresses as
 * well as contents, so that sharing of the empty text and separation of copies are both pinned
 * down. The reference checks run as one sequence on a single object, so each step depends on the
 * state left by the one before.
 */
#include "base/EString2.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/ELocString.h"
#include "base/WideTextTestBits.h"

namespace {

using widetext::N;
using widetext::W;

TEST(EString2, ConstructionAndAssignment) {
  // The pointer stays valid after the temporary is gone, since it refers to the shared static
  // text.
  EXPECT_EQ(_estring2Null, static_cast<unsigned short*>(EString2()));
  EXPECT_EQ(_estring2Null, static_cast<unsigned short*>(EString2((unsigned short)0)));
  EXPECT_EQ(_estring2Null, static_cast<unsigned short*>(EString2(W("").data())));
  EXPECT_EQ(0, EString2(static_cast<const unsigned short*>(nullptr)).GetLength());
  EXPECT_EQ("x", N(EString2((unsigned short)'x')));
  EXPECT_EQ("hello", N(EString2(W("hello").data())));
  EXPECT_EQ("ab", N(EString2(W("a").data(), W("b").data())));
  EXPECT_EQ("b", N(EString2(nullptr, W("b").data())));
  const EString2 a(W("same").data());
  EString2 b(a);
  EXPECT_NE(static_cast<unsigned short*>(a), static_cast<unsigned short*>(b));
  EXPECT_EQ(4, b.GetLength());
  // The source lies two units into the buffer being replaced, so "me" survives only if the copy is
  // made before the old buffer is freed.
  b = static_cast<unsigned short*>(b) + 2;  // its own text
  EXPECT_EQ("me", N(b));
  b = a;
  EXPECT_EQ("same", N(b));
  b.Empty();
  EXPECT_EQ(_estring2Null, static_cast<unsigned short*>(b));
  EXPECT_EQ("same!", N(a + W("!").data()));
  EXPECT_EQ('a', a[1]);
}

TEST(EString2, LeftFindAndReplace) {
  const EString2 s(W("one two two").data());
  EXPECT_EQ("one", N(s.Left(3)));
  EXPECT_EQ("", N(s.Left(0)));
  EXPECT_EQ("one two two", N(s.Left(50)));
  EXPECT_EQ(4, s.Find(W("two").data()));
  EXPECT_EQ(-1, s.Find(W("three").data()));
  EXPECT_EQ(-1, s.Find(W("").data()));

  // The rows cover a result that shrinks, one that becomes empty, one that grows (3 - 1 + 3 = 5
  // units) and a miss that must leave the text alone.
  struct Case {
    const char *text, *find, *with, *result;
    bool replaced;
  };
  const Case cases[] = {
      {"one two two", "two", "2", "one 2 two", true},  // the first occurrence only
      {"one two two", "one ", "", "two two", true},
      {"abc", "abc", "", "", true},
      {"abc", "c", "xyz", "abxyz", true},
      {"abc", "d", "x", "abc", false},
  };
  for (const Case& c : cases) {
    EString2 t(W(c.text).data());
    EXPECT_EQ(c.replaced, t.Replace(W(c.find).data(), W(c.with).data())) << c.text;
    EXPECT_EQ(c.result, N(t)) << c.text;
  }
}

TEST(ELocString, KeyAndTextReferences) {
  ELocString s;
  EXPECT_EQ(nullptr, s.key);
  EXPECT_EQ(nullptr, s.text);
  EXPECT_FALSE(s.IsValid());
  EXPECT_EQ(0, s.c_str()[0]);  // a shared empty text, never null
  const auto text = W("Hello");
  s.SetPtrKey("greeting");
  EXPECT_STREQ("greeting", s.key);
  s.SetPtr(text.data());  // the key is kept
  EXPECT_STREQ("greeting", s.key);
  EXPECT_TRUE(s.IsValid());
  EXPECT_EQ(text.data(), static_cast<const unsigned short*>(s));
  const ELocString copy = s;
  EXPECT_EQ(s.text, copy.text);
  EXPECT_EQ(s.key, copy.key);
  // Setting a key drops the text, whereas setting a direct text pointer above kept the key.
  s.SetPtrKey("other");
  EXPECT_EQ(nullptr, s.text);
  const unsigned short* p = text.data();
  // The overload taking a pointer to a text pointer clears the key and, here, reads the text
  // through p at once; a null argument gives a null text.
  s.SetPtr(&p);
  EXPECT_EQ(nullptr, s.key);
  EXPECT_EQ(text.data(), s.text);
  s.SetPtr(static_cast<const unsigned short**>(nullptr));
  EXPECT_EQ(nullptr, s.text);
  const auto empty = W("");
  s.SetPtr(empty.data());
  EXPECT_TRUE(s.IsValid());
  EXPECT_NE(empty.data(), s.c_str());  // an empty text reads as the shared one
  EXPECT_EQ(0, s.c_str()[0]);
  s.Initialize();
  EXPECT_EQ(nullptr, s.key);
  EXPECT_FALSE(s.IsValid());
}

}  // namespace
