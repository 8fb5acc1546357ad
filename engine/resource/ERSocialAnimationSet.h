// A social animation set ("socialanimationsets"): a list of indexed animation references used by
// the social animations of persons.
//
// Body (big-endian), after the resource file header (type "SASS", version 3): the entry count N,
// then N entries of 5 bytes, not aligned: the index byte and the animation id.
#pragma once

#include <cstdint>

#include "base/TArray.h"
#include "engine/resource/EResource.h"

class EFile;

struct AnimRef {
  AnimRef() : id(0) {}
  uint32_t id;  // 0 when empty
};

struct AnimSetIndex {
  AnimSetIndex() : index(0) {}
  uint8_t index;
  AnimRef anim;
};

class ERSocialAnimationSet : public EResource {
 public:
  static constexpr uint32_t kFileType = 0x53415353;  // "SASS"
  static constexpr uint32_t kVersion = 3;
  static constexpr uint32_t kEntrySize = 5;

  ERSocialAnimationSet() = default;
  ~ERSocialAnimationSet() override = default;
  ERESOURCE_DECLARE_TYPE(ERSocialAnimationSet)

  // Reads the header and appends the entries. A header that is not accepted leaves the set as it
  // was (true); a count that runs past the body, or a body past the resource's `length` bytes (0:
  // not known), empties the set (false).
  bool Load(EFile* file, unsigned int length = 0);
  void Load(EFile& file) override { Load(&file); }

  const TArray<AnimSetIndex>& GetEntries() const { return m_entries; }

 private:
  TArray<AnimSetIndex> m_entries;
};

extern ETypeInfo* gpTypeInfo_ERSocialAnimationSet;
