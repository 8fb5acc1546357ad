// The movie linker: which clip waits for which movie file, and the files the loader has reported
// ready since the last update. Its update runs the loader first, so loading, linking and attaching
// advance together once per player update.
#pragma once

#include "ui/player/KelGrowableArray.h"
#include "ui/player/KelLoader.h"

class KelLinker : public KelNonGCObject {
 public:
  KelLinker() = default;
  ~KelLinker();

  void Update();
  // Appends the file to the pending files unless it is there already.
  void Notify(const KelSharedPtr<KelFile>& file);
  // True when some entry's file imports `file`.
  bool isFileImported(const KelSharedPtr<KelFile>& file) const;
  int GetPendingCount() const { return m_pending.size(); }
  KelFile* GetPending(int i) const { return m_pending[i].Get(); }

 private:
  // PENDING(KelCIH): the entries (file, target clip, attached) and the attach of pending files.
  KelGrowableArray<KelSharedPtr<KelFile>> m_pending;
};
