// How the object data reaches a namespace: its resource file through the object catalogue, and
// the file's build-file entry.
#pragma once

class iResFile;
struct ResFile;

// The namespace's open file, or null (no catalogue, no namespace, or a file that does not open).
iResFile* GetNamespaceFile(unsigned int namespaceID);
// The build-file entry of the namespace's file, or null.
const ResFile* GetNamespaceResFile(unsigned int namespaceID);
