// What scripts do to display instances: frame control and jumps, target paths and path walks,
// duplication and removal of clips, dragging and movie loads. The stage installs one
// KelStageClipActions as the interpreter's KelClipActions while it exists.
#pragma once

#include "ui/player/KelActionClips.h"

class KelCIH;
class KelValue;
class QvStringC;

// The display instance a value is (a defined one), or null.
KelCIH* KelAsClip(KelValue* value);
// The stage's level `level` (its root instance), or null.
KelCIH* KelLevelClip(int level);
// The names "_root", "_parent" and "_level0" to "_level24" seen from `scope`: the instance they
// name, or null (also for every other name).
KelValue* KelFindClipName(KelValue* scope, const QvStringC* name);
// Target paths: the dot form ("_level0.a.b") and the slash form ("/a/b"; "/" for level 0's root,
// "_level1/a" on other levels). An unnamed instance is named "instance" and its depth on the way,
// and becomes a member of its parent under that name.
void KelGetClipName(KelCIH* clip, QvStringC& out);
void KelGetClipSlashName(KelCIH* clip, QvStringC& out);
// Duplicates the clip `source` stands for under its parent at `depth` with `name`, copying its
// transform and colour; the members of `initObject` (when given) are set on the new clip. The new
// clip runs its first frame. Gives the new clip, or null.
KelCIH* KelCloneSprite(KelValue* contextClip, KelValue* scope, KelValue* source,
                       const QvStringC& name, int depth, KelValue* initObject);

// The clip becomes the current player's dragged clip: with keepOffset it keeps its offset from
// the pointer; `bounds` (left, top, right, bottom), when given, is the rectangle it stays in.
void KelStartDrag(KelCIH* clip, bool keepOffset, const float* bounds);

class KelStageClipActions final : public KelClipActions {
 public:
  void NextFrame(KelValue* contextClip) override;
  void PrevFrame(KelValue* contextClip) override;
  void Play(KelValue* contextClip, KelValue* target) override;
  void Stop(KelValue* contextClip) override;
  void GotoFrame(KelValue* contextClip, KelValue* target, int frame, bool play) override;
  void GotoLabel(KelValue* contextClip, KelValue* target, const char* label) override;
  void CallFrame(KelValue* contextClip, KelValue* target, KelValue* frame) override;
  void GotoFrame2(KelValue* contextClip, KelValue* target, KelValue* frame, bool play) override;
  KelValue* FindTarget(KelValue* contextClip, const char* path) override;
  bool GetTargetPath(KelValue* clip, QvStringC& out) override;
  void CloneSprite(KelValue* contextClip, KelValue* scope, KelValue* source, KelValue* name,
                   int depth) override;
  void RemoveSprite(KelValue* contextClip, KelValue* scope, KelValue* target) override;
  void StartDrag(KelValue* contextClip, KelValue* target, bool keepOffset,
                 const float* bounds) override;
  void StopDrag() override;
  void LoadMovie(KelValue* contextClip, const char* url, const char* target) override;

  // The one the stage installs.
  static KelStageClipActions& Instance();
};
