// How the object data reaches a namespace: its resource file through the object catalogue, and
// the file's build-file entry.
#pragma once

#include <cstdint>

class iResFile;
struct ResFile;

// The namespace's open file, or null (no catalogue, no namespace, or a file that does not open).
iResFile* GetNamespaceFile(unsigned int namespaceID);
// The build-file entry of the namespace's file, or null.
const ResFile* GetNamespaceResFile(unsigned int namespaceID);
// Adds a resource holding a copy of the bytes to the file and writes it: false, with nothing
// added, when the memory or the file refuses.
bool AddResourceAndWrite(iResFile* file, uint32_t type, short id, const char* name,
                         const void* bytes, int size);
