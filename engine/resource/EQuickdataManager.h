// The manager of the "quickdatas" resources (ERQuickdata): memory from the resource heap, archive
// DATA/QUICKDAT.ARC. It holds the current language, which selects the language block of every image
// loaded afterwards; images already loaded keep theirs until reloaded.
#pragma once

#include <atomic>
#include <cstdint>

#include "engine/resource/EResourceManager.h"

class EQuickdataManager : public EResourceManager {
 public:
  EQuickdataManager() = default;
  ~EQuickdataManager() override = default;

  QvHeap* GetHeap() override;
  bool CanCache(EResource* resource) override { return true; }
  // A new ERQuickdata with the id, loaded with the current language; the file is then positioned at
  // the resource's end, whatever the load read.
  EResource* AllocateAndLoadResource(EFile* file, unsigned int length, unsigned int id) override;

  using EResourceManager::AddRef;

  // Frees the unreferenced images, then stores the index.
  void SetCurrentLanguage(int language);
  int GetCurrentLanguage() const { return m_currentLanguage.load(std::memory_order_relaxed); }
  // Re-reads a loaded image in place from the archive with the current language. Loads are paused
  // first and the reload waits until the loader has no command in progress, so the archive is never
  // read by two threads at once. Nothing happens for an id that is not loaded.
  void Reload(unsigned int id);

 private:
  // Set by the game's threads, read by the loader thread for each image it loads.
  std::atomic<int32_t> m_currentLanguage{0};
};

extern EQuickdataManager _quickdataman;
