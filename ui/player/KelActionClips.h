// What the action byte-code asks of display objects: frame control, jumps by frame or label, frame
// calls, target paths and path walks, duplication, removal and dragging of clips, and movie loads.
// The stage installs its implementation (KelStageClipActions) with KelSetClipActions; while none
// is installed these opcodes take their operands off the stack and do nothing else.
#pragma once

#include "ui/player/QvStringC.h"

class KelValue;

class KelClipActions {
 public:
  virtual ~KelClipActions() = default;
  // NextFrame, PrevFrame, Play and Stop for a stream's context clip and target slot (either may
  // be null or no clip).
  virtual void NextFrame(KelValue* contextClip) = 0;
  virtual void PrevFrame(KelValue* contextClip) = 0;
  virtual void Play(KelValue* contextClip, KelValue* target) = 0;
  virtual void Stop(KelValue* contextClip) = 0;
  // The target slot's clip, else the context clip, goes to `frame` (0-based) and plays or stops.
  virtual void GotoFrame(KelValue* contextClip, KelValue* target, int frame, bool play) = 0;
  virtual void GotoLabel(KelValue* contextClip, KelValue* target, const char* label) = 0;
  // CallFrame and GotoFrame2: `frame` is an integer frame or a "clip:label" path.
  virtual void CallFrame(KelValue* contextClip, KelValue* target, KelValue* frame) = 0;
  virtual void GotoFrame2(KelValue* contextClip, KelValue* target, KelValue* frame, bool play) = 0;
  // The object a target path names from the context clip ("/", "..", dotted and slash paths), or
  // null; used by SetTarget and SetTarget2.
  virtual KelValue* FindTarget(KelValue* contextClip, const char* path) = 0;
  // The dot-form target path of a clip; false when the value is no clip.
  virtual bool GetTargetPath(KelValue* clip, QvStringC& out) = 0;
  virtual void CloneSprite(KelValue* contextClip, KelValue* scope, KelValue* source, KelValue* name,
                           int depth) = 0;
  virtual void RemoveSprite(KelValue* contextClip, KelValue* scope, KelValue* target) = 0;
  // `keepOffset`: the pointer keeps its offset from the clip's origin. `bounds` (left, top, right,
  // bottom) only when the drag is constrained.
  virtual void StartDrag(KelValue* contextClip, KelValue* target, bool keepOffset,
                         const float* bounds) = 0;
  virtual void StopDrag() = 0;
  // A movie load of GetUrl or GetUrl2 (an empty URL unloads).
  virtual void LoadMovie(KelValue* contextClip, const char* url, const char* target) = 0;
};

// The installed implementation, or null. The caller keeps it alive while it is installed.
KelClipActions* KelGetClipActions();
void KelSetClipActions(KelClipActions* actions);
