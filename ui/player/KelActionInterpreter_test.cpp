/*
 * Feeds small byte-code listings to the interpreter and compares the lines they trace with the
 * expected ones. KelAssemble turns a listing into an image and a constant table, KelResolveStream
 * swaps the image's item indexes for values, runStream executes it, and KelUnresolveStream puts
 * the indexes back before the image is freed. Run takes one listing and returns the lines it
 * traced, while a few tests drive the image by hand to check the loading steps. Variables live in
 * m_context and outlast a Run within the same test. Listings push call arguments last one first,
 * then their count, then what is called.
 */
#include "ui/player/KelActionInterpreter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <string>
#include <vector>

#include "ui/player/KelActionStream.h"
#include "ui/player/KelActionTestBits.h"
#include "ui/player/KelGC.h"
#include "ui/player/KelGlobal.h"
#include "ui/player/KelNativeHash.h"
#include "ui/player/KelPlayerTestBits.h"
#include "ui/player/KelString.h"
#include "ui/player/StringPool.h"

namespace {

// Stores in "c" a function that counts in a variable of the call that made it.
constexpr const char* kActionCounterListing = R"(
    DefineFunction "makeCounter"
      PushString "n"
      Push0
      DefineLocal
      DefineFunction ""
        PushString "n"
        PushStringGetVar "n"
        Increment
        SetVariable
        PushStringGetVar "n"
        Return
      EndFunction
      Return
    EndFunction
    PushString "c"
    Push0
    PushString "makeCounter"
    CallFunction
    SetVariable
)";

using KelActionInterpreterTest = KelActionTest;

// Resolving and un-resolving must be exact inverses, because an image that does not return to its
// file bytes could not be resolved a second time. The listing mixes item kinds and puts blocks
// inside blocks, so the walk has to go through function bodies, the three parts of a Try and a
// With to keep its item count right.
TEST_F(KelActionInterpreterTest, ResolveThenUnresolveGivesTheSameBytes) {
  const std::string listing = R"(
    DefineDictionary str:"alpha" str:"beta" int:7
    Push int:5 float:1.5 float:0 str:"text" undef bool:1 reg:2 pool:1
    PushString "hello"
    GetUrl "FSCommand:quit" ""
    DefineFunction2 "f" flags:0x101 1:a 0:b
      PushByte 3
      Return
    EndFunction
    DefineFunction "g" x y
      Push str:"inner"
      Trace
    EndFunction
    Try var "e"
      PushByte 1
      Throw
    Catch
      PushStringDictByte 0
      Trace
    Finally
      Push1
      Pop
    EndTry
    Push undef
    With after
      Push0
      Pop
    after:
    BranchIfFalse after
  )";
  KelAsmOutput assembled = KelAssemble(listing);
  ASSERT_EQ(assembled.error, "");
  ActionScript script(listing);
  ASSERT_TRUE(script.Resolved());
  // Items numbered in stream order resolve to the same slot numbers, now naming values.
  EXPECT_EQ(script.Bytes(), assembled.image);
  EXPECT_EQ(script.Image().valueCount, assembled.itemCount);
  // The slots follow the order of the listing: DefineDictionary takes 0 to 2 and Push goes on from
  // 3, so int:5 is 3, float:1.5 is 4, float:0 is 5 and str:"text" is 6. The zero float turns up as
  // an integer value, so code that looks at the type of a constant must accept that.
  EXPECT_TRUE(script.Image().values[6]->isString());
  EXPECT_TRUE(script.Image().values[5]->isInteger());  // a float constant of 0.0
  // The copy has its own fields but its base points at the script's bytes, so the un-resolution
  // below also changes what the script sees.
  KelActionImage image = script.Image();
  // The counter is carried through the walk and comes back as the number of items met. It has to
  // start at zero for each walk, since it also picks the slot or constant that belongs to an item.
  uint32_t counter = 0;
  ASSERT_TRUE(KelUnresolveStream(image, 0, counter));
  EXPECT_EQ(counter, assembled.itemCount);
  EXPECT_EQ(std::vector<uint8_t>(image.base, image.base + image.size), assembled.image);
  // Resolved again, so that the script's own un-resolution finds values.
  counter = 0;
  EXPECT_TRUE(KelResolveStream(image, 0, assembled.constants.data(),
                               uint32_t(assembled.constants.size()), counter));
  // The second resolution filled in the fields of the copy only. They are handed back so that the
  // script's fields and its bytes describe the same set of values.
  script.Image() = image;
}

// A second image loaded where the first one lay, with other texts at the same offsets: the names
// of the new texts are used, not those cached from the old image.
TEST_F(KelActionInterpreterTest, NamesFollowAnImageReplacedAtTheSamePlace) {
  // The name is pushed as text first and then read as a variable, so each image traces both the
  // text itself and what the name finds.
  const auto listingOf = [](const char* name) {
    return std::string("PushString \"") + name + "\"\nTrace\nPushStringGetVar \"" + name +
           "\"\nTrace\n";
  };
  const KelAsmOutput first = KelAssemble(listingOf("alpha"));
  const KelAsmOutput second = KelAssemble(listingOf("gamma"));
  ASSERT_EQ(first.error, "");
  ASSERT_EQ(second.error, "");
  // Both names have five letters, which gives images of equal size with the texts at equal
  // offsets. Without that the second image would not put a different text at an address already
  // used, and the test would prove nothing.
  ASSERT_EQ(first.image.size(), second.image.size());
  const QvStringC gamma("gamma");
  // Only gamma gets a value. A name kept from the first image would look up alpha again and trace
  // an empty line where 7 is expected.
  m_context->GetNativeHash()->Set(&gamma, KelInteger::Create(7));
  std::vector<uint8_t> bytes(first.image);
  for (const KelAsmOutput* assembled : {&first, &second}) {
    // Copying into the existing vector keeps bytes.data() unchanged between the two rounds, which
    // is the point of the test. A new vector for each round could land at another address.
    std::copy(assembled->image.begin(), assembled->image.end(), bytes.begin());
    KelActionImage image{bytes.data(), uint32_t(bytes.size())};
    uint32_t counter = 0;
    ASSERT_TRUE(KelResolveStream(image, 0, assembled->constants.data(),
                                 uint32_t(assembled->constants.size()), counter));
    gKelActionInterpreter.runStream(&image, image.base, m_context, -1);
    // The image is un-resolved while its bytes still belong to this round, then freed, so that the
    // next copy does not overwrite slots that are in use.
    counter = 0;
    KelUnresolveStream(image, 0, counter);
    KelFreeActionImage(image);
  }
  // The lines of both rounds collect in one list. The empty second line is alpha, which has no
  // value and traces as empty text.
  EXPECT_EQ(s_actionTraceLines, (std::vector<std::string>{"KelTrace: alpha", "KelTrace: ",
                                                          "KelTrace: gamma", "KelTrace: 7"}));
}

TEST_F(KelActionInterpreterTest, AssemblerReportsBadListings) {
  // One listing for each kind of mistake: an unknown opcode, a branch to a label that is not
  // there, a text without quotes, a function without its EndFunction, a Catch outside a Try and an
  // integer that is no number. Only the presence of an error is checked, so its wording is free to
  // change.
  const char* const bad[] = {
      "Frobnicate", "BranchAlways nowhere", "PushString text", "DefineFunction \"f\"",
      "Catch",      "Push int:x",
  };
  for (const char* listing : bad) EXPECT_NE(KelAssemble(listing).error, "") << listing;
}

// One row of the table below: the listing to run, the player version to run it under and the trace
// lines in order. The version matters because some conversions differ, so the same listing may
// need a row for 6 and another for 7.
struct ActionConformanceCase {
  const char* listing;
  int version;
  std::vector<std::string> expected;
};

// Binary opcodes take the right operand from the top, so 7 then 2 gives 5 for Subtract. Integer
// addition wraps: 2147483647 + 1 is -2147483648. Shift counts are not reduced to five bits: 1
// shifted left by 33 is 0, where a reduced count of 1 would give 2, and -8 shifted right by 40 is
// -1. Equals allows a small difference, so 0.1 and 0.1005 match. SubString counts from 1, takes 0
// as the start too, and reads a length of -1 as the rest of the text.
TEST_F(KelActionInterpreterTest, OpcodeConformanceTable) {
  // Some rows look at what is left on the stack. The one with ToggleQuality pushes 1 and 2 and
  // still adds up to 3, so the opcodes between must leave the stack alone. Enumerate2 pushes
  // undefined first and the member names above it, which lets a script loop until it pops
  // undefined. StringLength counts bytes, so the two-byte letter makes the five-letter word 6
  // long.
  const ActionConformanceCase cases[] = {
      {"PushByte 2\nPushByte 3\nAdd\nTrace", 6, {"KelTrace: 5"}},
      {"Push int:2147483647 int:1\nAdd\nTrace", 6, {"KelTrace: -2147483648"}},
      {"PushFloat 1.5\nPushByte 3\nMultiply\nTrace", 6, {"KelTrace: 4.500000"}},
      {"PushByte 7\nPushByte 2\nSubtract\nTrace", 6, {"KelTrace: 5"}},
      {"PushByte 1\nPush0\nDivide\nTypeOf\nTrace", 6, {"KelTrace: undefined"}},
      {"PushByte 7\nPushByte 2\nDivide\nTrace", 6, {"KelTrace: 3.500000"}},
      {"PushFloat 7.5\nPushByte 2\nModulo\nTrace", 6, {"KelTrace: 1.500000"}},
      {"PushByte 7\nPush0\nModulo\nTypeOf\nTrace", 6, {"KelTrace: undefined"}},
      // Version 6 converts undefined to 0, version 7 gives undefined.
      {"PushUndefined\nPushByte 1\nAdd\nTrace", 6, {"KelTrace: 1"}},
      {"PushUndefined\nPushByte 1\nAdd\nTypeOf\nTrace", 7, {"KelTrace: undefined"}},
      {"PushUndefined\nPushByte 1\nAdd2\nTypeOf\nTrace", 7, {"KelTrace: undefined"}},
      {"PushFloat 0.1\nPushFloat 0.1005\nEquals\nTrace", 6, {"KelTrace: true"}},
      {"PushByte 1\nPushByte 2\nLessThan\nTrace", 6, {"KelTrace: true"}},
      {"PushByte 1\nPush0\nAnd\nTrace\nPushByte 1\nPush0\nOr\nTrace",
       6,
       {"KelTrace: false", "KelTrace: true"}},
      {"Push0\nNot\nTrace", 6, {"KelTrace: true"}},
      {"PushString \"ab\"\nPushString \"ab\"\nStringEquals\nTrace", 6, {"KelTrace: true"}},
      {"PushUndefined\nPushString \"ab\"\nStringEquals\nTypeOf\nTrace", 7, {"KelTrace: undefined"}},
      {"PushString \"h\xC3\xA9llo\"\nStringLength\nTrace", 6, {"KelTrace: 6"}},
      {"PushString \"abcdef\"\nPushByte 0\nPushByte 2\nSubString\nTrace", 6, {"KelTrace: ab"}},
      {"PushString \"abcdef\"\nPushByte 3\nPushByte -1\nSubString\nTrace", 6, {"KelTrace: cdef"}},
      {"PushString \"abcdef\"\nPushByte 3\nPush0\nSubString\nStringLength\nTrace",
       6,
       {"KelTrace: 0"}},
      {"PushString \"0x1A\"\nToInteger\nTrace", 6, {"KelTrace: 26"}},
      {"PushString \"a\"\nPushString \"b\"\nStringAdd\nTrace", 6, {"KelTrace: ab"}},
      {"PushString \"n\"\nPushByte 4\nSetVariable\nPushString \"n\"\nGetVariable\nTrace",
       6,
       {"KelTrace: 4"}},
      {"PushString \"v\"\nPushByte 9\nSetVariable\nPushStringGetVar \"v\"\nTrace",
       6,
       {"KelTrace: 9"}},
      {"PushUndefined\nRandom\nTrace\nPushByte 1\nRandom\nTrace",
       6,
       {"KelTrace: 0", "KelTrace: 0"}},
      {"PushByte 65\nAsciiToChar\nTrace", 6, {"KelTrace: A"}},
      {"PushString \"x\"\nPushByte 2\nAdd2\nTrace\nPushByte 2\nPushByte 3\nAdd2\nTrace",
       6,
       {"KelTrace: x2", "KelTrace: 5"}},
      {"PushString \"a\"\nPushString \"b\"\nLessThan2\nTrace", 6, {"KelTrace: true"}},
      {"PushString \"q\"\nPushByte 1\nLessThan2\nTypeOf\nTrace", 6, {"KelTrace: undefined"}},
      {"PushByte 3\nPushByte 2\nGreater\nTrace", 6, {"KelTrace: true"}},
      // Equality rules.
      {"PushUndefined\nPushByte 5\nEquals2\nTrace\nPushByte 5\nPushUndefined\nEquals2\nTrace",
       6,
       {"KelTrace: false", "KelTrace: false"}},
      {"PushUndefined\nPushByte 5\nEquals2\nTrace", 7, {"KelTrace: false"}},
      {"PushUndefined\nPushNULL\nEquals2\nTrace", 6, {"KelTrace: true"}},
      {"PushByte 1\nPushString \"1.0\"\nEquals2\nTrace", 6, {"KelTrace: true"}},
      {"PushTrue\nPushString \"1\"\nEquals2\nTrace", 6, {"KelTrace: false"}},
      {"PushString \"Abc\"\nPushString \"aBC\"\nStrictEquals\nTrace", 6, {"KelTrace: true"}},
      {"PushByte 1\nPushString \"1\"\nStrictEquals\nTrace", 6, {"KelTrace: false"}},
      {"PushString \"2.5\"\nToNumber\nTrace\nPushString \"z\"\nToNumber\nTypeOf\nTrace",
       6,
       {"KelTrace: 2.500000", "KelTrace: undefined"}},
      {"PushByte 12\nToString\nTypeOf\nTrace", 6, {"KelTrace: string"}},
      {"PushByte 1\nPushByte 2\nStackSwap\nTrace\nTrace", 6, {"KelTrace: 1", "KelTrace: 2"}},
      {"PushByte 4\nPushDuplicate\nAdd\nTrace", 6, {"KelTrace: 8"}},
      {"PushByte 4\nIncrement\nTrace\nPushFloat 0.5\nDecrement\nTrace",
       6,
       {"KelTrace: 5", "KelTrace: -0.500000"}},
      {"PushByte 12\nPushByte 10\nBitAnd\nTrace\nPushByte 12\nPushByte 3\nBitOr\nTrace",
       6,
       {"KelTrace: 8", "KelTrace: 15"}},
      {"PushByte 5\nPushByte 1\nBitXor\nTrace\nPushByte 1\nPushByte 33\nBitLShift\nTrace",
       6,
       {"KelTrace: 4", "KelTrace: 0"}},
      {"PushByte -8\nPushByte 1\nBitRShift\nTrace\nPushByte -8\nPushByte 40\nBitRShift\nTrace",
       6,
       {"KelTrace: -4", "KelTrace: -1"}},
      {"PushThis\nTrace\nPushGlobal\nTrace", 6, {"KelTrace: this", "KelTrace: _global"}},
      {"PushGlobalVariable\nTypeOf\nTrace", 6, {"KelTrace: object"}},
      {"Push float:0\nPushByte 7\nPushByte 2\nModulo\nPop\nTypeOf\nTrace", 6, {"KelTrace: number"}},
      {"PushWord -300\nTrace\nPushDWord 100000\nTrace\nPushFloat 0.25\nTrace",
       6,
       {"KelTrace: -300", "KelTrace: 100000", "KelTrace: 0.250000"}},
      {"Push str:\"a\" int:1\nTrace\nTrace", 6, {"KelTrace: 1", "KelTrace: a"}},
      {"DefineDictionary str:\"k\" str:\"val\"\nPushStringDictByte 0\nPushStringDictWord 1\n"
       "SetVariable\nStringDictByteGetVar 0\nTrace",
       6,
       {"KelTrace: val"}},
      {"Push0\nBranchIfTrue skip\nPushByte 1\nTrace\nskip:\nPush1\nBranchIfFalse end\n"
       "PushByte 2\nTrace\nBranchAlways end\nPushByte 3\nTrace\nend:",
       6,
       {"KelTrace: 1", "KelTrace: 2"}},
      {"PushByte 5\nStoreRegister 3\nPop\nPush reg:3\nTrace", 6, {"KelTrace: 5"}},
      {"ToggleQuality\nStopSounds\nPushByte 1\nPushByte 2\nStringLessThan\nBitURShift\n"
       "MBLength\nAdd\nTrace",
       6,
       {"KelTrace: 3"}},
      {"PushString \"o\"\nPush0\nPushString \"Object\"\nNewObject\nSetVariable\nPushString "
       "\"o\"\nGetVariable\n"
       "PushString \"m\"\nPushByte 6\nSetMember\nPushStringGetVar \"o\"\nPushString \"m\"\n"
       "GetMember\nTrace",
       6,
       {"KelTrace: 6"}},
      {"PushString \"a\"\nPushByte 1\nPushString \"b\"\nPushByte 2\nPushByte 2\nInitObject\n"
       "PushString \"b\"\nGetMember\nTrace",
       6,
       {"KelTrace: 2"}},
      {"PushString \"o\"\nPushString \"z\"\nPushByte 3\nPushByte 1\nInitObject\nSetVariable\n"
       "PushStringGetVar \"o\"\nEnumerate2\nTrace\nTypeOf\nTrace",
       6,
       {"KelTrace: z", "KelTrace: undefined"}},
  };
  // The listing and version are printed on a mismatch because the rows share this one check, whose
  // own position would not tell which row failed.
  for (const ActionConformanceCase& c : cases) {
    EXPECT_EQ(Run(c.listing, c.version), c.expected)
        << c.listing << " (version " << c.version << ")";
  }
}

// A variable write keeps the member table's event-handler cache in step: a handler name given a
// function sets its bit, given undefined clears it; other names leave the cache alone.
TEST_F(KelActionInterpreterTest, VariableWritesKeepTheHandlerCacheInStep) {
  constexpr int kEnterFrameBit = 0x2;
  // The function has an empty name, so DefineFunction2 leaves it on the stack as the value for
  // SetVariable instead of storing it under a name. The write to speed comes last, so a write that
  // disturbed the cache for an ordinary name would show in the mask.
  Run(R"(
    PushString "onEnterFrame"
    DefineFunction2 "" flags:0x0
    EndFunction
    SetVariable
    PushString "speed"
    PushByte 3
    SetVariable
  )");
  // The table is fetched once and checked again after the second Run, which works because both
  // runs write to the variables of the same context.
  KelNativeHash* hash = m_context->GetNativeHashVirtual();
  ASSERT_NE(hash, nullptr);
  // The whole mask is compared and not just the one bit, so a stray bit set by either write fails
  // the test.
  EXPECT_EQ(hash->GetEventMask(), uint32_t(kEnterFrameBit));
  Run(R"(
    PushString "onEnterFrame"
    PushUndefined
    SetVariable
  )");
  EXPECT_EQ(hash->GetEventMask(), 0u);
}

// Inside the first With a plain SetVariable lands in o, which the GetMember after the block
// confirms by finding 1. The second With is given undefined and jumps straight to its label, so
// its Trace does not run.
TEST_F(KelActionInterpreterTest, WithScopesNamesAndSkipsOnUndefined) {
  EXPECT_EQ(Run(R"(
    PushString "o"
    Push0
    PushString "Object"
    NewObject
    SetVariable
    PushStringGetVar "o"
    With done
      PushString "inside"
      PushByte 1
      SetVariable
    done:
    PushStringGetVar "o"
    PushString "inside"
    GetMember
    Trace
    PushUndefined
    With skipped
      PushString "never"
      Trace
    skipped:
  )"),
            (std::vector<std::string>{"KelTrace: 1"}));
}

// A scope ends where its block ends, also when a branch leaves the block early; a Return inside
// a scope block ends the function with the value found through the scope.
TEST_F(KelActionInterpreterTest, WithScopeEndsAtItsBlockAndReturnsFromInside) {
  // The branch goes to out, beyond end, so the script leaves the block without arriving at its
  // end. A scope closed only on reaching that label would still be open, the write to after would
  // land in o, and the first line would be number instead of undefined. The last line comes from
  // g: it finds inside in o and returns 1 out of the With, leaving the text after gend unused.
  EXPECT_EQ(Run(R"(
    DefineFunction2 "g" flags:0x0
      PushStringGetVar "o"
      With gend
        PushString "inside"
        GetVariable
        Return
      gend:
      PushString "not returned"
      Return
    EndFunction
    PushString "o"
    Push0
    PushString "Object"
    NewObject
    SetVariable
    PushStringGetVar "o"
    With end
      PushString "inside"
      PushByte 1
      SetVariable
      BranchAlways out
      PushString "never"
      Trace
    end:
    PushString "skipped"
    Trace
    out:
    PushString "after"
    PushByte 2
    SetVariable
    PushStringGetVar "o"
    PushString "after"
    GetMember
    TypeOf
    Trace
    PushStringGetVar "after"
    Trace
    Push0
    PushString "g"
    CallFunction
    Trace
  )"),
            (std::vector<std::string>{"KelTrace: undefined", "KelTrace: 2", "KelTrace: 1"}));
}

// Try takes a variable, a register or nothing as the place for the caught value: var "e" is read
// back by name, reg:1 from the register, and the bare form is used where there is no Catch. The
// opcodes after a Throw are there to trace something if the jump is missed. In the second run the
// value leaves the stream uncaught, which ends it without an error line.
TEST_F(KelActionInterpreterTest, TryCatchFinally) {
  // Caught into a variable; finally runs after the catch.
  EXPECT_EQ(Run(R"(
    Try var "e"
      PushString "boom"
      Throw
      PushString "not reached"
      Trace
    Catch
      PushStringGetVar "e"
      Trace
    Finally
      PushString "finally"
      Trace
    EndTry
    PushString "after"
    Trace
  )"),
            (std::vector<std::string>{"KelTrace: boom", "KelTrace: finally", "KelTrace: after"}));
  // Without a catch the value is thrown again after finally and ends the stream.
  EXPECT_EQ(Run(R"(
    Try
      PushByte 1
      Throw
    Finally
      PushString "finally"
      Trace
    EndTry
    PushString "not reached"
    Trace
  )"),
            (std::vector<std::string>{"KelTrace: finally"}));
  // A value thrown in finally replaces the one in flight; the outer catch sees it.
  EXPECT_EQ(Run(R"(
    Try reg:1
      Try
        PushString "first"
        Throw
      Finally
        PushString "second"
        Throw
      EndTry
    Catch
      Push reg:1
      Trace
    EndTry
  )"),
            (std::vector<std::string>{"KelTrace: second"}));
  // A throw inside a called function is caught by the caller's Try, skipping the rest.
  EXPECT_EQ(Run(R"(
    DefineFunction "thrower"
      PushString "from function"
      Throw
      PushString "not reached"
      Trace
    EndFunction
    Try var "e"
      Push0
      PushString "thrower"
      CallFunction
      PushString "not reached either"
      Trace
    Catch
      PushStringGetVar "e"
      Trace
    EndTry
  )"),
            (std::vector<std::string>{"KelTrace: from function"}));
}

// A Return in a Try block does not leave the function. It ends the block, control goes on after
// EndTry, and the caller receives 2 from the second Return instead of 1. Scripts depend on this
// behaviour, so a change to how Return unwinds must keep it.
TEST_F(KelActionInterpreterTest, ReturnInsideTryEndsOnlyTheBlock) {
  EXPECT_EQ(Run(R"(
    DefineFunction "f"
      Try
        PushByte 1
        Return
      EndTry
      PushByte 2
      Return
    EndFunction
    Push0
    PushString "f"
    CallFunction
    Trace
  )"),
            (std::vector<std::string>{"KelTrace: 2"}));
}

// The call of sub pushes 3, 10 and the count 2, so a is 10, b is 3 and the result is 7. The
// counter is called twice, first with CallFuncAndPop, which drops the 1, and then with
// CallFunction, which gives 2 because both calls change the same n. That n belongs to the finished
// call of makeCounter, so reading it from outside finds undefined.
TEST_F(KelActionInterpreterTest, FunctionsArgumentsResultsAndClosures) {
  EXPECT_EQ(Run(R"(
    DefineFunction "sub" a b
      PushStringGetVar "a"
      PushStringGetVar "b"
      Subtract
      Return
    EndFunction
    PushByte 3
    PushByte 10
    PushByte 2
    PushString "sub"
    CallFunction
    Trace
    ; a body that runs off its end returns undefined
    DefineFunction "nothing"
      PushByte 4
      Pop
    EndFunction
    Push0
    PushString "nothing"
    CallFunction
    TypeOf
    Trace
    ; a counter kept in the enclosing call's scope
)" + std::string(kActionCounterListing) +
                R"(
    Push0
    PushString "c"
    CallFuncAndPop
    Push0
    PushString "c"
    CallFunction
    Trace
    ; locals of a call do not leak to the caller
    PushStringGetVar "n"
    TypeOf
    Trace
  )"),
            (std::vector<std::string>{"KelTrace: 7", "KelTrace: undefined", "KelTrace: 2",
                                      "KelTrace: undefined"}));
}

TEST_F(KelActionInterpreterTest, ClosuresSurviveACollection) {
  // The context is held as a root while the collection runs and released at the end. The function
  // c, the n it counts in and register 4 then have to be found through the context.
  m_context->incGCRoot();
  // Both images stay loaded, as a movie's image does while its functions live.
  ActionScript define(std::string(kActionCounterListing) + R"(
    PushByte 77
    StoreRegister 4
    Pop
  )");
  ActionScript use(
      "Push0\nPushString \"c\"\nCallFunction\nTrace\nPush0\nPushString \"c\"\n"
      "CallFunction\nTrace\nPush reg:4\nTrace");
  ASSERT_TRUE(define.Resolved() && use.Resolved());
  gKelActionInterpreter.runStream(&define.Image(), define.Image().base, m_context, -1);
  // makeCounter has returned by now, so its variables are held only through the function stored in
  // c. If the collector did not follow that link, the calls below would not count 1 and 2.
  KelGC::CleanUnreachable();
  // runStream is called directly here, so the list of lines is emptied by hand before the part
  // that is compared.
  s_actionTraceLines.clear();
  gKelActionInterpreter.runStream(&use.Image(), use.Image().base, m_context, -1);
  EXPECT_EQ(s_actionTraceLines,
            (std::vector<std::string>{"KelTrace: 1", "KelTrace: 2", "KelTrace: 77"}));
  m_context->decGCRoot();
}

// The caller puts 50 in register 2 and the callee receives its argument 21 in a register of the
// same number, so shared registers would spoil the 50. Inside, 21 + 21 gives 42, and StoreRegister
// leaves the value on the stack for Return. The callee's write to register 3 must not show up in
// the caller, which reads undefined there.
TEST_F(KelActionInterpreterTest, RegistersOfTheSecondFormArePerCall) {
  EXPECT_EQ(Run(R"(
    PushByte 50
    StoreRegister 2
    Pop
    DefineFunction2 "twice" flags:0x0 2:x
      Push reg:2
      Push reg:2
      Add
      StoreRegister 3
      Return
    EndFunction
    PushByte 21
    Push1
    PushString "twice"
    CallFunction
    Trace
    ; the caller's registers are untouched, the callee's are cleared
    Push reg:2
    Trace
    Push reg:3
    TypeOf
    Trace
    ; preloaded this (bit 0) and _global (bit 8) take registers 1 and 2
    DefineFunction2 "pre" flags:0x101
      Push reg:2
      TypeOf
      Trace
    EndFunction
    Push0
    PushString "pre"
    CallFuncAndPop
  )"),
            (std::vector<std::string>{"KelTrace: 42", "KelTrace: 50", "KelTrace: undefined",
                                      "KelTrace: object"}));
}

// CallMethod takes the method name from the top, then the object, the count and the arguments. In
// who.call the first argument, o, becomes this and the remaining "!" becomes a, so the function
// reads tag from o and returns T!. Stored as o.m, the same function gets o as this from the call
// itself and its whole argument list goes to a.
TEST_F(KelActionInterpreterTest, CallAndApplyPassThis) {
  EXPECT_EQ(Run(R"(
    DefineFunction "who" a
      PushThisVariable
      PushString "tag"
      GetMember
      PushStringGetVar "a"
      StringAdd
      Return
    EndFunction
    PushString "o"
    PushString "tag"
    PushString "T"
    Push1
    InitObject
    SetVariable
    ; who.call(o, "!")
    PushString "!"
    PushStringGetVar "o"
    PushByte 2
    PushStringGetVar "who"
    PushString "call"
    CallMethod
    Trace
    ; o.m = who; o.m("?")
    PushStringGetVar "o"
    PushString "m"
    PushStringGetVar "who"
    SetMember
    PushString "?"
    Push1
    PushStringGetVar "o"
    PushString "m"
    CallMethod
    Trace
  )"),
            (std::vector<std::string>{"KelTrace: T!", "KelTrace: T?"}));
}

// InitArray takes the count and then the elements from the top, so 30, 20, 10 and 3 make the array
// 10, 20, 30. After the push and the pop it holds four elements, and the refused write at index
// 100000 leaves the length at 4. In the apply call the array 7, 5 is pushed before the undefined
// that stands for this, so the function gets a = 7 and b = 5 and returns 2.
TEST_F(KelActionInterpreterTest, ArraysIndexPushPopJoinAndApply) {
  EXPECT_EQ(Run(R"(
    PushString "a"
    Push int:30 int:20 int:10 int:3
    InitArray
    SetVariable
    ; a[0], a.length
    PushStringGetVar "a"
    PushStringGetMember "0"
    Trace
    PushStringGetVar "a"
    PushStringGetMember "length"
    Trace
    ; a.push(40, 50) gives the new length; a.pop() gives 50
    Push int:50 int:40 int:2
    PushStringGetVar "a"
    PushString "push"
    CallMethod
    Trace
    Push0
    PushStringGetVar "a"
    PushString "pop"
    CallMethod
    Trace
    ; a[1] = "x"; a.join("-")
    PushStringGetVar "a"
    Push str:"1" str:"x"
    SetMember
    PushString "-"
    Push1
    PushStringGetVar "a"
    PushString "join"
    CallMethod
    Trace
    ; a set far beyond the length limit is refused
    PushStringGetVar "a"
    Push str:"100000" int:1
    SetMember
    PushStringGetVar "a"
    PushStringGetMember "length"
    Trace
    ; new Array(3) has length 3; new Array(1, 2) holds its arguments
    Push int:3 int:1 str:"Array"
    NewObject
    PushStringGetMember "length"
    Trace
    Push int:2 int:1 int:2 str:"Array"
    NewObject
    PushStringGetMember "1"
    Trace
  )"),
            (std::vector<std::string>{"KelTrace: 10", "KelTrace: 3", "KelTrace: 5", "KelTrace: 50",
                                      "KelTrace: 10-x-30-40", "KelTrace: 4", "KelTrace: 3",
                                      "KelTrace: 2"}));
  // f.apply(null, [7, 5]) spreads the array into the arguments.
  EXPECT_EQ(Run(R"(
    DefineFunction "sub" a b
      PushStringGetVar "a"
      PushStringGetVar "b"
      Subtract
      Return
    EndFunction
    Push int:5 int:7 int:2
    InitArray
    PushUndefined
    PushByte 2
    PushStringGetVar "sub"
    PushString "apply"
    CallMethod
    Trace
  )"),
            (std::vector<std::string>{"KelTrace: 2"}));
}

// A fault ends the whole script and not just the innermost call: after the endless recursion the
// text "after" is not traced. Bad indexes and empty pops are no faults; they give undefined and
// the script goes on. The last Run matters because an overflow or a deep recursion stops in the
// middle of nested work, and the stack and call depth it leaves must not carry over to the next
// script.
TEST_F(KelActionInterpreterTest, FaultsEndTheScriptCleanly) {
  // An invalid opcode ends the stream with a message.
  EXPECT_EQ(Run("PushByte 1\nTrace\nOp 0x2D\nPushByte 2\nTrace"),
            (std::vector<std::string>{"KelTrace: 1", "KelError: invalid opcode"}));
  // A pool index past the pool, and a pop from an empty stack, give undefined.
  EXPECT_EQ(Run("DefineDictionary str:\"only\"\nPushStringDictByte 9\nTypeOf\nTrace\n"
                "Pop\nPop\nTypeOf\nTrace"),
            (std::vector<std::string>{"KelTrace: undefined", "KelTrace: undefined"}));
  // Registers past the register block read undefined and are not written.
  EXPECT_EQ(Run("PushByte 1\nStoreRegister 100000\nPop\nPush reg:127\nTypeOf\nTrace"),
            (std::vector<std::string>{"KelTrace: undefined"}));
  // A stack that would overflow ends the script.
  EXPECT_EQ(Run("loop:\nPush1\nBranchAlways loop"),
            (std::vector<std::string>{"KelError: value stack overflow"}));
  // Endless recursion ends at the call-depth limit.
  EXPECT_EQ(Run("DefineFunction \"r\"\nPush0\nPushString \"r\"\nCallFunction\nEndFunction\n"
                "Push0\nPushString \"r\"\nCallFuncAndPop\nPushString \"after\"\nTrace"),
            (std::vector<std::string>{"KelError: calls nested too deeply"}));
  // Random with a maximum of 0 gives 0.
  EXPECT_EQ(Run("Push0\nRandom\nTrace"), (std::vector<std::string>{"KelTrace: 0"}));
  // The interpreter is usable after each fault.
  EXPECT_EQ(Run("PushByte 7\nTrace"), (std::vector<std::string>{"KelTrace: 7"}));
}

TEST_F(KelActionInterpreterTest, BadStreamsFailResolutionCleanly) {
  // An item that indexes past the constant table, and one of an unused kind.
  KelAsmOutput assembled = KelAssemble("Push int:1 int:2");
  ASSERT_EQ(assembled.error, "");
  // The damage is done to copies, so assembled stays intact for the cases further down.
  std::vector<uint8_t> constants = assembled.constants;
  KelWriteU32(&constants[kKelConstFileHeaderSize + 8], 2);  // kind 2 is not a byte-code kind
  std::vector<uint8_t> bytes = assembled.image;
  KelActionImage image{bytes.data(), uint32_t(bytes.size())};
  uint32_t counter = 0;
  // Resolution stops at the second item, after the first one has been handled. The image is
  // therefore partly resolved, and un-resolving it with a fresh counter must still succeed so that
  // it can be freed.
  EXPECT_FALSE(KelResolveStream(image, 0, constants.data(), uint32_t(constants.size()), counter));
  counter = 0;
  EXPECT_TRUE(KelUnresolveStream(image, 0, counter));
  KelFreeActionImage(image);
  // The bytes are restored and the image is built again because the failed attempt may have
  // changed both. Each case below starts from the same clean state.
  bytes = assembled.image;
  image = KelActionImage{bytes.data(), uint32_t(bytes.size())};
  counter = 0;
  // The table is cut by passing a smaller size, not by shortening the vector. The header and eight
  // bytes hold the entry of the first item, so the second one lies past the given end.
  EXPECT_FALSE(KelResolveStream(image, 0, constants.data(), kKelConstFileHeaderSize + 8, counter));
  counter = 0;
  KelUnresolveStream(image, 0, counter);
  KelFreeActionImage(image);
  // A stream cut before its End, and an item array pointing past the image.
  bytes = assembled.image;
  // One byte less than the stream length removes the End opcode, so the walk runs into the limit
  // of the image without having seen where the stream stops.
  image = KelActionImage{bytes.data(), assembled.streamLength - 1};
  counter = 0;
  EXPECT_FALSE(KelResolveStream(image, 0, assembled.constants.data(),
                                uint32_t(assembled.constants.size()), counter));
  KelFreeActionImage(image);
  bytes = assembled.image;
  // The value is large but still positive as a signed number, so a test for negative offsets would
  // let it through. Only a comparison with the image size refuses it.
  KelWriteU32(&bytes[8], 0x7FFFFFF0u);
  image = KelActionImage{bytes.data(), uint32_t(bytes.size())};
  counter = 0;
  EXPECT_FALSE(KelResolveStream(image, 0, assembled.constants.data(),
                                uint32_t(assembled.constants.size()), counter));
  KelFreeActionImage(image);
  // A branch out of the image and a record cut by the image's end end the script.
  EXPECT_EQ(Run("BranchAlways far\nfar:"), std::vector<std::string>{});
  KelAsmOutput cut = KelAssemble("PushString \"x\"\nTrace");
  // Three bytes keep the opcode of PushString but not its whole operand. The image goes to
  // runStream without being resolved, so the interpreter itself has to check the bounds before it
  // reads the operand.
  std::vector<uint8_t> cutBytes(cut.image.begin(), cut.image.begin() + 3);
  KelActionImage cutImage{cutBytes.data(), 3};
  s_actionTraceLines.clear();
  gKelActionInterpreter.runStream(&cutImage, cutImage.base, m_context, -1);
  EXPECT_EQ(s_actionTraceLines,
            (std::vector<std::string>{"KelError: operand past the end of the byte-code"}));
}

}  // namespace

namespace {

// Animal(n) sets this.name; Tuk extends Animal, calls super(n) and overrides speak with a call of
// super.speak().
constexpr const char* kActionClassListing = R"(
    DefineFunction2 "Animal" flags:0x1 0:n
      Push reg:1 str:"name"
      PushStringGetVar "n"
      SetMember
    EndFunction
    PushStringGetVar "Animal"
    PushStringGetMember "prototype"
    PushString "speak"
    DefineFunction2 "" flags:0x1
      PushString "I am "
      Push reg:1
      PushStringGetMember "name"
      Add2
      Return
    EndFunction
    SetMember
    DefineFunction2 "Tuk" flags:0x11 0:n
      PushStringGetVar "n"
      Push int:1 reg:2
      PushUndefined
      CallMethod
      Pop
    EndFunction
    PushStringGetVar "Tuk"
    PushStringGetVar "Animal"
    Extends
    PushStringGetVar "Tuk"
    PushStringGetMember "prototype"
    PushString "speak"
    DefineFunction2 "" flags:0x10
      Push int:0 reg:1 str:"speak"
      CallMethod
      PushString "!"
      Add2
      Return
    EndFunction
    SetMember
    PushString "t"
    Push str:"Bo" int:1 str:"Tuk"
    NewObject
    SetVariable
)";

TEST_F(KelActionInterpreterTest, ClassesCallTheirSuperConstructorAndSuperMethods) {
  EXPECT_EQ(Run(std::string(kActionClassListing) + R"(
    PushStringGetVar "t"
    PushStringGetMember "name"
    Trace
    Push int:0
    PushStringGetVar "t"
    PushString "speak"
    CallMethod
    Trace
    PushStringGetVar "t"
    PushStringGetVar "Animal"
    InstanceOf
    Trace
    ; The super constructor set the name on the new object, not on a prototype.
    PushStringGetVar "Tuk"
    PushStringGetMember "prototype"
    PushStringGetMember "name"
    TypeOf
    Trace
  )"),
            (std::vector<std::string>{"KelTrace: Bo", "KelTrace: I am Bo!", "KelTrace: true",
                                      "KelTrace: undefined"}));
}

// ImplementsOp takes the class from the top, then the count, then the interfaces. Walker does not
// extend IWalker, so the first InstanceOf can be true only through the list of interfaces, and
// IRunner, which was not listed, gives false. CastOp takes the object from the top and the type
// below it, and gives the object back when the test holds.
TEST_F(KelActionInterpreterTest, InterfacesAndInstanceTests) {
  EXPECT_EQ(Run(R"(
    DefineFunction "IWalker"
    EndFunction
    DefineFunction "IRunner"
    EndFunction
    DefineFunction "Walker"
    EndFunction
    PushStringGetVar "IWalker"
    Push int:1
    PushStringGetVar "Walker"
    ImplementsOp
    PushString "w"
    Push int:0 str:"Walker"
    NewObject
    SetVariable
    PushStringGetVar "w"
    PushStringGetVar "IWalker"
    InstanceOf
    Trace
    PushStringGetVar "w"
    PushStringGetVar "IRunner"
    InstanceOf
    Trace
    PushStringGetVar "IWalker"
    PushStringGetVar "w"
    CastOp
    TypeOf
    Trace
    ; An object literal inherits from Object; a number is no Array.
    Push int:0
    InitObject
    PushStringGetVar "Object"
    InstanceOf
    Trace
    Push int:5
    PushStringGetVar "Array"
    InstanceOf
    Trace
  )"),
            (std::vector<std::string>{"KelTrace: true", "KelTrace: false", "KelTrace: object",
                                      "KelTrace: true", "KelTrace: false"}));
}

// An Error made without arguments has the text Error as both message and name, hence ErrorError.
// Array(3.5) and Array("3") hold their argument as one element, since only an integer counts as a
// length. A String object keeps extra members and still joins as its text, giving eabc. The
// unknown class is built with an integer left below its operands: if NewObject pushed no result,
// TypeOf would see that integer and trace number instead of undefined.
TEST_F(KelActionInterpreterTest, BuiltInConstructions) {
  EXPECT_EQ(
      Run(R"(
    Push int:1 int:2 int:2 str:"Date"
    NewObject
    Trace
    Push int:0 str:"Error"
    NewObject
    StoreRegister 1
    PushStringGetMember "message"
    Push reg:1
    PushStringGetMember "name"
    StringAdd
    Trace
    Push str:"bad" int:1 str:"Error"
    NewObject
    StoreRegister 1
    Trace
    Push reg:1 str:"message" int:5
    SetMember
    Push reg:1 str:"code" int:7
    SetMember
    Push reg:1
    PushStringGetMember "message"
    Trace
    Push int:0 reg:1 str:"toString"
    CallMethod
    Trace
    Push str:"abc" int:1 str:"String"
    NewObject
    StoreRegister 1
    PushStringGetMember "length"
    Trace
    Push int:1 int:1 reg:1 str:"charAt"
    CallMethod
    Trace
    Push reg:1 str:"extra" str:"e"
    SetMember
    Push reg:1
    PushStringGetMember "extra"
    Push reg:1
    StringAdd
    Trace
    Push float:3.5 int:1 str:"Array"
    NewObject
    Trace
    Push str:"3" int:1 str:"Array"
    NewObject
    Trace
    Push int:0 str:"MovieClip"
    NewObject
    Trace
    Push int:1 int:0 str:"NoSuchClass"
    NewObject
    TypeOf
    Trace
  )"),
      (std::vector<std::string>{"KelTrace: [object Date]", "KelTrace: ErrorError", "KelTrace: bad",
                                "KelTrace: 5", "KelTrace: code=7", "KelTrace: 3", "KelTrace: b",
                                "KelTrace: eabc", "KelTrace: 3.500000", "KelTrace: 3",
                                "KelTrace: [MovieClip]", "KelTrace: undefined"}));
}

// Registers are handed out without gaps, in the order of the flag bits, so the place of _global
// depends on what comes before it. With 0x101 it follows this and is in 2, with 0x100 it is alone
// in 1, and with 0x105 bit 2 takes register 2 and moves it to 3. Register 2 reads undefined in
// that last case but is still used up. The members name on o and mark on _global show which object
// a register holds.
TEST_F(KelActionInterpreterTest, SecondFormPreloadsTakeRegistersInOrder) {
  EXPECT_EQ(Run(R"(
    PushGlobalVariable
    Push str:"mark" str:"G"
    SetMember
    PushString "o"
    Push str:"name" str:"O" int:1
    InitObject
    SetVariable
    PushStringGetVar "o"
    PushString "both"
    DefineFunction2 "" flags:0x101
      Push reg:1
      PushStringGetMember "name"
      Push reg:2
      PushStringGetMember "mark"
      StringAdd
      Return
    EndFunction
    SetMember
    PushStringGetVar "o"
    PushString "global"
    DefineFunction2 "" flags:0x100
      Push reg:1
      PushStringGetMember "mark"
      Return
    EndFunction
    SetMember
    PushStringGetVar "o"
    PushString "arguments"
    DefineFunction2 "" flags:0x105
      Push reg:2
      TypeOf
      Push reg:3
      PushStringGetMember "mark"
      StringAdd
      Return
    EndFunction
    SetMember
    Push int:0 str:"o"
    GetVariable
    PushString "both"
    CallMethod
    Trace
    Push int:0 str:"o"
    GetVariable
    PushString "global"
    CallMethod
    Trace
    Push int:0 str:"o"
    GetVariable
    PushString "arguments"
    CallMethod
    Trace
  )"),
            (std::vector<std::string>{"KelTrace: OG", "KelTrace: G", "KelTrace: undefinedG"}));
}

// InitArray takes the element on top first, so the array starts with the object whose x is 2 and
// ends with the one whose x is 1. Setting a to undefined drops the array, after which first and
// last are what keeps the two objects alive. The sum 2 + 1 = 3 shows that shift and pop handed
// over their own hold on each element and did not leave it with the array.
TEST_F(KelActionInterpreterTest, ShiftedAndPoppedElementsOutliveTheArray) {
  EXPECT_EQ(Run(R"(
    PushString "a"
    Push str:"x" int:1 int:1
    InitObject
    Push str:"x" int:2 int:1
    InitObject
    Push int:2
    InitArray
    SetVariable
    PushString "first"
    Push int:0
    PushStringGetVar "a"
    PushString "shift"
    CallMethod
    SetVariable
    PushString "last"
    Push int:0
    PushStringGetVar "a"
    PushString "pop"
    CallMethod
    SetVariable
    PushString "a"
    PushUndefined
    SetVariable
    PushStringGetVar "first"
    PushStringGetMember "x"
    PushStringGetVar "last"
    PushStringGetMember "x"
    Add2
    Trace
  )"),
            (std::vector<std::string>{"KelTrace: 3"}));
}

}  // namespace

// Names read again and again give what the tables hold at each read: after a change of value,
// a removal, a key added beside them, a local of a running function and a With scope.
TEST_F(KelActionInterpreterTest, RepeatedReadsFollowEveryChange) {
  // The same name v is read throughout, so a remembered lookup has to notice each change. It goes
  // from 1 to 2, is deleted and traces empty, then returns as 4 after w was added to the same
  // table. In f the local 5 hides it for that call only. The objects o and p hold 8 and 9 under v,
  // so a result remembered by name alone would give one object's value for the other. Deleting v
  // from o at the end must leave the variable v at 4.
  EXPECT_EQ(Run(R"(
    PushString "v"
    PushByte 1
    SetVariable
    PushStringGetVar "v"
    Trace
    PushStringGetVar "v"
    Trace
    PushString "v"
    PushByte 2
    SetVariable
    PushStringGetVar "v"
    Trace
    PushString "v"
    Delete2
    Pop
    PushStringGetVar "v"
    Trace
    PushString "w"
    PushByte 3
    SetVariable
    PushString "v"
    PushByte 4
    SetVariable
    PushStringGetVar "v"
    Trace
    DefineFunction "f"
      PushString "v"
      PushByte 5
      DefineLocal
      PushStringGetVar "v"
      Trace
    EndFunction
    Push0
    PushString "f"
    CallFunction
    Pop
    PushStringGetVar "v"
    Trace
    PushString "o"
    Push0
    PushString "Object"
    NewObject
    SetVariable
    PushStringGetVar "o"
    PushString "v"
    PushByte 6
    SetMember
    PushStringGetVar "o"
    PushStringGetMember "v"
    Trace
    PushStringGetVar "o"
    With done
      PushStringGetVar "v"
      Trace
    done:
    PushStringGetVar "o"
    PushString "v"
    PushByte 8
    SetMember
    PushString "p"
    Push0
    PushString "Object"
    NewObject
    SetVariable
    PushStringGetVar "p"
    PushString "v"
    PushByte 9
    SetMember
    PushStringGetVar "o"
    PushStringGetMember "v"
    Trace
    PushStringGetVar "p"
    PushStringGetMember "v"
    Trace
    PushStringGetVar "o"
    PushString "v"
    Delete
    Pop
    PushStringGetVar "o"
    PushStringGetMember "v"
    Trace
    PushStringGetVar "v"
    Trace
  )"),
            (std::vector<std::string>{"KelTrace: 1", "KelTrace: 1", "KelTrace: 2",
                                      "KelTrace: ", "KelTrace: 4", "KelTrace: 5", "KelTrace: 4",
                                      "KelTrace: 6", "KelTrace: 6", "KelTrace: 8", "KelTrace: 9",
                                      "KelTrace: ", "KelTrace: 4"}));
}
