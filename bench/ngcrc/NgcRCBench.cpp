// One frame of the console render context: 2,000 commands in groups of four (a model-matrix
// index, two state commands, one draw), where three draws in four are indexed float strips of 20 to
// 200 vertices prebuilt as GX display lists and every fourth is a float strip of 48 vertices
// skinned on the processor between 4 bone matrices. BM_RecordFrame records the frame through ENgcRC
// into a display list (and frees it); BM_ExecuteFrame executes the recorded list into the GX
// stand-in. All faces are culled, so nothing reaches the pixels. BM_ExecuteFrame/0 runs with the
// stand-in's vertex work switched off (GXHostSetRasterizerEnabled): the time is the game's side
// alone (dispatch, state, vertex submission and skinning); BM_ExecuteFrame/1 adds the stand-in's
// vertex loading, transform and set-up.
//
//   build/<dir>/bench/ngcrc/bench_ngcrc --benchmark_repetitions=3
//   --benchmark_report_aggregates_only
//
// Goal: the CPU times of the two together under 2 ms per frame on one core.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/graphics/EDL.h"
#include "engine/graphics/EGraphics.h"
#include "engine/graphics/EMovie.h"
#include "engine/ngc/ENgcRC.h"
#include "engine/ngc/ENgcRenderer.h"
#include "platform/gx/GXHost.h"
#include "platform/mtx/mtx.h"

namespace {

constexpr int kGroups = 500;  // 4 commands each
constexpr int kSkinnedVertices = 48;
constexpr int kBones = 4;

// A device whose lists come from the generic allocator.
class BenchNgcGraphics : public EGraphics {
 public:
  EMovie* AllocMovie() override { return new EMovie(); }
  void FreeMovie(EMovie* movie) override { delete movie; }
};

// One strip's arrays: a zig-zag ribbon with texture coordinates, colours and normals.
struct BenchStrip {
  std::vector<float> positions, texcoords;
  std::vector<unsigned char> colours, weights;
  std::vector<signed char> normals;
  std::vector<unsigned short> indices;
  int count = 0;
};

BenchStrip MakeStrip(int count, bool weighted) {
  BenchStrip s;
  s.count = count;
  for (int i = 0; i < count; ++i) {
    const float x = float(i / 2) * 4.0f, y = (i & 1) != 0 ? 10.0f : 0.0f;
    s.positions.insert(s.positions.end(), {x, y, -5.0f, 0.0f});
    s.texcoords.insert(s.texcoords.end(), {x / 64.0f, y / 10.0f});
    s.colours.insert(s.colours.end(), {uint8_t(i * 7), 128, uint8_t(255 - i), 255});
    s.normals.insert(s.normals.end(), {0, 0, 127, 0});
    s.indices.push_back(uint16_t(i));
    if (weighted) {
      // Two neighbouring bones share each vertex.
      const int bone = (i * kBones) / count;
      const uint8_t w = uint8_t(128 + (i * 127) / count);
      unsigned char weights[4] = {0, 0, 0, 0};
      weights[bone] = w;
      weights[(bone + 1) % kBones] = uint8_t(255 - w);
      s.weights.insert(s.weights.end(), weights, weights + 4);
    }
  }
  return s;
}

struct BenchScene {
  BenchNgcGraphics gfx;
  EGraphics* savedGfx = nullptr;
  std::vector<BenchStrip> strips;
  BenchStrip skinned;
  EMat4 palette[16];

  BenchScene() {
    savedGfx = _pGfx;
    _pGfx = &gfx;
    GXHostReset();
    _ngcRenderer.InitGXVertexFormats();
    _ngcRenderer.ResetExecutionState();
    for (int n = 20; n <= 200; n += 12) strips.push_back(MakeStrip(n, false));
    skinned = MakeStrip(kSkinnedVertices, true);
    for (int i = 0; i < 16; ++i) {
      palette[i].Id();
      palette[i][3] = EVec4(float(i), 0.0f, 0.0f, 1.0f);
    }
    // The view and an orthographic projection; every face culled (geometry modes 0x2 and 0x4).
    ENgcRC rc;
    rc.Init(kRCDisplayList);
    EMat4 identity;
    identity.Id();
    rc.ViewMatrix(&identity, 0, 0.0f);
    Mtx44 ortho;
    C_MTXOrtho(ortho, 0.0f, 480.0f, 0.0f, 640.0f, 0.0f, 10.0f);
    EMat4 projection;
    for (int c = 0; c < 4; ++c)
      projection[c] = EVec4(ortho[0][c], ortho[1][c], ortho[2][c], ortho[3][c]);
    rc.ProjectionMatrix(&projection);
    rc.SetGeometryModes(0x6);
    rc.ModelMatrices(palette, 16);
    rc.Terminate();
    delete rc.DetachList();
  }
  ~BenchScene() { _pGfx = savedGfx; }

  // Records the frame; the caller owns the list.
  EDL* Record() {
    ENgcRC rc;
    rc.Init(kRCDisplayList);
    for (int g = 0; g < kGroups; ++g) {
      rc.ModelMatrixIndex(0, g % 16);
      rc.ERC::ZTest(true, 2, 0, 0);
      rc.ERC::SetRasterModes(uint32_t(g & 0x40), 0);
      if (g % 4 == 3) {
        for (int b = 0; b < kBones; ++b) rc.ModelMatrixIndex(b, (g + b) % 16);
        const BenchStrip& s = skinned;
        rc.TriStripRef(s.count, s.positions.data(), s.texcoords.data(), s.colours.data(),
                       s.normals.data(), s.weights.data(), nullptr, false);
      } else {
        const BenchStrip& s = strips[size_t(g) % strips.size()];
        rc.TriStripRef(s.count, s.count, s.indices.data(), s.positions.data(), s.texcoords.data(),
                       s.colours.data(), s.normals.data(), nullptr);
      }
    }
    rc.Terminate();
    return rc.DetachList();
  }
};

void BM_RecordFrame(benchmark::State& state) {
  BenchScene scene;
  for (auto _ : state) {
    EDL* list = scene.Record();
    benchmark::DoNotOptimize(list);
    delete list;
  }
}

void BM_ExecuteFrame(benchmark::State& state) {
  BenchScene scene;
  EDL* list = scene.Record();
  GXHostSetRasterizerEnabled(state.range(0) != 0);
  for (auto _ : state) {
    _ngcRenderer.Execute(list->GetStart());
    GXDrawDone();
  }
  state.counters["rasterised_pixels"] = double(GXHostRasterizedPixels());
  GXHostSetRasterizerEnabled(true);
  delete list;
}

}  // namespace

BENCHMARK(BM_RecordFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ExecuteFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
