// Frame time of the software GPU on a synthetic furnished room at 640 x 480: about 30,000
// triangles replayed from indexed display lists, four mipmapped textured materials, three TEV
// stages (rasterised colour, texture, konst tint), two hardware lights (one directional, one
// point), depth-tested overdraw of about 3, then the display copy to the XFB. Reports ms per frame,
// pixels per second and the overdraw.
//
// Beside it: the display copy alone (with the deflicker filter of the interlaced modes and a gamma),
// and the same room drawn by Mesa's llvmpipe (GLRoom.h) side by side with the software GPU, frame
// for frame, their ratio printed. At the end the figures are printed beside their goals.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <map>
#include <string>
#include <vector>

#include "bench/gx/GLRoom.h"
#include "platform/gx/GXHost.h"
#include "platform/gx/GXPngWriter.h"
#include "platform/gx/gd.h"
#include "platform/gx/gx.h"
#include "platform/mtx/mtx.h"
#include "tools/gxtex/GXTexEncoder.h"

namespace {

constexpr int kW = 640, kH = 480;

struct Mesh {
  std::vector<float> pos;     // x, y, z
  std::vector<int8_t> nrm;    // x, y, z, pad
  std::vector<float> tex;     // s, t
  std::vector<uint16_t> idx;  // triangle list
  std::vector<uint8_t> list;  // GX display list over the arrays
  uint32_t listSize = 0;
  int material = 0;
  float x = 0, y = 0, z = 0, scale = 1;
};

void AddVertex(Mesh& m, float x, float y, float z, float nx, float ny, float nz, float s, float t) {
  m.pos.insert(m.pos.end(), {x, y, z});
  m.nrm.insert(m.nrm.end(), {int8_t(nx * 127), int8_t(ny * 127), int8_t(nz * 127), 0});
  m.tex.insert(m.tex.end(), {s, t});
}

// A grid of (nu x nv) quads spanning origin + u + v, facing n.
void AddGrid(Mesh& m, const float o[3], const float u[3], const float v[3], const float n[3],
             int nu, int nv, float texScale) {
  uint16_t base = uint16_t(m.pos.size() / 3);
  for (int j = 0; j <= nv; ++j)
    for (int i = 0; i <= nu; ++i) {
      float a = float(i) / float(nu), b = float(j) / float(nv);
      AddVertex(m, o[0] + u[0] * a + v[0] * b, o[1] + u[1] * a + v[1] * b,
                o[2] + u[2] * a + v[2] * b, n[0], n[1], n[2], a * texScale, b * texScale);
    }
  for (int j = 0; j < nv; ++j)
    for (int i = 0; i < nu; ++i) {
      uint16_t p = uint16_t(base + j * (nu + 1) + i);
      m.idx.insert(m.idx.end(), {p, uint16_t(p + nu + 2), uint16_t(p + 1), p, uint16_t(p + nu + 1),
                                 uint16_t(p + nu + 2)});
    }
}

// A closed cylinder of radius 1 and height 1 (a table leg, a lamp, a stool, a vase).
void AddCylinder(Mesh& m, int segments, int rings) {
  const float kPi = 3.14159265f;
  uint16_t base = uint16_t(m.pos.size() / 3);
  for (int r = 0; r <= rings; ++r)
    for (int s = 0; s <= segments; ++s) {
      float a = 2 * kPi * float(s) / float(segments), h = float(r) / float(rings);
      float c = std::cos(a), d = std::sin(a);
      AddVertex(m, c, h, d, c, 0, d, float(s) / float(segments) * 2, h);
    }
  for (int r = 0; r < rings; ++r)
    for (int s = 0; s < segments; ++s) {
      uint16_t p = uint16_t(base + r * (segments + 1) + s), q = uint16_t(p + segments + 1);
      m.idx.insert(m.idx.end(), {p, uint16_t(p + 1), q, uint16_t(p + 1), uint16_t(q + 1), q});
    }
  uint16_t top = uint16_t(m.pos.size() / 3);
  AddVertex(m, 0, 1, 0, 0, 1, 0, 0.5f, 0.5f);
  for (int s = 0; s <= segments; ++s) {
    float a = 2 * kPi * float(s) / float(segments);
    AddVertex(m, std::cos(a), 1, std::sin(a), 0, 1, 0, 0.5f + 0.5f * std::cos(a),
              0.5f + 0.5f * std::sin(a));
  }
  for (int s = 0; s < segments; ++s)
    m.idx.insert(m.idx.end(), {top, uint16_t(top + 1 + s), uint16_t(top + 2 + s)});
}

void BuildList(Mesh& m) {
  m.list.assign(m.idx.size() * 6 + 64, 0);
  GDLObj dl;
  GDInitGDLObj(&dl, m.list.data(), uint32_t(m.list.size()));
  GDSetCurrent(&dl);
  GDBegin(GX_TRIANGLES, GX_VTXFMT7, uint16_t(m.idx.size()));
  for (uint16_t i : m.idx) {
    GDWrite_u16(i);  // position
    GDWrite_u16(i);  // normal
    GDWrite_u16(i);  // texture coordinate
  }
  GDEnd();
  GDPadCurr32();
  m.listSize = GDGetCurrOffset();
  GDSetCurrent(nullptr);
}

struct Room {
  std::vector<Mesh> meshes;
  std::vector<std::vector<uint8_t>> images;
  std::vector<std::vector<std::vector<uint16_t>>> levels;  // the same images as RGB565 words
  GXTexObj textures[4];
  std::vector<uint8_t> xfb;
  size_t triangles = 0;
};

// A mipmapped 128 x 128 RGB565 texture of a pattern per material; levels gets each level's texels
// as RGB565 words.
std::vector<uint8_t> MaterialImage(int material, std::vector<std::vector<uint16_t>>& levels) {
  std::vector<uint8_t> all;
  for (int size = 128; size >= 1; size /= 2) {
    std::vector<uint8_t> px(size_t(size) * size_t(size) * 4), enc;
    for (int y = 0; y < size; ++y)
      for (int x = 0; x < size; ++x) {
        uint8_t* p = &px[(size_t(y) * size_t(size) + size_t(x)) * 4];
        int u = x * 128 / size, v = y * 128 / size;
        int stripe = material == 0   ? (u / 16) & 1
                     : material == 1 ? ((u + v) / 8) & 1
                     : material == 2 ? (v / 32) & 1
                                     : ((u ^ v) >> 4) & 1;
        p[0] = uint8_t(90 + material * 40 + stripe * 50);
        p[1] = uint8_t(70 + stripe * 60 + (u & 15));
        p[2] = uint8_t(60 + (3 - material) * 30 + (v & 31));
        p[3] = 255;
      }
    GXTexEncode(GX_TF_RGB565, px.data(), size, size, enc);
    all.insert(all.end(), enc.begin(), enc.end());
    std::vector<uint16_t> words(size_t(size) * size_t(size));
    for (size_t i = 0; i < words.size(); ++i)
      words[i] = uint16_t(((px[i * 4] >> 3) << 11) | ((px[i * 4 + 1] >> 2) << 5) | (px[i * 4 + 2] >> 3));
    levels.push_back(std::move(words));
  }
  return all;
}

Room* BuildRoom() {
  static Room room;
  if (!room.meshes.empty()) return &room;
  // The shell: floor, ceiling and four walls of a 20 x 6 x 20 room.
  Mesh shell;
  const float up[3] = {0, 1, 0}, down[3] = {0, -1, 0};
  {
    const float o[3] = {-10, 0, 10}, u[3] = {20, 0, 0}, v[3] = {0, 0, -20};
    AddGrid(shell, o, u, v, up, 40, 40, 8);
  }
  {
    const float o[3] = {-10, 6, -10}, u[3] = {20, 0, 0}, v[3] = {0, 0, 20};
    AddGrid(shell, o, u, v, down, 40, 40, 8);
  }
  const float walls[4][4][3] = {
      {{-10, 0, -10}, {20, 0, 0}, {0, 6, 0}, {0, 0, 1}},
      {{10, 0, 10}, {-20, 0, 0}, {0, 6, 0}, {0, 0, -1}},
      {{-10, 0, 10}, {0, 0, -20}, {0, 6, 0}, {1, 0, 0}},
      {{10, 0, -10}, {0, 0, 20}, {0, 6, 0}, {-1, 0, 0}},
  };
  for (const auto& w : walls) AddGrid(shell, w[0], w[1], w[2], w[3], 40, 12, 4);
  shell.material = 0;
  room.meshes.push_back(shell);
  // Furniture, far rows first: cylinders of several sizes standing on the floor.
  for (int row = 0; row < 8; ++row)
    for (int col = 0; col < 12; ++col) {
      Mesh m;
      AddCylinder(m, 16, 6);
      m.material = 1 + (row + col) % 3;
      m.x = -8.25f + float(col) * 1.5f;
      m.z = -8.0f + float(row) * 1.6f;
      m.y = 0;
      m.scale = 0.55f + 0.15f * float((row * 7 + col * 3) % 4);
      room.meshes.push_back(m);
    }
  for (Mesh& m : room.meshes) {
    BuildList(m);
    room.triangles += m.idx.size() / 3;
  }
  for (int i = 0; i < 4; ++i) {
    room.levels.emplace_back();
    room.images.push_back(MaterialImage(i, room.levels.back()));
    GXInitTexObj(&room.textures[i], room.images.back().data(), 128, 128, GX_TF_RGB565, GX_REPEAT,
                 GX_REPEAT, GX_TRUE);
    GXInitTexObjLOD(&room.textures[i], GX_LIN_MIP_LIN, GX_LINEAR, 0, 7, 0, GX_FALSE, GX_FALSE,
                    GX_ANISO_1);
  }
  room.xfb.resize(size_t(kW) * kH * 2);
  return &room;
}

void SetupFrame(Room& room, Mtx view) {
  GXSetViewport(0, 0, kW, kH, 0, 1);
  GXSetScissor(0, 0, kW, kH);
  Mtx44 p;
  C_MTXPerspective(p, 60.0f, float(kW) / float(kH), 0.5f, 100.0f);
  GXSetProjection(p, GX_PERSPECTIVE);
  GXSetCullMode(GX_CULL_BACK);
  GXSetZMode(GX_TRUE, GX_LEQUAL, GX_TRUE);
  GXSetZCompLoc(GX_TRUE);
  GXSetBlendMode(GX_BM_NONE, GX_BL_ONE, GX_BL_ZERO, GX_LO_CLEAR);
  GXSetAlphaCompare(GX_ALWAYS, 0, GX_AOP_AND, GX_ALWAYS, 0);
  GXSetFog(GX_FOG_PERSP_LIN, 5.0f, 40.0f, 0.5f, 100.0f, {0x99, 0xBC, 0xD3, 0xFF});
  // Vertex format 7 over indexed arrays.
  GXClearVtxDesc();
  GXSetVtxDesc(GX_VA_POS, GX_INDEX16);
  GXSetVtxDesc(GX_VA_NRM, GX_INDEX16);
  GXSetVtxDesc(GX_VA_TEX0, GX_INDEX16);
  GXSetVtxAttrFmt(GX_VTXFMT7, GX_VA_POS, GX_POS_XYZ, GX_F32, 0);
  GXSetVtxAttrFmt(GX_VTXFMT7, GX_VA_NRM, GX_NRM_XYZ, GX_S8, 0);
  GXSetVtxAttrFmt(GX_VTXFMT7, GX_VA_TEX0, GX_TEX_ST, GX_F32, 0);
  // Two lights: a directional sun and a point lamp.
  GXLightObj sun, lamp;
  Vec d = {-0.4f, -1.0f, -0.3f}, dv;
  PSMTXMultVecSR(view, &d, &dv);
  GXInitLightPos(&sun, -dv.x * 1e6f, -dv.y * 1e6f, -dv.z * 1e6f);
  GXInitLightDir(&sun, dv.x, dv.y, dv.z);
  GXInitLightColor(&sun, {200, 190, 170, 255});
  GXInitLightAttn(&sun, 1, 0, 0, 1, 0, 0);
  Vec lp = {2.0f, 4.5f, -2.0f}, lv;
  PSMTXMultVec(view, &lp, &lv);
  GXInitLightPos(&lamp, lv.x, lv.y, lv.z);
  GXInitLightDir(&lamp, 0, 0, -1);
  GXInitLightColor(&lamp, {255, 220, 160, 255});
  GXInitLightAttnA(&lamp, 1, 0, 0);
  GXInitLightDistAttn(&lamp, 6.0f, 0.5f, GX_DA_STEEP);
  GXLoadLightObjImm(&sun, GX_LIGHT0);
  GXLoadLightObjImm(&lamp, GX_LIGHT1);
  GXSetNumChans(1);
  GXSetChanAmbColor(GX_COLOR0A0, {50, 50, 60, 255});
  GXSetChanMatColor(GX_COLOR0A0, {255, 255, 255, 255});
  GXSetChanCtrl(GX_COLOR0A0, GX_TRUE, GX_SRC_REG, GX_SRC_REG, GX_LIGHT0 | GX_LIGHT1, GX_DF_CLAMP,
                GX_AF_SPOT);
  GXSetNumTexGens(1);
  GXSetTexCoordGen(GX_TEXCOORD0, GX_TG_MTX2x4, GX_TG_TEX0, GX_IDENTITY);
  // Three stages, as the engine programs a lit, tinted, textured material: the rasterised colour,
  // the texture times it, then a konst tint.
  GXSetNumTevStages(3);
  GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD_NULL, GX_TEXMAP_NULL, GX_COLOR0A0);
  GXSetTevColorIn(GX_TEVSTAGE0, GX_CC_ZERO, GX_CC_ZERO, GX_CC_ZERO, GX_CC_RASC);
  GXSetTevAlphaIn(GX_TEVSTAGE0, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_RASA);
  GXSetTevColorOp(GX_TEVSTAGE0, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, GX_TRUE, GX_TEVPREV);
  GXSetTevAlphaOp(GX_TEVSTAGE0, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, GX_TRUE, GX_TEVPREV);
  GXSetTevOrder(GX_TEVSTAGE1, GX_TEXCOORD0, GX_TEXMAP0, GX_COLOR_NULL);
  GXSetTevColorIn(GX_TEVSTAGE1, GX_CC_ZERO, GX_CC_CPREV, GX_CC_TEXC, GX_CC_ZERO);
  GXSetTevAlphaIn(GX_TEVSTAGE1, GX_CA_ZERO, GX_CA_APREV, GX_CA_TEXA, GX_CA_ZERO);
  GXSetTevColorOp(GX_TEVSTAGE1, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_2, GX_TRUE, GX_TEVPREV);
  GXSetTevAlphaOp(GX_TEVSTAGE1, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, GX_TRUE, GX_TEVPREV);
  GXSetTevKColor(GX_KCOLOR3, {255, 240, 220, 255});
  GXSetTevKColorSel(GX_TEVSTAGE2, GX_TEV_KCSEL_K3);
  GXSetTevKAlphaSel(GX_TEVSTAGE2, GX_TEV_KASEL_K3_A);
  GXSetTevOrder(GX_TEVSTAGE2, GX_TEXCOORD_NULL, GX_TEXMAP_NULL, GX_COLOR_NULL);
  GXSetTevColorIn(GX_TEVSTAGE2, GX_CC_ZERO, GX_CC_KONST, GX_CC_CPREV, GX_CC_ZERO);
  GXSetTevAlphaIn(GX_TEVSTAGE2, GX_CA_ZERO, GX_CA_KONST, GX_CA_APREV, GX_CA_ZERO);
  GXSetTevColorOp(GX_TEVSTAGE2, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, GX_TRUE, GX_TEVPREV);
  GXSetTevAlphaOp(GX_TEVSTAGE2, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, GX_TRUE, GX_TEVPREV);
  GXSetCopyClear({0, 0, 0, 255}, 0xFFFFFF);
  GXSetDispCopySrc(0, 0, kW, kH);
  GXSetDispCopyDst(kW, kH);
}

// Eye at (0, 3, 9) looking down -z, slightly down.
void ViewMatrix(Mtx view) {
  PSMTXIdentity(view);
  Mtx rot;
  PSMTXIdentity(rot);
  float a = 0.12f;
  rot[1][1] = std::cos(a);
  rot[1][2] = -std::sin(a);
  rot[2][1] = std::sin(a);
  rot[2][2] = std::cos(a);
  PSMTXTransApply(view, view, 0.0f, -3.0f, -9.0f);
  PSMTXConcat(rot, view, view);
}

// Back to front: the shell, then furniture from the far rows (every layer is shaded). Front to
// back: the near furniture first and the shell last, as an engine orders opaque geometry (hidden
// pixels fail the early depth test).
std::vector<int> DrawOrder(const Room& room, bool frontToBack) {
  std::vector<int> order;
  for (size_t i = 0; i < room.meshes.size(); ++i) order.push_back(int(i));
  if (frontToBack) std::reverse(order.begin(), order.end());
  return order;
}

void ModelView(const Room& room, const Mesh& m, const Mtx view, Mtx mv) {
  Mtx model;
  PSMTXIdentity(model);
  model[0][0] = model[2][2] = m.scale * 0.85f;
  model[1][1] = m.scale * 3.6f;
  if (&m == &room.meshes[0]) model[0][0] = model[1][1] = model[2][2] = 1.0f;
  model[0][3] = m.x;
  model[1][3] = m.y;
  model[2][3] = m.z;
  PSMTXConcat(view, model, mv);
}

void RenderFrame(Room& room, bool frontToBack) {
  Mtx view;
  ViewMatrix(view);
  SetupFrame(room, view);
  int material = -1;
  for (int i : DrawOrder(room, frontToBack)) {
    Mesh& m = room.meshes[size_t(i)];
    Mtx mv;
    ModelView(room, m, view, mv);
    GXLoadPosMtxImm(mv, GX_PNMTX0);
    Mtx nrm;
    PSMTXInvXpose(mv, nrm);
    GXLoadNrmMtxImm(nrm, GX_PNMTX0);
    GXSetCurrentMtx(GX_PNMTX0);
    if (m.material != material) {
      material = m.material;
      GXLoadTexObj(&room.textures[material], GX_TEXMAP0);
    }
    GXSetArray(GX_VA_POS, m.pos.data(), 12);
    GXSetArray(GX_VA_NRM, m.nrm.data(), 4);
    GXSetArray(GX_VA_TEX0, m.tex.data(), 8);
    GXCallDisplayList(m.list.data(), m.listSize);
  }
  GXCopyDisp(room.xfb.data(), GX_TRUE);
  GXDrawDone();
}

double ThreadSeconds() {
  timespec ts;
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

double ProcessSeconds() {
  timespec ts;
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
  return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

// The figures printed beside their goals at the end, by name (the last run of each benchmark).
std::map<std::string, double>& Figures() {
  static std::map<std::string, double> figures;
  return figures;
}

void BM_FurnishedRoom(benchmark::State& state) {
  Room& room = *BuildRoom();
  GXHostReset();
  GXHostSetRenderThreads(int(state.range(0)));
  const bool frontToBack = state.range(1) != 0;
  RenderFrame(room, frontToBack);  // warm the texture cache
  uint64_t before = GXHostRasterizedPixels();
  int64_t frames = 0;
  for (auto _ : state) {
    RenderFrame(room, frontToBack);
    ++frames;
  }
  uint64_t pixels = GXHostRasterizedPixels() - before;
  state.counters["triangles"] = double(room.triangles);
  state.counters["overdraw"] = frames ? double(pixels) / double(frames) / double(kW * kH) : 0.0;
  state.counters["pixels_per_s"] = benchmark::Counter(double(pixels), benchmark::Counter::kIsRate);
  GXHostSetRenderThreads(1);
  // TUKS_GX_BENCH_PNG=path writes the last frame's XFB, to look at the scene.
  if (const char* path = std::getenv("TUKS_GX_BENCH_PNG"))
    GXHostWriteXfbPng(path, room.xfb.data(), kW, kH);
}
// Arguments: host threads, then 0 back to front or 1 front to back.
BENCHMARK(BM_FurnishedRoom)
    ->ArgNames({"threads", "front_to_back"})
    ->Args({1, 0})
    ->Args({2, 0})
    ->Args({1, 1})
    ->Args({2, 1})
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()  // CPU time of every drawing thread, not of the caller alone
    ->UseRealTime();

// The display copy of a drawn 640 x 480 frame on one thread (its processor time), as the engine sets it up for the
// interlaced modes: the deflicker filter (8, 8, 10, 12, 10, 8, 8), then gamma 1.0 (the engine's)
// or 2.2.
void BM_DisplayCopy(benchmark::State& state) {
  Room& room = *BuildRoom();
  GXHostReset();
  GXHostSetRenderThreads(1);
  RenderFrame(room, true);
  // Draw the room again without clearing afterwards, so that the EFB keeps a varied picture.
  Mtx view;
  ViewMatrix(view);
  SetupFrame(room, view);
  RenderFrame(room, true);
  const GXGamma gamma = state.range(0) == 22 ? GX_GM_2_2 : GX_GM_1_0;
  GXSetCopyFilter(GX_FALSE, GXNtsc480IntDf.sample_pattern, GX_TRUE, GXNtsc480IntDf.vfilter);
  GXSetDispCopySrc(0, 0, kW, kH);
  GXSetDispCopyDst(kW, kH);
  GXSetDispCopyYScale(1.0f);
  GXSetDispCopyGamma(gamma);
  // The pixels to copy: one more frame, kept (no clear).
  GXCopyDisp(room.xfb.data(), GX_FALSE);
  // The figure is the copying thread's processor time, which other work on the machine does not
  // inflate as it does the wall-clock time.
  double seconds = 0;
  for (auto _ : state) {
    const double t0 = ThreadSeconds();
    GXCopyDisp(room.xfb.data(), GX_FALSE);
    GXDrawDone();
    benchmark::ClobberMemory();
    const double s = ThreadSeconds() - t0;
    seconds += s;
    state.SetIterationTime(s);
  }
  if (state.iterations())
    Figures()[gamma == GX_GM_1_0 ? "copy/10" : "copy/22"] =
        seconds / double(state.iterations()) * 1e3;
  GXSetDispCopyGamma(GX_GM_1_0);
  GXSetCopyFilter(GX_FALSE, GXNtsc480IntDf.sample_pattern, GX_FALSE, GXNtsc480IntDf.vfilter);
}
BENCHMARK(BM_DisplayCopy)
    ->ArgName("gamma")
    ->Arg(10)
    ->Arg(22)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime();

// The room on the software GPU and on llvmpipe with the same number of threads, frame for frame
// (each iteration draws one frame on each, timed apart), so that both see the same load on the
// machine. The time reported is the software GPU's; llvmpipe's and the ratio are counters.
void BM_RoomAgainstLlvmpipe(benchmark::State& state) {
  Room& room = *BuildRoom();
  const int threads = int(state.range(0));
  const bool frontToBack = state.range(1) != 0;
  static GLRoom gl;
  static int glThreads = -1;
  if (glThreads != threads) {
    std::string why;
    if (!gl.Open(kW, kH, threads, &why)) {
      glThreads = -1;
      state.SkipWithError(("llvmpipe comparison skipped: " + why).c_str());
      return;
    }
    glThreads = threads;
    for (const auto& levels : room.levels) gl.AddTexture(levels, 128);
    for (const Mesh& m : room.meshes)
      gl.AddMesh(GLRoomMesh{m.pos.data(), m.nrm.data(), m.tex.data(), int(m.pos.size() / 3),
                            m.idx.data(), int(m.idx.size()), m.material});
  }
  // The frame's parameters as SetupFrame gives them to the software GPU.
  Mtx view;
  ViewMatrix(view);
  GLRoomFrame f{};
  const float n = 0.5f, far = 100.0f, cot = 1.0f / std::tan(30.0f * 3.14159265f / 180.0f);
  f.proj[0][0] = cot / (float(kW) / float(kH));
  f.proj[1][1] = cot;
  f.proj[2][2] = (far + n) / (n - far);
  f.proj[2][3] = 2.0f * far * n / (n - far);
  f.proj[3][2] = -1.0f;
  const float ambient[3] = {50, 50, 60}, konst[3] = {255, 240, 220}, fog[3] = {0x99, 0xBC, 0xD3};
  for (int c = 0; c < 3; ++c) {
    f.ambient[c] = ambient[c] / 255.0f;
    f.konst[c] = konst[c] / 255.0f;
    f.fogColor[c] = fog[c] / 255.0f;
  }
  f.fogStart = 5.0f;
  f.fogEnd = 40.0f;
  Vec d = {-0.4f, -1.0f, -0.3f}, dv;
  PSMTXMultVecSR(view, &d, &dv);
  f.lights[0] = GLRoomLight{{-dv.x * 1e6f, -dv.y * 1e6f, -dv.z * 1e6f},
                            {200 / 255.0f, 190 / 255.0f, 170 / 255.0f},
                            {1, 0, 0}};
  Vec lp = {2.0f, 4.5f, -2.0f}, lv;
  PSMTXMultVec(view, &lp, &lv);
  f.lights[1] = GLRoomLight{{lv.x, lv.y, lv.z}, {1.0f, 220 / 255.0f, 160 / 255.0f}, {1, 0, 1 / 36.0f}};
  const std::vector<int> order = DrawOrder(room, frontToBack);
  std::vector<float> mvs(order.size() * 12);
  for (size_t i = 0; i < order.size(); ++i)
    ModelView(room, room.meshes[size_t(order[i])], view,
              reinterpret_cast<float(*)[4]>(&mvs[i * 12]));
  const auto* modelViews = reinterpret_cast<const float(*)[3][4]>(mvs.data());

  GXHostReset();
  GXHostSetRenderThreads(threads < 1 ? 1 : threads);
  RenderFrame(room, frontToBack);  // warm both
  gl.Draw(f, order.data(), modelViews, int(order.size()));
  // Wall-clock time of each frame, and the processor time of all the process's threads during it
  // (the work done, which a busy machine inflates less).
  using Clock = std::chrono::steady_clock;
  double gxSeconds = 0, glSeconds = 0, gxCpu = 0, glCpu = 0;
  for (auto _ : state) {
    const double c0 = ProcessSeconds();
    const auto t0 = Clock::now();
    RenderFrame(room, frontToBack);
    const auto t1 = Clock::now();
    const double c1 = ProcessSeconds();
    gl.Draw(f, order.data(), modelViews, int(order.size()));
    const auto t2 = Clock::now();
    const double c2 = ProcessSeconds();
    const double gx = std::chrono::duration<double>(t1 - t0).count();
    gxSeconds += gx;
    glSeconds += std::chrono::duration<double>(t2 - t1).count();
    gxCpu += c1 - c0;
    glCpu += c2 - c1;
    state.SetIterationTime(gx);
  }
  const double frames = double(state.iterations());
  const double ratio = glSeconds > 0 ? gxSeconds / glSeconds : 0.0;
  const double cpuRatio = glCpu > 0 ? gxCpu / glCpu : 0.0;
  state.counters["llvmpipe_ms"] = frames ? glSeconds / frames * 1e3 : 0.0;
  state.counters["ratio"] = ratio;
  state.counters["cpu_ratio"] = cpuRatio;
  const std::string key = std::to_string(threads) + "/" + std::to_string(frontToBack);
  Figures()["ratio/" + key] = ratio;
  Figures()["work/" + key] = cpuRatio;
  state.SetLabel(gl.Renderer());
  GXHostSetRenderThreads(1);
  // TUKS_GL_BENCH_PNG=path writes llvmpipe's last frame, to compare with the software GPU's.
  if (const char* path = std::getenv("TUKS_GL_BENCH_PNG")) {
    const std::vector<uint8_t>& px = gl.Pixels();
    std::vector<uint8_t> rgb(size_t(kW) * kH * 3);
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x)
        for (int c = 0; c < 3; ++c)
          rgb[(size_t(y) * kW + size_t(x)) * 3 + size_t(c)] =
              px[(size_t(kH - 1 - y) * kW + size_t(x)) * 4 + size_t(c)];
    GXPngWriteRgb(path, rgb.data(), kW, kH);
  }
}
// Arguments: threads of each (llvmpipe's LP_NUM_THREADS), then 0 back to front or 1 front to back.
BENCHMARK(BM_RoomAgainstLlvmpipe)
    ->ArgNames({"threads", "front_to_back"})
    ->Args({1, 0})
    ->Args({1, 1})
    ->Args({2, 0})
    ->Args({2, 1})
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0)
    ->UseManualTime();

}  // namespace

int main(int argc, char** argv) {
  // llvmpipe allocates and frees large blocks every frame; with glibc's default thresholds they
  // come from fresh mappings each time and the frame is spent in page faults. Its users raise the
  // thresholds (GLIBC_TUNABLES=glibc.malloc.mmap_threshold=...:glibc.malloc.trim_threshold=...);
  // the same here, unless the environment already tunes them.
  if (std::getenv("GLIBC_TUNABLES") == nullptr) {
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
    mallopt(M_TRIM_THRESHOLD, 256 << 20);
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  // The figures beside their goals.
  const std::map<std::string, double>& figures = Figures();
  if (!figures.empty()) std::printf("\nFigures and their goals:\n");
  for (const auto& [name, value] : figures) {
    if (name == "copy/10") {
      // The copy as the engine sets it up for the interlaced modes.
      std::printf("  display copy 640 x 480, deflicker filter, gamma 1.0, one thread: %.3f ms of "
                  "processor time (goal: at most 0.5 ms) %s\n",
                  value, value <= 0.5 ? "met" : "NOT MET");
    } else if (name == "copy/22") {
      std::printf("  display copy 640 x 480, deflicker filter, gamma 2.2, one thread: %.3f ms of "
                  "processor time (beside it: the engine copies with gamma 1.0)\n",
                  value);
    } else if (name.rfind("ratio/", 0) == 0) {
      const int threads = name[6] - '0';
      const bool frontToBack = name[8] == '1';
      std::printf("  software GPU / llvmpipe, %d thread%s, %s: %.3f of the time (goal: at most "
                  "1.0) %s; %.3f of the processor time\n",
                  threads, threads == 1 ? "" : "s", frontToBack ? "front to back" : "back to front",
                  value, value <= 1.0 ? "met" : "NOT MET", figures.at("work/" + name.substr(6)));
    }
  }
  return 0;
}
