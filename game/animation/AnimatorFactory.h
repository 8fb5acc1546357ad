// Makes the animator of a person by kind.
#pragma once

#include "game/animation/SAnimator2.h"

class AnimatorFactory {
 public:
  enum { kAdultMale = 0, kAdultFemale = 1, kChild = 2, kBaby = 3 };
  // PENDING(AnimatorFactory): the animator classes of each kind; one animator class serves all.
  static SAnimator2* CreateAnimator(int type) { return new SAnimator2(type); }
};
