// The careers' cost through one game day: 12 persons in three careers (day, evening and night
// shifts), each with its career manager's per-tick update, and, while at work, the at-work step
// with its shifts and the actions the game chooses for persons the player does not steer. The
// simulator's own clock runs too (no objects). Reported per game day (43,200 ticks) and per tick
// on one core; the goal is at most 1 ms of career work per game tick for the 12 persons.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "base/file/ENgcFile.h"
#include "engine/core/EEngine.h"
#include "engine/resource/EQuickdataManager.h"
#include "engine/resource/ERQuickdata.h"
#include "game/simulator/goals/CareerDataManager.h"
#include "game/simulator/goals/CareerManager.h"
#include "game/simulator/objects/ObjectModule.h"
#include "game/simulator/persons/AlarmManager.h"
#include "game/simulator/persons/Globs.h"
#include "game/simulator/persons/Neighbor.h"
#include "game/simulator/persons/Neighborhood.h"
#include "game/simulator/persons/cSimulator.h"
#include "platform/dvd/DVDTestDisc.h"
#include "tools/quickdata/CareersWriter.h"

namespace {

using Simulation::Careers::CareerDataManager;
using Simulation::Careers::CareerManager;

CareerImage::CareerSpec BenchCareer(int8_t id, uint8_t start) {
  CareerImage::CareerSpec career;
  career.careerId = id;
  career.workplaceGuid = 0x57524B00 + id;
  for (int level = 0; level < 10; ++level) {
    CareerImage::JobSpec job;
    job.startHour = start;
    job.workDays = {1, 1, 1, 1, 1, 1, 1};
    CareerImage::ActionSpec work;
    work.performanceDelta = 10;
    work.hours = 2.0f;
    work.trainedSkill = "Logic";
    CareerImage::ActionSpec meeting;
    meeting.bossDelta = 5;
    meeting.hours = 1.0f;
    CareerImage::ActionSpec project;
    project.performanceDelta = 20;
    project.repeatable = 0;
    project.hours = 3.0f;
    CareerImage::ActionSpec chat;
    chat.coworkerDelta = 5;
    chat.hours = 0.5f;
    chat.bonusSkill = "Charisma";
    job.actions = {work, meeting, project, chat};
    career.jobs.push_back(job);
  }
  return career;
}

struct CareerWorld {
  CareerWorld() {
    Globs::pSimulator = &simulator;
    Globs::pAlarmManager = &alarms;
    Globs::pObjectModule = &objects;
    simulator.Init();
    simulator.ReleasePause();
    _quickdataman.GetResourceMap().SetCapacity(16, "quickdatas");
    disc.Write("careers.bin", CareerImage::BuildCareersImage(
                                  {BenchCareer(1, 9), BenchCareer(2, 15), BenchCareer(3, 22)}));
    file = ENgcFile::Creator(nullptr, "careers.bin", "r", EFile::kDeviceDisc, EFile::kAccessAny, 0,
                             0);
    image = new ERQuickdata;
    image->Load(file, 0);
    _quickdataman.AddResource(image, EResourceManager::CalcId(CareerDataManager::kImageName));
    image->IncRefs();
    careers = std::make_unique<CareerDataManager>();
    Globs::pCareerDataManager = careers.get();
    for (int i = 0; i < 12; ++i) {
      auto* person = new Neighbor(Neighbor::kAdult);
      person->SetGUID(1000 + i);
      person->SetID(short(1 + i));
      town.GetNeighborList().Slots().push_back(person);
      person->GetCareerManager()->JoinCareer(short(1 + i % 3), short(i % 10), false);
      people.push_back(person);
    }
  }
  ~CareerWorld() {
    town.GetNeighborList().DeleteAll();
    Globs::pCareerDataManager = nullptr;
    careers.reset();
    _quickdataman.GetResourceMap().Remove(image->GetResId());
    delete image;
    file->Destroy();
    Globs::pSimulator = nullptr;
    Globs::pAlarmManager = nullptr;
    Globs::pObjectModule = nullptr;
  }
  // One tick of the careers: every person's update, and the at-work step of those at work; a
  // person goes to work when its career sends it and leaves when the step says the day is over.
  int Tick() {
    int atWork = 0;
    for (Neighbor* person : people) {
      CareerManager& career = *person->GetCareerManager();
      career.Update();
      if (!career.IsAtWork()) {
        if (career.GetWorkplaceToGoTo() == 0) continue;
        person->SetNeighborPersonData(52, 1);
      }
      ++atWork;
      if (career.AtWorkUpdate() != 2) person->SetNeighborPersonData(52, 0);
    }
    return atWork;
  }

  ObjectModule objects;
  AlarmManager alarms;
  cSimulator simulator;
  Neighborhood town;
  DVDTestDisc disc;
  EFile* file = nullptr;
  ERQuickdata* image = nullptr;
  std::unique_ptr<CareerDataManager> careers;
  std::vector<Neighbor*> people;
};

void BM_CareersThroughADay(benchmark::State& state) {
  CareerWorld world;
  const int ticksPerDay = 24 * cSimulator::TICKS_PER_HOUR;
  long atWork = 0;
  for (auto _ : state) {
    for (Neighbor* person : world.people) person->GetCareerManager()->NewDay();
    for (int tick = 0; tick < ticksPerDay; ++tick) {
      atWork += world.Tick();
      world.simulator.SimulateOneTick();
    }
  }
  state.counters["ticks"] = double(ticksPerDay);
  state.counters["s_per_tick"] = benchmark::Counter(double(ticksPerDay) * double(state.iterations()),
                                                 benchmark::Counter::kIsRate |
                                                     benchmark::Counter::kInvert);
  state.counters["at_work_share"] =
      double(atWork) / (12.0 * double(ticksPerDay) * double(state.iterations()));
}
BENCHMARK(BM_CareersThroughADay)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
