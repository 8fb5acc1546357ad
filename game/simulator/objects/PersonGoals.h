// What the career, opportunity and lifetime-reward primitives ask of a person record's managers.
// The persons layer answers for a record through PrimitiveHooks::personGoals and neighborGoals.
#pragma once

#include <cstdint>

class cXObject;

class PersonGoals {
 public:
  virtual ~PersonGoals() = default;
  // --- The career manager.
  // Offers the open career choice, or the one career, as a modal question.
  virtual void SelectCareer() = 0;
  virtual void SelectCareer(short career) = 0;
  virtual short GetCareerIDSelected() = 0;
  virtual short GetJobLevelSelected() = 0;
  virtual short GetPartTimeSelected() = 0;
  virtual void LeaveCareer(int leaveType, bool flag) = 0;
  // A tree result: true, false or yield.
  virtual int AtWorkUpdate() = 0;
  virtual void UpdateJobLevel(short level, bool flag) = 0;
  virtual void AddSchoolGrade(uint8_t grade) = 0;
  // 0 (unemployed) without a career.
  virtual short GetCareerID(bool flag) = 0;
  virtual void JoinCareer(short career, short level, bool flag) = 0;
  // --- The opportunity manager.
  // The request this person's opportunities hold for the asking person (0: none).
  virtual short HasOpportunityRequest(cXObject* asker) = 0;
  virtual short HasOpportunityTargetInteraction(int targetType, uint8_t value, cXObject* target) = 0;
  virtual short GetOpportunityTargetInteraction(int targetType, uint8_t value, cXObject* target,
                                                uint8_t extra) = 0;
  virtual uint8_t GetTargetInteractionTime(int opportunity) = 0;
  virtual void SetTargetInteractionTime(int opportunity, uint8_t time) = 0;
  virtual bool IsTargetInteractionDone(int opportunity) = 0;
  virtual void SetTargetInteractionDone(int opportunity, bool done) = 0;
  // --- The lifetime-reward manager.
  virtual bool HasLifetimeReward(int reward) = 0;
};
