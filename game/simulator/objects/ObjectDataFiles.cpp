/*
 * Leads from a namespace number to its open file and build-file entry, passing null along when a
 * step is missing, and adds new resources to such a file.
 */
#include "game/simulator/objects/ObjectDataFiles.h"

#include <cstring>

#include "base/memory/MemoryHandle.h"
#include "base/memory/QvHeap.h"
#include "game/simulator/files/iResFile.h"
#include "game/simulator/objects/ObjectFolder.h"

iResFile* GetNamespaceFile(unsigned int namespaceID) {
  ObjectFolder* folder = GetObjectFolder();
  return folder != nullptr ? folder->GetFileByID(namespaceID) : nullptr;
}

const ResFile* GetNamespaceResFile(unsigned int namespaceID) {
  iResFile* file = GetNamespaceFile(namespaceID);
  return file != nullptr ? static_cast<const ResFile*>(file->GetResFileData()) : nullptr;
}

bool AddResourceAndWrite(iResFile* file, uint32_t type, short id, const char* name,
                         const void* bytes, int size) {
  iResFile::Handle handle = Memory::HAlloc_nodbg(MainHeap(), size);
  if (handle == nullptr) return false;
  std::memcpy(Memory::HLock(handle), bytes, static_cast<size_t>(size));
  Memory::HUnlock(handle);
  // Add reports a refusal only through GetError, so that is asked before anything is written. On a
  // refusal the handle is still ours to free; after a successful add it is left with the file.
  file->Add(handle, type, id, name, false);
  if (file->GetError() != iResFile::kErrNone) {
    Memory::HFree(handle);
    return false;
  }
  file->Write(handle);
  file->Update();
  return true;
}
