// Rasterisation: walks the pixels of set-up triangles row by row (pixel centres, top-left rule),
// interpolates depth, colours and texture coordinates (perspective-correct), computes each
// coordinate's level of detail, and runs texture sampling, the TEV and the pixel engine per pixel.
//
// Triangles are queued with the draw state they were submitted under and drawn at Flush. With more
// than one thread the EFB is split into interleaved bands of 8 rows; each band is drawn by one
// thread in submission order, so the pixels are the same for any thread count.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/gx/GXPixelEngine.h"
#include "platform/gx/GXTev.h"
#include "platform/gx/GXTextureUnit.h"
#include "platform/gx/GXTriangleSetup.h"

struct GXDrawState {
  GXTev::Config tev;
  GXTev::Compiled tevStages[16];  // filled by GXRasterizer::PushState
  GXTexBinding maps[8];
  GXPixelEngine::Config pe;
  uint8_t coordUsed = 0;  // bit k: some stage reads coordinate k
  uint8_t coordLod = 0;   // bit k: and samples a map that needs its level of detail
  uint8_t chanUsed = 0;   // bit c: some stage reads rasterised colour c
};

class GXRasterizer {
 public:
  explicit GXRasterizer(GXPixelEngine& pe);
  ~GXRasterizer();
  GXRasterizer(const GXRasterizer&) = delete;
  GXRasterizer& operator=(const GXRasterizer&) = delete;

  // Queues a draw state (compiling its TEV stages); triangles added afterwards use it.
  void PushState(std::unique_ptr<GXDrawState> state);
  bool HasState() const { return !states_.empty(); }
  // A slot for the next triangle; Commit queues it.
  GXSetupTriangle& Next();
  void Commit();
  // Draws everything queued.
  void Flush();
  // Runs job(ctx, band, bands) once for every band on the drawing threads (band 0 on the caller)
  // and waits; the copy unit splits its rows this way.
  void RunOnBands(void (*job)(void* ctx, int band, int bands), void* ctx);
  // Threads that draw (1 draws on the caller alone).
  void SetThreads(int n);
  int Threads() const { return threads_; }
  // Pixels rasterised (inside triangles and scissor, before any test) since construction.
  uint64_t Pixels() const { return pixels_; }

 private:
  void DrawBand(int band, int bands);
  // Returns the number of pixels rasterised; the pixels go to the band's chunk of pixels to shade.
  uint64_t DrawTriangle(const GXSetupTriangle& t, const GXDrawState& st, int band, int bands,
                        struct GXRasterChunk* chunk);
  void WorkerMain(int index);

  GXPixelEngine& pe_;
  std::vector<std::unique_ptr<GXDrawState>> states_;
  std::vector<GXSetupTriangle> tris_;
  size_t count_ = 0;

  int threads_ = 1;
  std::vector<std::thread> workers_;
  std::mutex mutex_;
  std::condition_variable wake_, done_;
  uint64_t generation_ = 0;
  void (*job_)(void* ctx, int band, int bands) = nullptr;
  void* jobCtx_ = nullptr;
  int pending_ = 0;
  bool quit_ = false;
  uint64_t pixels_ = 0;
  struct alignas(64) BandCount {
    uint64_t pixels = 0;
  };
  BandCount bandPixels_[8];
};
