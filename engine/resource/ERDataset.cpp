/*
 * Loads a bundle of resources by walking its entries and handing each one's bytes to the manager
 * of its type, then holds one reference to each resource it got. The list of id, manager and
 * resource is the shared state: Load fills it, DelRefSubResources clears only the resource
 * pointers, and the two methods that take references refill those that are null. A dataset can
 * thus drop its resources and take them again without reading its own file a second time.
 * Deallocate ends this by emptying the list too.
 */
#include "engine/resource/ERDataset.h"

#include <cstring>

#include "base/ByteOrder.h"
#include "base/file/EFile.h"
#include "base/stream/EDataHeader.h"
#include "engine/resource/EDatasetManager.h"
#include "engine/resource/EResourceLoader.h"
#include "engine/resource/EResourceManager.h"
#include "engine/resource/ResourceBounds.h"
#include "engine/resource/ResourceTypeTable.h"
#include "platform/os/os.h"

ERESOURCE_DEFINE_TYPE(ERDataset, EResource)

ETypeInfo* gpTypeInfo_ERDataset = ERDataset::RegisterType(0);

ERDataset::~ERDataset() { Deallocate(); }

void ERDataset::Deallocate() {
  // The references go first, because emptying the list loses the pointers needed to release them.
  DelRefSubResources();
  m_resources.SetSize(0, 0);
}

void ERDataset::Load(EFile* file, unsigned int length, ERDatasetFilter filter, void* userData,
                     int userValue) {
  if (file == nullptr) return;
  const uint32_t start = file->Tell();
  EDataHeader header;
  if (!header.Read(*file, kFileType, kVersion, kVersion, length)) return;
  // A body longer than the resource would take the next resource's bytes for entries.
  if (!FitsResource(file->Tell() - start, header.GetSize(), length)) return;
  SetResName(header.GetName());
  SetResSize(header.GetSize());
  _datasetman.SetLoadProgress(0.0f);
  Deallocate();

  // The body's end bounds every entry (the body fits the resource, as checked above).
  const uint64_t end = static_cast<uint64_t>(file->Tell()) + header.GetSize();
  unsigned char block[kUnusedBlockSize];
  unsigned int count = 0;
  if (file->Read(block, sizeof block) == sizeof block && file->Read(block, 4) == 4) {
    count = LoadBE32(block);
    // No more entries than the body can hold, so a damaged count cannot ask for a huge list.
    const uint64_t left = end > file->Tell() ? end - file->Tell() : 0;
    // An entry header takes 44 bytes, so with 1000 bytes left the list asks for room for 22
    // entries at most, whatever the count says.
    const uint64_t room = left / kEntryHeaderSize;
    m_resources.SetSize(0, static_cast<int>(count < room ? count : room));
  }

  // The loop still runs to the stored count. One that is too high ends at a break below: an entry
  // starting at the body's end has its header read past it, so the bounds check refuses it.
  for (unsigned int i = 0; i < count; ++i) {
    char typeName[kTypeNameSize + 1];
    if (file->Read(typeName, kTypeNameSize) != kTypeNameSize || typeName[0] == 0) break;
    // A name may fill all 32 bytes and then has no zero of its own.
    typeName[kTypeNameSize] = 0;
    EResourceManager* manager =
        _pResLoader != nullptr ? _pResLoader->FindResourceManager(typeName) : nullptr;
    if (manager != nullptr && length != 0) {
      _datasetman.SetLoadProgress(static_cast<float>(file->Tell() - start) /
                                  static_cast<float>(length));
    }
    unsigned char words[12];
    if (file->Read(words, sizeof words) != sizeof words) break;
    const uint32_t id = LoadBE32(words);
    const uint32_t resourceLength = LoadBE32(words + 4);
    const uint32_t padding = LoadBE32(words + 8);
    const uint64_t at = file->Tell();
    // The sum is 64 bits wide because of `at`, so a huge padding or length cannot wrap round and
    // pass.
    if (at + padding + resourceLength > end) {
      OSReport("dataset: entry %u (%s) of %u bytes runs past the dataset\n", i, typeName,
               resourceLength);
      break;
    }
    file->Seek(padding, EFile::kSeekCurrent);
    if (manager == nullptr || (filter != nullptr && !filter(GetResId(), id, userData, userValue))) {
      file->Seek(resourceLength, EFile::kSeekCurrent);
      continue;
    }
    const uint32_t resourceStart = file->Tell();
    // An id that is already loaded may leave the bytes here unread, so the position cannot be
    // taken from this call.
    EResource* resource = manager->AddRef(id, file, static_cast<int>(resourceLength));
    // Whatever the resource read, the next entry follows its bytes.
    if (file->Tell() != resourceStart + resourceLength) {
      file->Seek(resourceStart + resourceLength, EFile::kSeekStart);
    }
    if (resource != nullptr) m_resources.Add(ResourceInfo{id, manager, resource});
  }
  // The returns above come before the progress is set to 0, so each walk that starts it also ends
  // it with -1, even when a break cut it short.
  _datasetman.SetLoadProgress(-1.0f);
}

void ERDataset::AddRefSubResources() {
  for (int i = 0; i < m_resources.GetSize(); ++i) {
    ResourceInfo& info = m_resources[i];
    // An entry that still holds its resource is left alone, so repeated calls do not pile up
    // references.
    if (info.resource == nullptr && info.manager != nullptr && info.id != 0) {
      info.resource = info.manager->AddRef(info.id, nullptr, 0);
    }
  }
}

void ERDataset::DelRefSubResources() {
  for (int i = 0; i < m_resources.GetSize(); ++i) {
    ResourceInfo& info = m_resources[i];
    if (info.resource == nullptr) continue;
    // Flashes and models are released through the resource itself rather than their manager.
    const int type = info.manager != nullptr ? info.manager->GetTypeId() : kNoResourceTypeId;
    if (info.manager != nullptr && type != kFlashesTypeId && type != kModelsTypeId) {
      info.manager->DelRef(info.id, EResourceManager::kDelRefNormal);
    } else {
      info.resource->DelRef();
    }
    // The id and manager stay, so the entry can be taken again, and a second release finds nothing
    // to do.
    info.resource = nullptr;
  }
}

bool ERDataset::TryIncrementSubResources() {
  for (int i = 0; i < m_resources.GetSize(); ++i) {
    ResourceInfo& info = m_resources[i];
    if (info.resource == nullptr && info.manager != nullptr && info.id != 0) {
      if (!info.manager->TryIncrementResource(info.id, &info.resource)) {
        // One missing resource gives up all the references the dataset holds, including those it
        // held before this call.
        DelRefSubResources();
        return false;
      }
    }
  }
  return true;
}
