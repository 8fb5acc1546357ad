/*
 * Ties a static model's shadow to a person's animator, which is fetched anew on each call to draw
 * the props and find the centre.
 */
#include "game/world/instances/ETukShadow.h"

#include "game/animation/SAnimator2.h"
#include "game/level/ELevelDrawData.h"
#include "game/simulator/persons/cXPerson.h"

ETukShadow::ETukShadow(cXPerson* person) : m_person(person) { AddFlags(kShadowSphereAtCentre); }

ETukShadow::~ETukShadow() { m_person = nullptr; }

void ETukShadow::DrawShadow(ELevelDrawData& drawData) {
  EIStaticModel::DrawShadow(drawData);
  if (m_person == nullptr) return;
  if (SAnimator2* animator = m_person->GetSAnimator())
    animator->DrawProps(drawData.GetRenderContext(), true, nullptr);
}

void ETukShadow::GetShadowCenter(EVec3& centre) const {
  // The instance's own position stays the answer when there is no person or no animator.
  centre = static_cast<const EVec3&>(m_orient[3]);
  if (m_person == nullptr) return;
  if (SAnimator2* animator = m_person->GetSAnimator()) animator->GetBonePos(SAnimator::BoneIdx(3), centre);
}
