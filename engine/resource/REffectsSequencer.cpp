/*
 * Takes only the name and size from an effects sequencer's file header; a null file or a rejected
 * header makes the load return before either is set.
 */
#include "engine/resource/REffectsSequencer.h"

#include <new>

#include "base/file/EFile.h"
#include "base/stream/EDataHeader.h"

ERESOURCE_DEFINE_TYPE(REffectsSequencer, EResource)
ETypeInfo* gpTypeInfo_REffectsSequencer = REffectsSequencer::RegisterType(1);

void REffectsSequencer::Load(EFile* file, unsigned int length) {
  Deallocate();
  if (file == nullptr) return;
  EDataHeader header;
  if (!header.Read(*file, kFileType, kVersion, kVersion, length)) return;
  SetResName(header.GetName());
  SetResSize(header.GetSize());
}

void REffectsSequencer::Refresh(EFile* file) {
  Deallocate();
  Load(file);
}
