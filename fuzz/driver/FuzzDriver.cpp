// The fuzz targets' own driver for the sanitizer build (no clang needed): every target is built
// into one program (fuzz_targets) and the driver runs the one that -target= names. It runs every
// file of the given folders or paths through the target's entry point, then a bounded number of
// deterministic mutations of them (bit flips, byte and word substitutions, length edits,
// truncations, insertions, deletions, repeats and splices). A crash or a failed property ends the
// program; the input that caused it is written to ./fuzz-crash-fuzz_<target> first. What the
// loaders print while the inputs run (standard output) is dropped.
//
//   fuzz_targets -target=NAME [-runs=N] [-seed=S] [-max_len=L] [-max_total_time=SECONDS] PATH...
//
// The same options as libFuzzer's (but -target=), so a target runs the same way under either
// driver. Without -target=, or with a name that is not a target, the program lists the targets.
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "fuzz/driver/FuzzTargets.h"

namespace {

// The input being run and where to write it if the run dies.
const std::vector<uint8_t>* s_current = nullptr;
char s_crashPath[512] = "fuzz-crash";

void WriteCurrent(int) {
  if (s_current == nullptr) return;
  const int fd = ::open(s_crashPath, O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd >= 0) {
    if (!s_current->empty()) (void)!::write(fd, s_current->data(), s_current->size());
    ::close(fd);
    static const char kNote[] = "fuzz driver: the failing input is in ";
    (void)!::write(2, kNote, sizeof kNote - 1);
    (void)!::write(2, s_crashPath, std::strlen(s_crashPath));
    (void)!::write(2, "\n", 1);
  }
  s_current = nullptr;
}

void OnFatalSignal(int signal) {
  WriteCurrent(signal);
  ::signal(signal, SIG_DFL);
  ::raise(signal);
}

// splitmix64: the same numbers on every machine.
class FuzzRandom {
 public:
  explicit FuzzRandom(uint64_t seed) : m_state(seed) {}
  uint64_t Next() {
    uint64_t z = (m_state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  // 0 .. n - 1 (n > 0).
  size_t Below(size_t n) { return static_cast<size_t>(Next() % n); }

 private:
  uint64_t m_state;
};

void PutBE32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (24 - 8 * i));
}
uint32_t GetBE32(const std::vector<uint8_t>& b, size_t at) {
  return (uint32_t(b[at]) << 24) | (uint32_t(b[at + 1]) << 16) | (uint32_t(b[at + 2]) << 8) |
         b[at + 3];
}

// One change to b; `other` is another input to splice from.
void Mutate(std::vector<uint8_t>& b, const std::vector<uint8_t>& other, FuzzRandom& r,
            size_t maxLen) {
  static const uint8_t kBytes[] = {0, 1, 0x7F, 0x80, 0xFF, 0x20, 0x41};
  const size_t kind = r.Below(11);
  if (b.empty() && kind < 8) {
    b.push_back(static_cast<uint8_t>(r.Next()));
    return;
  }
  switch (kind) {
    case 0:  // flip a bit
      b[r.Below(b.size())] ^= static_cast<uint8_t>(1u << r.Below(8));
      break;
    case 1:  // a random byte
      b[r.Below(b.size())] = static_cast<uint8_t>(r.Next());
      break;
    case 2:  // a byte at an edge of its range
      b[r.Below(b.size())] = kBytes[r.Below(sizeof kBytes)];
      break;
    case 3:
    case 4: {  // a big-endian word (the formats' counts, sizes and offsets) at an edge or nudged
      if (b.size() < 4) break;
      const size_t at = r.Below(b.size() - 3) & (r.Below(2) ? ~size_t(3) : ~size_t(0));
      const uint32_t old = GetBE32(b, at);
      const uint32_t edges[] = {
          0u, 1u, 0x7FFFFFFFu, 0x80000000u, 0xFFFFFFFFu, uint32_t(b.size()), 0xFFFFu, 0x10000u};
      const uint32_t v = kind == 3 ? edges[r.Below(std::size(edges))]
                                   : old + static_cast<uint32_t>(int32_t(r.Below(65)) - 32);
      PutBE32(b, at, v);
      break;
    }
    case 5:  // cut the end
      b.resize(r.Below(b.size()));
      break;
    case 6: {  // remove a range
      const size_t at = r.Below(b.size());
      const size_t n = 1 + r.Below(std::min<size_t>(b.size() - at, 64));
      b.erase(b.begin() + at, b.begin() + at + n);
      break;
    }
    case 7: {  // repeat a range
      const size_t at = r.Below(b.size());
      const size_t n = 1 + r.Below(std::min<size_t>(b.size() - at, 64));
      std::vector<uint8_t> part(b.begin() + at, b.begin() + at + n);
      b.insert(b.begin() + r.Below(b.size() + 1), part.begin(), part.end());
      break;
    }
    case 8: {  // insert random bytes
      const size_t n = 1 + r.Below(16);
      const size_t at = r.Below(b.size() + 1);
      for (size_t i = 0; i < n; ++i) b.insert(b.begin() + at, static_cast<uint8_t>(r.Next()));
      break;
    }
    case 9:  // splice: this input's start and the other's end
    default: {
      if (other.empty()) break;
      const size_t keep = b.empty() ? 0 : r.Below(b.size() + 1);
      const size_t from = r.Below(other.size());
      b.resize(keep);
      b.insert(b.end(), other.begin() + from, other.end());
      break;
    }
  }
  if (b.size() > maxLen) b.resize(maxLen);
}

bool ReadFile(const std::filesystem::path& path, std::vector<uint8_t>& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return true;
}

bool Option(const char* arg, const char* name, unsigned long long& value) {
  const size_t n = std::strlen(name);
  if (std::strncmp(arg, name, n) != 0) return false;
  value = std::strtoull(arg + n, nullptr, 10);
  return true;
}

const char kTargetOption[] = "-target=";
bool IsTargetOption(const char* arg) {
  return std::strncmp(arg, kTargetOption, sizeof kTargetOption - 1) == 0;
}

// The target that -target=NAME names, or nullptr (no such option, or no such target).
const FuzzTarget* ChosenTarget(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (!IsTargetOption(argv[i])) continue;
    const char* name = argv[i] + sizeof kTargetOption - 1;
    for (size_t t = 0; t < kFuzzTargetCount; ++t)
      if (std::strcmp(kFuzzTargets[t].name, name) == 0) return &kFuzzTargets[t];
    std::fprintf(stderr, "fuzz driver: no target %s\n", name);
    return nullptr;
  }
  std::fprintf(stderr, "fuzz driver: name the target with -target=NAME\n");
  return nullptr;
}

}  // namespace

int main(int argc, char** argv) {
  const FuzzTarget* target = ChosenTarget(argc, argv);
  if (target == nullptr) {
    std::fprintf(stderr, "fuzz driver: the targets are");
    for (size_t t = 0; t < kFuzzTargetCount; ++t) std::fprintf(stderr, " %s", kFuzzTargets[t].name);
    std::fprintf(stderr, "\n");
    return 2;
  }
  if (target->initialize != nullptr) target->initialize(&argc, &argv);
  unsigned long long runs = 0, seed = 1, maxLen = 1 << 20, maxTime = 0;
  std::vector<std::filesystem::path> paths;
  for (int i = 1; i < argc; ++i) {
    if (IsTargetOption(argv[i])) continue;
    if (Option(argv[i], "-runs=", runs) || Option(argv[i], "-seed=", seed) ||
        Option(argv[i], "-max_len=", maxLen) || Option(argv[i], "-max_total_time=", maxTime)) {
      continue;
    }
    if (argv[i][0] == '-') {
      std::fprintf(stderr, "fuzz driver: unknown option %s\n", argv[i]);
      return 2;
    }
    paths.emplace_back(argv[i]);
  }
  std::vector<std::vector<uint8_t>> inputs;
  for (const auto& path : paths) {
    std::vector<std::filesystem::path> files;
    if (std::filesystem::is_directory(path)) {
      for (const auto& e : std::filesystem::directory_iterator(path))
        if (e.is_regular_file()) files.push_back(e.path());
      std::sort(files.begin(), files.end());
    } else {
      files.push_back(path);
    }
    for (const auto& f : files) {
      std::vector<uint8_t> bytes;
      if (!ReadFile(f, bytes)) {
        std::fprintf(stderr, "fuzz driver: cannot read %s\n", f.c_str());
        return 2;
      }
      inputs.push_back(std::move(bytes));
    }
  }
  if (inputs.empty()) {
    std::fprintf(stderr, "fuzz driver: no inputs (give the seed corpus)\n");
    return 2;
  }

  // Named as the target's own program is in a libFuzzer build.
  const std::string name = std::string("fuzz_") + target->name;
  std::snprintf(s_crashPath, sizeof s_crashPath, "fuzz-crash-%s", name.c_str());
  for (int sig : {SIGABRT, SIGSEGV, SIGBUS, SIGFPE, SIGILL}) ::signal(sig, OnFatalSignal);

  std::fflush(stdout);
  const int savedOut = ::dup(1);
  const int devNull = ::open("/dev/null", O_WRONLY);
  if (devNull >= 0) ::dup2(devNull, 1);
  const auto start = std::chrono::steady_clock::now();
  for (const auto& input : inputs) {
    s_current = &input;
    target->testOneInput(input.data(), input.size());
  }
  FuzzRandom random(seed);
  unsigned long long done = 0;
  std::vector<uint8_t> input;
  for (; done < runs; ++done) {
    if (maxTime != 0 && (done & 63) == 0 &&
        std::chrono::steady_clock::now() - start > std::chrono::seconds(maxTime)) {
      break;
    }
    input = inputs[random.Below(inputs.size())];
    const std::vector<uint8_t>& other = inputs[random.Below(inputs.size())];
    const size_t changes = 1 + random.Below(4);
    for (size_t c = 0; c < changes; ++c) Mutate(input, other, random, maxLen);
    s_current = &input;
    target->testOneInput(input.data(), input.size());
  }
  s_current = nullptr;
  std::fflush(stdout);
  if (savedOut >= 0) ::dup2(savedOut, 1);
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf("fuzz driver: %s ran %zu seeds and %llu mutations in %.1f s\n", name.c_str(),
              inputs.size(), done, seconds);
  return 0;
}
