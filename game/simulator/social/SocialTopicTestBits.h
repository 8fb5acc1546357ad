// Test fixture of the social tests, callbacks and topic tests (used only by *_test.cpp files): the
// social session town with lots to put persons on, homes, rooms and careers.
#pragma once

#include <memory>
#include <vector>

#include "game/level/lots/AbstractLot.h"
#include "game/simulator/goals/CareerManager.h"
#include "game/simulator/persons/Family.h"
#include "game/simulator/social/ActiveTopics.h"
#include "game/simulator/social/SocialSessionTestBits.h"

class SocialTopicTestBase : public SocialSessionTestBase {
 protected:
  // A lot of the town (a stand-alone lot with that ID).
  AbstractLot* Lot(short id) {
    m_lots.push_back(std::make_unique<AbstractLot>(id, false));
    return m_lots.back().get();
  }
  // The person's object stands on the lot, in the room.
  void Put(Neighbor* record, AbstractLot* lot, int room = 1) {
    cXPerson* person = record->GetLivePerson();
    if (person == nullptr) person = Live(record, int(m_people.size()) + 1);
    if (AbstractLot* before = person->GetCurrentLot()) before->UnregisterTuk(person);
    person->SetCurrentLot(lot);
    if (lot != nullptr) lot->RegisterTuk(person);
    person->SetData(29, short(room));
  }
  void SetHome(Neighbor* record, AbstractLot* lot) {
    cXPerson* person = record->GetLivePerson();
    if (person == nullptr) person = Live(record, int(m_people.size()) + 1);
    person->SetHomeLot(lot);
  }
  // A household of the persons.
  Family* Household(std::initializer_list<Neighbor*> members) {
    Family* family = town.BaseMakeNewFamily(true, ++m_families);
    for (Neighbor* member : members) town.AddToFamily(member, family);
    return family;
  }
  static void Job(Neighbor* person, short career, short level, bool partTime = false) {
    person->GetCareerManager()->SetCareerID(partTime, career);
    person->GetCareerManager()->SetJobLevel(partTime, level);
  }
  // A topic about the person (GUID 0 for none).
  static std::shared_ptr<Simulation::Socializing::ActiveTopic> About(const Neighbor* person) {
    return std::make_shared<Simulation::Socializing::ActiveTopic>(
        1, person != nullptr ? person->GetGUID() : 0, 0);
  }

  ~SocialTopicTestBase() override {
    for (auto& person : m_people)
      if (AbstractLot* lot = person->GetCurrentLot()) {
        lot->UnregisterTuk(person.get());
        person->SetCurrentLot(nullptr);
      }
  }

  std::vector<std::unique_ptr<AbstractLot>> m_lots;
  int m_families = 0;
};
