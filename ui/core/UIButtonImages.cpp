/*
 * Turns image numbers into shaders and minimum sizes through a constant table that is copied into
 * a single instance. Startup computes the ids and asks for one shader reference per number; the
 * getters look the loaded shader up on demand and answer null or 0 while no instance exists.
 * Shutdown hands back the same references before the instance goes.
 */
#include "ui/core/UIButtonImages.h"

#include "engine/graphics/ERShader.h"
#include "engine/graphics/EShaderManager.h"
#include "engine/resource/EResourceManager.h"

UIButtonImages* UIButtonImages::instance = nullptr;

namespace {

struct ButtonImageRow {
  const char* shader;
  float minSize;
};

// The position of a row is its image number, so the order is fixed: rows 3 and 4 both name
// BUTTON_WII_DPAD, with sizes 28 and 50.
const ButtonImageRow kButtonImageRows[UIButtonImages::kImageCount] = {
    {"BUTTON_WII_Z", 28},       {"BUTTON_WII_B", 28},         {"BUTTON_WII_ANALOG", 28},
    {"BUTTON_WII_DPAD", 28},    {"BUTTON_WII_DPAD", 50},      {"BUTTON_WII_MINUS", 28},
    {"BUTTON_WII_PLUS", 28},    {"BUTTON_WII_1", 28},         {"BUTTON_WII_2", 28},
    {"BUTTON_WII_BANALOG", 50}, {"BUTTON_WII_DPADD", 28},     {"BUTTON_WII_CMINUS", 50},
    {"BUTTON_WII_C", 50},       {"BUTTON_WII_2", 28},         {"BUTTON_WII_CA", 50},
    {"BUTTON_WII_DPADU", 28},   {"BUTTON_WII_ZDPAD", 50},     {"BUTTON_WII_ANALOG", 28},
    {"BUTTON_WII_DPADL", 28},   {"BUTTON_WII_B", 28},         {"BUTTON_WII_DPADR", 28},
    {"BUTTON_WII_DPADL", 28},   {"BUTTON_WII_DPADR", 28},     {"BUTTON_WII_DPADL", 28},
    {"BUTTON_WII_DPADR", 28},   {"BUTTON_WII_DPADU", 28},     {"BUTTON_WII_DPADD", 28},
    {"BUTTON_WII_A", 28},       {"WII_ICON_PAUSE", 28},       {"WII_ICON_TOOLS", 28},
    {"WII_ICON_INVENTORY", 28}, {"WII_ICON_TUKSWITCHER", 28}, {"WII_ICON_RELATIONSHIPS", 28},
    {"WII_ICON_DAYTIMER", 28},  {"BUTTON_WII_SMALL_C", 28},
};

bool ButtonImageNumberValid(int number) {
  return number >= 0 && number < UIButtonImages::kImageCount;
}

}  // namespace

void UIButtonImages::Startup() {
  if (instance) return;
  instance = new UIButtonImages();
  instance->DefineIDs();
  instance->AddRefAll();
}

void UIButtonImages::Shutdown() {
  if (!instance) return;
  // The ids live in the instance, so the references go back before it is deleted.
  instance->DelRefAll();
  delete instance;
  instance = nullptr;
}

void UIButtonImages::DefineIDs() {
  for (int i = 0; i < kImageCount; ++i) {
    m_shaderIds[i] = EResourceManager::CalcId(kButtonImageRows[i].shader, true);
    m_minSizes[i] = kButtonImageRows[i].minSize;
  }
}

void UIButtonImages::AddRefAll() {
  // One reference per number, not per shader: a name in two rows gets two, and DelRefAll walks the
  // same array so the counts match.
  for (uint32_t id : m_shaderIds) _shaderman.AddRefAsync(id);
  m_referencesHeld = true;
}

void UIButtonImages::DelRefAll() {
  for (uint32_t id : m_shaderIds) _shaderman.DelRefAsync(id, EResourceManager::kDelRefNormal);
  m_referencesHeld = false;
}

// The image number is checked: only 0..34 name an image, and any other number would read past the
// tables.
ERShader* UIButtonImages::GetButtonShader(int number) {
  if (!instance || !ButtonImageNumberValid(number)) return nullptr;
  ERShader*& shader = instance->m_shaders[number];
  // Null is not kept, so a call made while the shader loads simply looks again next time. The
  // lookup itself adds no reference.
  if (!shader) shader = static_cast<ERShader*>(_shaderman.GetRef(instance->m_shaderIds[number]));
  return shader;
}

float UIButtonImages::GetButtonMinSize(int number) {
  if (!instance || !ButtonImageNumberValid(number)) return 0.0f;
  return instance->m_minSizes[number];
}
