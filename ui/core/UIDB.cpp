/*
 * Holds a fixed table of named, typed values and lets movies read and write them under names such
 * as "uidb:i:hours". UIDBInit fills the table from constant rows and gives each string a buffer;
 * until then the typed getters answer 0 or null and the setters false. UIDBTarget registers the
 * prefix for gets and sets, splits the name it receives and picks the UIDB function by the type
 * letter. A non-null answer of GetVariable is a newly allocated block that this code does not
 * free.
 */
#include "ui/core/UIDB.h"

#include <cstdio>
#include <cstring>

#include "base/Sscanf.h"
#include "base/StdC.h"
#include "base/StringFunctions.h"
#include "base/memory/FPHeap.h"
#include "base/memory/QvHeap.h"
#include "engine/graphics/EGraphics.h"
#include "ui/core/UIStrings.h"
#include "ui/core/UITextFormatting.h"

namespace {

using UIDBData::eUIDBDataType;
using UIDBData::UIDBRecord;

// A 32-bit integer takes at most 12 bytes with sign and terminator; snprintf cuts any longer
// number text to 31 characters.
constexpr int kUIDBAnswerNumber = 32;
constexpr int kUIDBAnswerString = 8192;

// The initial value of a record: an integer, or a text (UTF-8) or UI string key for a string.
struct UIDBInitial {
  const char* name;
  eUIDBDataType type;
  int32_t number;
  const char* text;
  bool uiKey;
};

constexpr eUIDBDataType kI = UIDBData::kInt;
constexpr eUIDBDataType kS = UIDBData::kString;
// Markers, not values: UIDBInit replaces them with the screen's size, so no ordinary integer row
// may start at -1000 or -1001.
constexpr int32_t kUIDBScreenWidth = -1000;
constexpr int32_t kUIDBScreenHeight = -1001;

const UIDBInitial s_uidbInitial[UIDB::kRecords] = {
    {"hours", kI, 12, nullptr, false},
    {"mins", kI, 34, nullptr, false},
    {"secs", kI, 56, nullptr, false},
    {"meridian", kS, 0, "PM", false},
    {"hours24", kI, 12, nullptr, false},
    {"dayofweek", kS, 0, " ", false},
    {"tukoleons", kS, 0, "", false},
    {"tukoleonsP2", kS, 0, "", false},
    {"SelectedSaveGame", kI, 0, nullptr, false},
    {"XBoxSaveGameAdditionalBlocksRequired", kI, 912, nullptr, false},
    {"Player1FirstName", kS, 0, "default_player1_first_name", true},
    {"Player1LastName", kS, 0, "default_player1_last_name", true},
    {"FamilyName", kS, 0, "default_player1_last_name", true},
    {"RUQ_mode", kI, 0, nullptr, false},
    {"RUQ_gender", kI, 8192, nullptr, false},
    {"RUQ_lotnumber", kI, 0, nullptr, false},
    {"RUQ_neighborID", kI, -1, nullptr, false},
    {"RUQ_cfcModListStr", kS, 0, "0000000", false},
    {"RUQ_CurrentGameTime", kI, 0, nullptr, false},
    {"Motive_Name", kS, 0, "Motive_Name", false},
    {"Custom_Subst_1", kS, 0, "Empty Substitution!", false},
    {"Custom_Subst_2", kS, 0, "Empty Substitution!", false},
    {"Item_Count00", kS, 0, "0", false},
    {"Item_Count01", kS, 0, "1", false},
    {"Item_Count02", kS, 0, "2", false},
    {"Item_Count03", kS, 0, "3", false},
    {"Item_Count04", kS, 0, "4", false},
    {"Item_Count05", kS, 0, "5", false},
    {"Item_Count06", kS, 0, "6", false},
    {"Item_Count07", kS, 0, "7", false},
    {"Item_Count08", kS, 0, "8", false},
    {"Item_Count09", kS, 0, "9", false},
    {"Item_Count10", kS, 0, "10", false},
    {"Item_Count11", kS, 0, "11", false},
    {"PDA_Mode", kI, 0, nullptr, false},
    {"PlayerNumber", kI, 0, nullptr, false},
    {"INV_Mode", kI, 0, nullptr, false},
    {"INV_LotNumber", kI, 0, nullptr, false},
    {"MEM_source", kI, -1, nullptr, false},
    {"MEM_result", kI, 0, nullptr, false},
    {"DisableAnalogNavigation", kI, 0, nullptr, false},
    {"ButtonHelpIndex", kI, 0, nullptr, false},
    {"ScreenWidth", kI, kUIDBScreenWidth, nullptr, false},
    {"ScreenHeight", kI, kUIDBScreenHeight, nullptr, false},
    {"INV_BLD_item_count", kS, 0, "0", false},
    {"ING_Mode", kI, 0, nullptr, false},
    {"ING_FoodID", kI, 0, nullptr, false},
    {"unlock_aspiration_points", kS, 0, "", false},
    {"MoodMeter", kI, 0, nullptr, false},
    {"PartTime", kS, 0, " (Part-Time)", false},
    {"TukName", kS, 0, "", false},
    {"ChangingDays", kI, 0, nullptr, false},
    {"RewardsPts", kS, 0, "", false},
    {"ObjectsInHouse", kI, 0, nullptr, false},
    {"ObjectsIntoInventory", kI, 0, nullptr, false},
    {"FishQuality", kS, 0, " ", false},
};

UIDBRecord s_UIDBTable[UIDB::kRecords] = {};
// The typed getters and setters test this before they search, so the table is out of their reach
// before UIDBInit and after UIDBShutdown.
bool s_UIDBInitialized = false;

// Cuts the text to kStringSize - 1 units and always ends it; a null text empties the buffer.
void UIDBCopy(unsigned short* buffer, const unsigned short* text) {
  int n = 0;
  for (; text && n < UIDB::kStringSize - 1 && text[n]; ++n) buffer[n] = text[n];
  buffer[n] = 0;
}

// The segments of "prefix:type:name[:...]": the type's and the name's text, each cut to 127
// characters. False unless both colons are there.
bool UIDBSplit(const char* name, char (&type)[UIDBTarget::kSegmentLength + 1],
               char (&record)[UIDBTarget::kSegmentLength + 1], int* colons) {
  // "uidb:i:hours" gives type "i", record "hours" and 2 colons; "uidb:i:hours:x" gives the same
  // type and record but 3 colons. The text before the first colon is not looked at.
  const char* first = std::strchr(name, ':');
  if (!first) return false;
  const char* second = std::strchr(first + 1, ':');
  if (!second) return false;
  const char* third = std::strchr(second + 1, ':');
  if (colons) {
    *colons = 2;
    for (const char* p = third; p; p = std::strchr(p + 1, ':')) ++*colons;
  }
  // The limit is one below the buffers' size, which leaves room for the terminator.
  auto cut = [](char* out, const char* from, const char* to) {
    size_t n = size_t(to - from);
    if (n > UIDBTarget::kSegmentLength) n = UIDBTarget::kSegmentLength;
    std::memcpy(out, from, n);
    out[n] = 0;
  };
  cut(type, first + 1, second);
  // Without a third colon the record's name runs to the end of the text.
  cut(record, second + 1, third ? third : second + 1 + std::strlen(second + 1));
  return true;
}

char* UIDBAnswer(int size) {
  char* answer = static_cast<char*>(TuksKelMalloc(uint32_t(size)));
  // Starts as an empty text. A failed allocation is passed on as null, which GetVariable returns
  // as its answer.
  if (answer) answer[0] = 0;
  return answer;
}

}  // namespace

void UIDB::UIDBInit() {
  // A second run would allocate new buffers over the old ones and reset every value.
  if (s_UIDBInitialized) return;
  for (int n = 0; n < kRecords; ++n) {
    const UIDBInitial& initial = s_uidbInitial[n];
    UIDBRecord& record = s_UIDBTable[n];
    // Points at the literal in the initial row, so UIDBShutdown has no name to free.
    record.name = initial.name;
    record.type = initial.type;
    if (initial.type == UIDBData::kString) {
      record.value.s = static_cast<unsigned short*>(
          MainHeap()->MallocWrapper(kStringSize * sizeof(unsigned short), 0));
      // The record keeps its name and type but has no buffer: UIDBGetString then answers null and
      // UIDBSetString false, while the other records are still filled.
      if (!record.value.s) continue;
      record.value.s[0] = 0;
      if (initial.uiKey) {
        // The key is looked up once, here, and the record holds a copy of the text found at that
        // moment.
        UIDBCopy(record.value.s, UIGetNewUIString(initial.text).c_str());
      } else {
        Qv::StdC::CopyUTF8ToUCS2(initial.text, -1, record.value.s, kStringSize);
      }
    } else if (initial.number == kUIDBScreenWidth) {
      // Read once: without graphics at this point the record holds 0 until something sets it.
      record.value.i = _pGfx ? _pGfx->GetActualScreenXSize() : 0;
    } else if (initial.number == kUIDBScreenHeight) {
      record.value.i = _pGfx ? _pGfx->GetActualScreenYSize() : 0;
    } else {
      record.value.i = initial.number;
    }
  }
  // Set last, when every row has been gone through.
  s_UIDBInitialized = true;
}

void UIDB::UIDBShutdown() {
  for (UIDBRecord& record : s_UIDBTable) {
    // Only string records own memory. Type and pointer are reset below, so a second shutdown frees
    // nothing.
    if (record.type == UIDBData::kString && record.value.s) MainHeap()->Free(record.value.s);
    record.value.s = nullptr;
    record.value.i = 0;
    record.type = UIDBData::kNone;
  }
  s_UIDBInitialized = false;
}

bool UIDB::IsInitialized() { return s_UIDBInitialized; }

UIDBRecord* UIDB::UIDBFindRecord(const char* name, eUIDBDataType type) {
  if (!name) return nullptr;
  for (UIDBRecord& record : s_UIDBTable) {
    // The type is part of the match, so "hours" asked for as a string finds nothing although the
    // integer record exists. Names are compared exactly, case included.
    if (record.type == type && record.name && std::strcmp(record.name, name) == 0) return &record;
  }
  return nullptr;
}

int UIDB::UIDBGetInt(const char* name) {
  const UIDBRecord* record = s_UIDBInitialized ? UIDBFindRecord(name, UIDBData::kInt) : nullptr;
  // An unknown name and a stored 0 give the same answer.
  return record ? record->value.i : 0;
}

float UIDB::UIDBGetFloat(const char* name) {
  const UIDBRecord* record = s_UIDBInitialized ? UIDBFindRecord(name, UIDBData::kFloat) : nullptr;
  return record ? record->value.f : 0.0f;
}

unsigned short* UIDB::UIDBGetString(const char* name) {
  const UIDBRecord* record = s_UIDBInitialized ? UIDBFindRecord(name, UIDBData::kString) : nullptr;
  // This is the record's own buffer, not a copy: the next UIDBSetString changes the text under the
  // caller, and UIDBShutdown frees it.
  return record ? record->value.s : nullptr;
}

bool UIDB::UIDBSetInt(const char* name, int value) {
  UIDBRecord* record = s_UIDBInitialized ? UIDBFindRecord(name, UIDBData::kInt) : nullptr;
  if (!record) return false;
  record->value.i = value;
  return true;
}

bool UIDB::UIDBSetFloat(const char* name, float value) {
  UIDBRecord* record = s_UIDBInitialized ? UIDBFindRecord(name, UIDBData::kFloat) : nullptr;
  if (!record) return false;
  record->value.f = value;
  return true;
}

bool UIDB::UIDBSetString(const char* name, const unsigned short* text) {
  UIDBRecord* record = s_UIDBInitialized ? UIDBFindRecord(name, UIDBData::kString) : nullptr;
  // A string record whose allocation failed in UIDBInit has no buffer to write to.
  if (!record || !record->value.s) return false;
  UIDBCopy(record->value.s, text);
  return true;
}

UIDBTarget::UIDBTarget() {
  BindDefaultFunctors();
  m_name = "UIDBTarget";
  UIObjectBaseInit();
  // The prefix alone is registered, so one entry serves every record; which one is meant is read
  // from the full name at each call.
  InstallGetVariableCommand("uidb:");
  InstallSetVariableCommand("uidb:");
}

UIDBTarget::~UIDBTarget() { UIObjectBaseClean(); }

char* UIDBTarget::GetVariable(const char* name) {
  if (!name || !*name) return nullptr;
  char type[kSegmentLength + 1];
  char record[kSegmentLength + 1];
  // The colons are not counted here, so a get for "uidb:i:hours:x" answers like "uidb:i:hours",
  // while SetVariable refuses that name.
  if (!UIDBSplit(name, type, record, nullptr)) return nullptr;
  // Only the first letter counts: "int" works like "i", and an empty type segment falls to the
  // default.
  switch (type[0]) {
    case 'i': {
      char* answer = UIDBAnswer(kUIDBAnswerNumber);
      // Right after UIDBInit "uidb:i:hours" answers "12". An unknown record answers "0", because
      // UIDBGetInt gives 0 for it.
      if (answer) std::snprintf(answer, kUIDBAnswerNumber, "%d", UIDB::UIDBGetInt(record));
      return answer;
    }
    case 'f': {
      char* answer = UIDBAnswer(kUIDBAnswerNumber);
      if (answer) std::snprintf(answer, kUIDBAnswerNumber, "%f", double(UIDB::UIDBGetFloat(record)));
      return answer;
    }
    case 's': {
      const unsigned short* text = UIDB::UIDBGetString(record);
      // Unlike the number types, an unknown string record has no answer at all.
      if (!text) return nullptr;
      char* answer = UIDBAnswer(kUIDBAnswerString);
      // At most 63 units of three bytes each and the terminator: far inside the answer.
      if (answer) UCS2ToUTF8(text, -1, answer);
      return answer;
    }
    default:
      return nullptr;
  }
}

void UIDBTarget::SetVariable(const char* name, const char* value) {
  if (!name || !*name || !value) return;
  char type[kSegmentLength + 1];
  char record[kSegmentLength + 1];
  int colons = 0;
  // Stricter than a get: "uidb:i:hours" passes, but "uidb:i:hours:x" has 3 colons and "uidb:i:" an
  // empty record name, and both are dropped.
  if (!UIDBSplit(name, type, record, &colons) || colons != 2 || !type[0] || !record[0]) return;
  switch (type[0]) {
    case 'i': {
      // A value that is not a decimal number leaves the record as it was.
      int number = 0;
      if (Sscanf(value, "%d", &number) != 1) return;
      UIDB::UIDBSetInt(record, number);
      return;
    }
    case 'f':
      UIDB::UIDBSetFloat(record, AtoF(value));
      return;
    case 's': {
      // As large as a record's buffer, so UIDBSetString has nothing further to cut.
      unsigned short text[UIDB::kStringSize];
      Qv::StdC::CopyUTF8ToUCS2(value, -1, text, UIDB::kStringSize);
      // The result is not looked at: a set for an unknown record changes nothing and goes
      // unreported.
      UIDB::UIDBSetString(record, text);
      return;
    }
    default:
      return;
  }
}
