// The movie linker: which clip waits for which movie file, and the files the loader has reported
// ready since the last update. Its update runs the loader first, then unloads what is marked for
// unloading and attaches every pending file to the clips waiting for it, so loading, linking and
// attaching advance together once per player update.
#pragma once

#include "ui/player/KelGrowableArray.h"
#include "ui/player/KelLoader.h"

class KelCIH;

// One entry: a clip (or level) waiting for, or showing, a movie file.
class KelLinkerThingy : public KelNonGCObject {
 public:
  KelLinkerThingy(const KelSharedPtr<KelFile>& file, KelCIH* target)
      : m_file(file), m_target(target) {}
  const KelSharedPtr<KelFile>& GetFile() const { return m_file; }
  KelCIH* GetTarget() const { return m_target; }
  bool IsAttachedToMovie() const { return m_attached; }
  void SetAttachedToMovie(bool attached) { m_attached = attached; }

  KelSharedPtrRefCount m_refCount;

 private:
  KelSharedPtr<KelFile> m_file;
  KelCIH* m_target;  // no reference of its own
  bool m_attached = false;
};

class KelLinker : public KelNonGCObject {
 public:
  using Entries = Ordwise::SingleList::SingleList<KelSharedPtr<KelLinkerThingy>>;

  KelLinker() = default;
  ~KelLinker();

  // Asks that the clip show the named movie; an empty name unloads the clip's movie.
  void Load(const QvStringC& name, KelCIH* target);
  // The same for a target path. Level paths ("_level0" to "_level31") name the stage's levels,
  // and a level that does not exist yet is made (empty) at its depth.
  void Load(const QvStringC& name, const QvStringC& targetPath);
  void Update();
  // Appends the file to the pending files unless it is there already.
  void Notify(const KelSharedPtr<KelFile>& file);
  void CancelLoad(KelCIH* target);
  // True when some entry's file imports `file`.
  bool isFileImported(const KelSharedPtr<KelFile>& file) const;
  Entries::iterator findThingy(KelCIH* target) const;
  // The instance that stands where `cih` stood once it is unloaded while script holds it.
  KelCIH* ConvertToZombie(KelCIH* cih);
  int GetPendingCount() const { return m_pending.size(); }
  KelFile* GetPending(int i) const { return m_pending[i].Get(); }
  const Entries& GetEntries() const { return m_entries; }

 private:
  void Attach(const KelSharedPtr<KelFile>& file);
  KelGrowableArray<KelSharedPtr<KelFile>> m_pending;
  Entries m_entries;
};

// Loads a movie into a level: a ".swf" ending (any case) is dropped from the name.
void KelLoadAnimation(const char* name, const char* level);
