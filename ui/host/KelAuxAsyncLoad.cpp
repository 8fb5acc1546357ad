/*
 * Carries movie requests from the player to the bundle source and the arrived data back to the
 * player. A request claims a movie record and enters a queue, and each later check polls the
 * queue's head, completes or refuses it and goes on until a bundle is not there yet. The ready
 * wait drives that check and the player's steps in a loop until a signal or a refusal sets its
 * flag. The state is held in plain globals without locks, so the calls must not overlap from
 * several threads.
 */
#include "ui/host/KelAuxAsyncLoad.h"

#include <strings.h>
#include <cstdio>
#include <cstring>
#include <string>

#include "base/EString.h"
#include "engine/core/DataFault.h"
#include "engine/core/EApp.h"
#include "engine/resource/ArchivePath.h"
#include "ui/host/KelAuxGeometry.h"
#include "ui/player/KelLinker.h"
#include "ui/player/KelLoader.h"
#include "ui/player/KelPlayer.h"
#include "ui/player/KelUserFunctions.h"

KelAuxLayerInfo gKelAuxLayerInfo[kKelAuxMovieRecords];

namespace {

// One request: the name asked for, its movie record, the player's file and the two blocks.
struct KelAuxLoadRecord {
  // Longer names are cut to 255 characters. The image and constant blocks point at what the bundle
  // handed out: deleting the record does not free them, and the layer's bundle reference is what
  // stands for them.
  char name[256] = {};
  KelAuxLayerInfo* layer = nullptr;
  KelSharedPtr<KelFile> file;
  uint8_t* image = nullptr;
  uint32_t imageSize = 0;
  uint8_t* constFile = nullptr;
  uint32_t constSize = 0;
};

// One queued request; the element keeps its own copy of the base name until the request has
// completed (the record goes to the player before the root movie is told).
struct LoadingFlashItems {
  KelAuxLoadRecord* record = nullptr;
  std::string baseName;
};

Queue<LoadingFlashItems, kKelAuxLoadQueueSize> s_loadingQueue;
KelAuxLoadRecord* s_finished[kKelAuxLoadQueueSize];
uint32_t s_finishedCount = 0;
bool bKelAuxAsyncFlashLoadQueueEmpty = true;
KelAuxMovieBundles* s_bundles = nullptr;
// Set only while a ready wait runs, and borrowed from the caller of KelAuxPCZemGL_WaitOn. Being
// non-null is what marks a wait as running.
const char* gszFlashInitFile = nullptr;
bool gbFinishedFlashInit = false;

bool gbFlashInitRefused = false;  // the movie the ready wait waits for was refused

// The part of a requested name after its last "/" or "\".
const char* KelAuxBaseName(const char* name) {
  // "data/flash/tuk_root" gives "tuk_root", a name without separators gives itself, and one that
  // ends in a separator gives an empty string. The result points into the argument.
  const char* base = name;
  for (const char* p = name; *p; ++p) {
    if (*p == '/' || *p == '\\') base = p + 1;
  }
  return base;
}

void KelAuxRefuse(const char* name, const char* why, const KelSharedPtr<KelFile>& file) {
  std::fprintf(stderr, "movie load of '%s' refused: %s\n", name, why);
  // A request usually carries a folder and the awaited name may not, so both are reduced to their
  // base names and compared without regard to case. The flag lets the wait end early instead of
  // using up its passes.
  if (gszFlashInitFile && strcasecmp(KelAuxBaseName(name), KelAuxBaseName(gszFlashInitFile)) == 0) {
    gbFlashInitRefused = true;
  }
  KelFailAnimationAsyncLoad(file);
}

// The geometry lies inside the bundle's memory, so it is released before the bundle reference is
// given back. Resetting the whole record sets inUse to 0 and thereby frees its place in the table.
// A record whose bundle has not arrived has no reference to return.
void KelAuxFreeLayer(KelAuxLayerInfo* layer) {
  if (!layer) return;
  KelAuxReleaseGeometry(layer);
  if (layer->bundle && s_bundles) s_bundles->DelRef(layer->bundle);
  *layer = KelAuxLayerInfo{};
}

}  // namespace

void KelAuxSetMovieBundles(KelAuxMovieBundles* bundles) { s_bundles = bundles; }
KelAuxMovieBundles* KelAuxGetMovieBundles() { return s_bundles; }

bool GetKelAuxAsyncFlashLoadQueueEmpty() { return bKelAuxAsyncFlashLoadQueueEmpty; }
void SetKelAuxAsyncFlashLoadQueueEmpty(bool empty) { bKelAuxAsyncFlashLoadQueueEmpty = empty; }
uint32_t KelAuxPendingLoads() { return s_loadingQueue.Count(); }

void KelAuxPCZemGL_LoadAnimation(const char* name, const KelSharedPtr<KelFile>& file) {
  KelFlushInputQueue();
  // Completing earlier loads first can free queue places and movie records before the limits are
  // tested for this request.
  KelAuxCheckFlashLoadingForBeingDone();
  if (!s_bundles) return KelAuxRefuse(name, "no bundles", file);
  if (s_loadingQueue.Count() >= kKelAuxLoadQueueSize) {
    return KelAuxRefuse(name, "256 loads pending", file);
  }
  KelAuxLayerInfo* layer = nullptr;
  for (KelAuxLayerInfo& candidate : gKelAuxLayerInfo) {
    if (candidate.inUse == 0) {
      layer = &candidate;
      break;
    }
  }
  if (!layer) return KelAuxRefuse(name, "all 60 movie records in use", file);
  // The record is claimed at the request and not on arrival, so 60 waiting loads already use up
  // the table.
  layer->inUse = 1;
  auto* record = new KelAuxLoadRecord;
  std::snprintf(record->name, sizeof record->name, "%s", name);
  record->layer = layer;
  record->file = file;
  const char* base = KelAuxBaseName(record->name);
  s_bundles->AddRefAsync(base);
  s_loadingQueue.Enqueue(LoadingFlashItems{record, base});
  bKelAuxAsyncFlashLoadQueueEmpty = false;
}

void KelAuxCheckFlashLoadingForBeingDone() {
  while (!s_loadingQueue.IsEmpty()) {
    // The reference that GetRef returns passes to the layer and is given back by KelAuxFreeLayer.
    KelAuxMovieBundle* bundle =
        s_bundles ? s_bundles->GetRef(s_loadingQueue.Peek(0).baseName.c_str()) : nullptr;
    if (!bundle) break;  // later requests wait behind the head
    // The head leaves the queue before any script runs, so a load started from the root movie's
    // handler cannot complete it twice.
    LoadingFlashItems item;
    s_loadingQueue.Dequeue(&item);
    KelAuxLoadRecord* record = item.record;
    record->layer->bundle = bundle;
    // A base name has at most 255 characters; with ".const" and the closing null that makes 262,
    // which fits.
    char entry[272];
    std::snprintf(entry, sizeof entry, "%s.kel", item.baseName.c_str());
    const bool image = bundle->GetDataSection(entry, &record->image, &record->imageSize);
    std::snprintf(entry, sizeof entry, "%s.const", item.baseName.c_str());
    const bool constants = bundle->GetDataSection(entry, &record->constFile, &record->constSize);
    // The geometry is only loaded once both blocks are there.
    const bool geometry = image && constants && _loadGeometry(item.baseName.c_str(), record->layer);
    if (geometry) {
      record->layer->image = record->image;
      record->layer->imageSize = record->imageSize;
      s_finished[s_finishedCount++] = record;
      // This deletes the record, so nothing after it may read it; the script call takes the name
      // from the item.
      KelAuxPCZemGL_FinishAsyncLoads();
      KelCallFunction("handleSWFLoadComplete", nullptr, 0, nullptr, 1, item.baseName.c_str());
    } else {
      // The refusal still needs the record's name and file, so it comes before the layer and the
      // record are given up.
      KelAuxRefuse(record->name, "bundle not loaded, without its image or constant file, or with bad geometry",
                   record->file);
      KelAuxFreeLayer(record->layer);
      delete record;
    }
  }
  if (s_loadingQueue.IsEmpty() && !bKelAuxAsyncFlashLoadQueueEmpty) {
    bKelAuxAsyncFlashLoadQueueEmpty = true;
  }
}

void KelAuxPCZemGL_FinishAsyncLoads() {
  for (uint32_t i = 0; i < s_finishedCount; ++i) {
    KelAuxLoadRecord* record = s_finished[i];
    // The layer goes along as the host handle, which the player later passes to
    // KelAuxPCZemGL_FreeAnimation.
    KelCompleteAnimationAsyncLoad(record->file, record->image, record->imageSize, record->constFile,
                                  record->constSize, record->layer);
    record->file.Reset();
    delete record;
  }
  s_finishedCount = 0;
}

void KelAuxPCZemGL_FreeAnimation(void* hostHandle) {
  auto* layer = static_cast<KelAuxLayerInfo*>(hostHandle);
  if (layer < gKelAuxLayerInfo || layer >= gKelAuxLayerInfo + kKelAuxMovieRecords) return;
  KelAuxFreeLayer(layer);
}

// True only says that the request was made. Whether the movie arrives shows later, in the ready
// wait.
bool KelAuxPCZemGL_LoadFile(const char* name) {
  const char* root = _pApp && _pApp->GetRootDirectory() ? _pApp->GetRootDirectory() : "";
  char path[512];
  std::snprintf(path, sizeof path, "%s%s%s%s", root, "data/", "flash/", name ? name : "");
  KelLoadAnimation(path, "_level0");
  return true;
}

bool KelAuxPCZemGL_WaitOn(const char* name) {
  gbFinishedFlashInit = false;
  gbFlashInitRefused = false;
  gszFlashInitFile = name;
  // A pass first completes arrived loads and then steps the player by one millisecond, so the
  // bound of 20000 passes is 20 seconds of player time. The loop itself does not sleep. Signals
  // and refusals from before the wait do not count, as the flags are cleared above.
  for (int pass = 0; !gbFinishedFlashInit && !gbFlashInitRefused && pass < kKelAuxWaitOnPasses;
       ++pass) {
    KelAuxCheckFlashLoadingForBeingDone();
    KelUpdate(1, -1);
  }
  gszFlashInitFile = nullptr;
  if (!gbFinishedFlashInit) {
    std::fprintf(stderr, "movie '%s' never became ready\n", name);
    // Without its root movie the user interface shows nothing, and the game waits for it.
    const EString archive = CalcArchivePath("flashes");
    ReportDataFault("the user interface's movie %s did not load from the archive %s", name,
                    archive.c_str());
  }
  return gbFinishedFlashInit;
}

void KelAuxMovieSignalledReady(const char* name) {
  if (gszFlashInitFile && name && std::strcmp(name, gszFlashInitFile) == 0) {
    gbFinishedFlashInit = true;
  }
}

bool KelAuxReadyWaitPending() { return gszFlashInitFile != nullptr && !gbFinishedFlashInit; }

bool KelAuxReadyWaitSignal(const char* variable) {
  if (!KelAuxReadyWaitPending() || !variable) return false;
  // With "tuk_root" awaited, "tuk_root_ready" matches in its first 8 characters and leaves
  // "_ready". Case matters here, unlike in the refusal.
  const size_t length = std::strlen(gszFlashInitFile);
  if (std::strncmp(variable, gszFlashInitFile, length) != 0 ||
      std::strcmp(variable + length, "_ready") != 0) {
    return false;
  }
  gbFinishedFlashInit = true;
  return true;
}

// The bundle source must still be set when this runs, because cancelling requests and returning
// bundle references both go through it.
void KelAuxResetAsyncLoads() {
  LoadingFlashItems item;
  while (s_loadingQueue.Dequeue(&item)) {
    if (s_bundles) s_bundles->CancelAsync(item.baseName.c_str());
    KelAuxFreeLayer(item.record->layer);
    delete item.record;
  }
  s_loadingQueue.Clear();
  // The queue held only the waiting requests; this also frees the records of movies already handed
  // to the player.
  for (KelAuxLayerInfo& layer : gKelAuxLayerInfo) KelAuxFreeLayer(&layer);
  bKelAuxAsyncFlashLoadQueueEmpty = true;
}
