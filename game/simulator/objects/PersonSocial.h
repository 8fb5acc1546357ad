// What the socialization primitive asks of a person record's social manager and its conversation.
// The persons layer answers for a person through PrimitiveHooks::personSocial; the partner is
// passed as its person object, whose record the manager works with.
#pragma once

#include <cstdint>

class cXObject;

class PersonSocial {
 public:
  virtual ~PersonSocial() = default;
  virtual int GenerateActionMenus(cXObject* partner) = 0;
  virtual int StartSocializingWith(cXObject* partner, short action, short topic, uint16_t value,
                                   short opportunity) = 0;
  virtual int PreActionUpdate(cXObject* partner) = 0;
  virtual int PostActionUpdate(cXObject* partner) = 0;
  virtual void SocialActionDone(cXObject* partner, short returnCode) = 0;
  virtual void LeaveConversation(bool flag) = 0;
  virtual short GetSocialFeedback(cXObject* partner) = 0;
  virtual bool IsActionAvailable(short action, cXObject* partner) = 0;
  virtual bool IsActionAccepted(short action, cXObject* partner) = 0;
  virtual int SetRandomAnimLoopIndex(cXObject* partner) = 0;
  virtual void ResetSocialAnimRefID() = 0;
  virtual int IsReservingOtherTuk(cXObject* partner) = 0;
  virtual bool IsReservedByATuk() = 0;
  virtual int CanStartSocialWithReservedTuk(cXObject* partner) = 0;
  virtual void AddTopic(uint16_t topic, cXObject* subject) = 0;
  // --- The person's conversation (Conversation).
  // Whether it exists and is in progress with the partner.
  virtual bool IsInConversationWith(cXObject* partner) = 0;
  // Its animation loop count.
  virtual short GetAnimLoopCount() = 0;
  // Whether the social action data row of its current action has a zero at byte 77.
  virtual bool CurrentActionRowByte77IsZero() = 0;
  // The text of its current effect's rule: the pair of words 2-3 (pair 0) or 8-9 (pair 1) of the
  // rule's right-hand side, the first when the tested person is the actor; false when the effect
  // is no valid rule or the text is empty.
  virtual bool HasRuleText(int pair, bool testPartner) = 0;
};
