/*
 * Fills a list of 8-byte nodes from a resource file, copying them raw for the current version and
 * converting them one at a time for the old one. Load tries the current version first and turns to
 * OldLoad when the header does not match. A body that cannot be read whole empties the list, so no
 * half-read list remains.
 */
#include "engine/resource/REffectsAttachment.h"

#include <new>

#include "base/file/EFile.h"
#include "base/stream/EDataHeader.h"
#include "engine/resource/ResourceBodyReader.h"

ERESOURCE_DEFINE_TYPE(REffectsAttachment, EResource)
ETypeInfo* gpTypeInfo_REffectsAttachment = REffectsAttachment::RegisterType(1);

bool REffectsAttachment::Load(EFile* file, unsigned int length) {
  if (file == nullptr) return true;
  EDataHeader header;
  const FileHeader found = ReadFileHeader(*file, header, kFileType, kVersion, kVersion, length);
  if (found == FileHeader::kNone) return OldLoad(file, length);
  if (found == FileHeader::kOutsideEntry) {
    m_nodes.RemoveAll();
    return false;
  }
  const uint32_t count = header.GetSize() / sizeof(AttachmentNode);
  if (count == 0) return true;
  ResourceBodyReader in(*file, header.GetSize(), ResourceBodyReader::kHeaderSize);
  // CanHold comes before SetSize, so a count the body cannot hold is refused before room is made
  // for it.
  if (!in.CanHold(count, sizeof(AttachmentNode)) || !m_nodes.SetSize(int(count), 0) ||
      !in.Bytes(m_nodes.GetData(), count * uint32_t(sizeof(AttachmentNode)))) {
    m_nodes.RemoveAll();
    return false;
  }
  return true;
}

bool REffectsAttachment::OldLoad(EFile* file, unsigned int length) {
  EDataHeader header;
  const FileHeader found =
      ReadFileHeader(*file, header, kFileType, kOldVersion, kOldVersion, length);
  if (found == FileHeader::kNone) return true;
  if (found == FileHeader::kOutsideEntry) {
    m_nodes.RemoveAll();
    return false;
  }
  const uint32_t count = header.GetSize() / sizeof(AttachmentNodeV1);
  ResourceBodyReader in(*file, header.GetSize(), ResourceBodyReader::kHeaderSize);
  if (!in.CanHold(count, sizeof(AttachmentNodeV1)) || !m_nodes.SetSize(int(count), 0)) {
    m_nodes.RemoveAll();
    return false;
  }
  for (uint32_t i = 0; i < count; ++i) {
    AttachmentNodeV1 old;
    // Read errors are not checked node by node; Failed after the loop covers them all, and the
    // whole list is then dropped.
    in.Bytes(&old, sizeof old);
    AttachmentNode& node = m_nodes[int(i)];
    node.n0 = old.b12;
    node.n1 = old.b13;
    node.n2 = 0;
    node.n3 = old.value28.Get();
  }
  if (!in.Failed()) return true;
  m_nodes.RemoveAll();
  return false;
}

void REffectsAttachment::Refresh(EFile* file) {
  if (file == nullptr) return;
  // Load keeps the present nodes when the header has neither version, so they must go first.
  m_nodes.RemoveAll();
  Load(file);
}
