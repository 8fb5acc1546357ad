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
#include "game/world/EOrderTableData.h"

class ELevelDrawData;
class ERC;
class ERModel;
class ERShader;
class SpriteSlot;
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

// What the renderer reaches of its object and of the resources. Each member left null does the
// real thing: the "SKILLMETER" model from the model manager, the Tuk's render instance, the
// object's first sprite slot, the selected Tuk of the render instances' services. Tests put
// recording ones in.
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
  // The object's sprite slot (its first); null for none.
  SpriteSlot* (*spriteSlot)(cXObject* object) = nullptr;
  // Asks the Tuk's render instance to show (1), hide (0) or give way to another sprite (10).
  void (*setPersonDisplay)(cXObject* person, unsigned int request) = nullptr;
  // Where the object's sprite hangs before the slot's altitude: a Tuk's spine bone, another
  // object's bound centre at height 0. False when the object has no render instance.
  bool (*anchorBase)(cXObject* object, EVec3& base) = nullptr;
};

struct SpriteIdToResIdNode;
// The game-wide sprite table's row of a sprite id (EGlobal::ConvertSpriteIdToResId); null for
// none.
using SpriteTableLookup = const SpriteIdToResIdNode* (*)(uint32_t spriteId);

// The screen-facing rectangles the renderer records: one sprite, or the two digits of a number.
// Public so that the placement can be checked without a renderer.
struct SpriteRect {
  // Without a current 3D window nothing is recorded and the answer is false.
  static bool SetUpRect(ERC* rc, const EVec3& centre, float halfWidth, float halfHeight,
                        const EVec4& colour);
  static bool SetUpDoubleRect(ERC* rc, const EVec3& centre, float halfWidth, float halfHeight,
                              ERShader* tens, ERShader* ones, const EVec4& colour);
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
  // A shader asked for: its resource id, and the shader once it has loaded (an id without a
  // shader is a load in flight). A person's thumbnail is no resource of the shader manager: the
  // slot holds a reference on the shader itself (`held`), and its id stays the default picture's
  // so that the slot still reads as showing something.
  struct ShaderSlot {
    uint32_t id = 0;
    ERShader* shader = nullptr;
    bool held = false;
  };
  // The order-table entry's sort group and bias: above the house's objects.
  static constexpr int kSortValue = 0x4000;
  static constexpr int kSortBias = -3;
  // Options of a sprite slot that this renderer reads.
  static constexpr uint32_t kOptionSkillMeter = 1u << 4;
  static constexpr uint32_t kOptionWishIcon = 1u << 7;
  static constexpr uint32_t kOptionThoughtBalloon = 1u << 8;
  // The default shader of a sprite that names none.
  static uint32_t DefaultShaderId();

  static SpriteRenderLinks s_links;
  // Installed by the game; unset, no sprite id has a row.
  static SpriteTableLookup s_spriteTable;

  explicit ESpriteRender(cXObject* object);
  virtual ~ESpriteRender();
  ESpriteRender(const ESpriteRender&) = delete;
  ESpriteRender& operator=(const ESpriteRender&) = delete;

  cXObject* GetObject() const { return m_object; }
  void Mark() { m_marked = true; }
  bool GetMarked() const { return m_marked; }
  void MarkAsNew() { m_markedAsNew = true; }
  bool GetMarkedAsNew() const { return m_markedAsNew; }

  // The frame (not when marked): the shaders that finished loading are taken, the meter's
  // clock runs, and a Tuk's display follows its slot.
  void Update(float dt);

  // ---- what is shown ----
  // Chooses what to show from the object's sprite slot and asks for its shaders.
  void SetSprite();
  // Lets every shader go (a load in flight is cancelled).
  void DeleteShaders();
  const ShaderSlot& GetMainShader() const { return m_main; }
  const ShaderSlot& GetBalloonShader() const { return m_balloon; }
  const ShaderSlot& GetOverlayShader() const { return m_overlay; }
  const ShaderSlot& GetTensShader() const { return m_tens; }
  const ShaderSlot& GetOnesShader() const { return m_ones; }
  const SpriteData& GetMainData() const { return m_mainData; }
  const SpriteData& GetBalloonData() const { return m_balloonData; }
  const SpriteData& GetOverlayData() const { return m_overlayData; }

  // ---- drawing ----
  // Where the sprite hangs: the object's base raised by the slot's altitude, moved 0.125 towards
  // the camera when a 3D window is current. False without a render instance.
  bool ComputeAnchor(EVec3& anchor);
  // Hands the entry to the current house's order table (needs a house, an active slot and an
  // instance).
  void DrawIntoOrderTable();
  // Draws the balloon, the sprite (or the digits) and the overlay now.
  void DrawDirectly(ERC* rc);
  static void SpriteRenderOrderTableCallback(ELevelDrawData& drawData, EOrderTableData* entry);
  const EOrderTableData& GetEntry() const { return m_entry; }
  const EVec3& GetDrawPosition() const { return m_drawPosition; }
  // Draws the Tuk's skill meter (the render instance's skill-meter record calls it).
  void DrawSkillMeter(ERC* rc);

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
  SpriteSlot* GetSlot() const;
  bool IsPerson() const;
  void SetPersonDisplay(unsigned int request);
  // Asks the shader manager for the slot's shader (nothing for id 0).
  static void RequestShader(ShaderSlot& slot);
  static void PollShader(ShaderSlot& slot);
  static void ReleaseShader(ShaderSlot& slot);
  // The sprite-table row of a sprite id: shader (the default for 0), offset and half size.
  static bool FromSpriteTable(int32_t spriteId, ShaderSlot& shader, SpriteData& data);

  bool m_marked = false;
  bool m_markedAsNew = false;
  MeterState m_meterState = kMeterNone;
  float m_meterValue = 0.0f;
  float m_meterTimer = 0.0f;
  ERModel* m_meterModel = nullptr;
  cXObject* m_object = nullptr;
  ShaderSlot m_main;
  ShaderSlot m_balloon;
  ShaderSlot m_overlay;
  ShaderSlot m_ones;
  ShaderSlot m_tens;
  SpriteData m_mainData;
  SpriteData m_balloonData;
  SpriteData m_overlayData;
  EOrderTableData m_entry;
  EVec3 m_drawPosition{0.0f, 0.0f, 0.0f};
};
