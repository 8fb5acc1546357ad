// The shadow instance of a person: a static model ("SHADOW_ADULT", "SHADOW_CHILD" or "BABY") under
// the person's render instance, which the level's shadow pass draws into the shadow map, followed
// by the shadows of the props the person's animator holds. Its shadow tests use its bound sphere
// around its shadow centre (instance flag 0x800000), the person's bone 3.
#pragma once

#include "game/level/EIStaticModel.h"

class cXPerson;

class ETukShadow : public EIStaticModel {
 public:
  explicit ETukShadow(cXPerson* person);
  ~ETukShadow() override;

  cXPerson* GetPerson() const { return m_person; }
  void DrawShadow(ELevelDrawData& drawData) override;
  void GetShadowCenter(EVec3& centre) const override;

 private:
  cXPerson* m_person = nullptr;
};
