// Makes the animator of a person by kind: 0 adult male, 1 adult female, 2 child, 3 baby; any
// other kind gives null. The animator is not yet initialised.
#pragma once

class SAnimator2;

class AnimatorFactory {
 public:
  enum AnimatorType { kAdultMale = 0, kAdultFemale = 1, kChild = 2, kBaby = 3 };
  static AnimatorFactory& GetSingleton();
  static SAnimator2* CreateAnimator(int type);

 private:
  static AnimatorFactory* s_pSingleton;
};
