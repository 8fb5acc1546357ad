#include "base/VersionInfo.h"

namespace VersionInfoNS {

// The values are constructed before the table that points at them (definition order in this unit).
std::string BUILD_TIMESTAMP;
std::string BUILD_TYPE;
std::string BUILD_OUTPUT;
std::string BUILD_USER;
std::string BUILD_HOST;
std::string BUILD_NUMBER;
std::string BUILD_CHANGELIST;
std::string BUILD_VERSION;

CodeVersionInfoStruct CodeVersionInfoTable[kCodeVersionInfoCount] = {
    {"BUILD_TIMESTAMP", &BUILD_TIMESTAMP, 0},
    {"BUILD_TYPE", &BUILD_TYPE, 1},
    {"BUILD_OUTPUT", &BUILD_OUTPUT, 2},
    {"BUILD_USER", &BUILD_USER, 3},
    {"BUILD_HOST", &BUILD_HOST, 4},
    {"BUILD_NUMBER", &BUILD_NUMBER, 5},
    {"BUILD_CHANGELIST", &BUILD_CHANGELIST, 6},
    {"BUILD_VERSION", &BUILD_VERSION, 7},
};

}  // namespace VersionInfoNS
