// The name tables through which the social code converts between the names of social states and
// their numbers: the commodities of a social interaction, the short-term contexts (STC) and the
// long-term states (LTR) of a relationship. The UI reads the same tables; there is one copy of
// each.
#pragma once

namespace Simulation::Socializing {

namespace Commodity {
struct NameToId {
  int id;
  const char* name;
};
constexpr int kNameToIdCount = 9;
extern const NameToId kNameToIdTable[kNameToIdCount];
// The id of the row whose name equals `name` without regard to case; 0 for none or a null name.
int ConvertNameToId(const char* name);
}  // namespace Commodity

namespace STC {
struct NameToId {
  int id;
  const char* name;
};
constexpr int kNameToIdCount = 22;
extern const NameToId kNameToIdTable[kNameToIdCount];
int ConvertNameToId(const char* name);
}  // namespace STC

namespace LTR {
struct NameToId {
  int id;
  const char* name;
};
// The long-term states 0 (the empty text) to 17.
constexpr int kNameToIdCount = 18;
extern const NameToId kNameToIdTable[kNameToIdCount];
int ConvertNameToId(const char* name);
}  // namespace LTR

}  // namespace Simulation::Socializing
