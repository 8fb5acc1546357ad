// Named build properties: eight texts a build could stamp into the program, and a table listing
// each under its name and row number. Every value is empty in this program.
#pragma once

#include <cstdint>
#include <string>

namespace VersionInfoNS {

extern std::string BUILD_TIMESTAMP;
extern std::string BUILD_TYPE;
extern std::string BUILD_OUTPUT;
extern std::string BUILD_USER;
extern std::string BUILD_HOST;
extern std::string BUILD_NUMBER;
extern std::string BUILD_CHANGELIST;
extern std::string BUILD_VERSION;

struct CodeVersionInfoStruct {
  std::string name;
  std::string* value;
  int32_t index;
};

constexpr int kCodeVersionInfoCount = 8;
extern CodeVersionInfoStruct CodeVersionInfoTable[kCodeVersionInfoCount];

}  // namespace VersionInfoNS
