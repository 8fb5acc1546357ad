/*
 * Checks that the build property table agrees, row by row, with separately written lists of names
 * and variables, and that a row can be found by scanning for its name.
 */
#include "base/VersionInfo.h"

#include <gtest/gtest.h>

namespace {

TEST(VersionInfo, TableListsEveryValueByNameAndRow) {
  const char* names[] = {"BUILD_TIMESTAMP", "BUILD_TYPE",   "BUILD_OUTPUT",     "BUILD_USER",
                         "BUILD_HOST",      "BUILD_NUMBER", "BUILD_CHANGELIST", "BUILD_VERSION"};
  std::string* values[] = {&VersionInfoNS::BUILD_TIMESTAMP,  &VersionInfoNS::BUILD_TYPE,
                           &VersionInfoNS::BUILD_OUTPUT,     &VersionInfoNS::BUILD_USER,
                           &VersionInfoNS::BUILD_HOST,       &VersionInfoNS::BUILD_NUMBER,
                           &VersionInfoNS::BUILD_CHANGELIST, &VersionInfoNS::BUILD_VERSION};
  for (int i = 0; i < VersionInfoNS::kCodeVersionInfoCount; ++i) {
    const VersionInfoNS::CodeVersionInfoStruct& row = VersionInfoNS::CodeVersionInfoTable[i];
    EXPECT_EQ(names[i], row.name);
    EXPECT_EQ(i, row.index);
    // Compares addresses, not texts, so a row wired to the wrong variable fails even when both
    // texts are equal.
    EXPECT_EQ(values[i], row.value);
    EXPECT_EQ("", *row.value);
  }
  const VersionInfoNS::CodeVersionInfoStruct* found = nullptr;
  for (const auto& row : VersionInfoNS::CodeVersionInfoTable)
    if (row.name == "BUILD_NUMBER") found = &row;
  ASSERT_NE(nullptr, found);
  // Rows count from 0, so the sixth name has index 5.
  EXPECT_EQ(5, found->index);
  EXPECT_TRUE(found->value->empty());
}

}  // namespace
