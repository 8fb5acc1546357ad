// Eight animated persons' controllers on a 60-node skeleton, each with an executing track, two
// tracks blending out and an overlay, every node's rotation and the root's translation keyed.
// One iteration is one frame: Update and then Compute of all eight. The goal on one core: at most
// 0.2 ms a frame (Release).
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "base/EMat4.h"
#include "engine/anim/EAnimController.h"
#include "engine/core/EEngine.h"
#include "engine/resource/EAnimManager.h"
#include "engine/resource/ECharacterManager.h"
#include "engine/resource/EResourceLoaderImpl.h"
#include "engine/resource/ResourceArchiveTestDisc.h"
#include "engine/resource/ResourceTestSupport.h"
#include "platform/os/OSHost.h"
#include "tools/animation/AnimChannelEncoder.h"
#include "tools/animation/AnimationWriter.h"
#include "tools/animation/CharacterWriter.h"

namespace {

constexpr int kNodes = 60;
constexpr int kControllers = 8;
constexpr int kFrames = 61;

// A chain-and-branch skeleton: each node hangs from the node three before it (the first three from
// the root), a tenth of a unit further out.
CharacterFile BenchSkeleton() {
  CharacterFile c;
  c.name = "BENCHRIG";
  for (int i = 0; i < kNodes; ++i) {
    CharacterFile::Node n;
    n.name = i % 2 == 0 ? "l_bone" + std::to_string(i) : "r_bone" + std::to_string(i - 1);
    n.firstWord = i == 0 ? -1 : (i < 4 ? 0 : i - 3);
    n.position = EVec3(0.1f * float(i), 0.05f * float(i % 3), 0.0f);
    c.nodes.push_back(n);
  }
  c.boundsRadius = 4.0f;
  return c;
}

// Every node turns back and forth about a tilted axis over the animation's 61 frames, keyed every
// 6 frames; the root also walks along x.
std::vector<uint8_t> BenchAnimation(const char* name, float phase) {
  AnimChannelEncoder enc;
  enc.Put(0, 1);
  AnimationFile a;
  a.name = name;
  a.frameCount = kFrames;
  a.rate = 30.0f;
  a.constants = {0.0f};
  for (int node = 0; node < kNodes; ++node) {
    std::vector<AnimRotationKey> keys;
    for (int f = 0; f < kFrames; f += 6) {
      const float angle = 0.4f * std::sin(phase + 0.3f * float(node) + 0.1f * float(f));
      EQuat q(EVec3(0.3f, 0.2f, 0.93f), angle);
      q.Normalize();
      keys.push_back(AnimRotationKey{f, q});
    }
    AnimChannelWidths widths;
    widths.valueBits = 14;
    const int rot = enc.AddRotation(keys, widths);
    AnimationFile::Node refs{-rot, 0, 0, 0, 0, 0, 0, 0};
    if (node == 0) {
      const int walk = enc.AddVec3({AnimVec3Key{0, EVec3(0.0f)}, AnimVec3Key{60, EVec3(2.0f, 0.0f, 0.0f)}},
                                   AnimChannelWidths{});
      refs[2] = -walk;
    }
    a.nodes.push_back(refs);
  }
  a.bitCount = enc.BitCount();
  a.bitWords = enc.Words();
  return WriteAnimationFile(a);
}

struct BenchArgs {
  benchmark::State* state;
};

void RunFrames(benchmark::State& state) {
  ResourceArchiveTestDisc disc;
  const char* anims[] = {"BENCH_A", "BENCH_B", "BENCH_C", "BENCH_OVERLAY"};
  std::vector<ResourceArchiveTestDisc::Entry> animEntries;
  for (int i = 0; i < 4; ++i) animEntries.emplace_back(anims[i], BenchAnimation(anims[i], float(i)));
  disc.AddType("animations", animEntries);
  const CharacterFile rig = BenchSkeleton();
  disc.AddType("characters", {{rig.name, WriteCharacterFile(rig)}});
  if (!disc.WriteIndex()) {
    state.SkipWithError("cannot write the disc");
    return;
  }
  BenchArgs args{&state};
  OSHostConfig config;
  config.timeMode = OSTimeMode::Real;
  OSHostRun(
      config,
      [](void* arg) -> int {
        benchmark::State& state = *static_cast<BenchArgs*>(arg)->state;
        if (!_resLoader.Init()) {
          state.SkipWithError("no loader");
          return 1;
        }
        {
          restest::ManagerScope animations(_animman, "animations");
          restest::ManagerScope characters(_characterman, "characters");
          int owner = 0;
          std::unique_ptr<EAnimController[]> all(new EAnimController[kControllers]);
          const std::span<EAnimController> controllers(all.get(), kControllers);
          const EVec3 one(1.0f, 1.0f, 1.0f);
          _dt = 1.0f / 30.0f;
          const auto frame = [&] {
            ++_framecount;
            _evenodd ^= 1;
          };
          for (EAnimController& c : controllers) {
            c.Init(&owner, EResourceManager::CalcId("BENCHRIG", true), kAnimatedPerson, 0);
            // Two animations kept blending out at partial weights under the executing one.
            c.SetTrackAnim(kTrackFlagDefault, EResourceManager::CalcId("BENCH_A", true), -1, -1.0f, nullptr);
            frame();
            c.Update(nullptr, nullptr, one);
            EACTrack* a = nullptr;
            c.SetTrackAnim(kTrackFlagDefault, EResourceManager::CalcId("BENCH_B", true), kTrackBlendKeep, -1.0f, &a);
            frame();
            c.Update(nullptr, nullptr, one);
            EACTrack* b = nullptr;
            c.SetTrackAnim(kTrackFlagDefault, EResourceManager::CalcId("BENCH_C", true), kTrackBlendKeep, -1.0f, &b);
            c.SetTrackIntensity(a, 0.3f, true);
            c.SetTrackIntensity(b, 0.6f, true);
            EACTrack* overlay = c.SetTrackAnim(eTrackFlags(0x100), EResourceManager::CalcId("BENCH_OVERLAY", true), -1, -1.0f, nullptr);
            c.SetTrackIntensity(overlay, 0.5f, true);
          }
          EMat4 model;
          model.Id();
          for (auto _ : state) {
            frame();
            for (EAnimController& c : controllers) {
              EVec3 d(0.0f, 0.0f, 0.0f);
              c.Update(&d, nullptr, one);
              c.Compute(model);
              benchmark::DoNotOptimize(d);
            }
          }
          for (EAnimController& c : controllers) {
            if (c.GetOutgoingCount() != 2 || !c.IsTrackValid(eTrackFlags(0x100)))
              state.SkipWithError("the controllers lost their tracks");
            c.Shutdown(&owner);
          }
        }
        _resLoader.Shutdown();
        return 0;
      },
      &args);
  state.SetItemsProcessed(state.iterations() * kControllers);
}
BENCHMARK(RunFrames)->Unit(benchmark::kMicrosecond)->Iterations(3000);

}  // namespace

BENCHMARK_MAIN();
