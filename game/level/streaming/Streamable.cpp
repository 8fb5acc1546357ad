/*
 * Holds what the requests have in common: repeating a post step until it is accepted and then
 * telling the handles, handing a prepared instance to a newer request, and computing the
 * cross-fade.
 */
#include "game/level/streaming/Streamable.h"

#include <algorithm>

#include "engine/core/EEngine.h"
#include "game/level/EInstance.h"

bool Streamable::PostLoad() {
  if (!DoPostLoad(mPostAttempts)) {
    ++mPostAttempts;
    return false;
  }
  for (StreamableHandle* handle : mHandles) handle->OnLoadCompleted(this);
  return true;
}

bool Streamable::PostUnLoad() {
  if (!DoPostUnLoad(mPostAttempts)) {
    ++mPostAttempts;
    return false;
  }
  for (StreamableHandle* handle : mHandles) handle->OnUnLoadCompleted(this);
  return true;
}

// Without a prepared instance the new owner keeps its own fade, so it starts from the beginning.
void Streamable::SwitchInstanceForNewOwner(Streamable* newOwner) {
  if (EBaseInstance* instance = GetBaseInstance()) {
    SetBaseInstance(nullptr);
    newOwner->SetBaseInstance(instance);
    newOwner->mFade = mFade;
  }
  mDeleteTryCount = 0;
  newOwner->mDeleteTryCount = 0;
  mFade = 1.0f;
}

bool Streamable::HandleFading(EBaseInstance* oldInstance, EBaseInstance* newInstance) {
  if ((mOperation & kStreamOpFade) == 0) {
    if (newInstance != nullptr) {
      mFade = 1.0f;
      newInstance->SetInstAlpha(1.0f);
    }
    return true;
  }
  // At 60 frames a second each call adds 0.1. At 0.3 the new instance has alpha 0.6 and the old
  // one's factor is 1; at 0.75 they are 1 and 0.5. The old one therefore starts to fade only when
  // the new one is opaque.
  mFade = std::clamp(mFade + kFadeRate * _dt, 0.0f, 1.0f);
  const float in = std::clamp(2.0f * mFade, 0.0f, 1.0f);
  const float out = std::clamp(2.0f * (1.0f - mFade), 0.0f, 1.0f);
  if (newInstance != nullptr) {
    newInstance->SetInstAlpha(in);
    // A half-faded instance keeps the alpha the ramp gives it.
    const bool faded = in < 1.0f;
    newInstance->ShouldInterestFade(!faded);
    newInstance->ShouldFrontPlaneFade(!faded);
  }
  if (oldInstance != nullptr && oldInstance != newInstance) {
    oldInstance->ShouldInterestFade(false);
    oldInstance->ShouldFrontPlaneFade(false);
    oldInstance->SetInstAlpha(oldInstance->GetInstAlpha() * out);
  }
  // The clamp yields exactly 1.0f at the end, so the equality test is reliable.
  return mFade == 1.0f;
}
