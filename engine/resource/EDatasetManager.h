// The manager of the "datasets" resources (ERDataset): objects on the main heap, archive
// DATA/DATASETS.ARC read through a 128 KiB buffer. It also holds the progress of the dataset being
// loaded (-1 when none is).
#pragma once

#include "engine/resource/EResourceManager.h"

class EDatasetManager : public EResourceManager {
 public:
  static constexpr uint32_t kFileBufferSize = 131072;

  // The game's flow waits for its data sets: their archive is required.
  EDatasetManager() { m_archiveRequired = true; }
  ~EDatasetManager() override = default;

  uint32_t GetNeededFileBufferSize() const override { return kFileBufferSize; }
  bool CanCache(EResource* resource) override { return false; }
  // A new ERDataset with the id, read from the file's current position without a filter.
  EResource* AllocateAndLoadResource(EFile* file, unsigned int length, unsigned int id) override;

  using EResourceManager::AddRef;
  using EResourceManager::AddRefAsync;
  using EResourceManager::DelRef;
  using EResourceManager::PreloadResource;
  // The named forms first let the dataset file be managed (nothing to do here), then do the base's.
  EResource* AddRef(const char* name, EFile* file, int length);
  EResource* AddRefAsync(const char* name) override;
  bool PreloadResource(const char* name) override;
  // When the dataset is not loaded: frees every unreferenced resource of every manager, then
  // references it without waiting. When it is loaded nothing happens (no reference is added).
  void AddRefAsyncIfNotLoaded(const char* name);
  // Ignores a null resource.
  void DelRef(EResource* resource, DelRefMode mode);

  void SetLoadProgress(float progress) { m_loadProgress = progress; }
  float GetLoadProgress() const { return m_loadProgress; }

 private:
  void ManageDasFile(const char* name) {}

  float m_loadProgress = -1.0f;
};

extern EDatasetManager _datasetman;
