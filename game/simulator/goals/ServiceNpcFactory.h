// Makes the service persons a household calls: 1 maid, 2 firefighter, 3 grim reaper, 4 repairman,
// 5 babysitter, 6 burglar, 7 policeman, 8 repo man. Each is a new person record of the
// neighbourhood with a fixed age and gender, a random look and name and its work costume, and a
// live person made for it.
#pragma once

class Neighbor;
class cXPerson;

namespace Simulation {

class ServiceNpcFactory {
 public:
  static constexpr int kFirstKind = 1;
  static constexpr int kLastKind = 8;
  enum Kind : int {
    kMaid = 1,
    kFirefighter = 2,
    kGrimReaper = 3,
    kRepairman = 4,
    kBabysitter = 5,
    kBurglar = 6,
    kPoliceman = 7,
    kRepoman = 8,
  };
  // The repairman's handiness (skill 6): the float just below 100000.
  static constexpr int kHandinessSkill = 6;
  static constexpr float kRepairmanHandiness = 99999.9921875f;

  // The new live person of the kind; null for a kind outside 1-8 (nothing is made then) or when no
  // record or person could be made. `household` is used by the babysitter only: a member of the
  // household whose babies it cares for (may be null).
  static cXPerson* CreateInstance(int kind, Neighbor* household);
  static cXPerson* CreateMaidInstance();
  static cXPerson* CreateFirefighterInstance();
  static cXPerson* CreateGrimReaperInstance();
  static cXPerson* CreateRepairmanInstance();
  static cXPerson* CreateBabysitterInstance(Neighbor* household);
  static cXPerson* CreateBurglarInstance();
  static cXPerson* CreatePolicemanInstance();
  static cXPerson* CreateRepomanInstance();
};

// A random name on the record's description, copied into its selector's user names.
void SetRandomName(Neighbor* record);

}  // namespace Simulation
