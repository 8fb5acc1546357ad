// The movie player's value layer: member get and set on objects of 8, 64 and 1,000 members, string
// concatenation, number-to-string conversion, and a full collection over 100,000 values. The goal
// for a member access is under 50 ns on one core. The action loop reports opcodes per second
// (items per second); its goal is over 50 million.
//
//   build/bench/bench/uiplayer/bench_uiplayer --benchmark_repetitions=3
//   --benchmark_report_aggregates_only
//
// The player's pools grow through the host table; here it is the host's malloc, since the full
// collection needs more memory than the game gives the player.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "tools/kelasm/KelAsm.h"
#include "ui/player/KelActionInterpreter.h"
#include "ui/player/KelActionStream.h"
#include "ui/player/KelGC.h"
#include "ui/player/KelInitParmsT.h"
#include "ui/player/KelNativeHash.h"
#include "ui/player/KelNumberValues.h"
#include "ui/player/KelObject.h"
#include "ui/player/KelPlayer.h"
#include "ui/player/KelString.h"
#include "ui/player/KelUserFunctions.h"
#include "ui/player/KelValue.h"

namespace {

void* BenchAllocate(unsigned long size) { return std::malloc(size ? size : 1); }
void BenchFree(void* p) { std::free(p); }

QvStringC BenchName(const char* prefix, int i) {
  QvStringC name;
  name.Format("%s%d", prefix, i);
  return name;
}

// The player started for one benchmark and stopped after it.
class BenchPlayer {
 public:
  BenchPlayer() : m_saved(gKelFuncs) {
    gKelFuncs = KelUserFunctions{};
    gKelFuncs.allocate = BenchAllocate;
    gKelFuncs.free = BenchFree;
    KelAllocatorInitialize(65536, 1 << 20, 65536, 1 << 20);
    KelInitParmsT params;
    params.words[KelInitParmsT::kReleaseList] = 32768;
    KelInitialize(&params, true);
  }
  ~BenchPlayer() {
    KelShutdown(0);
    KelAllocatorShutdown();
    gKelFuncs = m_saved;
  }

 private:
  KelUserFunctions m_saved;
};

// An object with `count` members "member0" ... and the keys to reach them: separate texts (not the
// records the table holds), with their hashes computed, as names from the byte code would be.
struct MemberFixture {
  explicit MemberFixture(int count) {
    object = new KelObject();
    object->AddRef();
    for (int i = 0; i < count; ++i) {
      keys.emplace_back(BenchName("member", i).c_str());
      keys.back().UpdateHashValue();
      object->GetNativeHash()->Set(&keys.back(), KelInteger::Create(i));
    }
    for (int i = 0; i < count; ++i) {
      lookups.emplace_back(BenchName("member", i).c_str());
      lookups.back().UpdateHashValue();
    }
    gpValuesToRelease->ReleaseValues();
  }
  ~MemberFixture() { object->Release(); }
  KelObject* object;
  std::vector<QvStringC> keys;
  std::vector<QvStringC> lookups;
};

void BM_PropertyGet(benchmark::State& state) {
  BenchPlayer player;
  MemberFixture fixture(int(state.range(0)));
  KelNativeHash* hash = fixture.object->GetNativeHash();
  const size_t count = fixture.keys.size();
  size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(hash->Lookup(&fixture.lookups[i]));
    if (++i == count) i = 0;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PropertyGet)->Arg(8)->Arg(64)->Arg(1000);

void BM_PropertySet(benchmark::State& state) {
  BenchPlayer player;
  MemberFixture fixture(int(state.range(0)));
  KelNativeHash* hash = fixture.object->GetNativeHash();
  KelValue* values[2] = {KelInteger::Create(1), KelInteger::Create(2)};
  values[0]->AddRef();
  values[1]->AddRef();
  const size_t count = fixture.keys.size();
  size_t i = 0;
  unsigned flip = 0;
  for (auto _ : state) {
    hash->Set(&fixture.lookups[i], values[flip & 1]);
    if (++i == count) {
      i = 0;
      ++flip;
    }
  }
  state.SetItemsProcessed(state.iterations());
  values[0]->Release();
  values[1]->Release();
}
BENCHMARK(BM_PropertySet)->Arg(8)->Arg(64)->Arg(1000);

// A growing text of short pieces, started again every 64 pieces.
void BM_StringConcat(benchmark::State& state) {
  BenchPlayer player;
  QvStringC text;
  const QvStringC piece("wish");
  int pieces = 0;
  for (auto _ : state) {
    text += piece;
    if (++pieces == 64) {
      text.Clear();
      pieces = 0;
    }
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_StringConcat);

void BM_NumberToString(benchmark::State& state) {
  BenchPlayer player;
  KelValue* number = state.range(0) ? static_cast<KelValue*>(KelFloat::Create(2.5f))
                                    : static_cast<KelValue*>(KelInteger::Create(-1234567));
  number->AddRef();
  QvStringC out;
  for (auto _ : state) {
    number->toString(out);
    benchmark::DoNotOptimize(out.c_str());
  }
  state.SetItemsProcessed(state.iterations());
  number->Release();
}
BENCHMARK(BM_NumberToString)->Arg(0)->Arg(1)->ArgName("float");

// 100,000 collected values reachable from one root (100 holders of 999 members each, plus the
// holders and the root); each iteration is one full collection that keeps them all.
void BM_FullCollection(benchmark::State& state) {
  BenchPlayer player;
  constexpr int kHolders = 100;
  constexpr int kMembersEach = 999;
  KelObject* root = new KelObject();
  root->setGCRoot(1);
  root->AddRef();
  std::vector<QvStringC> names;
  for (int i = 0; i < kMembersEach; ++i) names.emplace_back(BenchName("m", i).c_str());
  for (int h = 0; h < kHolders; ++h) {
    KelObject* holder = new KelObject();
    root->GetNativeHash()->Set(&names[h], holder);
    for (int i = 0; i < kMembersEach; ++i) holder->GetNativeHash()->Set(&names[i], new KelObject());
    gpValuesToRelease->ReleaseValues();
  }
  for (auto _ : state) KelGC::CleanUnreachable();
  state.SetItemsProcessed(state.iterations() * (kHolders * (kMembersEach + 1)));
  root->setGCRoot(0);
  root->Release();
}
BENCHMARK(BM_FullCollection)->Unit(benchmark::kMillisecond);

// An assembled script loop run by the action interpreter: per iteration a function call (whose
// body adds), a register store, a member set and a member get, an array push, index and pop, a
// comparison and a branch.
// kActionOpcodesPerIteration counts the opcodes executed per iteration, the body's included.
constexpr int kActionOpcodesPerIteration = 27;
constexpr int kActionIterations = 10000000 / kActionOpcodesPerIteration;

void BM_ActionLoop(benchmark::State& state) {
  BenchPlayer player;
  const std::string listing = R"(
    DefineFunction2 "inc" flags:0 1:x
      Push reg:1 int:1
      Add
      Return
    EndFunction
    PushString "o"
    Push int:0 str:"Object"
    NewObject
    SetVariable
    PushString "arr"
    Push int:0
    InitArray
    SetVariable
    Push int:0
    StoreRegister 1
    Pop
    loop:
      Push reg:1 int:1 str:"inc"
      CallFunction
      StoreRegister 1
      Pop
      PushStringGetVar "o"
      Push str:"p" reg:1
      SetMember
      PushStringGetVar "o"
      PushStringGetMember "p"
      Pop
      Push reg:1 int:1
      PushStringGetVar "arr"
      PushString "push"
      CallMethodPop
      PushStringGetVar "arr"
      PushStringGetMember "0"
      Pop
      Push int:0
      PushStringGetVar "arr"
      PushString "pop"
      CallMethodPop
      Push reg:1 int:)" + std::to_string(kActionIterations) +
                              R"(
      LessThan
      BranchIfTrue loop
  )";
  KelAsmOutput assembled = KelAssemble(listing);
  if (!assembled.error.empty()) {
    state.SkipWithError(assembled.error.c_str());
    return;
  }
  std::vector<uint8_t> bytes = assembled.image;
  KelActionImage image{bytes.data(), uint32_t(bytes.size())};
  uint32_t counter = 0;
  KelResolveStream(image, 0, assembled.constants.data(), uint32_t(assembled.constants.size()),
                   counter);
  auto* context = new KelObject();
  context->AddRef();
  for (auto _ : state) {
    gKelActionInterpreter.runStream(&image, image.base, context, -1);
  }
  state.SetItemsProcessed(state.iterations() * int64_t(kActionIterations) *
                          kActionOpcodesPerIteration);
  context->Release();
  counter = 0;
  KelUnresolveStream(image, 0, counter);
  KelFreeActionImage(image);
}
BENCHMARK(BM_ActionLoop)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
