// A person with a live person object and a moodlet table of the given rows, for the tests of the
// moodlet kinds.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "base/file/ENgcFile.h"
#include "engine/resource/ERQuickdata.h"
#include "game/simulator/needs/CommodityManager.h"
#include "game/simulator/needs/MoodletManager.h"
#include "game/simulator/persons/cXPersonTestBits.h"
#include "platform/dvd/DVDTestDisc.h"
#include "tools/quickdata/MoodletTableWriter.h"

class MoodletKindsTest : public PersonTestBase {
 protected:
  using MoodletNames = Simulation::Moodlets::MoodletNames;
  using Manager = Simulation::Moodlets::MoodletManager;

  // Every name in the list gets a row of effect -10 on axis 1 lasting an hour, unless the extra
  // rows give it one of its own.
  void LoadTable(const std::vector<int>& names, std::vector<MoodletRowSpec> extra = {}) {
    std::vector<MoodletRowSpec> rows;
    for (int name : names) rows.push_back({uint8_t(name), -10, 60});
    for (const MoodletRowSpec& row : extra) rows.push_back(row);
    Manager::DestroyMoodletTable();
    m_disc.Write("kinds.bin", MoodletsImage(rows));
    m_file =
        ENgcFile::Creator(nullptr, "kinds.bin", "r", EFile::kDeviceDisc, EFile::kAccessAny, 0, 0);
    ASSERT_TRUE(m_file != nullptr && m_db.Load(m_file, 0));
    Manager::CreateMoodletTable(&m_db);
  }
  ~MoodletKindsTest() override {
    Manager::DestroyMoodletTable();
    if (m_file != nullptr) m_file->Destroy();
  }
  Manager& Moodlets() { return *record.GetMoodletManager(); }
  Manager& MoodletsOf(Neighbor& person) { return *person.GetMoodletManager(); }
  bool Has(int name) { return Moodlets().HasElement(MoodletNames(name)); }
  bool Add(int name, int origin = 0) {
    return Moodlets().AddElement(MoodletNames(name), Simulation::Moodlets::Origin(origin));
  }
  void Remove(int name) { Moodlets().RemoveElement(MoodletNames(name)); }
  void AddTrait(uint32_t trait, Neighbor* person = nullptr) {
    ASSERT_TRUE((person != nullptr ? person : &record)
                    ->GetCommodityManager()
                    ->AddCommodity(Simulation::CommodityKind(trait)));
  }
  // Moves the clock on by the seconds and runs one update over them.
  void Advance(int seconds) {
    world.simulator.SetGameTime(GameTime::Now() + seconds);
    Moodlets().UpdateMoodlets(seconds);
  }

  DVDTestDisc m_disc;
  EFile* m_file = nullptr;
  ERQuickdata m_db;
};
