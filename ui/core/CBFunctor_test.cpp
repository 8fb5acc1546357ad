/*
 * Checks that functors report whether they are bound, survive copying out of a shorter-lived
 * source, and reach inherited and overridden members with their arguments intact.
 */
#include "ui/core/CBFunctor.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct FunctorTukBase {
  virtual ~FunctorTukBase() = default;
  virtual char* Answer(const char*) { return const_cast<char*>("base"); }
  void Count() { ++counted; }
  int counted = 0;
};

struct FunctorTuk : FunctorTukBase {
  char* Answer(const char*) override { return const_cast<char*>("derived"); }
  void Mood(int mood, short energy, bool awake) { last = mood * 100 + energy + (awake ? 1000 : 0); }
  int last = 0;
};

TEST(CBFunctorTest, EmptyUntilBoundAndCopiesStayCallableOnTheirOwn) {
  CBFunctor0 empty;
  EXPECT_FALSE(empty);
  FunctorTuk tuk;
  CBFunctor0 bound;
  {
    CBFunctor0 source = makeFunctor(static_cast<CBFunctor0*>(nullptr), tuk, &FunctorTuk::Count);
    EXPECT_TRUE(source);
    // The source dies at the end of this block; the copy must hold everything the call needs.
    bound = source;
  }
  EXPECT_TRUE(bound);
  bound();
  bound();
  EXPECT_EQ(tuk.counted, 2);
  EXPECT_EQ(bound.getCallee(), &tuk);
}

// The member pointer names the base class, yet the call goes through the object's virtual table.
TEST(CBFunctorTest, ABaseClassVirtualMemberReachesTheDerivedOverride) {
  FunctorTuk tuk;
  CBFunctor1wRet<const char*, char*> answer =
      makeFunctor(static_cast<CBFunctor1wRet<const char*, char*>*>(nullptr), tuk,
                  &FunctorTukBase::Answer);
  EXPECT_EQ(std::string(answer("mood")), "derived");
  CBFunctor3<int, short, bool> mood = makeFunctor(
      static_cast<CBFunctor3<int, short, bool>*>(nullptr), tuk, &FunctorTuk::Mood);
  mood(3, 7, true);
  // 3 * 100 + 7 + 1000 for awake, so each argument shows up in its own digits.
  EXPECT_EQ(tuk.last, 1307);
}

}  // namespace
