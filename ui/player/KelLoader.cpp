#include "ui/player/KelLoader.h"

#include <cstring>

#include "ui/player/KelLinker.h"
#include "ui/player/KelMovieImage.h"
#include "ui/player/KelSavedInputs.h"
#include "ui/player/KelTarget.h"
#include "ui/player/KelUserFunctions.h"

void KelLoaderMutexLock() {}
void KelLoaderMutexUnlock() {}

// ---- KelFile ----

KelFile::KelFile(const QvStringC& name) : m_name(name) {}

KelFile::~KelFile() {
  KelTarget* target = GetTarget();
  if (target && target->GetLoader()) target->GetLoader()->Invalidate(this);
  if (m_state >= kLinked && m_state <= kUnloadMarker && m_main) {
    m_main->Unresolve();
    m_main = nullptr;
    if (gKelFuncs.freeAnimation) gKelFuncs.freeAnimation(m_userData);
  }
}

KelCharacter* KelFile::FindExport(const char* name) const {
  return m_main ? m_main->FindExport(name) : nullptr;
}

bool KelFile::isFileImported(const KelSharedPtr<KelFile>& other) const {
  if (!m_main || !other) return false;
  for (int i = 0; i < m_main->GetImportCount(); ++i) {
    if (other->GetName() == QvStringC(m_main->GetImportMovieName(i))) return true;
  }
  return false;
}

// ---- KelLoader ----

int FileNameCompare(const char* a, const char* b) {
  if (!a || !b) return 0;
  const size_t length = std::strlen(a);
  if (length != std::strlen(b)) return 0;
  auto fold = [](char c) {
    if (c >= 'a' && c <= 'z') return char(c - 'a' + 'A');
    return c == '\\' ? '/' : c;
  };
  for (size_t i = 0; i < length; ++i) {
    if (fold(a[i]) != fold(b[i])) return 0;
  }
  return 1;
}

KelLoader::~KelLoader() {
  while (!m_files.Empty()) {
    auto head = m_files.Begin();
    KelFile* file = *head;
    CancelPreloadedAnimation(file->GetName());
    {
      // Movies that import each other (or themselves) hold each other: their import references
      // go at shut-down, so that such a ring is freed too (the file may go with `hold`).
      KelSharedPtr<KelFile> hold(file);
      if (KelCharacterAnimation* main = file->GetMainCharacter()) main->ReleaseImportFiles();
    }
    if (!m_files.Empty() && m_files.Begin() == head && *m_files.Begin() == file) m_files.PopFront();
  }
}

KelFile* KelLoader::findFile(const QvStringC& name) const {
  for (auto it = m_files.Begin(); !(it == m_files.End()); ++it) {
    if (FileNameCompare((*it)->GetName().c_str(), name.c_str())) return *it;
  }
  return nullptr;
}

KelSharedPtr<KelFile> KelLoader::Load(const QvStringC& name) {
  if (KelFile* known = findFile(name)) return KelSharedPtr<KelFile>(known);
  KelSharedPtr<KelFile> file(new KelFile(name));
  if (file && !m_files.PushFront(file.Get())) file.Reset();
  return file;
}

KelSharedPtr<KelFile> KelLoader::IsLoaded(const QvStringC& name) const {
  KelFile* file = findFile(name);
  if (file && (file->GetState() == KelFile::kReady || file->GetState() == KelFile::kHeldByZombies))
    return KelSharedPtr<KelFile>(file);
  return KelSharedPtr<KelFile>();
}

bool KelLoader::AllImportsAvailable(const KelSharedPtr<KelFile>& file) const {
  const KelCharacterAnimation* main = file->GetMainCharacter();
  for (int i = 0; main && i < main->GetImportCount(); ++i) {
    if (!IsLoaded(QvStringC(main->GetImportMovieName(i)))) return false;
  }
  return true;
}

void KelLoader::Update() {
  enum Step { kNext, kSame, kRestart, kDrop };
  for (bool madeReady = true; madeReady;) {
    madeReady = false;
    auto it = m_files.Begin();
    while (!(it == m_files.End())) {
      Step step = kNext;
      KelSharedPtr<KelFile> file(*it);
      switch (file->GetState()) {
        case KelFile::kRequested:
          file->setState(KelFile::kLoading);
          if (gKelFuncs.loadAnimation) gKelFuncs.loadAnimation(file->GetName().c_str(), file);
          step = kRestart;
          break;
        case KelFile::kResolved:
          if (!AllImportsAvailable(file)) break;
          file->setState(KelFile::kLinked);
          file->GetMainCharacter()->Link(file->GetUserData());
          step = kSame;
          break;
        case KelFile::kLinked:
          if (gKelFuncs.texturesLoaded && !gKelFuncs.texturesLoaded(file->GetUserData())) break;
          file->setState(KelFile::kReady);
          notify(file);
          madeReady = true;
          break;
        case KelFile::kLoading:
        case KelFile::kReady:
        case KelFile::kHeldByZombies:
        case KelFile::kUnloadMarker:
          break;
        default:
          step = kDrop;
          break;
      }
      // A file that only this step still holds leaves the list when the step lets it go: the
      // pass then starts again from the head.
      if (file->m_refCount.count == 1) step = kRestart;
      if (step == kDrop) {
        auto next = it;
        ++next;
        m_files.Erase(it);
        it = next;
      } else if (step == kNext) {
        ++it;
      }
      file.Reset();
      if (step == kRestart) it = m_files.Begin();
    }
  }
}

void KelLoader::CompleteLoad(const KelSharedPtr<KelFile>& file, void* image, uint32_t imageSize,
                             void* constFile, uint32_t constSize, void* userData) {
  if (!image || !file) return;
  KelCharacterAnimation* main = KelCharacterAnimation::Resolve(
      static_cast<uint8_t*>(image), imageSize, static_cast<const uint8_t*>(constFile), constSize,
      userData, this);
  if (gKelFuncs.freeConstantTable) gKelFuncs.freeConstantTable(constFile);
  if (!main) {
    if (gKelFuncs.trace) gKelFuncs.trace("movie '%s' failed to load\n", file->GetName().c_str());
    file->setState(KelFile::kFailed);
    if (gKelFuncs.freeAnimation) gKelFuncs.freeAnimation(userData);
    return;
  }
  file->setDataPointers(static_cast<uint8_t*>(image), main, userData);
  file->setState(KelFile::kResolved);
}

void KelLoader::FailLoad(const KelSharedPtr<KelFile>& file) {
  if (file && file->GetState() == KelFile::kLoading) file->setState(KelFile::kFailed);
}

// The files whose imports are being cancelled, innermost first.
struct KelLoader::CancelChain {
  const KelFile* file;
  const CancelChain* outer;
};

void KelLoader::CancelPreloadedAnimation(const QvStringC& name) {
  cancelPreloaded(name, nullptr, 0);
}

void KelLoader::cancelPreloaded(const QvStringC& name, const CancelChain* chain, int depth) {
  KelSharedPtr<KelFile> file(findFile(name));
  if (!file || depth > kMaxImportDepth) return;
  for (const CancelChain* link = chain; link; link = link->outer) {
    if (link->file == file.Get()) return;  // the chain came back to a file it is cancelling
  }
  const CancelChain here{file.Get(), chain};
  switch (file->GetState()) {
    case KelFile::kLoading:
    case KelFile::kLinked:
      if (file->GetUserData() && gKelFuncs.freeAnimation) {
        gKelFuncs.freeAnimation(file->GetUserData());
      }
      break;
    case KelFile::kResolved:
    case KelFile::kReady:
    case KelFile::kHeldByZombies: {
      const KelCharacterAnimation* main = file->GetMainCharacter();
      KelLinker* linker = GetTarget() ? GetTarget()->GetLinker() : nullptr;
      for (int i = 0; main && i < main->GetImportCount(); ++i) {
        const QvStringC importName(main->GetImportMovieName(i));
        KelSharedPtr<KelFile> imported(findFile(importName));
        if (imported && (!linker || !linker->isFileImported(imported))) {
          cancelPreloaded(importName, &here, depth + 1);
        }
      }
      break;
    }
    default:
      break;
  }
}

void KelLoader::Invalidate(KelFile* file) {
  if (m_files.Empty()) return;
  if (*m_files.Begin() == file) return m_files.PopFront();
  for (auto it = m_files.Begin(); !(it == m_files.End()); ++it) {
    auto next = it;
    ++next;
    if (!(next == m_files.End()) && *next == file) return m_files.EraseAfter(it);
  }
}

int KelLoader::GetFileVector(KelSharedPtr<KelFile>* out, int capacity) const {
  int n = 0;
  for (auto it = m_files.Begin(); !(it == m_files.End()) && n < capacity; ++it) out[n++] = *it;
  return n;
}

void KelLoader::notify(const KelSharedPtr<KelFile>& file) { GlobalNotificationFunction(file); }

void GlobalNotificationFunction(const KelSharedPtr<KelFile>& file) {
  KelTarget* target = GetTarget();
  if (target && target->GetLinker()) target->GetLinker()->Notify(file);
  if (gbSavedInputsPlayback && gpSavedInputCheckpoints) {
    gpSavedInputCheckpoints->FileLoaded(file->GetName());
  }
}

void KelCompleteAnimationAsyncLoad(const KelSharedPtr<KelFile>& file, void* image,
                                   uint32_t imageSize, void* constFile, uint32_t constSize,
                                   void* userData) {
  KelTarget* target = GetTarget();
  if (target && target->GetLoader()) {
    target->GetLoader()->CompleteLoad(file, image, imageSize, constFile, constSize, userData);
  }
}

void KelFailAnimationAsyncLoad(const KelSharedPtr<KelFile>& file) {
  KelTarget* target = GetTarget();
  if (target && target->GetLoader()) target->GetLoader()->FailLoad(file);
}
