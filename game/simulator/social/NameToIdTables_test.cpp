/*
 * Checks the three lookups with names in different case, misses and null.
 */
#include "game/simulator/social/NameToIdTables.h"

#include <gtest/gtest.h>

#include <utility>

namespace {

TEST(NameToIdTables, NamesFindTheirRowsInAnyCase) {
  namespace S = Simulation::Socializing;
  struct Case {
    const char* name;
    int commodity;
    int stc;
  };
  // A row gives the commodity id, then the short-term id: Creepy is 3 in one table and 6 in the
  // other, while Neutral has no short-term row and gives 0. "Creep" and "Creepy " show that a
  // prefix or a trailing space is a miss.
  const Case cases[] = {{"Creepy", 3, 6},        {"CREEPY", 3, 6},      {"creepy", 3, 6},
                        {"Neutral", 1, 0},       {"Steamed", 9, 23},    {"very awkward", 0, 22},
                        {"Dull", 0, 2},          {"Creep", 0, 0},       {"Creepy ", 0, 0},
                        {"", 0, 0},              {"unknown", 0, 0}};
  for (const Case& c : cases) {
    EXPECT_EQ(S::Commodity::ConvertNameToId(c.name), c.commodity) << c.name;
    EXPECT_EQ(S::STC::ConvertNameToId(c.name), c.stc) << c.name;
  }
  for (const auto& [name, state] : {std::pair<const char*, int>{"Spouse", 17}, {"spouse", 17},
                                   {"bestfriendforever", 9}, {"Stranger", 1}, {"", 0},
                                   {"Friends", 0}})
    EXPECT_EQ(S::LTR::ConvertNameToId(name), state) << name;
  EXPECT_EQ(S::LTR::ConvertNameToId(nullptr), 0);
  EXPECT_EQ(S::Commodity::ConvertNameToId(nullptr), 0);
  EXPECT_EQ(S::STC::ConvertNameToId(nullptr), 0);
}

}  // namespace
