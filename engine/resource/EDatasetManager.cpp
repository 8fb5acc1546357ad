/*
 * Creates datasets and routes the reference calls that take a name through ManageDasFile before
 * the base manager does the work.
 */
#include "engine/resource/EDatasetManager.h"

#include "engine/resource/ERDataset.h"
#include "engine/resource/EResourceLoader.h"

EDatasetManager _datasetman;

EResource* EDatasetManager::AllocateAndLoadResource(EFile* file, unsigned int length,
                                                    unsigned int id) {
  auto* resource = new ERDataset();
  resource->SetResId(id);
  // A null file still yields a dataset with its id, but one that nothing was loaded into.
  if (file != nullptr) resource->Load(file, length, nullptr, nullptr, 0);
  return resource;
}

EResource* EDatasetManager::AddRef(const char* name, EFile* file, int length) {
  ManageDasFile(name);
  return EResourceManager::AddRef(name, file, length);
}

EResource* EDatasetManager::AddRefAsync(const char* name) {
  ManageDasFile(name);
  return EResourceManager::AddRefAsync(name);
}

bool EDatasetManager::PreloadResource(const char* name) {
  ManageDasFile(name);
  return EResourceManager::PreloadResource(name);
}

void EDatasetManager::AddRefAsyncIfNotLoaded(const char* name) {
  if (GetRef(name) != nullptr) return;
  // Unreferenced resources go before the request is made, so that their memory is free by the time
  // the new dataset is loaded.
  if (_pResLoader != nullptr) _pResLoader->FreeUnreferencedResources();
  AddRefAsync(name);
}

void EDatasetManager::DelRef(EResource* resource, DelRefMode mode) {
  if (resource == nullptr) return;
  EResourceManager::DelRef(resource, mode);
}
