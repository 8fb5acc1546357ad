// The movie bundles of the game: the engine's UI bundle resources (ERFlash, whose archive is a
// FlashBigFile) of the bundle manager, found by the movie's base name. A request takes one
// reference on the bundle resource and starts its load; once the resource is there, the bundle
// handed out holds that reference until the movie record lets it go.
//
// A base name the manager's archive does not hold, or whose load failed (the manager counts the
// failed loads it could not hand over), gives a bundle without entries, so the request fails
// instead of waiting for ever at the head of the queue. Each request keeps its own
// reference, so two pending requests for one movie both complete.
#pragma once

#include <cstdint>
#include <map>

#include "ui/host/KelAuxAsyncLoad.h"

class EResourceManager;
class ERFlash;

class KelAuxFlashBundles : public KelAuxMovieBundles {
 public:
  explicit KelAuxFlashBundles(EResourceManager& manager);
  // Lets go of the references of requests never collected.
  ~KelAuxFlashBundles() override;
  KelAuxFlashBundles(const KelAuxFlashBundles&) = delete;
  KelAuxFlashBundles& operator=(const KelAuxFlashBundles&) = delete;

  void AddRefAsync(const char* baseName) override;
  KelAuxMovieBundle* GetRef(const char* baseName) override;
  void DelRef(KelAuxMovieBundle* bundle) override;
  void CancelAsync(const char* baseName) override;

  // Requests made and not yet collected, by resource id.
  int PendingRequests() const;

 private:
  class Bundle;
  EResourceManager& m_manager;
  std::map<uint32_t, int> m_pending;
};

// The bundle source of the game's player: the UI bundles of `_flashman`.
KelAuxFlashBundles& KelAuxGameMovieBundles();
