// The sprite renderer of one world object: what the object's active sprite slot shows over it
// (an icon, a thought balloon, a two-digit number) and, for a Tuk, the 3D skill meter that fills
// with a skill value and bobs and turns over its head, with its repair-meter variant.
//
// The meter runs a small state machine: a request to show waits 0.3 s (while another meter
// shrinks away), grows to 1.5 times its size at 0.21 s and settles at full size at 0.3 s; a
// request to hide shrinks it away over 0.3 s.
//
//   ESpriteRender* sprite = manager.AddSprite(tuk);
//   sprite->SetSkillmeterValue(0.7f);  sprite->SetSkillMeterState(ESpriteRender::kMeterSkill);
//   // each frame: sprite->Update();  scale = sprite->UpdateSkillMeter(inner, outer);
#pragma once

#include <cstdint>

#include "base/EVec2.h"
#include "base/EVec3.h"
#include "base/EVec4.h"

class ERModel;
class cXObject;

// The skill meters' shared values: colours, the height over the head, and the bob and turn that
// every meter shares.
struct SkillMeterParams {
  static EVec3 vSkillMeterColor;
  static EVec3 vRepairMeterColor;
  static float OuterColorScaler;
  static float fTranslateZ;
  static float fBobDur;
  static float bobrange[2];
  static int pbobS0;
  static int pbobS1;
  static float fpbobtime;
  static float fBobHeight;
  static float fRotateZ;

  // Advances the shared bob and turn by the game frame time dt (seconds).
  static void UpdateBobAndRotation(float dt);
  // Back to the start values (a new game).
  static void Reset();
};

// What the renderer asks of the game above it; each is optional.
struct SpriteRenderLinks {
  // References the "SKILLMETER" model (null while it is not loaded) and lets a reference go.
  ERModel* (*referenceMeterModel)() = nullptr;
  void (*releaseMeterModel)(ERModel* model) = nullptr;
  // Gives the Tuk's render instance this renderer as its skill-meter renderer (null clears it).
  void (*setPersonMeterRenderer)(cXObject* person, class ESpriteRender* renderer) = nullptr;
  // The object is a Tuk.
  bool (*isPerson)(const cXObject* object) = nullptr;
  // The object is the selected Tuk.
  bool (*isSelected)(const cXObject* object) = nullptr;
};

class ESpriteRender {
 public:
  // Meter states: none; a skill or repair meter shown; waiting to show one (while another shrinks
  // away); shrinking away; waiting after hiding; growing; another sprite shown.
  enum MeterState : int32_t {
    kMeterNone = 0,
    kMeterSkill = 1,
    kMeterRepair = 2,
    kMeterWaitSkill = 3,
    kMeterWaitRepair = 4,
    kMeterShrinkSkill = 5,
    kMeterShrinkRepair = 6,
    kMeterHidden = 7,
    kMeterGrowSkill = 8,
    kMeterGrowRepair = 9,
    kMeterOtherSprite = 10
  };
  // Number sprites: ids 1000 to 1099 show the two digits of id - 1000.
  static constexpr int32_t kFirstNumberSprite = 1000;
  static constexpr int32_t kLastNumberSprite = 1099;
  // A meter over a Tuk other than the selected one is drawn at this share of the size.
  static constexpr float kOtherPersonMeterScale = 0.6f;
  static constexpr float kMeterSettleSeconds = 0.3f;
  static constexpr float kMeterOvershootSeconds = 0.21f;
  static constexpr float kMeterOvershootScale = 1.5f;

  struct SpriteData {
    EVec2 halfSize{0.0f, 0.0f};
    EVec3 offset{0.0f, 0.0f, 0.0f};
    EVec4 colour{1.0f, 1.0f, 1.0f, 1.0f};
  };

  static SpriteRenderLinks s_links;

  explicit ESpriteRender(cXObject* object) : m_object(object) {}
  virtual ~ESpriteRender();
  ESpriteRender(const ESpriteRender&) = delete;
  ESpriteRender& operator=(const ESpriteRender&) = delete;

  cXObject* GetObject() const { return m_object; }
  void Mark() { m_marked = true; }
  bool GetMarked() const { return m_marked; }
  void MarkAsNew() { m_markedAsNew = true; }
  bool GetMarkedAsNew() const { return m_markedAsNew; }

  // The frame: the meter's clock and its timed steps (not when marked).
  void Update(float dt);

  // ---- the skill meter ----
  // A request: 0 hide, 1 skill meter, 2 repair meter, 10 another sprite.
  void SetSkillMeterState(int request);
  MeterState GetSkillMeterState() const { return m_meterState; }
  void SetSkillmeterValue(float value) { m_meterValue = value; }
  float GetSkillmeterValue() const { return m_meterValue; }
  float GetMeterTimer() const { return m_meterTimer; }
  ERModel* GetMeterModel() const { return m_meterModel; }
  // Adds dt to the meter clock in the timed states, then runs the timed steps.
  void UpdateSkillMeter(float dt);
  // The meter's scale now (0 hides it) with its fill (inner) and shell (outer) colours; performs
  // the timed transitions that are due.
  float UpdateSkillMeter(EVec3& inner, EVec3& outer);
  // The size factor of this meter: full over the selected Tuk, 0.6 over any other.
  float MeterSizeFactor() const;
  // The meter's request from a skill-meter slot's sprite id: below 10 a skill meter filled to
  // id / 10, from 10 on a repair meter filled to (id - 10) / 10.
  void ShowMeterForSpriteId(int32_t spriteId);

  // ---- number sprites ----
  // The resource ids of the seven-segment digits of a number sprite (tens, ones); false for an id
  // outside 1000 to 1099.
  static bool NumberSpriteDigits(int32_t spriteId, uint32_t& tens, uint32_t& ones);
  static uint32_t DigitShaderId(int digit);

 private:
  void ReleaseMeterModel();
  void ReferenceMeterModel();
  void SetPersonRenderer(ESpriteRender* renderer);
  void SetMeterState(MeterState state);

  bool m_marked = false;
  bool m_markedAsNew = false;
  MeterState m_meterState = kMeterNone;
  float m_meterValue = 0.0f;
  float m_meterTimer = 0.0f;
  ERModel* m_meterModel = nullptr;
  cXObject* m_object = nullptr;
};
