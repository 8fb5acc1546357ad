#include "ui/host/KelAuxFlashBundles.h"

#include "engine/graphics/EFlashManager.h"
#include "engine/graphics/ERFlash.h"
#include "engine/graphics/FlashBigFile.h"
#include "engine/resource/EResourceManager.h"

// One collected request: the bundle resource with the request's reference (null for a base name
// the archive does not hold: no entries).
class KelAuxFlashBundles::Bundle : public KelAuxMovieBundle {
 public:
  explicit Bundle(ERFlash* resource) : m_resource(resource) {}
  bool GetDataSection(const char* entry, uint8_t** data, uint32_t* size) override {
    FlashBigFile* archive = m_resource ? m_resource->GetArchive() : nullptr;
    uint32_t bytes = 0;
    void* found = archive ? archive->GetDataSection(entry, &bytes) : nullptr;
    if (!found) return false;
    *data = static_cast<uint8_t*>(found);
    *size = bytes;
    return true;
  }
  ERTexture* GetTexture(const char* entry, int& width, int& height) override {
    FlashBigFile* archive = m_resource ? m_resource->GetArchive() : nullptr;
    return archive ? archive->GetTexture(entry, width, height) : nullptr;
  }
  ERFlash* Resource() const { return m_resource; }

 private:
  ERFlash* m_resource;
};

KelAuxFlashBundles::KelAuxFlashBundles(EResourceManager& manager) : m_manager(manager) {}

KelAuxFlashBundles::~KelAuxFlashBundles() {
  for (const auto& [id, count] : m_pending) {
    for (int i = 0; i < count; ++i) m_manager.DelRefAsync(id, EResourceManager::kDelRefNormal);
  }
}

void KelAuxFlashBundles::AddRefAsync(const char* baseName) {
  const uint32_t id = EResourceManager::CalcId(baseName, true);
  if (id == 0 || !m_manager.IsValid(id)) return;  // nothing to load: GetRef answers at once
  m_manager.AddRefAsync(id);
  ++m_pending[id];
}

KelAuxMovieBundle* KelAuxFlashBundles::GetRef(const char* baseName) {
  const uint32_t id = EResourceManager::CalcId(baseName, true);
  auto pending = m_pending.find(id);
  if (pending == m_pending.end()) return new Bundle(nullptr);  // never requested or not held
  // A failed load is looked for first: when a later request of the same movie loaded it, the
  // resource is there but holds no reference for this request.
  const bool failed = m_manager.TakeFailedLoad(id);
  EResource* resource = failed ? nullptr : m_manager.GetRef(id);
  if (!failed && !resource) return nullptr;  // still loading
  // The request's reference goes with the bundle; a failed load took none and has no entries.
  if (--pending->second == 0) m_pending.erase(pending);
  return new Bundle(static_cast<ERFlash*>(resource));
}

void KelAuxFlashBundles::DelRef(KelAuxMovieBundle* bundle) {
  auto* held = static_cast<Bundle*>(bundle);
  if (!held) return;
  if (held->Resource()) m_manager.DelRef(held->Resource(), EResourceManager::kDelRefNormal);
  delete held;
}

void KelAuxFlashBundles::CancelAsync(const char* baseName) {
  const uint32_t id = EResourceManager::CalcId(baseName, true);
  auto pending = m_pending.find(id);
  if (pending == m_pending.end()) return;
  m_manager.DelRefAsync(id, EResourceManager::kDelRefNormal);
  if (--pending->second == 0) m_pending.erase(pending);
}

int KelAuxFlashBundles::PendingRequests() const {
  int count = 0;
  for (const auto& entry : m_pending) count += entry.second;
  return count;
}

KelAuxFlashBundles& KelAuxGameMovieBundles() {
  static KelAuxFlashBundles s_bundles(_flashman);
  return s_bundles;
}
