// Story progression's cost over 60 game days in its nightly mode: a town of 40 lots with 15
// households of 50 persons (three careers to join), the sample story tuning, and each night the
// attempts the manager makes from about 1 o'clock, one game hour apart, for as long as an attempt
// asks for another. Reported: the time of the 60 days (goal: at most 10 s), attempts per night and
// time per attempt.
#include <benchmark/benchmark.h>

#include <chrono>
#include <deque>
#include <memory>
#include <vector>

#include "base/file/ENgcFile.h"
#include "engine/resource/EQuickdataManager.h"
#include "engine/resource/ERQuickdata.h"
#include "game/level/lots/LotsLayout.h"
#include "game/simulator/goals/CareerDataManager.h"
#include "game/simulator/goals/SpawnerManager.h"
#include "game/simulator/goals/StoryProgressionManager.h"
#include "game/simulator/objects/ObjectModule.h"
#include "game/simulator/objects/cXObject.h"
#include "game/simulator/persons/AlarmManager.h"
#include "game/simulator/persons/FamilyImpl.h"
#include "game/simulator/persons/Globs.h"
#include "game/simulator/persons/Neighbor.h"
#include "game/simulator/persons/Neighborhood.h"
#include "game/simulator/persons/cSimulator.h"
#include "game/simulator/social/RelationshipManager.h"
#include "platform/dvd/DVDTestDisc.h"
#include "platform/libc/libc.h"
#include "tools/quickdata/CareersWriter.h"
#include "tools/quickdata/DemographicTablesWriter.h"

namespace {

using Simulation::StoryProgression::StoryProgressionManager;

// Lets a bare object pass as a person: it reports itself as one and hands out the record it was
// given. It does not own that record.
struct BenchTuk : cXObject {
  explicit BenchTuk(Neighbor* record) : record(record) {}
  Neighbor* GetNeighbor() override { return record; }
  bool IsPerson() const override { return true; }
  Neighbor* record;
};

// Builds ten levels with identical hours and days, so careers differ only in their id and the
// workplace derived from it: id 2 gives 0x57524B02.
CareerImage::CareerSpec StoryCareer(int8_t id) {
  CareerImage::CareerSpec career;
  career.careerId = id;
  career.workplaceGuid = 0x57524B00 + id;
  for (int level = 0; level < 10; ++level) {
    CareerImage::JobSpec job;
    job.workDays = {1, 1, 1, 1, 1};
    job.partTimeWorkHours = 4;
    career.jobs.push_back(job);
  }
  return career;
}

// Builds the populated town and points the globals at its own members, so a second instance alive
// at the same time would take them over.
struct StoryWorld {
  StoryWorld() {
    Globs::pSimulator = &simulator;
    Globs::pAlarmManager = &alarms;
    Globs::pObjectModule = &objects;
    simulator.Init();
    // A fixed seed makes the random draws start from the same point in every run, which keeps
    // results comparable.
    clib::srand(125);
    _quickdataman.GetResourceMap().SetCapacity(16, "quickdatas");
    disc.Write("careers.bin",
               CareerImage::BuildCareersImage({StoryCareer(1), StoryCareer(2), StoryCareer(3)}));
    careerFile = ENgcFile::Creator(nullptr, "careers.bin", "r", EFile::kDeviceDisc,
                                   EFile::kAccessAny, 0, 0);
    careerImage = new ERQuickdata;
    careerImage->Load(careerFile, 0);
    // The image is registered under the id computed from the career manager's image name, and this
    // comes before that manager is constructed below.
    _quickdataman.AddResource(
        careerImage,
        EResourceManager::CalcId(Simulation::Careers::CareerDataManager::kImageName));
    careerImage->IncRefs();
    careers = std::make_unique<Simulation::Careers::CareerDataManager>();
    Globs::pCareerDataManager = careers.get();
    disc.Write("story.bin", DemographicTables::BuildImage(DemographicTables::SampleSet()));
    storyFile =
        ENgcFile::Creator(nullptr, "story.bin", "r", EFile::kDeviceDisc, EFile::kAccessAny, 0, 0);
    storyImage.Load(storyFile, 0);
    // Households take house numbers 1 to 15, which leaves lots 16 to 40 without one.
    LotsLayout::kLastLotID = 40;
    // 15 households of 3 or 4 persons (50 in all) on lots 1 to 15.
    int32_t guid = 0x100;
    for (int h = 0; h < 15; ++h) {
      auto* family = dynamic_cast<FamilyImpl*>(town.MakeNewFamily());
      family->SetHouseNumber(h + 1);
      // Five households of 4 and ten of 3 give 20 + 30 = 50 persons.
      const int size = h < 5 ? 4 : 3;
      for (int i = 0; i < size; ++i) {
        static const int kKinds[4] = {Neighbor::kAdult, Neighbor::kYoungAdult, Neighbor::kChild,
                                      Neighbor::kElder};
        // Shifting the start by household varies the mix: household 0 gets adult, young adult,
        // child and elder, while household 5 starts at index 1 and gets young adult, child and
        // elder, with no adult.
        auto* person = new Neighbor(kKinds[(h + i) % 4]);
        person->SetGUID(guid);
        // The id repeats the GUID just set, and only then does the counter advance. The values run
        // from 256 to 305, well within a short.
        person->SetID(short(guid++));
        person->SetNeighborPersonData(PersistentData::kGender, short(i % 2));
        town.GetNeighborList().Slots().push_back(person);
        town.AddToFamily(person, family);
        tuks.emplace_back(person);
        // The object id is the size after insertion, so ids run from 1 to 50 and 0 is not used.
        tuks.back().SetObjectID(short(tuks.size()));
        spawner.SpawnInPlaceForTest(&tuks.back());
      }
    }
    // Made last, once careers, households and spawned persons are in place, then installed as the
    // shared instance.
    manager = std::make_unique<StoryProgressionManager>(&storyImage);
    StoryProgressionManager::SetInstanceForTest(manager.get());
  }
  // Takes things down in roughly the reverse order: the shared instance is cleared before its
  // manager is destroyed, and the persons are deleted while the simulator, alarm and object
  // globals are still set.
  ~StoryWorld() {
    StoryProgressionManager::SetInstanceForTest(nullptr);
    manager.reset();
    town.GetNeighborList().DeleteAll();
    Globs::pCareerDataManager = nullptr;
    careers.reset();
    Globs::pSimulator = nullptr;
    Globs::pAlarmManager = nullptr;
    Globs::pObjectModule = nullptr;
  }
  DVDTestDisc disc;
  ObjectModule objects;
  AlarmManager alarms;
  cSimulator simulator;
  Simulation::Socializing::RelationshipManager relationships;
  Neighborhood town;
  SpawnerManager spawner;
  EFile* careerFile = nullptr;
  EFile* storyFile = nullptr;
  ERQuickdata* careerImage = nullptr;
  ERQuickdata storyImage;
  std::unique_ptr<Simulation::Careers::CareerDataManager> careers;
  // A deque because appending leaves existing elements where they are. The spawner is handed the
  // address of each one, and a growing vector would move them.
  std::deque<BenchTuk> tuks;
  std::unique_ptr<StoryProgressionManager> manager;
};

void BM_SixtyNights(benchmark::State& state) {
  int64_t attempts = 0;
  double attemptSeconds = 0.0;
  for (auto _ : state) {
    // Building the town is kept out of the measured time, as is tearing it down below.
    state.PauseTiming();
    auto world = std::make_unique<StoryWorld>();
    state.ResumeTiming();
    // Days 2 to 61 inclusive make the 60 nights.
    for (int day = 2; day <= 61; ++day) {
      // The night's attempts from 1 o'clock, an hour apart while they ask for another.
      for (int hour = 1; hour < 24; ++hour) {
        // The clock is set directly to each hour; no simulator ticks run in between, so only story
        // progression's own work is measured.
        world->simulator.SetGameTime(GameTime::GameStartYear, 1, short(day), short(hour), 0, 0);
        const auto start = std::chrono::steady_clock::now();
        const bool again = world->manager->TryOneAction();
        attemptSeconds +=
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        // Counted before the result is checked, so the attempt that ends a night is included. A
        // night therefore has at least 1 attempt and at most 23.
        ++attempts;
        if (!again) break;
      }
    }
    state.PauseTiming();
    world.reset();
    state.ResumeTiming();
  }
  const double runs = double(state.iterations());
  state.counters["attempts_per_night"] = double(attempts) / (runs * 60.0);
  // Uses the separately summed time of the attempts alone, without setting the clock. For example,
  // 180 attempts taking 0.09 s give 0.5 ms each, and 3 attempts per night in a single run.
  state.counters["ms_per_attempt"] = attempts > 0 ? 1000.0 * attemptSeconds / double(attempts) : 0;
}
// One iteration is fixed because it already covers all 60 days, so the reported time can be read
// directly against the goal.
BENCHMARK(BM_SixtyNights)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
BENCHMARK_MAIN();
