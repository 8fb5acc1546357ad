/*
 * Keeps one counted record for each build-file entry; the files are not deleted here, so disposing
 * of a released file is left to the caller.
 */
#include "game/simulator/files/FileList.h"

#include "game/simulator/files/iResFile.h"

iResFile* FileList::Find(const void* entry) const {
  auto it = m_files.find(entry);
  return it == m_files.end() ? nullptr : it->second.file;
}

void FileList::AddRef(iResFile* file) {
  auto [it, inserted] = m_files.try_emplace(file->GetResFileData(), FileRec{1, file});
  // A known entry keeps the file it was first added with.
  if (!inserted) ++it->second.refCount;
}

bool FileList::ReleaseRef(iResFile* file) {
  auto it = m_files.find(file->GetResFileData());
  if (it == m_files.end()) return false;
  if (--it->second.refCount > 0) return false;
  m_files.erase(it);
  return true;
}

std::vector<iResFile*> FileList::TakeAll() {
  std::vector<iResFile*> files;
  for (const auto& [entry, rec] : m_files) files.push_back(rec.file);
  m_files.clear();
  return files;
}
