#include "game/world/ESpriteRender.h"

#include <cstdio>

#include "engine/resource/EResourceManager.h"

EVec3 SkillMeterParams::vSkillMeterColor(0.12f, 0.12f, 1.0f);
EVec3 SkillMeterParams::vRepairMeterColor(0.25f, 0.6f, 0.25f);
float SkillMeterParams::OuterColorScaler = 1.2f;
float SkillMeterParams::fTranslateZ = 0.3f;
float SkillMeterParams::fBobDur = 0.5f;
float SkillMeterParams::bobrange[2] = {-0.012f, 0.012f};
int SkillMeterParams::pbobS0 = 0;
int SkillMeterParams::pbobS1 = 1;
float SkillMeterParams::fpbobtime = 0.0f;
float SkillMeterParams::fBobHeight = 0.0f;
float SkillMeterParams::fRotateZ = 0.0f;

namespace {

constexpr float kTwoPi = 6.28319f;

}  // namespace

void SkillMeterParams::UpdateBobAndRotation(float dt) {
  fpbobtime += dt;
  if (fpbobtime > 2.0f * fBobDur) {
    fpbobtime = 0.0f;
    const int s = pbobS0;
    pbobS0 = pbobS1;
    pbobS1 = s;
  }
  const float b0 = bobrange[pbobS0];
  const float b1 = bobrange[pbobS1];
  fBobHeight = b0 + (0.5f * fpbobtime / fBobDur) * (b1 - b0);
  fRotateZ += 3.0f * dt;
  if (fRotateZ < 0.0f)
    fRotateZ = kTwoPi;
  else if (fRotateZ > kTwoPi)
    fRotateZ = 0.0f;
}

void SkillMeterParams::Reset() {
  pbobS0 = 0;
  pbobS1 = 1;
  fpbobtime = 0.0f;
  fBobHeight = 0.0f;
  fRotateZ = 0.0f;
}

SpriteRenderLinks ESpriteRender::s_links;

ESpriteRender::~ESpriteRender() { ReleaseMeterModel(); }

void ESpriteRender::ReleaseMeterModel() {
  if (m_meterModel != nullptr && s_links.releaseMeterModel != nullptr)
    s_links.releaseMeterModel(m_meterModel);
  m_meterModel = nullptr;
}

void ESpriteRender::ReferenceMeterModel() {
  ReleaseMeterModel();
  if (s_links.referenceMeterModel != nullptr) m_meterModel = s_links.referenceMeterModel();
}

void ESpriteRender::SetPersonRenderer(ESpriteRender* renderer) {
  if (s_links.setPersonMeterRenderer != nullptr && m_object != nullptr)
    s_links.setPersonMeterRenderer(m_object, renderer);
}

void ESpriteRender::SetMeterState(MeterState state) {
  if (state != m_meterState) m_meterTimer = 0.0f;
  m_meterState = state;
}

void ESpriteRender::SetSkillMeterState(int request) {
  switch (request) {
    case 0:
      switch (m_meterState) {
        case kMeterSkill:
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

void ESpriteRender::ShowMeterForSpriteId(int32_t spriteId) {
  if (spriteId < 10) {
    m_meterValue = float(spriteId) / 10.0f;
    SetSkillMeterState(1);
  } else {
    m_meterValue = float(spriteId - 10) / 10.0f;
    SetSkillMeterState(2);
  }
}

void ESpriteRender::Update(float dt) {
  if (m_marked) return;
  UpdateSkillMeter(dt);
}

void ESpriteRender::UpdateSkillMeter(float dt) {
  if (m_meterState >= kMeterWaitSkill && m_meterState <= kMeterGrowRepair) m_meterTimer += dt;
  EVec3 inner, outer;
  UpdateSkillMeter(inner, outer);
}

float ESpriteRender::UpdateSkillMeter(EVec3& inner, EVec3& outer) {
  const float t = m_meterTimer;
  float scale = 1.0f;
  switch (m_meterState) {
    case kMeterWaitSkill:
    case kMeterWaitRepair:
      if (t < kMeterSettleSeconds) {
        scale = 1.0f - t / kMeterSettleSeconds;
      } else {
        ReleaseMeterModel();
        SetPersonRenderer(this);
        ReferenceMeterModel();
        m_meterState = m_meterState == kMeterWaitSkill ? kMeterGrowSkill : kMeterGrowRepair;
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
        SetPersonRenderer(nullptr);
        m_meterState = kMeterHidden;
        m_meterTimer = 0.0f;
        scale = 0.0f;
      }
      break;
    case kMeterHidden:
    case kMeterGrowSkill:
    case kMeterGrowRepair:
      if (t < kMeterOvershootSeconds) {
        scale = kMeterOvershootScale * t / kMeterOvershootSeconds;
      } else if (t < kMeterSettleSeconds) {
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

uint32_t ESpriteRender::DigitShaderId(int digit) {
  char name[24];
  std::snprintf(name, sizeof(name), "SEVEN_SEGMENT_%d", digit);
  return EResourceManager::CalcId(name, true);
}

bool ESpriteRender::NumberSpriteDigits(int32_t spriteId, uint32_t& tens, uint32_t& ones) {
  if (spriteId < kFirstNumberSprite || spriteId > kLastNumberSprite) return false;
  const int n = spriteId - kFirstNumberSprite;
  tens = DigitShaderId(n / 10);
  ones = DigitShaderId(n % 10);
  return true;
}
