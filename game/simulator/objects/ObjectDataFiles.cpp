#include "game/simulator/objects/ObjectDataFiles.h"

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
