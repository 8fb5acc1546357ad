// A dataset ("datasets"): one file that carries many resources of other types one after another.
// Loading it loads each of them through its own manager and keeps one reference to each, so the
// whole bundle comes and goes as one.
//
// Body (big-endian), after the resource file header (type "DTST", version 13): a 128-byte block
// that nothing reads, the entry count, then the entries: a 32-byte type name (zero-terminated), the
// resource id, its length L, a padding length P, P bytes of padding and the resource's L bytes as
// they would lie in its type's archive.
#pragma once

#include <cstdint>

#include "base/TArray.h"
#include "engine/resource/EResource.h"

class EFile;
class EResourceManager;

// Decides whether an entry is loaded: (dataset id, resource id, user data, user value).
typedef bool (*ERDatasetFilter)(unsigned int datasetId, unsigned int resourceId, void* userData,
                                int userValue);

class ERDataset : public EResource {
 public:
  static constexpr uint32_t kFileType = 0x44545354;  // "DTST"
  static constexpr uint32_t kVersion = 13;
  static constexpr uint32_t kUnusedBlockSize = 128;
  static constexpr uint32_t kTypeNameSize = 32;
  // The fixed part of an entry: type name, id, length and padding length.
  static constexpr uint32_t kEntryHeaderSize = kTypeNameSize + 12;

  struct ResourceInfo {
    uint32_t id;
    EResourceManager* manager;
    EResource* resource;  // null while not referenced
  };

  ERDataset() = default;
  ~ERDataset() override;
  ERESOURCE_DECLARE_TYPE(ERDataset)

  // Reads the dataset at the file's position and references each entry's resource (see the file's
  // layout above). Entries of a type without a manager, or refused by the filter, are skipped
  // whole; the walk stops at an empty type name, at the end of the file, or at an entry that runs
  // past the dataset's body. A header that is not accepted leaves the dataset as it was.
  void Load(EFile* file, unsigned int length, ERDatasetFilter filter, void* userData,
            int userValue);
  // The storable form holds nothing.
  void Load(EFile& file) override {}

  void AddRefSubResources() override;
  void DelRefSubResources() override;
  bool TryIncrementSubResources() override;
  // Releases the resources and empties the list.
  void Deallocate();

  int GetResourceCount() const { return m_resources.GetSize(); }
  const ResourceInfo& GetResourceInfo(int i) const { return m_resources[i]; }

 private:
  TArray<ResourceInfo> m_resources;
};

extern ETypeInfo* gpTypeInfo_ERDataset;
