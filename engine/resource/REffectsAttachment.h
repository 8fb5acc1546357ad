// An effects attachment ("effectsAttachments"): a list of attachment nodes that the effects of the
// graphics engine read. Nodes are kept exactly as they lie in the file (big-endian).
//
// Body after the resource file header (type "EATC"): version 3, nodes of 8 bytes, as many as the
// header's size holds; version 1, old nodes of 32 bytes, converted on reading.
#pragma once

#include <cstdint>

#include "base/BE.h"
#include "base/TArray.h"
#include "engine/resource/EResource.h"

class EFile;

struct AttachmentNode {
  uint8_t n0;
  uint8_t n1;
  BE<uint16_t> n2;
  BE<uint32_t> n3;
};
static_assert(sizeof(AttachmentNode) == 8);

struct AttachmentNodeV1 {
  BE<float> vector0[3];
  uint8_t b12;
  uint8_t b13;
  uint8_t b14;
  uint8_t unused15;
  BE<float> vector16[3];
  BE<uint32_t> value28;
};
static_assert(sizeof(AttachmentNodeV1) == 32);

class REffectsAttachment : public EResource {
 public:
  static constexpr uint32_t kFileType = 0x45415443;  // "EATC"
  static constexpr uint32_t kVersion = 3;
  static constexpr uint32_t kOldVersion = 1;

  REffectsAttachment() = default;
  ~REffectsAttachment() override = default;
  ERESOURCE_DECLARE_TYPE(REffectsAttachment)

  // Reads the header and the nodes, of the current or the old version. A header of neither leaves
  // the attachment as it was (true); nodes that cannot be read whole leave it empty (false). A body
  // past the resource's `length` bytes (0: not known) is damaged.
  bool Load(EFile* file, unsigned int length = 0);
  void Load(EFile& file) override { Load(&file); }
  // Reads an old file: nodes of 32 bytes, each converted (N0, N1 from old bytes 12 and 13, N2 0, N3
  // the old value at 28).
  bool OldLoad(EFile* file, unsigned int length = 0);
  // Empties the nodes, then loads again.
  void Refresh(EFile* file) override;

  const TArray<AttachmentNode>& GetNodes() const { return m_nodes; }

 private:
  TArray<AttachmentNode> m_nodes;
};

extern ETypeInfo* gpTypeInfo_REffectsAttachment;
