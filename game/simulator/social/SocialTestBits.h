// Test fixture of the social tests (used only by *_test.cpp files): a town of grown-up persons in a
// simulator world, with the relationship manager, the social data and the social rules over a set
// of social tables, and a moodlet table for the moodlets relationships give.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "base/file/ENgcFile.h"
#include "engine/resource/ERQuickdata.h"
#include "game/simulator/needs/MoodletManager.h"
#include "game/simulator/persons/Globs.h"
#include "game/simulator/persons/Neighbor.h"
#include "game/simulator/persons/Neighborhood.h"
#include "game/simulator/persons/SimulatorTestBits.h"
#include "game/simulator/social/RelationshipManager.h"
#include "game/simulator/social/SocialManagerData.h"
#include "game/simulator/social/SocialRuleManager.h"
#include "platform/dvd/DVDTestDisc.h"
#include "tools/quickdata/MoodletTableWriter.h"
#include "tools/quickdata/QuickdataImageBuilder.h"
#include "tools/quickdata/SocialTablesWriter.h"

class SocialTestBase : public ::testing::Test {
 protected:
  using Set = SocialTables::Set;

  // The commodity definitions: positive Neutral, Friendly, Funny and Amorous; Awkward shared.
  static std::vector<SocialTables::CommodityDefRow> CommodityDefs() {
    return {{1, 1, 0, 0}, {2, 0, 0, 1}, {3, 0, 0, 1}, {4, 0, 0, 1}, {5, 1, 0, 1},
            {6, 1, 0, 1}, {7, 1, 0, 1}, {8, 0, 1, 1}, {9, 0, 0, 1}};
  }
  // Friendly contexts 13 [2, 50) and 14 [50, 200), Awkward 21 [2, 100), and "OK" for the rest.
  static std::vector<SocialTables::STCRow> STCRows() {
    SocialTables::STCRow ok{"OK", "Neutral", 0, 0};
    ok.moodThreshold = 5;
    SocialTables::STCRow friendly{"Friendly", "Friendly", 2, 50};
    friendly.likingChangeLow = 3.0f;
    friendly.likingThresholdLow = 0;
    friendly.likingChangeMid = 2.0f;
    friendly.likingThresholdHigh = 50;
    friendly.likingChangeHigh = 1.0f;
    return {ok, friendly, {"Very Friendly", "Friendly", 50, 200}, {"Awkward", "Awkward", 2, 100}};
  }

  // Loads the set (with the moodlet rows of the relationships' moodlets) and builds the social
  // singletons over it.
  void Load(const Set& set) {
    Unload();
    QuickdataImageBuilder b;
    SocialTables::AddTables(b, set);
    std::vector<QdRow> moodlets;
    int n = 0;
    for (int code : {17, 73, 88, 113, 127})
      moodlets.push_back({"m" + std::to_string(100 + n++),
                          MoodletRowBytes(MoodletRowSpec(uint8_t(code), -10, 600)),
                          {}});
    b.AddTable("MoodletsData", 84, moodlets);
    m_disc.Write("social.bin", b.Build());
    m_file =
        ENgcFile::Creator(nullptr, "social.bin", "r", EFile::kDeviceDisc, EFile::kAccessAny, 0, 0);
    ASSERT_TRUE(m_file != nullptr && m_db.Load(m_file, 0));
    Simulation::Moodlets::MoodletManager::CreateMoodletTable(&m_db);
    m_data = std::make_unique<Simulation::Socializing::SocialManagerData>(&m_db);
    Globs::pSocialManagerData = m_data.get();
    relationships.CreateDataStructures(&m_db);
    Simulation::Socializing::SocialRuleManager::CreateDataStructures(&m_db);
  }
  void Unload() {
    Simulation::Socializing::SocialRuleManager::DestroyDataStructures();
    Simulation::Moodlets::MoodletManager::DestroyMoodletTable();
    Globs::pSocialManagerData = nullptr;
    m_data.reset();
    if (m_file != nullptr) m_file->Destroy();
    m_file = nullptr;
  }
  ~SocialTestBase() override {
    town.GetNeighborList().DeleteAll();
    Unload();
  }

  // A person of the town of that kind and GUID (female when asked).
  Neighbor* Person(int32_t guid, int tukType = Neighbor::kAdult, bool female = false) {
    auto* person = new Neighbor(tukType);
    person->SetGUID(guid);
    person->SetID(short(guid));
    if (female) person->SetNeighborPersonData(PersistentData::kGender, 1);
    town.GetNeighborList().Slots().push_back(person);
    return person;
  }
  bool HasMoodlet(Neighbor* person, int name) {
    return person->GetMoodletManager()->HasElement(Simulation::Moodlets::MoodletNames(name));
  }

  SimulatorTestWorld world;
  Simulation::Socializing::RelationshipManager relationships;
  Neighborhood town;
  DVDTestDisc m_disc;
  EFile* m_file = nullptr;
  ERQuickdata m_db;
  std::unique_ptr<Simulation::Socializing::SocialManagerData> m_data;
};
