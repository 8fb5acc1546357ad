/*
 * Runs small action listings through the interpreter and compares the lines they trace, so the
 * array's methods are tested as a script reaches them: by member name, with arguments on the
 * stack. A table covers single calls, including their range edges. Separate tests cover argument
 * spreading, the sort comparisons, a comparison that disturbs its own sort, and element access by
 * name.
 */
#include "ui/player/KelArray.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui/player/KelActionTestBits.h"

namespace {

using KelArrayTest = KelActionTest;

// One call on a fresh array. Elements and arguments are written as operands of the listing's Push.
struct ArrayMethodCase {
  std::vector<std::string> elements;
  const char* method;
  std::vector<std::string> args;
  // An empty array traces as empty text, which sets it apart from a refused call, traced as
  // "undefined".
  const char* result;  // the traced result
  // Shows whether the method changed the array in place or left it alone.
  const char* after;   // the array afterwards
};

// The rows pin down differences that are easy to lose in a change: slice(2, 1) is refused while
// slice(1, 1) gives an empty array, and a start far below zero is refused by slice but becomes 0
// in splice.
TEST_F(KelArrayTest, MethodTable) {
  const std::vector<std::string> abc = {"str:\"a\"", "str:\"b\"", "str:\"c\""};
  const ArrayMethodCase cases[] = {
      {{"int:10", "int:9", "int:1"}, "sort", {}, "undefined", "1,10,9"},
      {abc, "slice", {"int:2", "int:1"}, "undefined", "a,b,c"},
      {abc, "slice", {"int:1", "int:1"}, "", "a,b,c"},
      {abc, "slice", {"int:-10"}, "undefined", "a,b,c"},
      {abc, "slice", {"int:-2", "int:-1"}, "b", "a,b,c"},
      {abc, "slice", {"int:1", "int:99"}, "b,c", "a,b,c"},
      {abc, "splice", {"int:1", "int:1", "str:\"x\"", "str:\"y\""}, "b", "a,x,y,c"},
      {abc, "splice", {"int:-1"}, "c", "a,b"},
      {abc, "splice", {"int:-9", "int:1"}, "a", "b,c"},
      {abc, "splice", {"int:1", "int:0", "str:\"x\""}, "", "a,x,b,c"},
      {abc, "splice", {"int:1", "int:-1"}, "undefined", "a,b,c"},
      {abc, "splice", {"int:1", "undef"}, "undefined", "a,b,c"},
      {abc, "splice", {}, "undefined", "a,b,c"},
      {abc, "concat", {"str:\"d\"", "int:5"}, "a,b,c,d,5", "a,b,c"},
      {abc, "shift", {}, "a", "b,c"},
      {{}, "shift", {}, "undefined", ""},
      {{}, "pop", {}, "undefined", ""},
      {abc, "unshift", {"str:\"x\"", "str:\"y\""}, "5", "x,y,a,b,c"},
      {abc, "reverse", {}, "c,b,a", "c,b,a"},
      {abc, "join", {}, "a,b,c", "a,b,c"},
      {abc, "toString", {}, "a,b,c", "a,b,c"},
      {{"int:1", "str:\"x\"", "undef"}, "join", {}, "1,x,undefined", "1,x,undefined"},
      {abc, "sortOn", {}, "undefined", "a,b,c"},
  };
  for (const ArrayMethodCase& c : cases) {
    // The call's result is traced first, then the array, so each case yields exactly two lines.
    const std::string listing = ArrayListing("a", c.elements) +
                                CallListing("PushStringGetVar \"a\"", c.method, c.args) +
                                "PushStringGetVar \"a\"\nTrace\n";
    EXPECT_EQ(Run(listing, 7), (std::vector<std::string>{std::string("KelTrace: ") + c.result,
                                                         std::string("KelTrace: ") + c.after}))
        << c.method << "\n"
        << listing;
  }
}

// In the second call b is pushed last and is therefore argument 0, so its elements come before the
// 4. Calling push on a plain object shows the receiver check that the routines share.
TEST_F(KelArrayTest, ConcatSpreadsArraysAndMethodsNeedAnArray) {
  EXPECT_EQ(Run(ArrayListing("a", {"int:1"}) + ArrayListing("b", {"int:2", "int:3"}) +
                    CallListing("PushStringGetVar \"a\"", "concat", {}) +
                    "Push int:4\nPushStringGetVar \"b\"\nPush int:2\nPushStringGetVar \"a\"\n"
                    "PushString \"concat\"\nCallMethod\nTrace\n"
                    // a.push.call(o, 1) on a plain object gives undefined and adds nothing.
                    "PushString \"o\"\nPush int:0\nInitObject\nSetVariable\n"
                    "Push int:1\nPushStringGetVar \"o\"\nPush int:2\n"
                    "PushStringGetVar \"a\"\nPushStringGetMember \"push\"\n"
                    "PushString \"call\"\nCallMethod\nTypeOf\nTrace\n",
                6),
            (std::vector<std::string>{"KelTrace: 1", "KelTrace: 1,2,3,4", "KelTrace: undefined"}));
}

// Number order tells the script function from the default: by text, the same elements would give
// 1,10,25,9. The field part sorts objects by a member's text, and the arrays by element 0, with
// the field name "0" read as an index.
TEST_F(KelArrayTest, SortByScriptFunctionAndByField) {
  // a.sort(function (x, y) { return x - y; }) orders numbers by value.
  EXPECT_EQ(Run(ArrayListing("a", {"int:10", "int:9", "int:1", "int:25"}) + R"(
    DefineFunction "" x y
      PushStringGetVar "x"
      PushStringGetVar "y"
      Subtract
      Return
    EndFunction
    Push int:1
    PushStringGetVar "a"
    PushString "sort"
    CallMethod
    Pop
    PushStringGetVar "a"
    Trace
  )"),
            (std::vector<std::string>{"KelTrace: 1,9,10,25"}));
  // sortOn("k") orders plain objects by their member k; arrays by the element at the index.
  EXPECT_EQ(Run(R"(
    PushString "a"
    Push str:"k" str:"b" int:1
    InitObject
    Push str:"k" str:"c" int:1
    InitObject
    Push str:"k" str:"a" int:1
    InitObject
    Push int:3
    InitArray
    SetVariable
    Push str:"k" int:1
    PushStringGetVar "a"
    PushString "sortOn"
    CallMethod
    Pop
    PushStringGetVar "a"
    PushStringGetMember "0"
    PushStringGetMember "k"
    PushStringGetVar "a"
    PushStringGetMember "2"
    PushStringGetMember "k"
    StringAdd
    Trace
    PushString "b"
    Push int:5 int:1
    InitArray
    Push int:2 int:1
    InitArray
    Push int:2
    InitArray
    SetVariable
    Push str:"0" int:1
    PushStringGetVar "b"
    PushString "sortOn"
    CallMethod
    Pop
    PushStringGetVar "b"
    PushStringGetMember "0"
    PushStringGetMember "0"
    Trace
  )"),
            (std::vector<std::string>{"KelTrace: ac", "KelTrace: 2"}));
}

// With five elements and "less" for every pair, the merge compares five times: twice at width 1,
// twice at width 2 and once at width 4. Each call pops one element, so the length ends at 0 and
// the sort writes nothing back. In the second script the throw makes the remaining comparisons
// count as equal, which keeps 3,1,2.
TEST_F(KelArrayTest, ComparisonThatChangesTheArrayOrThrowsEndsSafely) {
  // The comparison empties the array while it is sorted, and says "less" for every pair.
  EXPECT_EQ(Run(ArrayListing("a", {"int:3", "int:1", "int:2", "int:5", "int:4"}) + R"(
    DefineFunction "" x y
      Push int:0
      PushStringGetVar "a"
      PushString "pop"
      CallMethod
      Pop
      PushByte -1
      Return
    EndFunction
    Push int:1
    PushStringGetVar "a"
    PushString "sort"
    CallMethod
    Pop
    PushStringGetVar "a"
    PushStringGetMember "length"
    Trace
  )"),
            (std::vector<std::string>{"KelTrace: 0"}));
  // A throw in the comparison leaves the sort and reaches the script's catch.
  EXPECT_EQ(Run(ArrayListing("a", {"int:3", "int:1", "int:2"}) + R"(
    Try var "e"
      DefineFunction "" x y
        PushString "stop"
        Throw
      EndFunction
      Push int:1
      PushStringGetVar "a"
      PushString "sort"
      CallMethod
      Pop
    Catch
      PushStringGetVar "e"
      Trace
    EndTry
    PushStringGetVar "a"
    Trace
  )"),
            (std::vector<std::string>{"KelTrace: stop", "KelTrace: 3,1,2"}));
}

// The length comes from the element count, so storing a member of that name does not change what
// is read back. In the last trace, element 0 is the array itself: its conversion is already open,
// so the inner one gives empty text and the line starts with a comma.
TEST_F(KelArrayTest, ElementsByNameLengthAndSelfHoldingArrays) {
  EXPECT_EQ(Run(R"(
    ; Setting member 3 of an empty array makes its length 4.
    PushString "a"
    Push int:0
    InitArray
    SetVariable
    PushStringGetVar "a"
    Push str:"3" str:"x"
    SetMember
    PushStringGetVar "a"
    PushStringGetMember "length"
    Trace
    ; Setting "length" leaves the elements; the name 5abc sets element 5.
    PushStringGetVar "a"
    Push str:"length" int:1
    SetMember
    PushStringGetVar "a"
    PushStringGetMember "length"
    Trace
    PushStringGetVar "a"
    Push str:"5abc" str:"y"
    SetMember
    PushStringGetVar "a"
    PushStringGetMember "5"
    Trace
    ; An array that holds itself converts to text without end.
    PushStringGetVar "a"
    Push str:"0"
    PushStringGetVar "a"
    SetMember
    PushStringGetVar "a"
    Trace
  )",
                7),
            (std::vector<std::string>{"KelTrace: 4", "KelTrace: 4", "KelTrace: y",
                                      "KelTrace: ,undefined,undefined,x,undefined,y"}));
}

}  // namespace
