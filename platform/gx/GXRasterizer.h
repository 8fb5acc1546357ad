// Rasterisation: walks the pixels of set-up triangles row by row (pixel centres, top-left rule),
// interpolates depth, colours and texture coordinates (perspective-correct), computes each
// coordinate's level of detail, and runs texture sampling, the TEV and the pixel engine. Pixels
// that pass the early depth test are gathered in batches of up to 64 and go through each step a
// batch at a time, in loops the compiler turns into vector code; every pixel still gets exactly the
// arithmetic it would get alone, and batches are finished in the order their pixels were drawn.
// Under a less or less-equal depth compare, a triangle whose nearest depth in each 8 x 8 tile it
// crosses is beyond the pixel engine's bound on the tile's depths (its coarse depth buffer) is
// skipped whole, as none of its pixels could pass.
//
// Triangles are queued with the draw state they were submitted under. The EFB is split into bands
// of 8 rows; each queued triangle is noted in the bands it touches, and each band is drawn by one
// thread at a time, its triangles in submission order, so the pixels are the same for any thread
// count. With more than one thread the helper threads draw the bands while triangles are still
// being submitted (every few hundred triangles are handed over); Flush hands over the rest, draws
// along on the caller and returns when every band is done.
#pragma once

#include <pthread.h>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>

#include "platform/gx/GXHardware.h"
#include "platform/gx/GXPixelEngine.h"
#include "platform/gx/GXTev.h"
#include "platform/gx/GXTextureUnit.h"
#include "platform/gx/GXTriangleSetup.h"
#include "platform/os/HostAlloc.h"

struct GXDrawState {
  GXTev::Config tev;
  GXTev::Compiled tevStages[kGXMaxTevStages];  // filled by GXRasterizer::PushState
  GXTexBinding maps[kGXMaxTexMaps];
  GXPixelEngine::Config pe;
  uint8_t coordUsed = 0;  // bit k: some stage reads coordinate k
  uint8_t coordLod = 0;   // bit k: and samples a map that needs its level of detail
  uint8_t chanUsed = 0;   // bit c: some stage reads rasterised colour c
  // Filled by GXRasterizer::PushState: the distinct (coordinate, map) pairs whose level of detail
  // is computed (one a stage at most), and each stage's pair (-1: none).
  int numLod = 0;
  uint8_t lodCoord[kGXMaxTevStages] = {}, lodMap[kGXMaxTevStages] = {};
  int8_t stageLod[kGXMaxTevStages] = {};
};

class GXRasterizer {
 public:
  explicit GXRasterizer(GXPixelEngine& pe);
  ~GXRasterizer();
  GXRasterizer(const GXRasterizer&) = delete;
  GXRasterizer& operator=(const GXRasterizer&) = delete;

  // Queues a draw state (compiling its TEV stages); triangles added afterwards use it.
  void PushState(HostUniquePtr<GXDrawState> state);
  bool HasState() const { return !m_states.empty(); }
  // The state queued last (null: none).
  const GXDrawState* LastState() const {
    return m_states.empty() ? nullptr : m_states.back().get();
  }
  // A slot for the next triangle; Commit queues it.
  GXSetupTriangle& Next();
  void Commit();
  // Draws everything queued.
  void Flush();
  // Runs job(ctx, band, bands) once for every band on the drawing threads (band 0 on the caller)
  // and waits; the copy unit splits its rows this way.
  void RunOnBands(void (*job)(void* ctx, int band, int bands), void* ctx);
  // Threads that draw (1 draws on the caller alone, up to kMaxThreads).
  static constexpr int kMaxThreads = 8;
  void SetThreads(int n);
  int Threads() const { return m_threads; }
  // The helpers are woken for queued work of at least this many pixels (the triangles' bounds):
  // for less, a wake-up and the wait for it cost about as much as the drawing they would share.
  static constexpr uint64_t kHelperArea = 1 << 16;
  void SetHelperArea(uint64_t pixels) { m_helperArea = pixels; }
  uint64_t HelperArea() const { return m_helperArea; }
  // Pixels rasterised (inside triangles and scissor, before any test; not those of triangles the
  // coarse depth test skips) since construction.
  uint64_t Pixels() const { return m_pixels; }

  // Rows of a band (2^kBandShift). Each triangle is set up again for every band it crosses (its
  // edges, what its state reads), which for the small triangles of a furnished room costs more
  // than the pixels; 32 rows still give two threads 17 bands to share. A single thread has nobody
  // to share with: it draws the EFB as one band (2^kSoloBandShift rows, every row), each triangle
  // set up once. Every pixel still sees the triangles that cover it in the order they were
  // queued, so the picture is the same for any band height.
  static constexpr int kBandShift = 5;
  static constexpr int kBandRows = 1 << kBandShift;
  static constexpr int kBands = (GXPixelEngine::kHeight + kBandRows - 1) / kBandRows;
  static constexpr int kSoloBandShift = 10;
  static_assert((1 << kSoloBandShift) >= GXPixelEngine::kHeight);
  // Triangles queued at most; the queue is drawn when it is full.
  static constexpr int kMaxQueued = 65536;

  // A drawing thread's working set (pixels gathered for shading and the TEV's rows).
  struct Context;

 private:
  static constexpr int kBlock = 1024;  // triangles are stored in blocks that never move
  struct alignas(64) Band {
    uint32_t* bin = nullptr;         // the queued triangles that touch the band, in order
    int count = 0;                   // entries in bin (the submitting thread's)
    std::atomic<int> handedOver{0};  // entries the drawing threads may draw
    std::atomic<bool> busy{false};   // a thread is drawing the band
    std::atomic<int> drawn{0};       // entries drawn
    uint64_t pixels = 0;             // pixels rasterised (the thread holding the band's)
  };

  GXSetupTriangle& Queued(size_t i) { return m_blocks[i / kBlock][i % kBlock]; }
  // Lets the drawing threads draw everything queued so far; the helpers are woken only when
  // wakeHelpers (otherwise the caller draws it, or a helper still drawing finds it).
  void HandOver(bool wakeHelpers = true);

  // Draws what has been handed over in every band not held by another thread.
  void DrawHandedOver(Context& ctx);
  // Whether every queued triangle has been drawn and no band is held.
  bool AllDrawn() const;
  Context& ContextOf(int thread);
  // Draws the rows [y0, y1] of a triangle; returns the number of pixels rasterised.
  uint64_t DrawTriangle(const GXSetupTriangle& t, const GXDrawState& st, int y0, int y1,
                        Context& ctx);
  // Runs posted jobs and draws handed-over bands; a new thread starts after generation `seen`.
  void WorkerMain(int index, uint64_t seen);
  static void* WorkerEntry(void* start);

  GXPixelEngine& m_pe;
  HostVector<HostUniquePtr<GXDrawState>> m_states;
  GXSetupTriangle* m_blocks[kMaxQueued / kBlock] = {};
  size_t m_count = 0;
  size_t m_handedOverAt = 0;
  uint64_t m_helperArea = kHelperArea;
  uint64_t m_areaNotHandedOver = 0;  // pixels within the bounds of the triangles queued since
                                     // the last hand-over
  Band m_bands[kBands];
  HostUniquePtr<Context> m_contexts[kMaxThreads];

  int m_threads = 1;
  int m_bandShift = kSoloBandShift;  // the band height's, as SetThreads picks it
  // Plain host threads: std::thread would allocate its state with global new.
  struct WorkerStart {
    GXRasterizer* self;
    int index;
    uint64_t seen;
  };
  pthread_t m_workers[kMaxThreads] = {};
  WorkerStart m_workerStarts[kMaxThreads] = {};
  int m_workerCount = 0;
  std::mutex m_mutex;
  std::condition_variable m_wake, m_done, m_idle;
  uint64_t m_generation = 0;
  void (*m_job)(void* ctx, int band, int bands) = nullptr;
  void* m_jobCtx = nullptr;
  int m_pending = 0;
  bool m_handedOverWork = false;  // new triangles were handed over since a helper last looked
  int m_helpersDrawing = 0;
  bool m_quit = false;
  uint64_t m_pixels = 0;
};
