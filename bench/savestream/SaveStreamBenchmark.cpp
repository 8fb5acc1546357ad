// The save stream's speed: a record mix of about 1 MB (numbers in every form, 8- and 16-bit
// strings, vectors of records and of pointers) streamed out into a buffer and read back, plain and
// compressed. bytes_per_second counts the record mix (its size as a plain stream);
// stream_bytes_per_second the bytes of the stream itself (smaller when compressed).
//
//   build/bench/bench/savestream/bench_savestream --benchmark_repetitions=5
//   (add --benchmark_report_aggregates_only for the summary)
//
// The goal is above 200 MB/s each way on one core.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "game/simulator/files/BString.h"
#include "game/simulator/files/BString2.h"
#include "game/simulator/files/ReconBuffer.h"
#include "game/simulator/files/ReconStream.h"

namespace {

struct BenchMotive {
  short value = 0;
  float decay = 0;
  // One function serves counting, writing and reading: the buffer's mode decides which way the
  // values move, so the order of calls here is the stream's layout.
  void DoStream(ReconBuffer* s, int) {
    s->Recon16(&value);
    s->ReconFloat(&decay);
  }
};

struct BenchPerson {
  signed char age = 0;
  unsigned char flags = 0;
  short mood = 0;
  unsigned short room = 0;
  int id = 0;
  unsigned int guid = 0;
  float x = 0, y = 0;
  BString name;
  BString2 title;
  std::vector<BenchMotive> motives;
  // Owned by the person and deleted in the destructor; entries may be null, which delete accepts.
  std::vector<BenchMotive*> memories;
  int data[16] = {};

  BenchPerson() = default;
  // A copy would hold the same raw pointers in memories, and both destructors would delete them.
  BenchPerson(const BenchPerson&) = delete;
  ~BenchPerson() {
    for (BenchMotive* m : memories) delete m;
  }
  // Bytes written with one field order can only be read back with the same order, so a field added
  // here changes the stream for both directions at once.
  void DoStream(ReconBuffer* s, int version) {
    s->Recon8(&age);
    s->Recon8(&flags);
    s->Recon16(&mood);
    s->Recon16(&room);
    s->Recon32(&id);
    s->Recon32(&guid);
    s->ReconFloat(&x);
    s->ReconFloat(&y);
    s->ReconString(name);
    s->ReconString(title);
    DoContainerStream(motives, static_cast<BenchMotive*>(nullptr), s, version);
    DoPtrVectorStream(memories, s, version);
    s->Recon32(data, 16);
  }
};

struct BenchTown {
  bool compressed = false;
  std::vector<std::unique_ptr<BenchPerson>> people;
  // The flag goes first, before compression is switched on, so a reader whose own flag is still
  // false learns from the stream whether to enable it. The number of people is not streamed: the
  // reading town must already hold as many as the writing one.
  void DoStream(ReconBuffer* s, int version) {
    s->ReconBool(&compressed);
    if (compressed) s->EnableCompression();
    for (auto& person : people) person->DoStream(s, version);
  }
};

// Adds persons until their plain stream reaches targetBytes. The size is checked before each
// person, so the last one may carry the total past the target.
void FillTown(BenchTown& town, bool compressed, int targetBytes) {
  town.compressed = compressed;
  const unsigned short title[] = {'S', 'e', 'n', 'i', 'o', 'r', ' ', 'C', 'h', 'e', 'f', 0};
  // A fixed seed gives the same town in each run, which keeps results comparable.
  uint32_t seed = 12345;
  auto next = [&] { return seed = seed * 1103515245u + 12345u; };
  ReconBuffer counter;
  int i = 0;
  while (counter.GetPosition() < targetBytes) {
    auto p = std::make_unique<BenchPerson>();
    p->age = static_cast<signed char>(next() % 90);
    p->flags = static_cast<unsigned char>(next());
    p->mood = static_cast<short>(int(next() % 200) - 100);
    p->room = static_cast<unsigned short>(next() % 40);
    p->id = i;
    p->guid = next();
    p->x = float(next() % 6400) / 100.0f;
    p->y = float(next() % 6400) / 100.0f;
    p->name = i % 2 ? "Tuk Townsend" : "Moira";
    p->title = title;
    for (int m = 0; m < 8; ++m) p->motives.push_back({short(next() % 100), 0.5f});
    // The third of the four pointers is null, so the pointer vector's stream also covers empty
    // entries.
    for (int m = 0; m < 4; ++m) p->memories.push_back(m == 2 ? nullptr : new BenchMotive{1, 0});
    // The remainder 0 to 999 becomes -500 to 499, so both signs occur.
    for (int& d : p->data) d = int(next() % 1000) - 500;
    p->DoStream(&counter, 1);
    town.people.push_back(std::move(p));
    ++i;
  }
}

void BM_SaveStream(benchmark::State& state, bool compressed, bool reading) {
  BenchTown town;
  FillTown(town, compressed, 1 << 20);
  // A first pass through a buffer without storage gives the stream's length in the chosen form,
  // which sizes the byte vector.
  ReconBuffer counter;
  town.DoStream(&counter, 1);
  std::vector<unsigned char> bytes(size_t(counter.GetPosition()));
  {
    // Filled before the timed loop, because the read benchmarks need a finished stream to start
    // from.
    ReconBuffer writer(bytes.data(), int(bytes.size()), ReconBuffer::kWrite);
    town.DoStream(&writer, 1);
    if (writer.Failed()) state.SkipWithError("write failed");
  }
  // One empty person for each in the town, since DoStream walks the existing list. They are reused
  // by every iteration, so creating them is not timed.
  BenchTown back;
  for (size_t i = 0; i < town.people.size(); ++i)
    back.people.push_back(std::make_unique<BenchPerson>());
  for (auto _ : state) {
    if (reading) {
      ReconBuffer reader(bytes.data(), int(bytes.size()), ReconBuffer::kRead);
      back.DoStream(&reader, 1);
      if (reader.Failed()) state.SkipWithError("read failed");
    } else {
      ReconBuffer writer(bytes.data(), int(bytes.size()), ReconBuffer::kWrite);
      town.DoStream(&writer, 1);
    }
    // Makes the compiler treat memory as read here, so it can't drop the stores of an iteration as
    // unused.
    benchmark::ClobberMemory();
  }
  // Bytes per second of the record mix (its plain stream size); the compressed stream's own rate
  // is stream_bytes_per_second.
  ReconBuffer plain;
  {
    // The flag is turned off only for this count, so plain and compressed runs are rated on the
    // same number of bytes.
    const bool saved = town.compressed;
    town.compressed = false;
    town.DoStream(&plain, 1);
    town.compressed = saved;
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * plain.GetPosition());
  state.counters["stream_bytes"] = double(bytes.size());
  // kIsRate divides by the elapsed time, hence the total over all iterations rather than one
  // stream's size.
  state.counters["stream_bytes_per_second"] = benchmark::Counter(
      double(state.iterations()) * double(bytes.size()), benchmark::Counter::kIsRate);
}

// The two flags are compressed, then reading.
BENCHMARK_CAPTURE(BM_SaveStream, Write, false, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SaveStream, Read, false, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SaveStream, WriteCompressed, true, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SaveStream, ReadCompressed, true, true)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
