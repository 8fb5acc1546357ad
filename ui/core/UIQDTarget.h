// The movies' quick-data texts: every get name beginning "qd:" ("qd:" table ":" field ":" key)
// answers the localized text of the key in one of the game's string tables, with its substitution
// tokens replaced. The token replacer is also the system-wide one: messages and notifications run
// their texts through UIQDSubstitutionStrings with up to two argument texts.
#pragma once

#include "ui/core/UIObjectBase.h"

class UIQDTarget : public UIObjectBase {
 public:
  static constexpr int kSegmentLength = 127;
  static constexpr int kTextSize = 4096;
  static constexpr int kAnswerSize = 8192;

  UIQDTarget();
  ~UIQDTarget() override;

  // The key's text of the tables "NewUIStrings", "PDAStrings" and "HouseData" with its tokens
  // replaced, as UTF-8 (cut at a character's end to fit 8192 bytes); an empty text for another
  // table; null for a null name or one shorter than 7 characters.
  char* GetVariable(const char* name) override;
  // The key's text of the four tables (also "HUDStrings") without substitution; null otherwise.
  static unsigned short* GetQuickdataText(const char* name);
  // Replaces the tokens of `text` (a buffer of 4096 units) in place: the brace form ("{1.}" the
  // first argument, "{2.}" the second, "{0.TukFirstName}" the player's first name) when the text
  // holds "{", else the angle form ("<money>", "<hour>", ...) when it holds "<". True when anything
  // was replaced; the text is untouched otherwise. Results keep at most 4095 units.
  static bool UIQDSubstitutionStrings(unsigned short* text, const unsigned short* first,
                                      const unsigned short* second);
  // What "<kb_first_name>" and "<kb_current>" put in: the on-screen keyboard's current text, which
  // the screens install at start-up. Without it they put in nothing.
  static void SetKeyboardEntrySource(const unsigned short* (*entry)());
};
