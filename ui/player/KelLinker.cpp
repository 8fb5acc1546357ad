#include "ui/player/KelLinker.h"

#include <strings.h>
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "ui/player/KelActionInterpreter.h"
#include "ui/player/KelAnimationTarget.h"
#include "ui/player/KelCIH.h"
#include "ui/player/KelCIHActions.h"
#include "ui/player/KelCharacterInst.h"
#include "ui/player/KelGC.h"
#include "ui/player/KelMovieImage.h"
#include "ui/player/KelPlayer.h"
#include "ui/player/KelSavedInputs.h"
#include "ui/player/KelTarget.h"
#include "ui/player/KelUserFunctions.h"

namespace {
KelLoader* KelCurrentLoader() {
  KelTarget* target = GetTarget();
  return target ? target->GetLoader() : nullptr;
}
}  // namespace

KelLinker::~KelLinker() {
  m_pending.clear();
  m_entries.Clear();
}

void KelLinker::Notify(const KelSharedPtr<KelFile>& file) {
  for (int i = 0; i < m_pending.size(); ++i) {
    if (m_pending[i] == file) return;
  }
  m_pending.push_back(file);
}

bool KelLinker::isFileImported(const KelSharedPtr<KelFile>& file) const {
  for (auto it = m_entries.Begin(); !(it == m_entries.End()); ++it) {
    const KelFile* entryFile = (*it)->GetFile().Get();
    if (entryFile && entryFile->isFileImported(file)) return true;
  }
  return false;
}

KelLinker::Entries::iterator KelLinker::findThingy(KelCIH* target) const {
  for (auto it = m_entries.Begin(); !(it == m_entries.End()); ++it) {
    if ((*it)->GetTarget() == target) return it;
  }
  return m_entries.End();
}

namespace {

// The saved-input record of an attach: the tick (32 bits), the kind byte 6 and the file's name
// with its terminator, padded to a multiple of 4 bytes.
void KelRecordAttach(const QvStringC& name) {
  constexpr unsigned kMaxName = 255;
  const unsigned length = std::min(unsigned(name.GetLength()), kMaxName);
  uint8_t record[4 + 1 + kMaxName + 1 + 3] = {};
  const uint32_t tick = gnCurTick;
  std::memcpy(record, &tick, 4);
  record[4] = 6;
  std::memcpy(record + 5, name.c_str(), length);
  const int size = int((length + 6 + 3) & ~3u);
  gKelFuncs.recordSavedInput(reinterpret_cast<KelSavedInputRecord*>(record), size);
}

}  // namespace

void KelLinker::CancelLoad(KelCIH* target) {
  auto it = findThingy(target);
  if (!(it == m_entries.End())) m_entries.Erase(it);
}

void KelLinker::Load(const QvStringC& name, const QvStringC& targetPath) {
  KelAnimationTarget* stage = KelGetAnimationTarget();
  const char* path = targetPath.c_str();
  if (!stage) return;
  char* end = nullptr;
  const long level = std::strncmp(path, "_level", 6) == 0 ? std::strtol(path + 6, &end, 10) : -1;
  if (!end || end == path + 6 || *end) {
    // Any other path names a clip, looked up from level 0's root.
    KelCIH* root = KelLevelClip(0);
    KelCIH* clip =
        root ? KelAsClip(gKelActionInterpreter.getVariable(root, nullptr, &targetPath)) : nullptr;
    if (clip) Load(name, clip);
    return;
  }
  if (level < 0 || level > 31) return;
  KelDisplayListState* root = stage->GetDisplayList()->getState();
  if (!root) return;
  KelCIH* target = root->findInst(int(level), nullptr);
  if (!target) target = root->insert(int(level), nullptr, nullptr);
  if (target) Load(name, target);
}

void KelLinker::Load(const QvStringC& name, KelCIH* target) {
  KelLoader* loader = KelCurrentLoader();
  if (!target || !loader) return;
  KelSharedPtr<KelFile> file;
  if (!name.IsEmpty()) {
    file = loader->IsLoaded(name);
    if (file) {
      Notify(file);
    } else {
      file = loader->Load(name);
      if (file && file->GetState() == KelFile::kUnloadMarker) {
        file->setState(file->GetPrevState());
        if (file->GetState() == KelFile::kReady) Notify(file);
      }
    }
  }
  target->setIsDefined(true);
  target->SetCIHState(KelCIH::kWaiting);
  target->SetDirtyState(false, false);
  CancelLoad(target);
  if (file) {
    m_entries.PushFront(KelSharedPtr<KelLinkerThingy>(new KelLinkerThingy(file, target)));
    return;
  }
  if (target->IsLevelInst()) return;
  if (KelCharacterAnimationInst* movie = target->GetAnimationInst()) {
    KelSharedPtr<KelFile> shown(movie->GetFile());
    shown->setState(KelFile::kUnloadMarker);
    m_entries.PushFront(KelSharedPtr<KelLinkerThingy>(new KelLinkerThingy(shown, target)));
  } else {
    KelSharedPtr<KelFile> placeholder(new KelFile(name));
    if (!placeholder) return;
    placeholder->setState(KelFile::kUnloadMarker);
    m_entries.PushFront(KelSharedPtr<KelLinkerThingy>(new KelLinkerThingy(placeholder, target)));
  }
}

// Reference counting of the swap. Every reference here has one owner that gives it back:
// - The zombie is held by the zombie vector, whose reference ClearCIH took when it made the
//   instance a zombie (KelAddZombie) and KelUpdateZombieVector gives back when the last script
//   function lets the movie go. It takes no further reference of its own here: leaving the display
//   list gives back the list's reference instead (a clip inside a sprite leaves its parent's list
//   directly, not through the parent's delayed-release list, for the same reason).
// - The fresh instance starts with the reference its list takes when it is inserted, and gets no
//   extra one: ReplaceReferences then moves every reference script values held on the zombie to
//   it (the parent's member entry among them), except those of script functions, which keep the
//   zombie they were defined in.
// An extra reference on either side would have no owner to give it back, and the instance would
// never be deleted.
KelCIH* KelLinker::ConvertToZombie(KelCIH* cih) {
  if (cih->GetCIHState() != KelCIH::kReferenced) {
    cih->SetCIHState(KelCIH::kWaiting);
    return cih;
  }
  auto it = findThingy(cih);
  if (!(it == m_entries.End())) {
    KelSharedPtr<KelFile> file = (*it)->GetFile();
    if (file && file->GetState() != KelFile::kHeldByZombies) {
      m_entries.Erase(it);
      file->setState(KelFile::kHeldByZombies);
    }
  }
  KelCIH* parent = cih->GetDisplayListParent();
  auto* fresh = new KelCIH(nullptr, parent);
  if (!fresh) return cih;
  KelDisplayListState* list = nullptr;
  if (parent && parent->GetSpriteInstBase()) {
    list = parent->GetSpriteInstBase()->GetDisplayList().getState();
  } else if (KelGetAnimationTarget()) {
    list = KelGetAnimationTarget()->GetDisplayList()->getState();
  }
  fresh->GetCharacterInst()->MoveRenderDataFrom(cih->GetCharacterInst());
  KelCIH* before = cih->GetDisplayListPrevious();
  if (list) {
    // The zombie lives on outside the list, held by the zombie vector.
    list->removeItem(cih);
    list->insert(before, fresh);
    cih->Release();  // the list's reference
  }
  cih->setIsDefined(true);
  cih->setGCRoot(1);
  ReplaceReferences(cih, fresh);
  return fresh;
}

void KelLinker::Attach(const KelSharedPtr<KelFile>& file) {
  for (auto it = m_entries.Begin(); !(it == m_entries.End()); ++it) {
    KelSharedPtr<KelLinkerThingy> entry = *it;
    if (!(entry->GetFile() == file) || entry->IsAttachedToMovie()) continue;
    KelCIH* target = entry->GetTarget();
    KelCharacterAnimation* main = file->GetMainCharacter();
    if (!target || !main) continue;
    auto* instance = new KelCharacterAnimationInst(main->GetMainCharacter(), file, target);
    if (!instance) continue;
    if (KelGetSwfVersion() == 0) KelSetSwfVersion(instance->GetSwfVersion());
    if (KelCharacterInst* old = target->GetCharacterInst()) {
      if (old->GetNativeHash()) target->ClearCIH(true);
      instance->GetRenderItem()->SetDepth(old->GetRenderItem()->GetDepth());
    }
    target->SetCIHState(KelCIH::kNormal);
    target->SetCharacterInst(instance, true);
    target->setIsDefined(true);
    instance->SetCurrentFrame(-1);
    instance->SetSpriteFlags(instance->GetSpriteFlags() | kKelSpritePlaying);
    target->SetDirtyState(true, false);
    target->tick();
    target->SetDirtyState(true, true);
    entry->SetAttachedToMovie(true);
    if (gKelFuncs.movieAttached) {
      gKelFuncs.movieAttached(file->GetName().c_str(), target->GetInstanceName().c_str());
    }
    if (gbSavedInputsEnabled && gKelFuncs.recordSavedInput) KelRecordAttach(file->GetName());
  }
}

void KelLinker::Update() {
  if (KelLoader* loader = KelCurrentLoader()) loader->Update();
  if (gbSavedInputsPlayback && gpSavedInputCheckpoints &&
      !gpSavedInputCheckpoints->CanLinkPendingFiles()) {
    return;
  }
  int n = m_pending.size();
  // Unloads.
  for (auto it = m_entries.Begin(); !(it == m_entries.End());) {
    KelSharedPtr<KelLinkerThingy> entry = *it;
    KelCIH* target = entry->GetTarget();
    if (!target || !entry->GetFile() || entry->GetFile()->GetState() != KelFile::kUnloadMarker) {
      ++it;
      continue;
    }
    const int depth = target->GetDepth();
    target->SetCIHState(KelCIH::kNormal);
    target->ClearCIH(false);
    if (target->GetCIHState() == KelCIH::kReferenced) {
      KelCIH* fresh = ConvertToZombie(target);
      fresh->SetDepth(depth);
    } else {
      target->SetCharacterInst(KelCharacterInst::CreateCharacterInst(nullptr), true);
      target->SetDepth(depth);
      m_entries.Erase(it);
    }
    it = m_entries.Begin();
    if (it == m_entries.End()) break;
    ++it;
  }
  // Attaches: a first frame may ask for more movies, which join the walk.
  for (int i = 0; i < m_pending.size(); ++i) {
    KelSharedPtr<KelFile> file = m_pending[i];
    Attach(file);
    if (m_pending.size() != n) {
      n = m_pending.size();
      i = -1;
    }
  }
  if (gbSavedInputsPlayback && gpSavedInputCheckpoints) gpSavedInputCheckpoints->AllLinked();
  if (n > 0) {
    m_pending.clear();
    if (KelAnimationTarget* stage = KelGetAnimationTarget()) stage->RunActions();
  }
}

void KelLoadAnimation(const char* name, const char* level) {
  // The movie the host loads may set the background colour again.
  gbBackgroundColorSet = false;
  KelTarget* target = GetTarget();
  if (!name || !level || !target || !target->GetLinker()) return;
  QvStringC movie(name);
  const int length = movie.GetLength();
  if (length >= 4 && strcasecmp(name + length - 4, ".swf") == 0) movie = movie.Left(length - 4);
  target->GetLinker()->Load(movie, QvStringC(level));
}
