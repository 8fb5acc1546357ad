// The host's movie loads: the player asks for a movie by name (host slot 8); the host starts the
// asynchronous load of the movie's bundle, queues the request (at most 256 pending), completes
// requests strictly in request order as their bundles arrive, hands each movie's image and
// constant file (the bundle entries "<name>.kel" and "<name>.const") back to the player and then
// calls the root movie's "handleSWFLoadComplete" with the movie's base name.
//
// What does not fit is refused with a message and reported to the player as a failed load: a
// request beyond the 256 pending ones, a request made while all 60 movie records are in use, a
// bundle whose load failed or that lacks its image or constant file. The ready wait gives up after
// a bounded number of player steps, or once the awaited movie can no longer arrive.
#pragma once

#include <cstdint>
#include <vector>

#include "base/Queue.h"

class ERTexture;
class KelFile;
template <class T>
class KelSharedPtr;

// One arrived bundle: its entries by name.
class KelAuxMovieBundle {
 public:
  virtual ~KelAuxMovieBundle() = default;
  // The entry's bytes, or false when the bundle has no such entry.
  virtual bool GetDataSection(const char* entry, uint8_t** data, uint32_t* size) = 0;
  // The texture entry's texture with a reference for the caller, and its width and height; null
  // when the bundle holds no such texture.
  virtual ERTexture* GetTexture(const char* entry, int& width, int& height) { return nullptr; }
};

// Where bundles come from: the engine's bundle manager in the game, assembled movies in tests.
class KelAuxMovieBundles {
 public:
  virtual ~KelAuxMovieBundles() = default;
  // Starts loading the bundle of a movie's base name.
  virtual void AddRefAsync(const char* baseName) = 0;
  // The bundle once it has arrived, with a reference for the caller; null before.
  virtual KelAuxMovieBundle* GetRef(const char* baseName) = 0;
  virtual void DelRef(KelAuxMovieBundle* bundle) = 0;
  // A request of AddRefAsync that will never be collected (the pending loads were dropped).
  virtual void CancelAsync(const char* baseName) {}
};

// The bundle source the loads use (null: every request is refused).
void KelAuxSetMovieBundles(KelAuxMovieBundles* bundles);
KelAuxMovieBundles* KelAuxGetMovieBundles();

struct KelAuxGeometry;  // ui/host/KelAuxGeometry.h

// A character table entry: 0 none, 1 a unit entry of the geometry, 2 a texture (its slot).
struct KelAuxIDToChar {
  int type = 0;
  void* data = nullptr;
};

// A movie record: the host's data of one loaded movie (its bundle, image, geometry and character
// table).
struct KelAuxLayerInfo {
  int32_t inUse = 0;
  KelAuxMovieBundle* bundle = nullptr;
  KelAuxGeometry* geometry = nullptr;  // inside the bundle's memory
  uint32_t geometrySize = 0;
  std::vector<KelAuxIDToChar> characters;
  uint8_t* image = nullptr;
  uint32_t imageSize = 0;
};
constexpr int kKelAuxMovieRecords = 60;
extern KelAuxLayerInfo gKelAuxLayerInfo[kKelAuxMovieRecords];

constexpr uint32_t kKelAuxLoadQueueSize = 256;

// Host slot 8: starts a load and keeps its own reference to the file.
void KelAuxPCZemGL_LoadAnimation(const char* name, const KelSharedPtr<KelFile>& file);
// Completes every request at the head of the queue whose bundle has arrived.
void KelAuxCheckFlashLoadingForBeingDone();
// Hands the finished loads to the player.
void KelAuxPCZemGL_FinishAsyncLoads();
// Host slot 9: releases a movie record.
void KelAuxPCZemGL_FreeAnimation(void* hostHandle);
// Loads a root movie into level 0: the movie `name` of the data root's "data/flash/" folder.
bool KelAuxPCZemGL_LoadFile(const char* name);
// Waits, stepping the player one millisecond per pass, until the movie sets "<name>_ready". False
// when the wait ends without it: after its bound, or once the movie's load was refused.
bool KelAuxPCZemGL_WaitOn(const char* name);
// The passes a ready wait makes at most (one player millisecond each).
constexpr int kKelAuxWaitOnPasses = 20000;
// Called when the movie sets "<name>_ready".
void KelAuxMovieSignalledReady(const char* name);
// A ready wait is running (the host then drops every variable the movie sets but the signal).
bool KelAuxReadyWaitPending();
// A variable the movie set during a ready wait: true (and the wait finished) when it is the
// awaited movie's name followed by "_ready".
bool KelAuxReadyWaitSignal(const char* variable);

bool GetKelAuxAsyncFlashLoadQueueEmpty();
void SetKelAuxAsyncFlashLoadQueueEmpty(bool empty);
uint32_t KelAuxPendingLoads();
// Drops every pending request and frees every movie record (host shut-down).
void KelAuxResetAsyncLoads();
