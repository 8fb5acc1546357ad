// Custom controls: a sprite with a "_type" member is drawn by the host. Its render item becomes a
// custom-control item carrying the control's type, target path and underscore members as texts.
#include "ui/player/KelActionInterpreter.h"
#include "ui/player/KelCIH.h"
#include "ui/player/KelCharacterInst.h"
#include "ui/player/KelMovieImage.h"
#include "ui/player/KelNativeHash.h"
#include "ui/player/KelRenderItem.h"
#include "ui/player/KelTarget.h"
#include "ui/player/KelTargetManagers.h"
#include "ui/player/KelUserFunctions.h"

namespace {

// The custom-control state in a sprite's flags: not yet classified, a custom control, or not.
constexpr uint32_t kCustomControlStateMask = 0x30;
constexpr uint32_t kCustomControlYes = 0x10;
constexpr uint32_t kCustomControlNo = 0x20;
constexpr int kCustomControlKind = 16;
constexpr int kCustomSpriteItem = 5;
constexpr int kCustomAnimationItem = 9;

// The string form of a value (empty for none): a non-string "_type" or path is converted.
QvStringC CustomControlText(const KelValue* value) {
  QvStringC text;
  if (value) value->toString(text);
  return text;
}

}  // namespace

bool KelCIH::ProcessCustomControls(KelCIH* cih, void*) {
  KelCharacterSpriteInstBase* sprite = cih ? cih->GetSpriteInstBase() : nullptr;
  if (!sprite) return false;
  KelNativeHash* members = sprite->GetNativeHash();
  const QvStringC typeName("_type");
  uint32_t state = sprite->GetSpriteFlags() & kCustomControlStateMask;
  if (state == 0) {
    state = members && members->Lookup(&typeName) ? kCustomControlYes : kCustomControlNo;
    sprite->SetSpriteFlags((sprite->GetSpriteFlags() & ~kCustomControlStateMask) | state);
  }
  if (state != kCustomControlYes) return false;

  KelCIH* first = sprite->GetDisplayList().First();
  const QvStringC targetName("_target");
  const QvStringC target =
      CustomControlText(gKelActionInterpreter.getVariable(cih, nullptr, &targetName));
  if (sprite->GetCharacterType() != kCustomControlKind) {
    KelRenderItem* item = sprite->GetRenderItem();
    const int itemType = item->GetCharacterType();
    if (itemType != kCustomSpriteItem && itemType != kCustomAnimationItem) return false;
    auto* control = new KelRenderItemCustomControl(static_cast<KelRenderItemSprite*>(item),
                                                   gnCurrUpdateTick, true);
    if (!control) return false;
    // Mask links point at the old item, which goes: both relations are made again on the new one.
    KelCIH* mask = cih->GetMask();
    KelCIH* masked = cih->GetMasked();
    sprite->ReplaceRenderItem(control, kCustomControlKind);
    if (mask) cih->SetMask(mask);
    if (masked) masked->SetMask(cih);
    if (KelTarget* target = GetTarget()) {
      if (KelBCRenderTreeManager* tree = target->GetRenderManager()) {
        tree->Update_ItemMoved(cih, gnCurrUpdateTick);
      }
    }
  }
  auto* control = static_cast<KelRenderItemCustomControl*>(sprite->GetRenderItem());
  KelValue* type = members ? members->Lookup(&typeName) : nullptr;
  // A host filter answering other than 1 for the first child's character keeps the old text.
  const KelCharacter* firstCharacter = first ? first->GetCharacter() : nullptr;
  if (!gKelFuncs.customRenderQuery || !firstCharacter ||
      gKelFuncs.customRenderQuery(firstCharacter->id) == 1) {
    control->m_strings[2] = cih->urlEncodeCustomRender();
  }
  control->m_strings[1] = target;
  control->m_strings[0] = CustomControlText(type);
  return true;
}
