// One UI frame: the player's update and render (KelUpdate + KelRender) of a generated screen movie
// through the host's drawing into an immediate render context of the console renderer, which
// draws into the software GPU. The screen: 200 instances with sprites nested 6 deep, 2 clip layers,
// a script mask, 4 morphs, 10 static-text records, 12 text fields of tagged rich text and 8
// textured fills. The goal is at most 2 ms a frame on one core. The console context draws its
// rectangles (text, depth and stencil clears) at once even while recording, so a second benchmark
// records the same frame into a display list of the engine's own context, which draws nothing: the
// player's and the host's share of the frame. A third times the update alone (at most 1 ms).
//
//   taskset -c 2 build/bench/bench/uirender/bench_uirender --benchmark_repetitions=3
//   --benchmark_report_aggregates_only
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "base/memory/HeapLayout.h"
#include "engine/core/ELights.h"
#include "engine/graphics/EDL.h"
#include "engine/graphics/ERFont.h"
#include "engine/graphics/ERTexture.h"
#include "engine/graphics/EShader.h"
#include "engine/graphics/ETexture.h"
#include "engine/graphics/EViewport.h"
#include "engine/graphics/EWindow.h"
#include "engine/ngc/ENgcGraphics.h"
#include "engine/ngc/ENgcRC.h"
#include "engine/ngc/ENgcRenderer.h"
#include "engine/resource/ResourceArchiveTestDisc.h"
#include "platform/gx/GXHost.h"
#include "tools/gfxres/FontGenerator.h"
#include "tools/kelmovie/KelGeometryWriter.h"
#include "tools/kelmovie/KelMovieAsm.h"
#include "ui/host/KelAuxAsyncLoad.h"
#include "ui/host/KelAuxGeometry.h"
#include "ui/host/KelAuxPCZemGL.h"
#include "ui/host/KelAuxTextObjects.h"
#include "ui/host/KelParagraph.h"
#include "ui/player/KelCIHActions.h"
#include "ui/player/KelLinker.h"
#include "ui/player/KelPlayer.h"
#include "ui/player/KelPlayerTestBits.h"
#include "ui/player/KelRenderTree.h"
#include "ui/player/KelStageTestBits.h"

namespace {

// A GX texture over texels in 32-byte aligned memory.
class BenchTexture : public ETexture {
 public:
  BenchTexture(const std::vector<uint8_t>& texels, int width, int height, GXTexFmt format) {
    m_memory = static_cast<uint8_t*>(::operator new[](texels.size(), std::align_val_t(32)));
    std::copy(texels.begin(), texels.end(), m_memory);
    GXInitTexObj(&m_object, m_memory, uint16_t(width), uint16_t(height), format, GX_REPEAT,
                 GX_REPEAT, GX_FALSE);
    GXInitTexObjFilter(&m_object, GX_NEAR, GX_NEAR);
  }
  ~BenchTexture() override { ::operator delete[](m_memory, std::align_val_t(32)); }
  void Select(int map) override { GXLoadTexObj(&m_object, GXTexMapID(map)); }
  void UpdateBegin(ETextureUpdateType) override {}
  void UpdateEnd() override {}

 private:
  uint8_t* m_memory = nullptr;
  GXTexObj m_object;
};

class BenchBundles : public KelAuxMovieBundles {
 public:
  struct Bundle : KelAuxMovieBundle {
    std::map<std::string, std::vector<uint8_t>> entries;
    bool GetDataSection(const char* entry, uint8_t** data, uint32_t* size) override {
      auto it = entries.find(entry);
      if (it == entries.end()) return false;
      *data = it->second.data();
      *size = uint32_t(it->second.size());
      return true;
    }
    ERTexture* GetTexture(const char*, int& width, int& height) override {
      std::vector<uint8_t> texels(64);
      for (int i = 0; i < 64; ++i) texels[size_t(i)] = uint8_t(((i ^ (i >> 3)) & 1) ? 220 : 80);
      auto* texture = new ERTexture();
      texture->Attach(new BenchTexture(texels, 8, 8, GX_TF_I8));
      width = height = 8;
      return texture;
    }
  };
  void AddRefAsync(const char*) override {}
  KelAuxMovieBundle* GetRef(const char*) override { return &m_bundle; }
  void DelRef(KelAuxMovieBundle*) override {}
  Bundle m_bundle;
};

void BenchNoFree(void*) {}
void BenchTrace(const char*, ...) {}

// The screen movie's source and geometry. Character ids: 1..40 shapes, 41..46 the nested sprites,
// 47..48 mask sprites, 49..52 morphs, 53..54 static texts with glyph shapes 55..56 in font 57,
// 58 the texture image, 60..71 text fields.
struct BenchScreen {
  std::string source;
  std::vector<uint8_t> geometry;
};

BenchScreen MakeBenchScreen() {
  std::string s = "movie period:16 width:640 height:480\n";
  std::vector<KelGeoEntry> geo;
  for (int id = 1; id <= 40; ++id) {
    const float x = float((id * 37) % 560), y = float((id * 53) % 400);
    const bool textured = id > 32;  // 33..40: the 8 textured fills
    s += "shape " + std::to_string(id) + " bounds:0,0,60,40\n";
    KelGeoUnit unit = KelGeoRectangle(x, y, x + 60, y + 40, 0xC0000000u | uint32_t(id * 0x050301),
                                      textured ? 4 : 1, textured ? 58 : 0);
    geo.push_back({id, {unit}});
  }
  // Sprites nested 6 deep: each places 4 shapes and the next sprite.
  for (int level = 6; level >= 1; --level) {
    const int id = 40 + level;
    s += "sprite " + std::to_string(id) + "\n  frame\n";
    for (int k = 0; k < 4; ++k) {
      s += "    place depth:" + std::to_string(k + 1) +
           " char:" + std::to_string(1 + (level * 4 + k) % 32) + " matrix:1,0,0,1," +
           std::to_string(k * 3) + ",2\n";
    }
    if (level < 6)
      s += "    place depth:5 char:" + std::to_string(id + 1) + " matrix:0.98,0,0,0.98,4,3\n";
    s += "end\n";
  }
  s += "sprite 47\n  frame\n    place depth:1 char:5\nend\n";
  s += "sprite 48\n  frame\n    place depth:1 char:6\nend\n";
  for (int m = 0; m < 4; ++m) {
    s += "morph " + std::to_string(49 + m) + " start:" + std::to_string(7 + m) +
         " end:" + std::to_string(11 + m) + "\n";
  }
  s += "shape 55 bounds:0,0,1,1\nshape 56 bounds:0,0,1,1\nfont 57 name:\"Tuk\" glyphs:55,56\n";
  geo.push_back({55, {KelGeoRectangle(0.1f, -1.0f, 0.3f, 0.0f, 0xFFFFFFFFu)}});
  geo.push_back({56, {KelGeoRectangle(0.0f, -0.6f, 0.5f, 0.0f, 0xFFFFFFFFu)}});
  for (int t = 0; t < 2; ++t) {
    s += "statictext " + std::to_string(53 + t) + " bounds:0,0,300,40 matrix:1,0,0,1,20," +
         std::to_string(420 + 20 * t) + "\n";
    for (int r = 0; r < 5; ++r) {
      s += "  record font:57 x:" + std::to_string(60 * r) +
           " y:0 height:16 glyphs:0/300,1/300,0/300,1/300 colour:1,1,1,1,0,0,0,0\n";
    }
    s += "end\n";
  }
  s += "image 58\n";
  for (int f = 0; f < 12; ++f) {
    const int x = 20 + (f % 3) * 200, y = 20 + (f / 3) * 90;
    s += "text " + std::to_string(60 + f) + " bounds:" + std::to_string(x) + "," +
         std::to_string(y) + "," + std::to_string(x + 180) + "," + std::to_string(y + 60) +
         " align:2 colour:0xFFE0E0E0 size:18 var:\"field" + std::to_string(f) +
         "\" text:\"<COLOR_FFFF6040>Tuk <FONT_80>bench <BUTTON_03>go <WT>now\"\n";
  }
  s += "timeline\n  frame\n";
  int depth = 1;
  auto place = [&](int character, const std::string& extra = "") {
    s += "    place depth:" + std::to_string(depth++) + " char:" + std::to_string(character) +
         extra + "\n";
  };
  for (int chain = 0; chain < 5; ++chain)
    place(41, " matrix:1,0,0,1," + std::to_string(chain * 90) + ",0");
  for (int clip = 0; clip < 2; ++clip) {
    place(15 + clip, " clipdepth:" + std::to_string(depth + 3));
    for (int k = 0; k < 3; ++k) place(17 + k);
  }
  place(47, " name:\"masked\"");
  place(48, " name:\"cover\"");
  for (int m = 0; m < 4; ++m) place(49 + m, " ratio:0.5");
  place(53);
  place(54);
  for (int f = 0; f < 8; ++f) place(33 + f);
  for (int f = 0; f < 12; ++f) place(60 + f);
  for (int k = 0; k < 12; ++k) place(20 + k);
  s += "end\n";
  return {s, KelWriteGeometry(geo, {{58, 0}})};
}

// The player and host set up with the screen loaded, drawing into a console render context.
class BenchUi {
 public:
  BenchUi() {
    InitHeapLayout();
    GXHostReset();
    _ngcRenderer.InitGXVertexFormats();
    _ngcRenderer.ResetExecutionState();
    EShader::DirtyShader();
    m_savedGfx = _pGfx;
    _pGfx = &_ngcGfx;
    std::string printable;
    for (char c = ' '; c <= '~'; ++c) printable += c;
    const GeneratedFont generated = GenerateFont(printable, 0);
    m_font.Load(*m_disc.Open(WriteFontFile(generated.font)), 0);
    gpFont = &m_font;

    m_host = new KelTestHost(KelTestHost::kPlayer);
    KelUserFunctions& f = gKelFuncs;
    f.loadAnimation = KelAuxPCZemGL_LoadAnimation;
    f.freeAnimation = KelAuxPCZemGL_FreeAnimation;
    f.freeConstantTable = BenchNoFree;
    f.trace = BenchTrace;
    f.loadRenderingUnit = KelAuxLoadRenderingUnit;
    f.drawRenderingUnit = KelAuxDrawRenderingUnit;
    f.setVertexMatrix = KelAuxSetVertexMatrix;
    f.setColourTransform = KelAuxSetColourTransform;
    f.loadTexture = KelAuxLoadTexture;
    f.freeTexture = KelAuxFreeTexture;
    f.bindTexture = KelAuxBindTexture;
    f.allocateString = allocateString;
    f.deallocateString = deallocateString;
    f.drawString = drawStringZem;
    f.customControlRender = customControlRender;
    KelAuxResetAsyncLoads();
    KelAuxResetTextureSlots();
    const BenchScreen screen = MakeBenchScreen();
    const KelMovieOutput movie = KelAssembleMovie(screen.source);
    if (!movie.error.empty()) std::fprintf(stderr, "bench movie: %s\n", movie.error.c_str());
    m_bundles.m_bundle.entries["tuk_bench.kel"] = movie.image;
    m_bundles.m_bundle.entries["tuk_bench.const"] = movie.constants;
    m_bundles.m_bundle.entries["tuk_bench.geo"] = screen.geometry;
    KelAuxSetMovieBundles(&m_bundles);
    KelLoadAnimation("tuk_bench", "_level0");
    for (int i = 0; i < 4; ++i) {
      KelUpdate(16, -1);
      KelAuxCheckFlashLoadingForBeingDone();
      KelAuxPCZemGL_FinishAsyncLoads();
    }
    KelCIH* level = KelLevelClip(0);
    KelCIH* masked = level ? KelStageChild(level, 14) : nullptr;
    KelCIH* cover = level ? KelStageChild(level, 15) : nullptr;
    if (masked && cover) masked->SetMask(cover);
    EShaderDef plain;
    plain.m_passes[0].m_renderStates = EShaderRenderPassDef::kAlphaBlend;
    plain.m_renderFlags = 0;
    m_plain = _ngcGfx.CreateShader(plain);
    m_window.SetOrthoProjection(0.0f, 640.0f, 480.0f, 0.0f, 1.0f, 1000.0f);
    EWindow::m_pCurrent3DWindow = &m_window;
  }
  ~BenchUi() {
    EWindow::m_pCurrent3DWindow = nullptr;
    gpFont = nullptr;
    delete m_host;
    for (int stage = 0; stage < ENgcRenderer::kCurrentTextureCount; ++stage)
      _ngcRenderer.SetTexture(nullptr, stage);
    _ngcRenderer.SetCurrentShader(nullptr);
    _ngcGfx.Destroy(m_plain);
    KelAuxResetAsyncLoads();
    KelAuxSetMovieBundles(nullptr);
    KelAuxResetTextureSlots();
    _pGfx = m_savedGfx;
  }
  // The viewer's frame set-up on a context.
  void BeginFrame(ERC& rc) {
    EViewport viewport;
    viewport.m_scale = EVec4(320.0f, -240.0f, 1.0f, 1.0f);
    viewport.m_offset = EVec4(320.0f, 240.0f, 0.0f, 0.0f);
    rc.Viewport(&viewport);
    rc.ProjectionMatrix(&m_window.GetProjection());
    EMat4 view;
    view.Id();
    view[3] = EVec4(0.0f, 0.0f, -35.0f, 1.0f);
    rc.ViewMatrix(&view, 0, 0.0f);
    ELights lights{};
    lights.ambient.colour = EVec3(1.0f, 1.0f, 1.0f);
    rc.Lights(&lights);
    KelAuxPCZemGL_SetRC(&rc);
    iUseStencil = 0;
    rc.StencilClear(0.0f, 0.0f, 1.0f, 1.0f, 0);
    m_plain->Select(&rc, 0);
    KelAuxPCZemGL_VertexMatrixId();
    rc.DisableGeometryModes(6);
  }

 private:
  ResourceArchiveTestDisc m_disc;
  ERFont m_font;
  BenchBundles m_bundles;
  KelTestHost* m_host = nullptr;
  EGraphics* m_savedGfx = nullptr;
  EShader* m_plain = nullptr;
  E3DWindow m_window;
};

void BM_UIFrameIntoTheConsoleRenderer(benchmark::State& state) {
  BenchUi ui;
  ENgcRC rc;
  rc.Init(kRCImmediate);
  for (auto _ : state) {
    ui.BeginFrame(rc);
    KelUpdate(16, -1);
    KelRender(-1);
    GXDrawDone();
  }
  KelAuxPCZemGL_SetRC(nullptr);
  rc.Terminate();
  delete rc.DetachList();
}

void BM_UIFrameRecorded(benchmark::State& state) {
  BenchUi ui;
  const int fillsBefore = gKelAuxFillsDrawn;
  int entries = 0;
  for (auto _ : state) {
    ERC rc;  // records every call, draws nothing
    rc.Init(kRCDisplayList);
    ui.BeginFrame(rc);
    KelUpdate(16, -1);
    KelRender(-1);
    KelAuxPCZemGL_SetRC(nullptr);
    rc.Terminate();
    entries = rc.GetBlockCount();
    delete rc.DetachList();
  }
  // What one frame drew: the fills and the display-list blocks it filled.
  state.counters["fills"] = double(gKelAuxFillsDrawn - fillsBefore) / double(state.iterations());
  state.counters["blocks"] = entries;
}

// The update half of a frame: KelUpdate of the screen movie (one frame step: the tick of the
// instances still dirty, the queued actions, the release list), nothing drawn. The goal is at most
// 1 ms on one core.
void BM_UIUpdate(benchmark::State& state) {
  BenchUi ui;
  for (auto _ : state) KelUpdate(16, -1);
}

}  // namespace

// TUKS_UI_BENCH_FRAMES=N runs every benchmark for exactly N frames (for instruction counts under
// callgrind, where timing decides nothing).
int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  const char* frames = std::getenv("TUKS_UI_BENCH_FRAMES");
  const long fixed = frames ? std::atol(frames) : 0;
  benchmark::internal::Benchmark* benchmarks[] = {
      benchmark::RegisterBenchmark("BM_UIFrameIntoTheConsoleRenderer",
                                   BM_UIFrameIntoTheConsoleRenderer)
          ->Unit(benchmark::kMillisecond),
      benchmark::RegisterBenchmark("BM_UIFrameRecorded", BM_UIFrameRecorded)
          ->Unit(benchmark::kMillisecond),
      benchmark::RegisterBenchmark("BM_UIUpdate", BM_UIUpdate)->Unit(benchmark::kMicrosecond),
  };
  for (benchmark::internal::Benchmark* b : benchmarks) {
    if (fixed > 0) b->Iterations(fixed);
  }
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
