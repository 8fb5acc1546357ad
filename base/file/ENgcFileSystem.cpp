/*
 * Connects the general creator table to the disc and host-output files, and keeps the list of
 * files to close on a reset. Init must run before a file can be listed, since adding does nothing
 * while the list is null.
 */
#include "base/file/ENgcFileSystem.h"

#include "base/file/ENgcFile.h"
#include "base/file/ETaskivoFile.h"
#include "platform/dvd/dvd.h"

ENgcFileSystem _zemFileSys;

ENgcFileSystem::ENgcFileSystem() : m_resetList(nullptr) {}

ENgcFileSystem::~ENgcFileSystem() {
  delete m_resetList;
  m_resetList = nullptr;
}

bool ENgcFileSystem::Init(EFile::DeviceType device) {
  DVDInit();
  const bool started = EFileSystem::Init(device == EFile::kDeviceAny ? EFile::kDeviceDisc : device);
  if (started) {
    // Scores 0 for any request, so it wins only when the specific creators are disqualified, as
    // for "r+".
    RegisterFileCreator(EFile::kDeviceAny, EFile::kIOAny, EFile::kAccessAny, nullptr,
                        ENgcFile::Creator);
  }
  RegisterFileCreator(EFile::kDeviceAny, EFile::kIOWrite, EFile::kAccessAny, nullptr,
                      ETaskivoFile::Creator);
  RegisterFileCreator(EFile::kDeviceDisc, EFile::kIORead, EFile::kAccessAny, nullptr,
                      ENgcFile::Creator);
  InitResetFileList();
  return started;
}

void ENgcFileSystem::InitResetFileList() {
  if (m_resetList == nullptr) m_resetList = new TArray<EFile*, TArrayDefaultAllocator>();
  // Empties the list without destroying the files on it.
  m_resetList->RemoveAll();
}

void ENgcFileSystem::AddFileToResetList(EFile* file) {
  if (m_resetList == nullptr) return;
  // A file listed twice would be destroyed twice by ShutdownResetList.
  for (int i = 0; i < m_resetList->GetSize(); ++i) {
    if ((*m_resetList)[i] == file) return;
  }
  m_resetList->Add(file);
}

void ENgcFileSystem::DeleteFileFromResetList(EFile* file) {
  if (m_resetList == nullptr) return;
  for (int i = 0; i < m_resetList->GetSize(); ++i) {
    if ((*m_resetList)[i] != file) continue;
    // Closes the gap and keeps the order: removing b from a, b, c leaves a, c.
    for (int j = i + 1; j < m_resetList->GetSize(); ++j) (*m_resetList)[j - 1] = (*m_resetList)[j];
    m_resetList->SetSize(m_resetList->GetSize() - 1, m_resetList->GetCapacity());
    return;
  }
}

void ENgcFileSystem::ShutdownResetList() {
  if (m_resetList == nullptr) return;
  for (int i = 0; i < m_resetList->GetSize(); ++i) {
    EFile* file = (*m_resetList)[i];
    // Clears only the local pointer. A listed file that is destroyed elsewhere must be taken off
    // the list first.
    Destroy(file);
  }
  m_resetList->RemoveAll();
  delete m_resetList;
  m_resetList = nullptr;
}
