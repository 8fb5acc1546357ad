// The ordering opcodes LessThan2 (0x48) and Greater (0x67) over strings, numbers, booleans and
// undefined: each applies its own rules (only LessThan2 has the number test, and neither reads a
// string holding "." as a float).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui/player/KelActionTestBits.h"

namespace {

using KelActionCompareTest = KelActionTest;

struct KelCompareCase {
  const char* below;  // b, the Push item pushed first
  const char* top;    // a, the Push item on top
  const char* opcode;
  int version;
  const char* expected;  // the traced result; an undefined result traces as "undefined" (v7) or ""
};

TEST_F(KelActionCompareTest, OrderingRowsOverEveryKind) {
  const KelCompareCase cases[] = {
      // Two strings: byte order.
      {"str:\"b\"", "str:\"a\"", "Greater", 6, "true"},
      {"str:\"10\"", "str:\"9\"", "Greater", 6, "false"},
      {"str:\"10\"", "str:\"9\"", "LessThan2", 6, "true"},
      {"str:\"a\"", "str:\"a\"", "LessThan2", 6, "false"},
      // Greater has no number test: a string that is no number counts as the integer 0.
      {"int:1", "str:\"a\"", "Greater", 6, "true"},
      {"str:\"a\"", "int:1", "Greater", 6, "false"},
      {"str:\"a\"", "int:-1", "Greater", 6, "true"},
      // LessThan2 gives undefined for an operand that fails the number test.
      {"str:\"q\"", "int:1", "LessThan2", 6, ""},
      {"int:1", "str:\"q\"", "LessThan2", 6, ""},
      // A string holding "." is compared as an integer (only a float value compares as a float).
      {"str:\"1.5\"", "int:1", "LessThan2", 6, "false"},
      {"int:1", "str:\"1.5\"", "LessThan2", 6, "false"},
      {"str:\"1.5\"", "int:1", "Greater", 6, "false"},
      {"int:1", "str:\"1.9\"", "Greater", 6, "false"},
      {"str:\"2.9\"", "int:2", "Greater", 6, "false"},
      // A float value on either side compares the float conversions.
      {"float:1.5", "int:1", "Greater", 6, "true"},
      {"int:1", "float:1.5", "LessThan2", 6, "true"},
      {"str:\"1.75\"", "float:1.5", "Greater", 6, "true"},
      {"float:1.5", "str:\"1.75\"", "LessThan2", 6, "true"},
      // Integers.
      {"int:3", "int:2", "Greater", 6, "true"},
      {"int:2", "int:2", "Greater", 6, "false"},
      {"int:2", "int:2", "LessThan2", 6, "false"},
      {"int:-5", "int:2", "LessThan2", 6, "true"},
      // Booleans fail the number test of LessThan2 but are 1 and 0 to Greater.
      {"bool:1", "int:0", "Greater", 6, "true"},
      {"int:0", "bool:1", "Greater", 6, "false"},
      {"bool:1", "int:0", "LessThan2", 6, ""},
      {"int:0", "bool:1", "LessThan2", 6, ""},
      // Undefined is 0 before version 7 and gives undefined from version 7 on.
      {"undef", "int:-1", "Greater", 6, "true"},
      {"undef", "int:1", "LessThan2", 6, "true"},
      {"undef", "int:-1", "Greater", 7, "undefined"},
      {"int:1", "undef", "Greater", 7, "undefined"},
      {"undef", "int:1", "LessThan2", 7, "undefined"},
  };
  for (const KelCompareCase& c : cases) {
    const std::string listing =
        std::string("Push ") + c.below + " " + c.top + "\n" + c.opcode + "\nTrace";
    EXPECT_EQ(Run(listing, c.version),
              std::vector<std::string>{std::string("KelTrace: ") + c.expected})
        << listing << " (version " << c.version << ")";
  }
}

}  // namespace
