/*
 * Sets up an effect's matrices, flags and parent transform from the caller's parameters, and later
 * replaces the parent transform as its flags allow.
 */
#include "engine/effects/Effect.h"

namespace Effects {

Effect::ClientParams& Effect::ClientParams::operator=(const ClientParams& other) {
  if (this == &other) return *this;
  transform = other.transform;
  sortValue = other.sortValue;
  sortPos = other.sortPos;
  foreground = other.foreground;
  sortAtWorldPos = other.sortAtWorldPos;
  return *this;
}

Effect::Effect() {
  localMatrix.Id();
  worldMatrix.Id();
  DefaultInit();
}

Effect::Effect(const ClientParams& params) : clientParams(params) {
  localMatrix.Id();
  worldMatrix.Id();
  DefaultInit();
}

void Effect::DefaultInit() {
  flags = kDefaultFlags;
  parentTransform = clientParams.transform;
}

void Effect::SetParentTransform(const EMat4& transform) {
  parentTransform = transform;
  // The flag is read only during this call, so clearing it later leaves the stored rotation until
  // the next one.
  if (GetEffectFlag(kEffectFollowParentRotation)) return;
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) parentTransform[r][c] = r == c ? 1.0f : 0.0f;
}

}  // namespace Effects
