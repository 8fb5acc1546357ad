/*
 * Draws what floats above a person or object: a camera-facing picture with an optional balloon
 * behind and overlay in front, a two-digit number, or a 3D skill or repair meter. SetSprite reads
 * the object's sprite slot, chooses shader ids and placements and queues the loads; Update takes
 * over finished shaders and advances the meter. DrawIntoOrderTable queues an entry whose callback
 * leads to DrawDirectly. The meter is a timed state machine with its own path through
 * DrawSkillMeter. Function pointers in s_links, where set, replace the direct calls into person,
 * model and selection code.
 */
#include "game/world/ESpriteRender.h"

#include <cstdio>

#include "base/EMat4.h"
#include "engine/graphics/EModelManager.h"
#include "engine/graphics/ERC.h"
#include "engine/graphics/ERModel.h"
#include "engine/graphics/ERShader.h"
#include "engine/graphics/EShader.h"
#include "engine/graphics/EShaderManager.h"
#include "engine/graphics/EWindow.h"
#include "engine/resource/EResourceManager.h"
#include "game/animation/SAnimator.h"
#include "game/level/ELevelDrawData.h"
#include "game/simulator/objects/ObjSelector.h"
#include "game/simulator/objects/ObjectFolder.h"
#include "game/simulator/objects/Slot.h"
#include "game/simulator/objects/cXObject.h"
#include "game/simulator/persons/cXPerson.h"
#include "game/world/EHouse.h"
#include "game/world/instances/ETuk.h"
#include "game/world/instances/ITukInstance.h"
#include "game/world/ObjectRenderTables.h"

EVec3 SkillMeterParams::vSkillMeterColor(0.12f, 0.12f, 1.0f);
EVec3 SkillMeterParams::vRepairMeterColor(0.25f, 0.6f, 0.25f);
// The shell's colour is the fill's colour times this.
float SkillMeterParams::OuterColorScaler = 1.2f;
float SkillMeterParams::fTranslateZ = 0.3f;
// Half the time of one sweep: the bob takes 2 * 0.5 = 1 second from one end of bobrange to the
// other, and 2 seconds to come back to where it began.
float SkillMeterParams::fBobDur = 0.5f;
float SkillMeterParams::bobrange[2] = {-0.012f, 0.012f};
// Indices into bobrange for the start and end of the current sweep. They must stay 0 and 1 in some
// order; swapping them turns the bob round.
int SkillMeterParams::pbobS0 = 0;
int SkillMeterParams::pbobS1 = 1;
// The bob and rotation values are static, so all meters move in step.
float SkillMeterParams::fpbobtime = 0.0f;
float SkillMeterParams::fBobHeight = 0.0f;
float SkillMeterParams::fRotateZ = 0.0f;

namespace {

constexpr float kTwoPi = 6.28319f;
// The anchor moves this far towards the camera, so that a sprite is not cut by its own object.
constexpr float kTowardsCamera = 0.125f;
// A shader definition's layer value moves its sprite this far per unit towards the camera.
constexpr float kLayerStep = 0.01f;
// The render-pass flag set on every pass of a balloon's shader.
constexpr uint16_t kBalloonPassFlag = 0x10;
// Placements of the sprites that have no table row.
const EVec3 kIconOffset(0.0f, 0.0f, 0.65f);
// Half sizes are multiplied by the slot's X and Y size when drawing, so they hold for a slot size
// of 1.
const EVec2 kIconHalfSize(0.2f, 0.2f);
const EVec3 kNumberOffset(0.0f, 0.0f, 0.8f);
// The half size of one digit, not of the pair. At slot size 1 the whole number is 0.12 wide and
// 0.175 high.
const EVec2 kNumberHalfSize(0.03f, 0.0875f);

// Gives null for a null object, for anything that isn't a person, and for a person whose instance
// is no ETuk. The IsPerson check has to come first, because the static_cast relies on it.
ETuk* TukOf(cXObject* object) {
  if (object == nullptr || !object->IsPerson()) return nullptr;
  return dynamic_cast<ETuk*>(static_cast<cXPerson*>(object)->GetTukInstance());
}

// The row's shader id, the default one for 0.
uint32_t RowShader(uint32_t id) { return id != 0 ? id : ESpriteRender::DefaultShaderId(); }

// A layer offset: the shader definition's layer value (its sort offset) steps towards the camera.
EVec3 LayerOffset(const ERShader* shader) {
  const E3DWindow* window = E3DWindow::GetCurrent3DWindow();
  if (window == nullptr || shader == nullptr) return EVec3(0.0f, 0.0f, 0.0f);
  const EShader* in = shader->GetShader();
  // The definition of the built shader is preferred; the loaded one serves while there is no built
  // shader.
  const float layer = in != nullptr ? float(in->GetShaderDef().m_sortOffset)
                                    : float(shader->GetLoadedDef().m_sortOffset);
  // A sort offset of 3 moves the sprite 0.03 towards the camera, which puts layers at the same
  // anchor at different depths.
  return window->GetLookAtPos()[2].AsVec3() * (layer * kLayerStep);
}

}  // namespace

// While this is null, every table lookup below counts as an unknown sprite.
SpriteTableLookup ESpriteRender::s_spriteTable = nullptr;

// Moves the clocks shared by all meters, so it should run once a frame and not once per meter, or
// the motion speeds up. The height is a straight blend between the two ends: 0.5 seconds into a
// sweep the factor is 0.5 * 0.5 / 0.5 = 0.5, halfway, at height 0.
void SkillMeterParams::UpdateBobAndRotation(float dt) {
  fpbobtime += dt;
  if (fpbobtime > 2.0f * fBobDur) {
    // The new sweep starts from the end just reached, so the height doesn't jump. Time beyond the
    // sweep's end is dropped.
    fpbobtime = 0.0f;
    const int s = pbobS0;
    pbobS0 = pbobS1;
    pbobS1 = s;
  }
  const float b0 = bobrange[pbobS0];
  const float b1 = bobrange[pbobS1];
  fBobHeight = b0 + (0.5f * fpbobtime / fBobDur) * (b1 - b0);
  // Three radians a second, or a full turn in about 2.1 seconds.
  fRotateZ += 3.0f * dt;
  if (fRotateZ < 0.0f)
    fRotateZ = kTwoPi;
  else if (fRotateZ > kTwoPi)
    fRotateZ = 0.0f;
}

// Puts the motion back to its start; colours, ranges and durations keep their values.
void SkillMeterParams::Reset() {
  pbobS0 = 0;
  pbobS1 = 1;
  fpbobtime = 0.0f;
  fBobHeight = 0.0f;
  fRotateZ = 0.0f;
}

SpriteRenderLinks ESpriteRender::s_links;

// Prepares the one order-table entry that this sprite reuses every time it is queued. The entry
// points back at this object and at its m_drawPosition, so the object must stay alive and in place
// while the entry is queued. SetDefaults comes first so that it can't wipe the fields set after
// it.
ESpriteRender::ESpriteRender(cXObject* object) : m_object(object) {
  m_entry.SetDefaults();
  m_entry.sortGroup = kSortValue;
  m_entry.order = kSortBias;
  m_entry.callback = &ESpriteRender::SpriteRenderOrderTableCallback;
  m_entry.userData = reinterpret_cast<uintptr_t>(this);
  m_entry.position = &m_drawPosition;
}

ESpriteRender::~ESpriteRender() {
  ReleaseMeterModel();
  DeleteShaders();
}

uint32_t ESpriteRender::DefaultShaderId() { return EResourceManager::CalcId("SHD_____", true); }

// Gives the model back the way it was obtained. If a link supplied it but there is no link to
// release it, the pointer is just dropped, because the model manager holds no reference for it.
// The pointer is cleared in every case, so a second call does nothing.
void ESpriteRender::ReleaseMeterModel() {
  if (m_meterModel != nullptr) {
    if (s_links.releaseMeterModel != nullptr)
      s_links.releaseMeterModel(m_meterModel);
    else if (s_links.referenceMeterModel == nullptr)
      _modelman.DelRef(m_meterModel, EResourceManager::kDelRefNormal);
  }
  m_meterModel = nullptr;
}

// Releases first, so repeated calls can't pile up references. With no link and the model manager
// disabled the pointer stays null, and DrawSkillMeter then draws nothing.
void ESpriteRender::ReferenceMeterModel() {
  ReleaseMeterModel();
  if (s_links.referenceMeterModel != nullptr) {
    m_meterModel = s_links.referenceMeterModel();
  } else if (_modelman.IsEnabled()) {
    m_meterModel = static_cast<ERModel*>(
        _modelman.AddRef(EResourceManager::CalcId("SKILLMETER", true), nullptr, 0));
  }
}

// Tells the person's Tuk which renderer draws its meter; null takes the renderer away.
void ESpriteRender::SetPersonRenderer(ESpriteRender* renderer) {
  if (m_object == nullptr) return;
  if (s_links.setPersonMeterRenderer != nullptr) {
    s_links.setPersonMeterRenderer(m_object, renderer);
  } else if (ETuk* tuk = TukOf(m_object)) {
    tuk->SetSkillMeterRenderer(renderer);
  }
}

// The result may be null, so callers have to check it before use.
SpriteSlot* ESpriteRender::GetSlot() const {
  if (s_links.spriteSlot != nullptr) return s_links.spriteSlot(m_object);
  return m_object != nullptr ? m_object->GetSpriteSlot() : nullptr;
}

bool ESpriteRender::IsPerson() const {
  if (s_links.isPerson != nullptr) return s_links.isPerson(m_object);
  return m_object != nullptr && m_object->IsPerson();
}

// The requests sent from this code are 0 for nothing, 1 for either kind of meter and 10 for
// another sprite.
void ESpriteRender::SetPersonDisplay(unsigned int request) {
  if (s_links.setPersonDisplay != nullptr) {
    s_links.setPersonDisplay(m_object, request);
  } else if (ETuk* tuk = TukOf(m_object)) {
    tuk->SetPlumbBobState(request);
  }
}

// ---- shaders ----

void ESpriteRender::RequestShader(ShaderSlot& slot) {
  // Skips unused slots and slots that already have a picture, such as a person's thumbnail, which
  // must not be loaded by id.
  if (slot.id == 0 || slot.shader != nullptr || !_shaderman.IsEnabled()) return;
  // The result may still be null while the load is queued, but the request's reference is already
  // taken. PollShader picks the shader up later, and ReleaseShader gives the reference back by id
  // if that never happens.
  slot.shader = static_cast<ERShader*>(_shaderman.AddRefAsync(slot.id));
}

// Update calls this for all five slots until their shader is there. Until then the drawing code
// treats the slot as empty.
void ESpriteRender::PollShader(ShaderSlot& slot) {
  if (slot.id == 0 || slot.shader != nullptr || !_shaderman.IsEnabled()) return;
  // The asynchronous request's reference becomes the slot's once the load has finished.
  if (_shaderman.IsLoaded(slot.id)) slot.shader = static_cast<ERShader*>(_shaderman.GetRef(slot.id));
}

// There are three kinds of ownership. A held picture gets its reference dropped on the shader
// itself, a loaded shader goes back to the manager by pointer, and a load still waiting is given
// back by id.
void ESpriteRender::ReleaseShader(ShaderSlot& slot) {
  if (slot.held) {
    if (slot.shader != nullptr) slot.shader->DelRef();
  } else if (slot.id != 0 && _shaderman.IsEnabled()) {
    if (slot.shader != nullptr)
      _shaderman.DelRef(slot.shader, EResourceManager::kDelRefNormal);
    else
      _shaderman.DelRef(slot.id, EResourceManager::kDelRefNormal);  // cancels the queued load
  }
  // Clearing the slot makes a second release harmless and lets RequestShader fill it again.
  slot = ShaderSlot();
}

void ESpriteRender::DeleteShaders() {
  ReleaseShader(m_main);
  ReleaseShader(m_balloon);
  ReleaseShader(m_overlay);
  ReleaseShader(m_ones);
  ReleaseShader(m_tens);
}

// Fills a slot and its placement from the table row of a sprite. An unknown id returns false and
// changes nothing. A row without a shader gets the default picture, and one without a placement
// leaves the given placement as it is.
bool ESpriteRender::FromSpriteTable(int32_t spriteId, ShaderSlot& shader, SpriteData& data) {
  const SpriteIdToResIdNode* row =
      s_spriteTable != nullptr ? s_spriteTable(uint32_t(spriteId)) : nullptr;
  if (row == nullptr) return false;
  shader.id = RowShader(row->shaderId);
  if (const SpritePlacement* placement = row->placement.get()) {
    data.offset = EVec3(placement->offset[0], placement->offset[1], placement->offset[2]);
    data.halfSize = EVec2(placement->halfSize[0], placement->halfSize[1]);
  }
  return true;
}

// ---- what is shown ----

void ESpriteRender::SetSprite() {
  // The old shaders go before anything else, so an object without a slot ends up with nothing to
  // draw. It also empties the slots, which RequestShader would otherwise pass over.
  DeleteShaders();
  SpriteSlot* slot = GetSlot();
  if (slot == nullptr) return;
  // Back to defaults, because several branches below set a placement only if they find one.
  m_mainData = SpriteData();
  m_balloonData = SpriteData();
  m_overlayData = SpriteData();
  const int32_t id = slot->GetSpriteID();
  const uint32_t options = slot->GetOptions();
  // The order of these tests matters, since the meaning of the id depends on the options. For a
  // meter it is a level, and it must not reach the number or table branches.
  if ((options & kOptionSkillMeter) != 0) {
    if (slot->IsActive()) {
      ShowMeterForSpriteId(id);
      SetPersonDisplay(1);
    } else {
      SetPersonDisplay(0);
    }
  } else if ((options & kOptionWishIcon) != 0 && id != -1) {
    // For a wish icon the sprite id is itself the shader id, with 0 standing for the default
    // picture.
    m_main.id = id != 0 ? uint32_t(id) : DefaultShaderId();
    m_mainData.offset = kIconOffset;
    m_mainData.halfSize = kIconHalfSize;
  } else if (id >= kFirstNumberSprite && id <= kLastNumberSprite) {
    // m_main keeps no shader id here, and that is what makes DrawDirectly take the two-digit path.
    NumberSpriteDigits(id, m_tens.id, m_ones.id);
    m_mainData.offset = kNumberOffset;
    m_mainData.halfSize = kNumberHalfSize;
  } else if (id == -1) {
    // An id of -1 means the picture of the object that the slot's selector names. The default
    // stays in place if none of the choices below finds a better one.
    m_main.id = DefaultShaderId();
    if (ObjSelector* selector = slot->GetSelector()) {
      const uint32_t own = selector->GetShaderId();
      if (selector->GetIsPerson()) {
        // A person's portrait is its thumbnail, rendered by its render instance; the default
        // picture until it has one.
        if (ERShader* picture = selector->GetThumbnail()) {
          m_main.shader = picture;
          // Marks the picture as not loaded by id, so ReleaseShader drops its reference directly
          // and leaves m_main.id out of it.
          m_main.held = true;
        }
      } else if (own != 0) {
        m_main.id = own;
      } else if (ObjectFolder* folder = selector->GetFolder()) {
        // The first other selector of the same group whose definition names a picture.
        ObjSelector* master = selector->GetMasterSelector();
        for (ObjSelector* other = folder->GetNextSelector(nullptr); other != nullptr;
             other = folder->GetNextSelector(other)) {
          if (other == selector || other->GetMasterSelector() != master) continue;
          if (const uint32_t shader = other->GetShaderId(); shader != 0) {
            m_main.id = shader;
            break;
          }
        }
      }
    }
    m_mainData.offset = kIconOffset;
    m_mainData.halfSize = kIconHalfSize;
  } else if ((options & kOptionThoughtBalloon) != 0) {
    // Without balloon data the main slot stays empty, and the main picture is not drawn.
    if (const auto* balloon = static_cast<const ThoughtBalloonData*>(slot->GetThoughtBalloonData())) {
      m_main.id = RowShader(balloon->shaderId);
      if (balloon->sprite != nullptr) {
        const ThoughtBalloonSprite& g = *balloon->sprite;
        m_mainData.offset = EVec3(g.x, g.y, g.z);
        m_mainData.halfSize = EVec2(g.width, g.height);
      }
    }
  } else {
    // The result can be ignored: an unknown sprite leaves the slot without an id, so nothing is
    // requested.
    FromSpriteTable(id, m_main, m_mainData);
  }
  // The balloon behind and the overlay in front come from the sprite table; a row without a
  // shader of its own asks for none.
  auto layer = [](int32_t spriteId, ShaderSlot& shader, SpriteData& data) {
    if (spriteId == -1) return;
    const SpriteIdToResIdNode* row =
        s_spriteTable != nullptr ? s_spriteTable(uint32_t(spriteId)) : nullptr;
    if (row == nullptr) return;
    if (const SpritePlacement* placement = row->placement.get()) {
      data.offset = EVec3(placement->offset[0], placement->offset[1], placement->offset[2]);
      data.halfSize = EVec2(placement->halfSize[0], placement->halfSize[1]);
    }
    if (row->shaderId != 0) shader.id = row->shaderId;
  };
  // These run whichever branch was taken above, so a balloon or overlay can go with any kind of
  // main picture.
  layer(slot->GetBalloonSprite(), m_balloon, m_balloonData);
  layer(slot->GetOverlaySprite(), m_overlay, m_overlayData);
  for (ShaderSlot* s : {&m_main, &m_balloon, &m_overlay, &m_ones, &m_tens}) RequestShader(*s);
  m_markedAsNew = false;
}

// Restarts the clock only on a real change, so asking for the current state again doesn't restart
// its animation.
void ESpriteRender::SetMeterState(MeterState state) {
  if (state != m_meterState) m_meterTimer = 0.0f;
  m_meterState = state;
}

// Turns a request into the next state: 0 hides the meter, 1 asks for skill, 2 for repair, and 10
// hands the display to another sprite. Other numbers are ignored. SetSprite and Update may repeat
// a request, so one that is already being met changes nothing.
void ESpriteRender::SetSkillMeterState(int request) {
  switch (request) {
    case 0:
      switch (m_meterState) {
        case kMeterSkill:
          // A fully grown meter shrinks before it goes. One that is still waiting or growing is
          // dropped at once, together with its model.
          SetMeterState(kMeterShrinkSkill);
          return;
        case kMeterRepair:
          SetMeterState(kMeterShrinkRepair);
          return;
        case kMeterWaitSkill:
        case kMeterWaitRepair:
        case kMeterGrowSkill:
        case kMeterGrowRepair:
        case kMeterOtherSprite:
          ReleaseMeterModel();
          SetPersonRenderer(nullptr);
          SetMeterState(kMeterHidden);
          return;
        default:
          return;
      }
    case 1:
      switch (m_meterState) {
        case kMeterNone:
          // From rest the meter waits first; UpdateSkillMeter fetches the model and starts the
          // growth when the wait is over.
          SetMeterState(kMeterWaitSkill);
          return;
        case kMeterSkill:
        case kMeterWaitSkill:
        case kMeterGrowSkill:
          return;
        default:
          ReferenceMeterModel();
          SetMeterState(kMeterGrowSkill);
          return;
      }
    case 2:
      switch (m_meterState) {
        case kMeterNone:
          SetMeterState(kMeterWaitRepair);
          return;
        case kMeterRepair:
        case kMeterWaitRepair:
        case kMeterGrowRepair:
          return;
        default:
          ReleaseMeterModel();
          SetPersonRenderer(this);
          ReferenceMeterModel();
          SetMeterState(kMeterGrowRepair);
          return;
      }
    case 10:
      // Another sprite takes the Tuk's display; the meter clock is left as it is.
      m_meterState = kMeterOtherSprite;
      return;
    default:
      return;
  }
}

// Ids below 10 are skill levels and those from 10 up are repair levels, both in tenths. Id 7 gives
// a skill meter at 0.7, id 17 a repair meter at 0.7, and id 10 an empty repair meter.
void ESpriteRender::ShowMeterForSpriteId(int32_t spriteId) {
  if (spriteId < 10) {
    m_meterValue = float(spriteId) / 10.0f;
    SetSkillMeterState(1);
  } else {
    m_meterValue = float(spriteId - 10) / 10.0f;
    SetSkillMeterState(2);
  }
}

// Per-frame work, done before drawing can show anything new: it takes over loaded shaders, moves
// the meter on and tells a person what its display should be. A marked sprite does none of this.
void ESpriteRender::Update(float dt) {
  if (m_marked) return;
  for (ShaderSlot* s : {&m_main, &m_balloon, &m_overlay, &m_ones, &m_tens}) PollShader(*s);
  UpdateSkillMeter(dt);
  const SpriteSlot* slot = GetSlot();
  const bool person = IsPerson();
  if (slot == nullptr || !slot->IsActive()) {
    // Without an active slot the meter is asked to hide on every update; repeats are harmless,
    // because a shrinking or hidden meter ignores them.
    if (person) {
      SetSkillMeterState(0);
      SetPersonDisplay(0);
    }
  } else if (person && m_main.id != 0 && !slot->IsSkillMeter()) {
    // An ordinary picture takes over the person's display. Numbers don't, as they leave m_main.id
    // at 0.
    SetPersonDisplay(10);
  }
}

// ---- drawing ----

bool ESpriteRender::ComputeAnchor(EVec3& anchor) {
  // Finds the world position the sprite hangs from, or returns false if there is none yet, in
  // which case the callers draw nothing.
  const SpriteSlot* slot = GetSlot();
  EVec3 base(0.0f, 0.0f, 0.0f);
  if (s_links.anchorBase != nullptr) {
    if (!s_links.anchorBase(m_object, base)) return false;
    anchor = base;
    if (slot != nullptr) anchor.z += slot->GetAltOffset();
  } else if (ETuk* tuk = TukOf(m_object)) {
    // A Tuk: its spine bone, raised by the slot's altitude.
    SAnimator* animator = tuk->GetPerson() != nullptr ? tuk->GetPerson()->GetSAnimator() : nullptr;
    if (animator == nullptr || !animator->GetBonePos(SAnimator::kBoneSpine, base)) return false;
    anchor = base;
    if (slot != nullptr) anchor.z += slot->GetAltOffset();
  } else {
    // Another object: the centre of its instance's bounds at the slot's altitude.
    IBaseTukInstance* held = m_object != nullptr ? m_object->GetBaseTukInstance() : nullptr;
    ITukInstance* instance = held != nullptr ? held->GetTukInstance() : nullptr;
    if (instance == nullptr) return false;
    const EBound3& box = instance->GetBounds();
    anchor = (box.min + box.max) * 0.5f;
    // For objects the slot's altitude replaces the height, while for persons it is added to the
    // bone's. A box from z = 0 to 2 with an altitude of 1.5 gives z = 1.5, not 2.5.
    anchor.z = slot != nullptr ? slot->GetAltOffset() : 0.0f;
  }
  if (const E3DWindow* window = E3DWindow::GetCurrent3DWindow())
    anchor += window->GetLookAtPos()[2].AsVec3() * kTowardsCamera;
  return true;
}

// Queues the sprite for sorted drawing in the current house. The position is written before the
// insert because the entry points at it. DrawDirectly works out its own anchor again when the
// callback runs.
void ESpriteRender::DrawIntoOrderTable() {
  EHouse* house = EHouse::GetCurrentHouse();
  if (house == nullptr || m_marked) return;
  const SpriteSlot* slot = GetSlot();
  if (slot == nullptr || !slot->IsActive()) return;
  if (!ComputeAnchor(m_drawPosition)) return;
  house->InsertHouseObject(&m_entry);
}

void ESpriteRender::SpriteRenderOrderTableCallback(ELevelDrawData& drawData, EOrderTableData* entry) {
  auto* sprite = reinterpret_cast<ESpriteRender*>(entry->userData);
  if (sprite != nullptr) sprite->DrawDirectly(drawData.GetRenderContext());
  // DrawDirectly sets shaders and matrices on the context without telling the draw data. Its
  // remembered state is therefore thrown away, or later objects could skip setting theirs.
  drawData.DirtyShader();
  drawData.ForgetModelMatrix();
  drawData.ForgetViewMatrix();
}

// Draws from back to front: balloon, main picture, overlay, or the two digits if there is no main
// picture. Shaders that haven't loaded yet are left out.
void ESpriteRender::DrawDirectly(ERC* rc) {
  if (m_marked || rc == nullptr) return;
  const SpriteSlot* slot = GetSlot();
  if (slot == nullptr || !slot->IsActive()) return;
  EVec3 anchor;
  if (!ComputeAnchor(anchor)) return;
  // The rectangles are built in world space, so the model matrix has to be the identity.
  rc->ModelMatrixId();
  const float sx = slot->GetSizeX();
  const float sy = slot->GetSizeY();
  bool balloonDrawn = true;
  if (m_balloon.shader != nullptr) {
    if (EShader* shader = m_balloon.shader->GetShader()) {
      TArray<EShaderRenderPassDef>& passes = shader->GetShaderDef().m_passes;
      // Changes the shader's own definition, so it must happen before Select. Setting the same bit
      // again on later frames makes no difference.
      for (int i = 0; i < passes.GetSize(); ++i) passes[i].m_renderStates |= kBalloonPassFlag;
    }
    m_balloonData.colour.w = slot->GetAlpha();
    m_balloon.shader->Select(rc, 0);
    balloonDrawn = SpriteRect::SetUpRect(
        rc, m_balloonData.offset + anchor + LayerOffset(m_balloon.shader),
        sx * m_balloonData.halfSize.x, sy * m_balloonData.halfSize.y, m_balloonData.colour);
  }
  // If the balloon's rectangle could not be set up, for want of a window or of memory in the
  // context, the rest is skipped too. Without a balloon the flag is still true.
  if (!balloonDrawn) return;
  if (m_main.shader != nullptr) {
    m_mainData.colour.w = slot->GetAlpha();
    m_main.shader->Select(rc, 0);
    SpriteRect::SetUpRect(rc, m_mainData.offset + anchor, sx * m_mainData.halfSize.x,
                          sy * m_mainData.halfSize.y, m_mainData.colour);
    // The overlay depends on the main picture and isn't drawn on its own or over a number.
    if (m_overlay.shader != nullptr) {
      m_overlay.shader->Select(rc, 0);
      SpriteRect::SetUpRect(rc, m_overlayData.offset + anchor + LayerOffset(m_overlay.shader),
                            sx * m_overlayData.halfSize.x, sy * m_overlayData.halfSize.y,
                            m_overlayData.colour);
    }
  } else if (m_tens.shader != nullptr && m_ones.shader != nullptr) {
    m_mainData.colour.w = slot->GetAlpha();
    SpriteRect::SetUpDoubleRect(rc, m_mainData.offset + anchor, sx * m_mainData.halfSize.x,
                                sy * m_mainData.halfSize.y, m_tens.shader, m_ones.shader,
                                m_mainData.colour);
  }
}

// Draws the meter above a person's spine bone as two submodels: the fill, scaled to the level and
// spinning, and the shell around it, which keeps its full height. Nothing is drawn without the
// model, the bone or a state that shows the meter.
void ESpriteRender::DrawSkillMeter(ERC* rc) {
  EVec3 inner, outer;
  // This version takes no time step, so drawing doesn't advance the clock. It can still change the
  // state, which is why the state is tested after it.
  const float scale = UpdateSkillMeter(inner, outer);
  if (scale == 0.0f || rc == nullptr) return;
  switch (m_meterState) {
    case kMeterNone:
    case kMeterWaitSkill:
    case kMeterWaitRepair:
    case kMeterHidden:
    case kMeterOtherSprite:
      return;
    default:
      break;
  }
  // Submodels 0 and 1 are both used below, so a model with fewer than two can't be drawn.
  if (m_meterModel == nullptr || m_meterModel->GetSubModels().GetSize() < 2) return;
  ETuk* tuk = TukOf(m_object);
  SAnimator* animator =
      tuk != nullptr && tuk->GetPerson() != nullptr ? tuk->GetPerson()->GetSAnimator() : nullptr;
  EVec3 p;
  if (animator == nullptr || !animator->GetBonePos(SAnimator::kBoneSpine, p)) return;
  // The light comes from the side of the view, at the head's height.
  EVec3 v(0.0f, 1.0f, 0.0f);
  if (const E3DWindow* window = E3DWindow::GetCurrent3DWindow()) v = window->GetLookDir();
  // The view direction turned a quarter to the left: looking along (0, 1, 0) gives (-1, 0) in the
  // plane. The length check keeps a zero vector from being divided.
  EVec3 direction(-v.y, v.x, p.z);
  const float length = direction.Mag();
  if (length > 0.0f) direction = direction * (1.0f / length);
  ELights fill;
  fill.ambient.colour = inner;
  fill.numDirLights = 1;
  fill.dir[0].colour = inner;
  fill.dir[0].direction = direction;
  fill.numPointLights = 0;
  ELights shell = fill;
  shell.ambient.colour = outer * 0.3f;
  shell.dir[0].colour = outer;
  float s = m_meterModel->GetScale();
  if (!(s_links.isSelected != nullptr ? s_links.isSelected(m_object)
                                      : ETuk::GetServices().selectedPerson != nullptr &&
                                            ETuk::GetServices().selectedPerson() ==
                                                static_cast<const void*>(m_object)))
    s *= kOtherPersonMeterScale;
  EMat4 m;
  m.Id();
  m[3] = EVec4(p.x, p.y, p.z + SkillMeterParams::fTranslateZ + SkillMeterParams::fBobHeight, 1.0f);
  // The animation scales only the height, so the meter grows and shrinks vertically at constant
  // width.
  m.PreScale(s, s, s * scale);
  EMat4 fillMatrix = m;
  // Copied before this scaling, so only the fill is shortened: a value of 0.7 gives a fill of 70
  // percent height inside a full shell.
  fillMatrix.PreScale(1.0f, 1.0f, m_meterValue);
  fillMatrix.PreRotateZ(SkillMeterParams::fRotateZ);
  rc->Lights(&fill);
  rc->ModelMatrix(&fillMatrix);
  m_meterModel->GetSubModels()[0].Draw(rc);
  rc->Lights(&shell);
  rc->ModelMatrix(&m);
  m_meterModel->GetSubModels()[1].Draw(rc);
}

// ---- rectangles ----

bool SpriteRect::SetUpRect(ERC* rc, const EVec3& centre, float halfWidth, float halfHeight,
                           const EVec4& colour) {
  // Without a window there is no camera to face, so nothing is drawn and the result is false.
  const E3DWindow* window = E3DWindow::GetCurrent3DWindow();
  if (window == nullptr || rc == nullptr) return false;
  const EMat4& look = window->GetLookAtPos();
  // Half the rectangle's diagonal along the camera's own right and up axes, which keeps the sprite
  // facing the view from any angle.
  const EVec3 d = look[1].AsVec3() * halfHeight + look[0].AsVec3() * halfWidth;
  // Room for two corners of four floats, two texture coordinates of two floats and two colours of
  // four bytes. If one of the three can't be had, nothing is drawn.
  auto* corners = static_cast<float*>(rc->Alloc(32, 32));
  auto* texcoords = static_cast<float*>(rc->Alloc(16, 32));
  auto* colours = static_cast<unsigned char*>(rc->Alloc(8, 32));
  if (corners == nullptr || texcoords == nullptr || colours == nullptr) return false;
  const EVec3 a = centre + d, b = centre - d;
  const float points[8] = {a.x, a.y, a.z, 0.0f, b.x, b.y, b.z, 0.0f};
  const float tex[4] = {1.0f, 1.0f, 0.0f, 0.0f};
  for (int i = 0; i < 8; ++i) corners[i] = points[i];
  for (int i = 0; i < 4; ++i) texcoords[i] = tex[i];
  // Both corners get the same colour. Components must lie between 0 and 1 to fit a byte; 0.5
  // becomes 127.
  for (int i = 0; i < 4; ++i) colours[i] = colours[4 + i] = (unsigned char)(colour[i] * 255.0f);
  rc->SpriteList(2, corners, texcoords, colours, nullptr, nullptr);
  return true;
}

// Puts two rectangles side by side, with the tens on the left. Each is moved half the pair's width
// from the centre: with a half width of 0.03 they sit at -0.03 and +0.03 and meet in the middle.
// Each shader is selected just before its own rectangle, since SetUpRect draws with whatever is
// current.
bool SpriteRect::SetUpDoubleRect(ERC* rc, const EVec3& centre, float halfWidth, float halfHeight,
                                 ERShader* tens, ERShader* ones, const EVec4& colour) {
  const E3DWindow* window = E3DWindow::GetCurrent3DWindow();
  if (window == nullptr || rc == nullptr || tens == nullptr || ones == nullptr) return false;
  const EVec3 shift = window->GetLookAtPos()[0].AsVec3() * -halfWidth;
  tens->Select(rc, 0);
  if (!SetUpRect(rc, centre + shift, halfWidth, halfHeight, colour)) return false;
  ones->Select(rc, 0);
  return SetUpRect(rc, centre - shift, halfWidth, halfHeight, colour);
}

void ESpriteRender::UpdateSkillMeter(float dt) {
  // Compares by enumerator order, so the clock runs only for states from kMeterWaitSkill to
  // kMeterGrowRepair. Reordering the enum would change which states are timed.
  if (m_meterState >= kMeterWaitSkill && m_meterState <= kMeterGrowRepair) m_meterTimer += dt;
  EVec3 inner, outer;
  // Called for its state changes; the colours and scale are not needed here.
  UpdateSkillMeter(inner, outer);
}

// Works out the height scale and colours for the current time and moves to the next state when a
// phase is over. It is reached from both Update and DrawSkillMeter, so a change must leave the
// state and clock consistent for the next call.
float ESpriteRender::UpdateSkillMeter(EVec3& inner, EVec3& outer) {
  const float t = m_meterTimer;
  float scale = 1.0f;
  switch (m_meterState) {
    case kMeterWaitSkill:
    case kMeterWaitRepair:
      if (t < kMeterSettleSeconds) {
        scale = 1.0f - t / kMeterSettleSeconds;
      } else {
        // The wait is over: the sprite becomes the person's meter renderer, gets its model and
        // starts growing from height 0.
        ReleaseMeterModel();
        SetPersonRenderer(this);
        ReferenceMeterModel();
        m_meterState = m_meterState == kMeterWaitSkill ? kMeterGrowSkill : kMeterGrowRepair;
        // The state was set directly and not through SetMeterState, so the clock has to be
        // restarted here.
        m_meterTimer = 0.0f;
        scale = 0.0f;
      }
      break;
    case kMeterShrinkSkill:
    case kMeterShrinkRepair:
      if (t < kMeterSettleSeconds) {
        scale = 1.0f - t / kMeterSettleSeconds;
      } else {
        ReleaseMeterModel();
        // The meter has shrunk to nothing, so the person's display is given up along with the
        // model.
        SetPersonRenderer(nullptr);
        m_meterState = kMeterHidden;
        m_meterTimer = 0.0f;
        scale = 0.0f;
      }
      break;
    // A hidden meter follows the same growth curve and ends in kMeterNone, although DrawSkillMeter
    // draws nothing for it.
    case kMeterHidden:
    case kMeterGrowSkill:
    case kMeterGrowRepair:
      if (t < kMeterOvershootSeconds) {
        scale = kMeterOvershootScale * t / kMeterOvershootSeconds;
      } else if (t < kMeterSettleSeconds) {
        // Settles from 1.5 at the end of the overshoot down to 1.0. The two pieces meet without a
        // jump only if kMeterOvershootScale is 1.5.
        scale = 1.0f + 0.5f * (1.0f - (t - kMeterOvershootSeconds) /
                                          (kMeterSettleSeconds - kMeterOvershootSeconds));
      } else {
        m_meterState = m_meterState == kMeterHidden      ? kMeterNone
                       : m_meterState == kMeterGrowSkill ? kMeterSkill
                                                         : kMeterRepair;
        scale = 1.0f;
      }
      break;
    default:
      break;
  }
  // Tested after the switch, so the colour fits a state that has just changed. States outside
  // these three get the repair colour, including those in which nothing is drawn.
  const bool skill = m_meterState == kMeterSkill || m_meterState == kMeterShrinkSkill ||
                     m_meterState == kMeterGrowSkill;
  inner = skill ? SkillMeterParams::vSkillMeterColor : SkillMeterParams::vRepairMeterColor;
  outer = inner * SkillMeterParams::OuterColorScaler;
  return scale;
}

float ESpriteRender::MeterSizeFactor() const {
  const bool selected = s_links.isSelected != nullptr && s_links.isSelected(m_object);
  return selected ? 1.0f : kOtherPersonMeterScale;
}

// Expects a single digit. The name then takes 16 bytes with its terminator, which fits the buffer.
uint32_t ESpriteRender::DigitShaderId(int digit) {
  char name[24];
  std::snprintf(name, sizeof(name), "SEVEN_SEGMENT_%d", digit);
  return EResourceManager::CalcId(name, true);
}

// Splits a number sprite into the shaders of its two digits. The sprite 42 places after the first
// shows 4 and 2, and the one 7 places after it shows 0 and 7, so the leading zero stays. Outside
// the range it returns false and leaves both ids alone.
bool ESpriteRender::NumberSpriteDigits(int32_t spriteId, uint32_t& tens, uint32_t& ones) {
  if (spriteId < kFirstNumberSprite || spriteId > kLastNumberSprite) return false;
  const int n = spriteId - kFirstNumberSprite;
  tens = DigitShaderId(n / 10);
  ones = DigitShaderId(n % 10);
  return true;
}
