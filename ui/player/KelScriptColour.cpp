// The Color object (KelScriptColour) over a clip's colour transform, and the text format object
// (KelTextFormat) with its member table.
#include <cstring>
#include <iterator>

#include "ui/player/KelActionInterpreter.h"
#include "ui/player/KelCIH.h"
#include "ui/player/KelCharacterInst.h"
#include "ui/player/KelNativeHash.h"
#include "ui/player/KelNumberValues.h"
#include "ui/player/KelObject.h"
#include "ui/player/KelString.h"

namespace {

// Character instance kinds a Color object can take as its target.
constexpr int kColourTargetText = 2;
constexpr int kColourTargetSprite = 5;
constexpr int kColourTargetCustomControl = 16;
// Channels of a colour word.
constexpr int kColourAlpha = 0, kColourRed = 1, kColourGreen = 2, kColourBlue = 3;

// Argument 0 is on top of the interpreter's stack. Callers test their argument count first, since
// without arguments the top is some other value.
KelValue* ColourArgument(int i) { return gKelActionInterpreter.stackAt(i); }

// Stores a channel byte, clamped to 0..255 (the colour word's own SetValuef works on 0..1).
void SetChannel(KelColorHelperTemplate<255>& word, int channel, int value) {
  const uint32_t byte = value < 0 ? 0u : value > 255 ? 255u : uint32_t(value);
  // Alpha is the top byte and blue the lowest: channel 0 shifts by 24, channel 1 by 16, channel 3
  // by 0.
  const int shift = 24 - 8 * (channel & 3);
  word.SetValue((word.GetWord() & ~(0xFFu << shift)) | (byte << shift));
}

// The render item holding the colour transform of the Color object's target, or null (no
// target, or with requireDefined a removed one).
KelRenderItem* ColourItemOf(KelValue* self, bool requireDefined) {
  if (!self || self->getVtblIndex() != kKelTypeScriptColour) return nullptr;
  KelValue* target = static_cast<KelScriptColour*>(self)->GetTarget();
  if (!target || (requireDefined && target->isUndefined())) return nullptr;
  // The cast holds because the KelScriptColour constructor stores a target only when its type is
  // kKelTypeCIH.
  return static_cast<KelCIH*>(target)->GetRenderItem();
}
KelCXForm* ColourTransformOf(KelValue* self, bool requireDefined) {
  KelRenderItem* item = ColourItemOf(self, requireDefined);
  return item ? item->GetColorMatrixWritable() : nullptr;
}
const KelCXForm* ColourTransformRead(KelValue* self, bool requireDefined) {
  const KelRenderItem* item = ColourItemOf(self, requireDefined);
  return item ? item->GetColorMatrixConst() : nullptr;
}

// Replaces the clip's colour outright: the red, green and blue scales go to 0 and the translates
// take the new bytes, while alpha is left alone in both words. For 0x123456 the translate bytes
// become 0x12, 0x34 and 0x56. A removed target is still accepted here, unlike in
// ColourSetTransform.
KelValue* ColourSetRGB(KelValue* self, int count) {
  KelCXForm* transform = count >= 1 ? ColourTransformOf(self, false) : nullptr;
  if (!transform) return gpUndefinedValue;
  const int rgb = ColourArgument(0)->toInteger();
  SetChannel(transform->m_translate, kColourRed, (rgb >> 16) & 255);
  SetChannel(transform->m_translate, kColourGreen, (rgb >> 8) & 255);
  SetChannel(transform->m_translate, kColourBlue, rgb & 255);
  for (int channel : {kColourRed, kColourGreen, kColourBlue})
    SetChannel(transform->m_scale, channel, 0);
  // Of the two setters only setRGB marks the clip as changed by script; setTransform leaves the
  // mark as it was.
  static_cast<KelCIH*>(static_cast<KelScriptColour*>(self)->GetTarget())->SetASChanged(true);
  return gpUndefinedValue;
}

// Reads the translate word alone, so it gives back what setRGB stored, and 0 for a clip whose
// colour translates are still zero, whatever its scale.
KelValue* ColourGetRGB(KelValue* self, int) {
  const KelCXForm* transform = ColourTransformRead(self, false);
  if (!transform) return gpUndefinedValue;
  const int rgb = int(transform->m_translate.GetValue(kColourRed) << 16 |
                      transform->m_translate.GetValue(kColourGreen) << 8 |
                      transform->m_translate.GetValue(kColourBlue));
  return KelInteger::Create(rgb);
}

// The transform's members: the scale channels end in "a", the translate channels in "b".
const struct {
  const char* name;
  bool translate;
  int channel;
} kTransformMembers[] = {{"ra", false, kColourRed},  {"ga", false, kColourGreen},
                         {"ba", false, kColourBlue}, {"aa", false, kColourAlpha},
                         {"rb", true, kColourRed},   {"gb", true, kColourGreen},
                         {"bb", true, kColourBlue},  {"ab", true, kColourAlpha}};

// Answers only a call without arguments; with an argument, or for a removed target, the result is
// undefined. The object is a fresh copy of the eight values, so writing to it changes the clip
// only when it is passed to setTransform.
KelValue* ColourGetTransform(KelValue* self, int count) {
  const KelCXForm* transform = count == 0 ? ColourTransformRead(self, true) : nullptr;
  if (!transform) return gpUndefinedValue;
  auto* object = new KelObject();
  if (!object) return gpUndefinedValue;
  KelNativeHash* members = object->GetNativeHash();
  for (const auto& member : kTransformMembers) {
    const KelColorHelper& word = member.translate
                                     ? static_cast<const KelColorHelper&>(transform->m_translate)
                                     : transform->m_scale;
    const QvStringC key(member.name);
    if (members) members->Set(&key, KelInteger::Create(int(word.GetValue(member.channel))));
  }
  return object;
}

// Changes just the channels whose names the argument itself carries. The values go through
// toInteger and then the clamp: 300 is stored as 255, -20 as 0 and 12.9 as 12.
KelValue* ColourSetTransform(KelValue* self, int count) {
  KelCXForm* transform = count >= 1 ? ColourTransformOf(self, true) : nullptr;
  if (!transform) return gpUndefinedValue;
  KelValue* source = ColourArgument(0);
  if (!source->isObject()) return gpUndefinedValue;
  KelNativeHash* members = source->GetNativeHashVirtual();
  for (const auto& member : kTransformMembers) {
    const QvStringC key(member.name);
    KelValue* value = members ? members->Lookup(&key) : nullptr;
    if (!value) continue;
    SetChannel(member.translate ? static_cast<KelColorHelperTemplate<255>&>(transform->m_translate)
                                : transform->m_scale,
               member.channel, value->toInteger());
  }
  return gpUndefinedValue;
}

const struct {
  const char* name;
  KelNativeRoutine routine;
} kColourMethods[] = {{"setRGB", ColourSetRGB},
                      {"getRGB", ColourGetRGB},
                      {"getTransform", ColourGetTransform},
                      {"setTransform", ColourSetTransform}};
// One slot for each row of kColourMethods, in the same order and shared by every Color object. A
// new method needs a larger array here and a larger bound in KelScriptColour::objectMemberLookup.
KelNativeFunction* s_colourMethods[4] = {};

// ---- text formats ----

enum TextFormatMember : int {
  // The values are the one-based positions in kTextFormatNames, so both lists must keep the same
  // order; 0 is left free to mean no such member.
  kFormatAlign = 1,
  kFormatBlockIndent,
  kFormatBold,
  kFormatBullet,
  kFormatColor,
  kFormatFont,
  kFormatIndent,
  kFormatItalic,
  kFormatLeading,
  kFormatLeftMargin,
  kFormatRightMargin,
  kFormatTabStops,
  kFormatTarget,
  kFormatSize,
  kFormatUnderline,
  kFormatUrl,
};
const char* const kTextFormatNames[] = {
    "align",   "blockIndent", "bold",        "bullet",   "color",  "font", "indent",    "italic",
    "leading", "leftMargin",  "rightMargin", "tabStops", "target", "size", "underline", "url"};

KelValue* FormatOptionalInteger(int32_t value) {
  // -1 is the mark for not given, so a script that writes -1 to a margin reads back undefined.
  return value == -1 ? static_cast<KelValue*>(gpUndefinedValue) : KelInteger::Create(value);
}

// A style's boolean while its "specified" bit is set, else undefined.
KelValue* FormatStyle(uint32_t style, uint32_t specified, uint32_t on) {
  if (!(style & specified)) return gpUndefinedValue;
  return KelBoolean::Create((style & on) != 0);
}

// "true" and "false" specify the style; any other text leaves both bits (bold) or clears the
// value and leaves the specified bit (italic, underline).
void SetFormatStyle(uint32_t& style, const QvStringC& text, uint32_t specified, uint32_t on,
                    bool clearOnOther) {
  // Equal minds case, so "TRUE" counts as other text. After "true", a further "yes" leaves bold on
  // but turns italic or underline off; a style never specified still reads as undefined.
  if (text.Equal("true")) {
    style |= specified | on;
  } else if (text.Equal("false")) {
    style = (style | specified) & ~on;
  } else if (clearOnOther) {
    style &= ~on;
  }
}

}  // namespace

// Accepts any value but keeps only a clip of one of three kinds; otherwise the target stays null
// and the routines above answer undefined. The reference added here is given back in
// DestroyGCPointers.
KelScriptColour::KelScriptColour(KelValue* target)
    : KelObject(kKelTypeScriptColour), m_target(nullptr) {
  if (target && target->isCIH() && target->getVtblIndex() == kKelTypeCIH) {
    const KelCharacterInst* inst = static_cast<KelCIH*>(target)->GetCharacterInst();
    const int kind = inst ? inst->GetCharacterType() : -1;
    if (kind == kColourTargetSprite || kind == kColourTargetCustomControl ||
        kind == kColourTargetText) {
      m_target = target;
      m_target->AddRef();
    }
  }
}

// Method names match without regard to case, unlike the text format's members; null tells the
// caller that the name is not one of the four.
KelValue* KelScriptColour::objectMemberLookup(KelValue*, const QvStringC* name) {
  if (!name) return nullptr;
  for (int i = 0; i < 4; ++i) {
    if (name->EqualNoCase(kColourMethods[i].name)) {
      return KelNativeFunction::Method(s_colourMethods[i], kColourMethods[i].routine);
    }
  }
  return nullptr;
}

void KelScriptColour::RegisterReferences() {
  KelObject::RegisterReferences();
  if (m_target && sReferenceRegistrationCb) sReferenceRegistrationCb(this, m_target, "CIH", 0);
}

void KelScriptColour::DestroyGCPointers() {
  if (KelValue* target = m_target) {
    // The field is cleared before the release, so anything the release sets off finds no target; a
    // second call then releases nothing.
    m_target = nullptr;
    target->Release();
  }
  KelObject::DestroyGCPointers();
}

void KelScriptColour::CleanNativeFunctions() {
  for (KelNativeFunction*& function : s_colourMethods) KelNativeFunction::DropMethod(function);
}

int KelTextFormat::TextFormatMembersIndex(const QvStringC& name) {
  for (int i = 0; i < int(std::size(kTextFormatNames)); ++i) {
    // The whole name has to match, case included: neither "alignment" nor "Align" finds "align".
    if (size_t(name.GetLength()) == std::strlen(kTextFormatNames[i]) &&
        name.Equal(kTextFormatNames[i])) {
      return i + 1;
    }
  }
  return 0;
}

// Gives two kinds of empty answer: undefined for a supported member that has not been given, and
// null for names this object does not answer, such as "leading" or an unknown one.
KelValue* KelTextFormat::objectMemberLookup(KelValue* context, const QvStringC* name) {
  if (!context || !name) return nullptr;
  const TextFormat& f = m_format;
  switch (TextFormatMembersIndex(*name)) {
    case kFormatAlign: {
      // Indexed by m_alignment: 0 left, 1 right, 2 center. The unspecified value 3 falls outside
      // and reads as undefined.
      static const char* const kAlignments[] = {"left", "right", "center"};
      if (f.m_alignment < 0 || f.m_alignment > 2) return gpUndefinedValue;
      return KelString::Create(kAlignments[f.m_alignment]);
    }
    case kFormatBold:
      return FormatStyle(f.m_style, TextFormat::kBoldSpecified, TextFormat::kBold);
    case kFormatItalic:
      return FormatStyle(f.m_style, TextFormat::kItalicSpecified, TextFormat::kItalic);
    case kFormatUnderline:
      return FormatStyle(f.m_style, TextFormat::kUnderlineSpecified, TextFormat::kUnderline);
    case kFormatColor:
      // All ones means not given. A write cannot store it, since objectMemberSet keeps 24 bits:
      // writing -1 reads back as 16777215.
      if (f.m_colour == 0xFFFFFFFFu) return gpUndefinedValue;
      return KelInteger::Create(int(f.m_colour & 0xFFFFFFu));
    case kFormatFont:
      if (f.m_font.IsEmpty()) return gpUndefinedValue;
      return KelString::Create(f.m_font.GetBuffer());
    case kFormatIndent:
      return FormatOptionalInteger(f.m_indent);
    case kFormatLeftMargin:
      return FormatOptionalInteger(f.m_leftMargin);
    case kFormatRightMargin:
      return FormatOptionalInteger(f.m_rightMargin);
    case kFormatSize:
      if (f.m_size == -1.0f) return gpUndefinedValue;
      return KelFloat::Create(f.m_size);
    default:
      return nullptr;  // blockIndent, bullet, leading, tabStops, target, url and other names
  }
}

// True means the name belongs to the table, even when the value is then dropped as for "url";
// false leaves the name to the caller, as an ordinary member.
bool KelTextFormat::objectMemberSet(KelValue* context, const QvStringC* name, KelValue* value) {
  if (!context || !name) return false;
  const int id = TextFormatMembersIndex(*name);
  if (id == 0) return false;
  if (!value) value = gpUndefinedValue;
  TextFormat& f = m_format;
  QvStringC text;
  switch (id) {
    case kFormatAlign:
      // The text decides, so boolean false clears the alignment just as "none" does, and boolean
      // true gives left. Unlisted text such as "middle" keeps the previous alignment.
      value->toString(text);
      if (text.Equal("left") || text.Equal("true")) {
        f.m_alignment = TextFormat::kLeft;
      } else if (text.Equal("center")) {
        f.m_alignment = TextFormat::kCenter;
      } else if (text.Equal("right")) {
        f.m_alignment = TextFormat::kRight;
      } else if (text.Equal("false") || text.Equal("none")) {
        f.m_alignment = TextFormat::kUnspecified;
      }
      break;
    case kFormatBold:
      value->toString(text);
      SetFormatStyle(f.m_style, text, TextFormat::kBoldSpecified, TextFormat::kBold, false);
      break;
    case kFormatItalic:
      value->toString(text);
      SetFormatStyle(f.m_style, text, TextFormat::kItalicSpecified, TextFormat::kItalic, true);
      break;
    case kFormatUnderline:
      value->toString(text);
      SetFormatStyle(f.m_style, text, TextFormat::kUnderlineSpecified, TextFormat::kUnderline,
                     true);
      break;
    case kFormatColor:
      f.m_colour = uint32_t(value->toInteger()) & 0xFFFFFFu;
      break;
    case kFormatFont:
      value->toString(f.m_font);
      break;
    case kFormatIndent:
      f.m_indent = value->toInteger();
      break;
    case kFormatLeftMargin:
      f.m_leftMargin = value->toInteger();
      break;
    case kFormatRightMargin:
      f.m_rightMargin = value->toInteger();
      break;
    case kFormatSize:
      f.m_size = value->toFloat();
      break;
    default:
      break;  // accepted and dropped
  }
  return true;
}
