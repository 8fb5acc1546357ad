// Counts the open quick files of the object catalogue by the build-file entry each was made for
// (the file's GetResFileData).
#pragma once

#include <cstdint>
#include <map>
#include <vector>

class iResFile;

class FileList {
 public:
  struct FileRec {
    int32_t refCount;
    iResFile* file;
  };

  // The open file of the entry, or null.
  iResFile* Find(const void* entry) const;
  // A new record with count 1, or one more reference on the entry's record.
  void AddRef(iResFile* file);
  // One reference less; true when the last went and the record was erased (false for an unknown
  // entry).
  bool ReleaseRef(iResFile* file);
  // Every file of the list, and the list emptied.
  std::vector<iResFile*> TakeAll();

 private:
  std::map<const void*, FileRec> m_files;
};
