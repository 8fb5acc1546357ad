// Test fixture of the story-progression tests (used only by *_test.cpp files): the social town of
// the social tests with a spawner that knows its persons through stand-in person objects, households
// made in the neighbourhood, and a story-progression manager over a tuning image written by
// tools/quickdata, published as the game's while the fixture lives.
#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "base/file/ENgcFile.h"
#include "engine/resource/ERQuickdata.h"
#include "game/simulator/goals/SpawnerManager.h"
#include "game/simulator/goals/StoryProgressionManager.h"
#include "game/simulator/objects/cXObject.h"
#include "game/simulator/persons/FamilyImpl.h"
#include "game/simulator/persons/HouseholdServices.h"
#include "game/simulator/social/SocialTestBits.h"
#include "tools/quickdata/DemographicTablesWriter.h"

namespace StoryTest {

// A person object the spawner lists: it answers with its record.
struct StandInTuk : cXObject {
  explicit StandInTuk(Neighbor* record) : record(record) {}
  Neighbor* GetNeighbor() override { return record; }
  bool IsPerson() const override { return true; }
  Neighbor* record;
};

class StoryTown : public SocialTestBase {
 protected:
  StoryTown() {
    Load(SocialTables::SampleSocialSet());
    s_selected = nullptr;
    m_services.selectedNeighbor = [] { return s_selected; };
    SetHouseholdServices(&m_services);
  }
  ~StoryTown() override {
    Simulation::StoryProgression::StoryProgressionManager::SetInstanceForTest(nullptr);
    m_manager.reset();
    m_image.reset();
    for (EFile* file : m_storyFiles) file->Destroy();
    SetHouseholdServices(nullptr);
  }

  // The manager over an image of the set, published as the game's.
  Simulation::StoryProgression::StoryProgressionManager& Manager(
      const DemographicTables::Set& set = DemographicTables::SampleSet()) {
    Simulation::StoryProgression::StoryProgressionManager::SetInstanceForTest(nullptr);
    m_manager.reset();
    const std::string name = "story" + std::to_string(m_storyFiles.size()) + ".bin";
    m_disc.Write(name, DemographicTables::BuildImage(set));
    EFile* file = ENgcFile::Creator(nullptr, name.c_str(), "r", EFile::kDeviceDisc,
                                    EFile::kAccessAny, 0, 0);
    EXPECT_NE(file, nullptr);
    if (file != nullptr) m_storyFiles.push_back(file);
    m_image = std::make_unique<ERQuickdata>();
    EXPECT_TRUE(file != nullptr && m_image->Load(file, 0));
    m_manager =
        std::make_unique<Simulation::StoryProgression::StoryProgressionManager>(m_image.get());
    Simulation::StoryProgression::StoryProgressionManager::SetInstanceForTest(m_manager.get());
    return *m_manager;
  }

  // A household of the town on the lot with the persons as members.
  FamilyImpl* Household(int lot, const std::vector<Neighbor*>& members) {
    auto* family = dynamic_cast<FamilyImpl*>(town.MakeNewFamily());
    EXPECT_NE(family, nullptr);
    family->SetHouseNumber(lot);
    for (Neighbor* member : members) town.AddToFamily(member, family);
    return family;
  }
  // A person of the town the spawner knows.
  Neighbor* Spawned(int32_t guid, int tukType = Neighbor::kAdult, bool female = false) {
    Neighbor* person = Person(guid, tukType, female);
    person->InitializeManagers();
    m_objects.emplace_back(person);
    // The spawner knows persons by their object IDs.
    m_objects.back().SetObjectID(short(m_objects.size()));
    spawner.SpawnInPlaceForTest(&m_objects.back());
    return person;
  }
  void Select(Neighbor* person) { s_selected = person; }

  SpawnerManager spawner;
  HouseholdServices m_services;
  static inline Neighbor* s_selected = nullptr;
  std::deque<StandInTuk> m_objects;
  std::vector<EFile*> m_storyFiles;
  std::unique_ptr<ERQuickdata> m_image;
  std::unique_ptr<Simulation::StoryProgression::StoryProgressionManager> m_manager;
};

}  // namespace StoryTest
