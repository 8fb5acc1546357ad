// A town for the life-event tests: records made from person kinds with their GUIDs, households,
// the relationship manager, a selected person, recorded screens, and a live person for one record.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "game/simulator/goals/WishesManager.h"
#include "game/simulator/needs/LifeSpan.h"
#include "game/simulator/objects/ObjDefinitionFields.h"
#include "game/simulator/objects/ObjSelector.h"
#include "game/simulator/persons/Family.h"
#include "game/simulator/persons/HouseholdServices.h"
#include "game/simulator/persons/LifeEventScreens.h"
#include "game/simulator/persons/Neighbor.h"
#include "game/simulator/persons/Neighborhood.h"
#include "game/simulator/persons/cXPersonTestBits.h"
#include "game/simulator/social/RelationshipManager.h"

// A person definition with its GUID, for records made from its selector.
struct LifeEventsTukKind {
  explicit LifeEventsTukKind(int32_t guid) {
    definition.guid = guid;
    selector.GetDefinitionHolder().SetObjDefinition(&definition, false);
  }
  // Declared before the selector that is pointed at it, so it is built first and destroyed last.
  ObjDefinition definition{};
  ObjSelector selector;
};

// What the screens were asked to show.
struct LifeEventsShown {
  std::vector<std::string> windows;
  std::vector<int> tutorials;
  int happinessChanges = 0;
  int deaths = 0;
  std::vector<std::string> unlocked;
  std::vector<Neighbor*> switches;
};

class LifeEventsTest : public PersonTestBase {
 protected:
  // Reached through a static because the screen callbacks are plain function pointers, whose
  // lambdas cannot capture the fixture. The constructor points it at this test's record and the
  // destructor clears it.
  static LifeEventsShown*& Shown() {
    static LifeEventsShown* shown = nullptr;
    return shown;
  }
  static Neighbor*& Selected() {
    static Neighbor* selected = nullptr;
    return selected;
  }
  LifeEventsTest() {
    Shown() = &shown;
    Selected() = nullptr;
    HouseholdServices household;
    household.selectedNeighbor = [] { return Selected(); };
    // Gives -1 both when nobody is selected and when the selected person has no family.
    household.selectedFamilyNumber = [] {
      return Selected() != nullptr && Selected()->GetFamily() != nullptr
                 ? Selected()->GetFamily()->GetNumber()
                 : -1;
    };
    SetHouseholdServices(&household);
    LifeEventScreens screens;
    // Only the text is kept; the answer callback is dropped, so no window is ever answered from
    // here.
    screens.showTutorialWindow = [](const char* text, void (*)(int)) {
      Shown()->windows.push_back(text);
    };
    screens.showTutorial = [](int id, const char*, bool) { Shown()->tutorials.push_back(id); };
    screens.lifetimeHappinessChanged = [] { ++Shown()->happinessChanges; };
    screens.selectedPlayerDied = [] { ++Shown()->deaths; };
    screens.unlockFeature = [](const char* name) { Shown()->unlocked.push_back(name); };
    screens.switchPerson = [](Neighbor* person) { Shown()->switches.push_back(person); };
    // The local struct is copied here. The members not set above, setUIStringToName and
    // lifetimeWishChanged, stay null.
    SetLifeEventScreens(&screens);
  }
  ~LifeEventsTest() override {
    // Undoes Bind while the town still exists. The live person belongs to the base fixture and
    // outlives the town's records, so it goes back to the base's own record first.
    if (m_bound != nullptr) {
      m_bound->SetPersonObject(nullptr);
      tuk->SetNeighbor(&record);
    }
    SetHouseholdServices(nullptr);
    SetLifeEventScreens(nullptr);
    Shown() = nullptr;
    Selected() = nullptr;
  }

  static short StartOf(uint32_t ageType) { return Neighbor::GetStartingAge(ageType); }
  // A record of the town of the given kind and sex, with its managers.
  Neighbor* Tuk(int tukType, bool male = true) {
    // The GUID comes from the count before the insertion: 1000 for the first record, 1001 for the
    // second. Each kind is held by pointer so that its selector keeps its address when the vector
    // grows.
    m_kinds.push_back(std::make_unique<LifeEventsTukKind>(1000 + int(m_kinds.size())));
    // This local hides the fixture's live person of the same name.
    Neighbor* tuk = town.AddNewNeighbor(&m_kinds.back()->selector);
    tuk->SetNeighborPersonData(PersistentData::kGender, male ? 0 : 1);
    tuk->InitDefaultValues();
    // The record starts at the first day of the age stage that belongs to its kind.
    tuk->SetNeighborPersonData(PersistentData::kAgeInDays,
                               StartOf(uint32_t(Neighbor::GetAgeTypeFromTukType(tukType))));
    tuk->SetAgeInitialised(true);
    return tuk;
  }
  Family* Household(std::initializer_list<Neighbor*> members) {
    Family* family = town.MakeNewFamily();
    // Members join in list order; a refused one fails the test but the loop goes on.
    for (Neighbor* member : members) EXPECT_EQ(town.AddToFamily(member, family), 0);
    return family;
  }
  // The live person of the fixture becomes the record's.
  void Bind(Neighbor* tukRecord) {
    // Links both directions. Only the latest record is remembered for the destructor to unlink, so
    // bind one record per test.
    m_bound = tukRecord;
    tuk->SetNeighbor(tukRecord);
    tukRecord->SetPersonObject(tuk.get());
  }
  void SetNow(int seconds) { world.simulator.SetGameTime(GameTime(seconds)); }
  // Answers 1 or 0, not a running count: only the last notification is compared, so a later one of
  // another type hides an earlier match. A record without a wishes manager gives 0.
  static int Heard(Neighbor* tukRecord, uint32_t type) {
    const Simulation::WishesManager* wishes = tukRecord->GetWishesManager();
    return wishes != nullptr && wishes->GetLastNotification().type == type ? 1 : 0;
  }

  Neighborhood town;
  Simulation::Socializing::RelationshipManager relationships;
  LifeEventsShown shown;
  std::vector<std::unique_ptr<LifeEventsTukKind>> m_kinds;
  Neighbor* m_bound = nullptr;
};
