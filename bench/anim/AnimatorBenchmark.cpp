// The Tuks' animators, eight at a time. Idling: each plays a looping idle on the skill-idle track
// whose note clock fires numbered notes and a footstep, and a waving overlay whose overlay clock
// fires its own notes. One iteration is one frame: every animator's Update, then its controller's
// Update (the controllers move the tracks the clocks follow). Walking: eight persons follow
// smoothed routes with turns (below). The goal on one core for both: the animators' Update in at
// most 0.3 ms a frame (Release).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/anim/EAnimController.h"
#include "engine/core/EEngine.h"
#include "engine/resource/EAnimManager.h"
#include "engine/resource/ECharacterManager.h"
#include "engine/resource/ENoteTracksManager.h"
#include "engine/resource/EResourceLoaderImpl.h"
#include "engine/resource/ResourceArchiveTestDisc.h"
#include "engine/resource/ResourceTestSupport.h"
#include "game/animation/SAnimator2.h"
#include "game/simulator/goals/SpawnerManager.h"
#include "game/simulator/objects/CCollisionGrid.h"
#include "game/simulator/objects/TileCoordinates.h"
#include "game/simulator/persons/SimulatorTestBits.h"
#include "game/simulator/persons/cXPerson.h"
#include "game/simulator/routing/XRoute.h"
#include "game/animation/IBaseETuk.h"
#include "platform/os/OSHost.h"
#include "tools/animation/AnimationWriter.h"
#include "tools/animation/CharacterWriter.h"
#include "tools/soundfx/NoteTrackWriter.h"

namespace {

constexpr int kPersons = 8;

uint32_t AnimatorBenchId(const char* name) { return EResourceManager::CalcId(name, true); }

// Four bones in a single chain: firstWord is the parent's index, running -1, 0, 1, 2, with -1
// marking the root.
CharacterFile AnimatorBenchSkeleton() {
  CharacterFile c;
  c.name = "AURIG_CONSOLE";
  for (int i = 0; i < 4; ++i) {
    CharacterFile::Node n;
    n.name = "bone" + std::to_string(i);
    n.firstWord = i - 1;
    c.nodes.push_back(n);
  }
  c.boundsRadius = 2.0f;
  return c;
}

// Builds an animation without encoded keys: four nodes whose references are all 0 and a single
// constant. The frame count sets the length at 30 frames a second, so 60 frames last two seconds
// and 90 last three; playMode travels in param6.
std::vector<uint8_t> AnimatorBenchAnimation(const char* name, int frames, uint8_t playMode) {
  AnimationFile a;
  a.name = name;
  a.frameCount = frames;
  a.rate = 30.0f;
  a.param6 = playMode;
  a.constants = {0.0f};
  a.nodes.assign(4, AnimationFile::Node{0, 0, 0, 0, 0, 0, 0, 0});
  return WriteAnimationFile(a);
}

// Puts a note at 0 and at each multiple of `every` up to and including `length`. `every` must be
// positive, or the loop would not advance and the remainder would divide by zero.
std::vector<uint8_t> AnimatorBenchNotes(const char* name, int length, int every) {
  NoteTrackFile notes;
  notes.name = name;
  // Even multiples get type 6 with the text "7", odd ones type 1 with "step". For length 2000 and
  // every 250 that makes nine notes: five of type 6 at 0, 500, 1000, 1500 and 2000, and four steps
  // between them.
  for (int t = 0; t <= length; t += every)
    notes.notes.push_back({t, uint32_t(t % (2 * every) == 0 ? 6 : 1), t % (2 * every) == 0 ? "7" : "step"});
  return WriteNoteTrackFile(notes);
}

// The host run takes a plain function and a void pointer, so its lambda can capture nothing; the
// benchmark state reaches it through this struct.
struct AnimatorBenchArgs {
  benchmark::State* state;
};

void IdlingAnimators(benchmark::State& state) {
  ResourceArchiveTestDisc disc;
  disc.AddType("animations", {{"BENCH_IDLE", AnimatorBenchAnimation("BENCH_IDLE", 60, kAnimPlayLoop)},
                              {"BENCH_WAVE", AnimatorBenchAnimation("BENCH_WAVE", 90, kAnimPlayLoop)}});
  disc.AddType("notetracks", {{"BENCH_IDLE", AnimatorBenchNotes("BENCH_IDLE", 2000, 250)},
                              {"BENCH_WAVE", AnimatorBenchNotes("BENCH_WAVE", 3000, 500)}});
  const CharacterFile rig = AnimatorBenchSkeleton();
  disc.AddType("characters", {{rig.name, WriteCharacterFile(rig)}});
  if (!disc.WriteIndex()) {
    state.SkipWithError("cannot write the disc");
    return;
  }
  AnimatorBenchArgs args{&state};
  OSHostConfig config;
  config.timeMode = OSTimeMode::Real;
  OSHostRun(
      config,
      [](void* arg) -> int {
        benchmark::State& state = *static_cast<AnimatorBenchArgs*>(arg)->state;
        if (!_resLoader.Init()) {
          state.SkipWithError("no loader");
          return 1;
        }
        {
          // These scopes sit in an inner block so that they, and all that is declared after them,
          // are gone before the loader is shut down below.
          restest::ManagerScope animations(_animman, "animations");
          restest::ManagerScope characters(_characterman, "characters");
          restest::ManagerScope notetracks(g_notetracksman, "notetracks");
          // References held for the whole run, so that the resources stay in their managers while
          // the animators look them up by id. The first two belong to _animman and the last two to
          // g_notetracksman; each must be given back to its own manager.
          EResource* held[] = {_animman.AddRef("BENCH_IDLE", nullptr, 0),
                               _animman.AddRef("BENCH_WAVE", nullptr, 0),
                               g_notetracksman.AddRef("BENCH_IDLE", nullptr, 0),
                               g_notetracksman.AddRef("BENCH_WAVE", nullptr, 0)};
          SimulatorTestWorld world;
          world.simulator.ReleasePause();
          world.simulator.SetSpeed(cSimulator::kSpeedNormal);
          SpawnerManager spawner;
          std::vector<std::unique_ptr<cXPerson>> persons;
          std::vector<std::unique_ptr<SAnimator2>> animators;
          std::vector<std::unique_ptr<IBaseETuk>> instances;
          AnimRef idle, wave;
          idle.id = AnimatorBenchId("BENCH_IDLE");
          wave.id = AnimatorBenchId("BENCH_WAVE");
          for (int i = 0; i < kPersons; ++i) {
            persons.push_back(std::make_unique<cXPerson>(nullptr));
            cXPerson& tuk = *persons.back();
            tuk.SetObjectID(short(i + 1));
            instances.push_back(std::make_unique<IBaseETuk>());
            // The person is given a bare pointer; `instances` keeps the ownership, so the pointer
            // is reset before the teardown destroys either side.
            tuk.SetTukInstance(instances.back().get());
            spawner.SpawnInPlaceForTest(&tuk);
            animators.push_back(std::make_unique<SAnimator2>());
            SAnimator2& animator = *animators.back();
            animator.Initialize(&tuk);
            animator.startSkill(idle, false, kTrackFlagSkillIdle, 0.1f * float(i), false);
            EAnimController& c = tuk.GetAnimController();
            EACTrack* overlay = c.SetTrackAnim(eTrackFlags(0x100), wave.id, -1, -1.0f, nullptr);
            c.SetTrackIntensity(overlay, 1.0f, true);
          }
          // The step is fixed, whatever the real time of an iteration: 3000 iterations stand for
          // 100 seconds of play, enough for both loops to come round many times.
          _dt = 1.0f / 30.0f;
          int events = 0;
          for (auto _ : state) {
            // No engine loop runs here, so the benchmark advances the frame counter and flips the
            // even/odd flag itself, once a frame and before any person's update.
            ++_framecount;
            _evenodd ^= 1;
            for (int i = 0; i < kPersons; ++i) {
              // The animator goes first, so its clocks read the track positions that the
              // controller left in the frame before.
              animators[size_t(i)]->Update();
              persons[size_t(i)]->GetAnimController().Update(nullptr, nullptr, EVec3(1.0f, 1.0f, 1.0f));
              // Emptying the queue each frame keeps events from piling up over the run, and the
              // count shows that the clocks did fire.
              int e = 0;
              while (animators[size_t(i)]->DequeueAnimEvent(&e)) ++events;
            }
          }
          // Without a single event the timing would say nothing about the note clocks, so the run
          // is reported as an error.
          if (events == 0) state.SkipWithError("no note fired");
          state.counters["events"] = double(events);
          // Teardown goes from user to used: persons leave the spawner and drop their instances,
          // then the animators go, which were initialized with pointers to the persons, then the
          // persons, and last the resource references.
          for (auto& tuk : persons) {
            spawner.UnregisterTuk(tuk.get());
            tuk->SetTukInstance(nullptr);
          }
          animators.clear();
          persons.clear();
          _animman.DelRef(held[0], EResourceManager::kDelRefNormal);
          _animman.DelRef(held[1], EResourceManager::kDelRefNormal);
          g_notetracksman.DelRef(held[2], EResourceManager::kDelRefNormal);
          g_notetracksman.DelRef(held[3], EResourceManager::kDelRefNormal);
        }
        _resLoader.Shutdown();
        return 0;
      },
      &args);
  // An item is one person's frame, so the reported rate covers eight items per iteration.
  state.SetItemsProcessed(state.iterations() * kPersons);
}
BENCHMARK(IdlingAnimators)->Unit(benchmark::kMicrosecond)->Iterations(3000);

// A Tuk on an open floor: it may stand anywhere.
class AnimatorBenchWalker : public cXPerson {
 public:
  AnimatorBenchWalker() : cXPerson(nullptr) {}
  bool CanPlace(const FTilePt&, int, cXObject*, int) override { return true; }
};

// Eight persons walking smoothed routes of ten points that zigzag with turns of 45 to 135
// degrees; a person at its route's end starts the route afresh. One iteration is one frame of
// their animators at the normal speed. The goal on one core: at most 0.3 ms a frame (Release).
void WalkingAnimators(benchmark::State& state) {
  // This benchmark needs no disc, loader or host run: the persons get no instance and no
  // animation, and only the animators' route following is at work.
  SimulatorTestWorld world;
  world.simulator.ReleasePause();
  world.simulator.SetSpeed(cSimulator::kSpeedNormal);
  SpawnerManager spawner;
  CCollisionGrid* grid = cXPerson::GetStaticCollisionGrid();
  // The grid is static and outlives this function, so it is initialized only once, emptied before
  // use, and emptied again at the end to leave no pillars behind.
  if (!grid->IsInitialized()) grid->Initialize(g_CollisionBucketSize, g_CollisionGridSize);
  grid->ClearAllBuckets();
  // A pillar beside each route's corners keeps some of them from being cut.
  std::vector<PenaltyRect> pillars;
  // Each pillar is 16 by 16 and the next one is 64 further along x. For k = 0 it spans x 104 to
  // 120 and y 96 to 112; for k = 7, x 552 to 568.
  for (int k = 0; k < 8; ++k)
    pillars.emplace_back(16 * (6 + 4 * k) + 8, 16 * 6, 16 * (6 + 4 * k) + 24, 16 * 7,
                         PenaltyRect::kImpassable);
  grid->AddRectsToBuckets(pillars);
  std::vector<std::unique_ptr<AnimatorBenchWalker>> persons;
  std::vector<std::unique_ptr<SAnimator2>> animators;
  std::vector<TileList> routes;
  for (int i = 0; i < kPersons; ++i) {
    TileList route;
    // x runs from 4 to 40 in steps of 4; even points stay on the base line and odd ones step off
    // it by 3 to 5. Person 0 gets (4,4), (8,8), (12,4), (16,7), (20,4), (24,9) and so on. The base
    // line depends on i % 4, so persons 0 and 4 share a route.
    for (int k = 0; k < 10; ++k) {
      const int x = 4 + 4 * k, y = 4 + 4 * (i % 4) + ((k % 2) != 0 ? 3 + (k % 3) : 0);
      route.push_back(FTilePt(x, y));
    }
    routes.push_back(route);
    persons.push_back(std::make_unique<AnimatorBenchWalker>());
    AnimatorBenchWalker& tuk = *persons.back();
    tuk.SetObjectID(short(i + 1));
    spawner.SpawnInPlaceForTest(&tuk);
    animators.push_back(std::make_unique<SAnimator2>());
    animators.back()->Initialize(&tuk);
  }
  // Puts a person back on its route's first point and gives it the path again from `routes`, which
  // keeps the original for the next restart. Place and path are set before BeginFollow, which
  // starts the walk along them.
  const auto start = [&](int i) {
    AnimatorBenchWalker& tuk = *persons[size_t(i)];
    tuk.SetLocation(routes[size_t(i)].front(), 1);
    tuk.GetPath() = routes[size_t(i)];
    animators[size_t(i)]->BeginFollow(36.0f);
  };
  for (int i = 0; i < kPersons; ++i) start(i);
  _dt = 1.0f / 30.0f;
  int arrivals = 0;
  for (auto _ : state) {
    ++_framecount;
    for (int i = 0; i < kPersons; ++i) {
      SAnimator2& animator = *animators[size_t(i)];
      animator.Update();
      // A result of 2 means that the walk goes on. Any other result counts as an arrival: the walk
      // is closed and a new one begun in the same frame, so all eight persons keep walking
      // throughout the measurement.
      if (animator.FollowOneStep() != 2) {
        ++arrivals;
        animator.EndFollow();
        start(i);
      }
    }
  }
  // A run in which no walk ended would have left out the end and restart of a route, so it is
  // reported as an error.
  if (arrivals == 0) state.SkipWithError("no walk ended");
  state.counters["arrivals"] = double(arrivals);
  // The spawner was given bare pointers, so the persons are unregistered while they still exist;
  // the animators go before the persons they were initialized with.
  for (auto& tuk : persons) spawner.UnregisterTuk(tuk.get());
  animators.clear();
  persons.clear();
  grid->ClearAllBuckets();
  state.SetItemsProcessed(state.iterations() * kPersons);
}
// At a thirtieth of a second each, 6000 iterations cover 200 seconds of walking.
BENCHMARK(WalkingAnimators)->Unit(benchmark::kMicrosecond)->Iterations(6000);

}  // namespace

BENCHMARK_MAIN();
