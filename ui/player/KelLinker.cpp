#include "ui/player/KelLinker.h"

#include "ui/player/KelSavedInputs.h"
#include "ui/player/KelTarget.h"

KelLinker::~KelLinker() { m_pending.clear(); }

void KelLinker::Notify(const KelSharedPtr<KelFile>& file) {
  for (int i = 0; i < m_pending.size(); ++i) {
    if (m_pending[i] == file) return;
  }
  m_pending.push_back(file);
}

bool KelLinker::isFileImported(const KelSharedPtr<KelFile>&) const { return false; }

void KelLinker::Update() {
  KelTarget* target = GetTarget();
  if (target && target->GetLoader()) target->GetLoader()->Update();
  if (gbSavedInputsPlayback && gpSavedInputCheckpoints &&
      !gpSavedInputCheckpoints->CanLinkPendingFiles()) {
    return;
  }
  // PENDING(KelCIH): attach each pending file to the clips whose entries wait for it.
  if (gbSavedInputsPlayback && gpSavedInputCheckpoints) gpSavedInputCheckpoints->AllLinked();
  // PENDING(KelAnimationTarget): run the queued actions when files were attached.
  m_pending.clear();
}
