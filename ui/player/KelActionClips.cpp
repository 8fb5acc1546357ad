/*
 * Keeps the installed implementation in one global pointer, null until first set.
 */
#include "ui/player/KelActionClips.h"

namespace {
KelClipActions* s_clipActions = nullptr;
}  // namespace

KelClipActions* KelGetClipActions() { return s_clipActions; }
void KelSetClipActions(KelClipActions* actions) { s_clipActions = actions; }
