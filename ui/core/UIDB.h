// The UI database: a fixed table of named integer, float and wide-text values shared by game code
// and movies (clock values, the player's names, money texts, the person-creation hand-over values,
// memory-card menu state, counters that texts substitute, a few switches). Game code reads and
// writes it by name and type; movies through UIDBTarget, which answers every name beginning
// "uidb:" ("uidb:" type ":" record name).
#pragma once

#include "ui/core/UIObjectBase.h"

namespace UIDBData {
enum eUIDBDataType : int32_t { kNone = 0, kFloat = 'f', kInt = 'i', kString = 's' };
struct UIDBRecord {
  const char* name;
  eUIDBDataType type;
  union {
    int32_t i;
    float f;
    unsigned short* s;  // a buffer of kStringSize wide characters
  } value;
};
}  // namespace UIDBData

class UIDB {
 public:
  static constexpr int kRecords = 56;
  static constexpr int kStringSize = 64;

  // Fills the table with its initial values (once; again only after a shutdown).
  static void UIDBInit();
  // Frees the string buffers and clears every record's value and type.
  static void UIDBShutdown();
  static bool IsInitialized();
  // The first record of the name and type, or null.
  static UIDBData::UIDBRecord* UIDBFindRecord(const char* name, UIDBData::eUIDBDataType type);
  // 0, 0.0 or null for a missing record or an uninitialised table.
  static int UIDBGetInt(const char* name);
  static float UIDBGetFloat(const char* name);
  static unsigned short* UIDBGetString(const char* name);
  // False for a missing record or an uninitialised table. Strings keep at most 63 characters.
  static bool UIDBSetInt(const char* name, int value);
  static bool UIDBSetFloat(const char* name, float value);
  static bool UIDBSetString(const char* name, const unsigned short* text);
};

// The movies' access to the UI database: gets "uidb:i:hours" as "12", sets "uidb:s:TukName".
class UIDBTarget : public UIObjectBase {
 public:
  static constexpr int kSegmentLength = 127;

  UIDBTarget();
  ~UIDBTarget() override;

  // 'i' and 'f' as "%d" and "%f" in 32 bytes, 's' as UTF-8 in 8192 bytes; null for a missing
  // string record or another type.
  char* GetVariable(const char* name) override;
  // The name must hold exactly two colons around a non-empty type and record name. An 'i' value
  // that is not a decimal number changes nothing.
  void SetVariable(const char* name, const char* value) override;
};
