/*
 * Ties named options to variables of the running game, keeps them in a text file and offers them
 * in the debug menu. ECheats::Init registers a row for each option, has the file read and
 * rewritten, applies the command line and then creates the menu items. Rows are stored under the
 * hash of their name and carry an index that keeps the order of the file. A menu item points at
 * its row and changes the row's variable in place, so items have to go before rows do;
 * EmptyLookupList keeps that order.
 */
#include "game/app/ECheats.h"

#include <cstring>
#include <limits>
#include <new>

#include "base/EChecksum.h"
#include "base/Printf.h"
#include "base/file/ENgcFileSystem.h"
#include "base/memory/QvHeap.h"
#include "engine/core/EApp.h"
#include "engine/utility/CheatMenuParams.h"
#include "game/app/EGlobal.h"
#include "game/app/OptionsRecon.h"
#include "game/simulator/persons/GameTime.h"
#include "game/simulator/persons/cXPerson.h"
#include "game/simulator/vm/TreeTuk.h"

// ---- ECheatLookup -------------------------------------------------------------------------------

ECheatLookup::ECheatLookup(int32_t index, const char* name, CheatType type, void* variable,
                           const char* description, bool blankLine, bool addToMenu)
    : m_index(index),
      m_name(),
      m_nameHash(0),
      m_description(""),
      m_type(type),
      m_variable(variable),
      m_addToMenu(addToMenu),
      m_blankLine(blankLine) {
  // A null name leaves the zero-filled buffer, so the row gets an empty name. strncpy writes no
  // terminator when the name fills the space, hence the explicit zero below.
  if (name != nullptr) std::strncpy(m_name, name, kNameSize - 1);
  m_name[kNameSize - 1] = 0;
  // The hash is taken from the stored name after any cut, so two names that agree up to the cut
  // would share one hash and so one place in the lookup.
  m_nameHash = EChecksum::Compute(m_name);
  // A description over the limit is dropped whole, not shortened, and the row then prints without
  // a comment. The pointer itself is kept, so the text must outlive the row, as the string
  // literals in Init do.
  if (description != nullptr && std::strlen(description) <= size_t(kMaxDescriptionLength)) {
    m_description = description;
  }
}

// Builds "name = value", then tabs and "// description" if there is one, and returns the length
// without the terminator. The row's type alone decides how the variable is read, so it must match
// what the pointer really points at. A capacity below 1 leaves the buffer untouched.
int ECheatLookup::FormatLine(char* buffer, int capacity) const {
  if (capacity < 1) return 0;
  buffer[0] = 0;
  const unsigned long size = static_cast<unsigned long>(capacity);
  switch (m_type) {
    case kCheatBool:
    case kCheatUChar:
      // In the file a bool is a number, 0 or 1, unlike the menu, which shows it as a word in
      // ECheatDMI::GetValue.
      Snprintf(buffer, size, "%s = %d", m_name, *static_cast<const uint8_t*>(m_variable));
      break;
    case kCheatChar:
    case kCheatCharFixed:
      Snprintf(buffer, size, "%s = %d", m_name, *static_cast<const int8_t*>(m_variable));
      break;
    case kCheatShort:
      Snprintf(buffer, size, "%s = %d", m_name, *static_cast<const int16_t*>(m_variable));
      break;
    case kCheatFloat:
      Snprintf(buffer, size, "%s = %f", m_name, double(*static_cast<const float*>(m_variable)));
      break;
    case kCheatVersion:
    case kCheatString:
      // For the text kinds the variable pointer is itself the start of the characters, so nothing
      // is dereferenced here.
      Snprintf(buffer, size, "%s = %s", m_name, static_cast<const char*>(m_variable));
      break;
    case kCheatNone:
      break;
  }
  int length = static_cast<int>(std::strlen(buffer));
  if (m_description[0] != 0) {
    // Lines the descriptions up at column 48 when tabs are four columns wide. "sku = 0" has 7
    // characters, so (51 - 7) / 4 gives 11 tabs: the first reaches column 8 and the other ten
    // column 48. From 48 characters on the division gives 0 or less, and one tab is used to keep
    // value and description apart.
    int tabs = (51 - length) / 4;
    if (tabs < 1) tabs = 1;
    // Stops one short of the capacity, which keeps a place for the terminator and leaves the
    // Snprintf below a size of at least 1.
    for (; tabs > 0 && length < capacity - 1; --tabs) buffer[length++] = '\t';
    buffer[length] = 0;
    Snprintf(buffer + length, size - static_cast<unsigned long>(length), "// %s", m_description);
    length = static_cast<int>(std::strlen(buffer));
  }
  return length;
}

void ECheatLookup::WriteCheat(EFile* file, int& lineCounter) const {
  char line[kLineBufferSize];
  // Room is kept for the line end: a line too long for the buffer loses its end, not its CR LF.
  int length = FormatLine(line, kLineBufferSize - 2);
  // FormatLine was told of two places fewer than there are, so its text has at most
  // kLineBufferSize - 3 characters; CR, LF and the terminator then fit even after the longest
  // line.
  line[length++] = '\r';
  line[length++] = '\n';
  line[length] = 0;
  // The length counts the CR LF but not the terminator, so no zero byte gets into the file.
  file->Write(line, static_cast<unsigned long>(length));
  ++lineCounter;
  // An empty line closes a group of options. The counter belongs to the caller and runs on from
  // row to row, so after the reset it holds the number of lines since the last empty one.
  if (m_blankLine) {
    file->Write("\r\n", 2);
    lineCounter = 0;
  }
}

// ---- ECheatDMI ----------------------------------------------------------------------------------

namespace {

// Moves a value by one and goes round at the ends of its type: for uint8_t 255 goes up to 0 and 0
// goes down to 255, for int8_t 127 goes up to -128. The ends are tested first, so the cast back to
// T never has to narrow a value out of range.
template <typename T>
T WrapStep(T value, bool increase) {
  if (increase)
    return value == std::numeric_limits<T>::max() ? std::numeric_limits<T>::min() : T(value + 1);
  return value == std::numeric_limits<T>::min() ? std::numeric_limits<T>::max() : T(value - 1);
}

// Moves a value by several and stops at the ends of its type: for uint8_t 250 + 10 gives 255, for
// int8_t -125 - 10 gives -128. The sum is formed in int, which holds it without overflow for the
// 8-bit and 16-bit types used here.
template <typename T>
T ClampStep(T value, int step) {
  const int result = int(value) + step;
  if (result < int(std::numeric_limits<T>::min())) return std::numeric_limits<T>::min();
  if (result > int(std::numeric_limits<T>::max())) return std::numeric_limits<T>::max();
  return T(result);
}

}  // namespace

void ECheatDMI::GetDescription(char* buffer, int size) {
  if (buffer == nullptr || size < 1) return;
  std::strncpy(buffer, m_row->GetName(), static_cast<size_t>(size));
  // strncpy leaves the buffer without a terminator when the name is as long as the buffer or
  // longer, so the last place is always set to zero.
  buffer[size - 1] = 0;
}

// Reads the variable afresh at each call, so a value changed elsewhere shows without rebuilding
// the menu item. The buffer must have room for kValueSize characters, since no size is passed in.
void ECheatDMI::GetValue(char* buffer) {
  void* variable = m_row->GetVarPointer();
  switch (m_row->GetType()) {
    case kCheatBool:
      Snprintf(buffer, kValueSize, "%s", *static_cast<uint8_t*>(variable) != 0 ? "true" : "false");
      break;
    case kCheatUChar:
      Snprintf(buffer, kValueSize, "%d", *static_cast<uint8_t*>(variable));
      break;
    case kCheatChar:
    case kCheatCharFixed:
      Snprintf(buffer, kValueSize, "%d", *static_cast<int8_t*>(variable));
      break;
    case kCheatShort:
      Snprintf(buffer, kValueSize, "%d", *static_cast<int16_t*>(variable));
      break;
    case kCheatFloat:
      Snprintf(buffer, kValueSize, "%f", double(*static_cast<float*>(variable)));
      break;
    // Text and version rows such as VMODE and VER can have a menu item too; they show their name
    // with an empty value.
    default:
      buffer[0] = 0;
      break;
  }
}

// A single press moves the value by the smallest step, and integers go round at the ends of their
// type. Buttons other than decrease and increase do nothing.
void ECheatDMI::ButtonPress(EDebugMenuButton button) {
  if (button != kDebugMenuButtonDecrease && button != kDebugMenuButtonIncrease) return;
  const bool up = button == kDebugMenuButtonIncrease;
  void* variable = m_row->GetVarPointer();
  switch (m_row->GetType()) {
    // Both buttons toggle, so the direction does not matter here; any value other than 0 counts as
    // set and becomes 0.
    case kCheatBool: {
      uint8_t& value = *static_cast<uint8_t*>(variable);
      value = value != 0 ? 0 : 1;
      break;
    }
    case kCheatUChar:
      *static_cast<uint8_t*>(variable) = WrapStep(*static_cast<uint8_t*>(variable), up);
      break;
    // kCheatCharFixed has no case in either ButtonPress, so such a value is shown by GetValue but
    // cannot be changed from the menu.
    case kCheatChar:
      *static_cast<int8_t*>(variable) = WrapStep(*static_cast<int8_t*>(variable), up);
      break;
    case kCheatShort:
      *static_cast<int16_t*>(variable) = WrapStep(*static_cast<int16_t*>(variable), up);
      break;
    // Floats move by a tenth with no limits, so a change of one whole unit takes ten presses.
    case kCheatFloat:
      *static_cast<float*>(variable) += up ? 0.1f : -0.1f;
      break;
    default:
      break;
  }
}

void ECheatDMI::ButtonPress(EDebugMenuButton button, float amount) {
  // The amount becomes a whole step from 1 to 10: 0.35 gives 3, 0.05 gives 0 and is raised to 1,
  // and 2.0 gives 20 and is cut to 10. Even the lightest press therefore moves the value.
  int step = static_cast<int>(amount * 10.0f);
  if (step < 1) step = 1;
  if (step > 10) step = 10;
  if (button == kDebugMenuButtonDecrease) step = -step;
  void* variable = m_row->GetVarPointer();
  // Integers stop at the ends of their type here instead of going round, since a step of up to 10
  // could otherwise jump from one end past the other. Bools and floats are left unchanged by this
  // form.
  switch (m_row->GetType()) {
    case kCheatUChar:
      *static_cast<uint8_t*>(variable) = ClampStep(*static_cast<uint8_t*>(variable), step);
      break;
    case kCheatChar:
      *static_cast<int8_t*>(variable) = ClampStep(*static_cast<int8_t*>(variable), step);
      break;
    case kCheatShort:
      *static_cast<int16_t*>(variable) = ClampStep(*static_cast<int16_t*>(variable), step);
      break;
    default:
      break;
  }
}

// ---- ECheats ------------------------------------------------------------------------------------

ECheats::~ECheats() {
  // Menu items point at rows, so they go first. EmptyLookupList makes the same pass again, which
  // then finds no items left.
  DisableCheats();
  EmptyLookupList();
}

// Creates a row and makes the lookup its owner. The row keeps only the address of the variable, so
// the variable must live as long as the row, and the type must fit it.
void ECheats::Register(const char* name, CheatType type, void* variable, const char* description,
                       bool blankLine, bool addToMenu) {
  void* memory = MainHeap()->MallocWrapper(sizeof(ECheatLookup), 0);
  if (memory == nullptr) return;  // left out; the next option takes the index
  ECheatLookup* row = new (memory)
      ECheatLookup(m_rowCount, name, type, variable, description, blankLine, addToMenu);
  // Counted only once a row exists, so a failed allocation leaves no gap in the indices. WriteRows
  // depends on that, as it stops at the first index it cannot find.
  ++m_rowCount;
  // The subscript creates a null entry for a new hash, so in the usual case the delete below has
  // nothing to do. Slot is a reference into the lookup, and assigning to it stores the new row.
  ECheatLookup*& slot = m_lookup[row->GetHashName()];
  // A row whose name hash an earlier row has replaces it; the earlier row is not kept.
  delete slot;
  slot = row;
}

// The order of the Register calls is the order of the lines in the file, because each row takes
// the next index. The two flags at the end of a call ask for an empty line after the row and for a
// menu item.
void ECheats::Init(EGlobal& globals) {
  // Lets Init run again on a filled object: old menu items and rows go away and the indices start
  // from 0.
  EmptyLookupList();
  // Nearly all rows point into this record, which belongs to EGlobal, so it has to outlive them.
  ZEMCheats& z = globals.GetCheatRecord();
  // Text rows pass the characters themselves, while the numeric ones below pass the address of a
  // field. With both flags false this row is written to the file but gets no menu item.
  Register("BOOT2", kCheatString, z.BOOT2, "", false, false);
  Register("VER", kCheatVersion, z.VER, "", false, true);
  Register("VMODE", kCheatString, z.VMODE, "", true, true);
  Register("cheat_version", kCheatVersion, z.cheat_version, "", true, true);
  Register("sku", kCheatUChar, &z.sku,
           "At game start, will choose the sku 0 = North Amer, 1 = Europe, 2 = Japan", false, true);
  Register("TEXT_TEST_STRING", kCheatString, z.TEXT_TEST_STRING,
           "If enabled will pick the default language at start up", true, true);
  // Bool rows are read and written through a uint8_t pointer, so the field behind each of them has
  // to be one byte wide.
  Register("skip_assert_waitforbutton", kCheatBool, &z.skip_assert_waitforbutton,
           "If enabled will skip the WaitForButton code when ASSERTS occur", false, true);
  Register("skip_startup_movies", kCheatBool, &z.skip_startup_movies,
           "If enabled the intro and vorlo logo movies won't be played", false, true);
  Register("skip_intro_movie", kCheatBool, &z.skip_intro_movie,
           "If enabled the intro movie won't be played", false, true);
  Register("skip_vorlo_logo", kCheatBool, &z.skip_vorlo_logo,
           "If enabled the vorlo logo won't be played", false, true);
  Register("skip_start_screen", kCheatBool, &z.skip_start_screen,
           "If enabled the start screen won't be shown", false, true);
  Register("skip_lot_intro", kCheatBool, &z.skip_lot_intro,
           "If enabled the lot intro camera and thought balloons won't be played", true, true);
  Register("dont_check_savegame_version", kCheatBool, &z.dont_check_savegame_version,
           "If enabled the savegame version check is ignored", false, true);
  Register("enable_anim_preload_checks", kCheatBool, &z.enable_anim_preload_checks,
           "If this cheat is enabled it will check if animations have been preloaded before "
           "attempting to play it.",
           false, true);
  Register("enable_hdd_support", kCheatBool, &z.enable_hdd_support, "Enable hdd support", false,
           true);
  Register("enable_build_past_fire_code", kCheatBool, &z.enable_build_past_fire_code,
           "If enabled can build without regard to fire code", false, true);
  Register("enable_override", kCheatBool, &z.enable_override,
           "If enabled will allow the usage of the the resource file (.r files)", false, true);
  Register("force_sync_head_revision_qdata", kCheatBool, &z.force_sync_head_revision_qdata,
           "If set it forces the head revision qdata to be used", false, true);
  Register("enable_new_main_menu", kCheatBool, &z.enable_new_main_menu,
           "Use the new \"random\" PVN6 main menu", false, true);
  Register("zest_disable", kCheatBool, &z.zest_disable,
           "Disables Zest to allow a faster game startup time.  Information will not be collected "
           "by Zest when turned off.",
           true, true);
  Register("enable_3d_wall_fade", kCheatBool, &z.enable_3d_wall_fade,
           "If enabled the 3d wall fade system is used instead of 2d system", false, true);
  Register("disable_object_highlighting", kCheatBool, &z.disable_object_highlighting,
           "If set object highlighting is disabled", false, true);
  Register("enable_flash_bounding_boxes", kCheatBool, &z.enable_flash_bounding_boxes,
           "Enable colored bounding boxes used by flash text", false, true);
  Register("enable_uneven_terrain", kCheatBool, &z.enable_uneven_terrain,
           "If enabled, don't draw tiles, walk/place on uneven terrain", false, true);
  Register("enable_ik", kCheatBool, &z.enable_ik, "If enabled, it would allow IK to work", false,
           true);
  Register("disable_additional_raycasting", kCheatBool, &z.disable_additional_raycasting,
           "If enabled, additional rays will be cast to keep tuk's feet along slope of terrain",
           false, true);
  Register("enable_midlot_fade_flags", kCheatBool, &z.enable_midlot_fade_flags,
           "Enable midlot fade flags.", false, true);
  Register("disable_pet_wants_balloons", kCheatBool, &z.disable_pet_wants_balloons,
           "If enabled allow pets to have a wants panel in HUD", true, true);
  // Listed in the file only: without the menu flag EnableCheats passes this row by.
  Register("enable_vertex_blend", kCheatBool, &z.enable_vertex_blend, "Enable vertex blend.", false,
           false);
  Register("enable_modal_dialog_timeout", kCheatBool, &z.enable_modal_dialog_timeout,
           "Used to let modal dialogs timeout for autotesting.", false, true);
  Register("disable_quelt_dialogs", kCheatBool, &z.disable_quelt_dialogs,
           "If set quelt dialogs are disabled", false, true);
  Register("mux_win32_emulates_xbox_buttons", kCheatBool, &z.mux_win32_emulates_xbox_buttons,
           "Enable for Win32 build to use Xbox button images", false, true);
  Register("mux_win32_emulates_ngc_buttons", kCheatBool, &z.mux_win32_emulates_ngc_buttons,
           "Enable for Win32 build to use NGC button images", false, true);
  Register("mux_win32_emulates_ps2asia_buttons", kCheatBool, &z.mux_win32_emulates_ps2asia_buttons,
           "Enable for Win32 build to use PS2 Asia button images", false, true);
  Register("enable_kel_debugger", kCheatBool, &z.enable_kel_debugger, "Enable KelDebugger", false,
           true);
  Register("enable_player_selectable_pets", kCheatBool, &z.enable_player_selectable_pets,
           "If enabled allow pets to be selectable by the player", false, true);
  Register("default_vibration_off", kCheatBool, &z.default_vibration_off,
           "If enabled will disable vibration by default", false, true);
  Register("enable_all_interactors", kCheatBool, &z.enable_all_interactors,
           "If enabled cycle btwn all 3 interactors. Direct, Ray(2d), Tuk(beam)", true, true);
  Register("add_cheat_item_to_inventory", kCheatBool, &z.add_cheat_item_to_inventory,
           "If true, inventory will contains cheat item", false, true);
  Register("enable_free_items", kCheatBool, &z.enable_free_items,
           "If enabled all items don't cost any money when bought", false, true);
  Register("show_selector_names", kCheatBool, &z.show_selector_names,
           "If true, the build buy dialog shows selector names", false, true);
  Register("enable_all_objects_moveable", kCheatBool, &z.enable_all_objects_moveable,
           "If enabled all objects can be moved", false, true);
  Register("ignore_damage", kCheatBool, &z.ignore_damage,
           "If enabled, damage to objects and Tuks is ignored", false, true);
  Register("disable_passive_influence", kCheatBool, &z.disable_passive_influence,
           "Turns off all passive influence motives including MFJH.", false, true);
  Register("disable_PI_MFJH", kCheatBool, &z.disable_PI_MFJH,
           "Disables Mobile Fonts of Joy and Happiness Passive Influence effect.", false, true);
  Register("disable_PI_AllButMFJH", kCheatBool, &z.disable_PI_AllButMFJH,
           "This turns off passive influence for everything EXCEPT MFJH.", true, true);
  Register("enable_sound", kCheatBool, &z.enable_sound,
           "If set enables sound. Otherwise sound is turned off", true, true);
  // A short row is accessed as int16_t, so the field has to stay 16 bits wide; a wider one would
  // be changed only in part.
  Register("add_opportunity", kCheatShort, &z.add_opportunity,
           "add the opportunity to every tuk you meet", true, true);
  Register("show_candidate_wishes", kCheatBool, &z.show_candidate_wishes,
           "show currently available wishes and their advertisement", true, true);
  Register("stop_reading_DPD", kCheatBool, &z.stop_reading_DPD,
           "Stop reading the dpd for the cursor", false, true);
  Register("enable_DPD_Panning", kCheatBool, &z.enable_DPD_Panning,
           "start using the dpd for panning", false, true);
  Register("use_wii_multipass_shaders", kCheatBool, &z.use_wii_multipass_shaders,
           "Use the multi-pass shader system", false, true);
  Register("use_new_wii_shader_system", kCheatBool, &z.use_new_wii_shader_system,
           "Use the new shader system", false, true);
  Register("use_wii_cpu_smooth_skins", kCheatBool, &z.use_wii_cpu_smooth_skins,
           "Use CPU smooth skins (slower but prettier)", false, true);
  // One press up from 255 goes round to 0 and the next gives 1, the first lot; one press down from
  // 0 brings back 255, which turns the skip off.
  Register("skip_to_lot", kCheatUChar, &z.skip_to_lot,
           "if not 255 then skip mainmenu & ruq and go straight into lot (1..16) specified", false,
           true);
  Register("override_ngh_tutorial_stage", kCheatUChar, &z.override_ngh_tutorial_stage,
           "Used to override the tutorial stage value in the ngh file", false, true);
  Register("override_ngh_tutorial_house", kCheatUChar, &z.override_ngh_tutorial_house,
           "Used to override the tutorial house number in the ngh file", false, true);
  Register("enable_all_lots_on_map", kCheatBool, &z.enable_all_lots_on_map,
           "Enable all lots for transport on pause menu map", false, true);
  Register("sequence_lots", kCheatBool, &z.sequence_lots,
           "If enabled will transition lots after spending a random amount of time on each", false,
           true);
  // In the menu this moves by 0.1 second at a press, and only single presses change it, as the
  // press with an amount ignores floats.
  Register("sequence_lots_min_sec", kCheatFloat, &z.sequence_lots_min_sec,
           "minimum time on sequenced lot (in secs.)", false, true);
  Register("sequence_lots_max_sec", kCheatFloat, &z.sequence_lots_max_sec,
           "maximum time on sequenced lot (in secs.)", false, true);
  Register("sequence_lots_ff", kCheatBool, &z.sequence_lots_ff,
           "If enabled will fast forward during in-lot time of sequencing lots", true, true);
  Register("show_missing_assets", kCheatBool, &z.show_missing_assets,
           "If enabled, notifications of missing assets will be shown on-screen.", false, true);
  Register("show_fire_code_values", kCheatBool, &z.show_fire_code_values,
           "Show the fire code values in the fire code violation dialog", false, true);
  Register(
      "enable_display_anim_names", kCheatBool, &z.enable_display_anim_names,
      "Used to display the current animations being played. Warning: doesn't work on ps2 currently",
      false, true);
  Register("enable_character_diagnotics", kCheatBool, &z.enable_character_diagnotics,
           "Used to display diagnostic information on the current tuk", false, true);
  Register("display_text_boundaries", kCheatBool, &z.display_text_boundaries,
           "Used to highlight the boundaries on the TV where text can't touch", false, true);
  Register("display_motive_values", kCheatBool, &z.display_motive_values,
           "If enabled motive values are displayed as numbers", false, true);
  Register("enable_flash_debug_messages", kCheatBool, &z.enable_flash_debug_messages,
           "Enable flash debug messages to output window", false, true);
  Register("wants_and_fears_log_autocapture", kCheatBool, &z.wants_and_fears_log_autocapture,
           "Wants and Fears CUI log will automatically capture to a file", false, true);
  Register("motive_delta_logging", kCheatBool, &z.motive_delta_logging,
           "Turns on Set Motive logging for Selected Tuk.", false, true);
  // This row and the next four point at static members of TreeTuk instead of the cheat record, so
  // a change from the menu reaches that class directly and stays in force after the rows are gone.
  Register("tree_tuk_prim_profiling_on", kCheatBool, &TreeTuk::sTestingTooLongInPrim,
           "Remembers and toggles Tree Tuk primitive profiling on or off.  Can also be set from "
           "the Quelt Testing dialog.",
           false, true);
  Register("tree_tuk_prim_threshhold", kCheatFloat, &TreeTuk::sTooLongInPrimTime,
           "Sets the time in ms before a prim Trace is triggered.  Can also be set from the Quelt "
           "Testing dialog.",
           false, true);
  Register("tree_tuk_tick_threshold", kCheatFloat, &TreeTuk::sTooLongInTickTime,
           "Sets the time in ms before a tick Trace is triggered.  Can also be set from the Quelt "
           "Testing dialog.",
           false, true);
  Register("tree_tuk_prim_trace_only", kCheatBool, &TreeTuk::sTraceOnlyOnPrimBreak,
           "Quelt Only: Signals Quelt to trace only, not Treeassert.  Can also be set from the "
           "Quelt Testing dialog.",
           false, true);
  Register("number_prims_per_tick_before_error", kCheatShort, &TreeTuk::sMaxIterations,
           "Number of primitives a single object can execute in a tick before we consider it an "
           "error.  Used to track large loops.",
           false, true);
  // Another variable outside the record: a static of cXPerson, so the setting holds for all
  // persons at once.
  Register("use_scaled_interaction_choices", kCheatBool,
           &cXPerson::sUseScalingInteractionRange,
           "Turns on smart range adjustments for tuks.  When in good mood, picks from top 10 "
           "choices.  When in bad mood, picks from the top few.",
           false, true);
  Register("display_performance_metrics", kCheatBool, &z.display_performance_metrics,
           "Used to display the fps and cpu.", true, true);
  Register("objects_debug_draw", kCheatBool, &z.objects_debug_draw,
           "Used to display a bounding box of the object when instance is null", false, true);
  Register("streaming_radius", kCheatFloat, &z.streaming_radius, "Streaming Radius", false, true);
  Register("worldlayout_by_naming_convention", kCheatBool, &z.worldlayout_by_naming_convention,
           "Init WorldLayout using naming convention", false, true);
  Register("load_lot_by_lot", kCheatBool, &z.load_lot_by_lot,
           "Load Lot by Lot using B Button on the wii and Y button on X360 controller Mainly use "
           "for Streaming anylysis",
           false, true);
  Register("streaming_metrics", kCheatBool, &z.streaming_metrics,
           "Streaming Metrics for Models and Textures and RLevel", false, true);
  Register("write_streaming_metrics_to_NAND", kCheatBool, &z.write_streaming_metrics_to_NAND,
           "On the Wii write streaming metrics from models and texture to the NAND", false, true);
  Register("enable_routing_debug_draw", kCheatBool, &z.enable_routing_debug_draw,
           "Enable debug draw of text for the routing system", false, true);
  Register("enable_debug_draw_route", kCheatBool, &z.enable_debug_draw_route,
           "Enable debug draw of route for the routing system", false, true);
  Register("enable_debug_draw_route_person_bound", kCheatBool,
           &z.enable_debug_draw_route_person_bound,
           "Enable debug draw of a sphere in the same color of the route.", false, true);
  Register("lite_routing_debug_draw", kCheatBool, &z.lite_routing_debug_draw,
           "Only print ID above NPC heads if routing debug draw is enabled", false, true);
  Register("enable_draw_partition_of_each_npc", kCheatBool, &z.enable_draw_partition_of_each_npc,
           "Draw room partion of each NPC, WARNING big slow down", false, true);
  Register("enable_draw_partition_of_selected_tuk", kCheatBool,
           &z.enable_draw_partition_of_selected_tuk, "Draw room partion of selected tuk", false,
           true);
  Register("enable_draw_world_routing_way_point", kCheatBool,
           &z.enable_draw_world_routing_way_point,
           "Draw world routing way point: WARNING major slow down", false, true);
  Register("enable_allow_piemenu_for_object_in_other_room", kCheatBool,
           &z.enable_allow_piemenu_for_object_in_other_room,
           "Allow Pie Menu For Object In Other Room than the current tuk room", false, true);
  Register("enable_clothing_catalog", kCheatBool, &z.enable_clothing_catalog,
           "If enabled the RUQ has all the clothing in the game available", false, true);
  Register("enable_ruq_extra_debug_info", kCheatBool, &z.enable_ruq_extra_debug_info,
           "enable the availability of extra RUQ debugging info, including the L1 debug menu.",
           false, true);
  Register("display_game_assets_in_ruq", kCheatBool, &z.display_game_assets_in_ruq,
           "For debugging in-game assets in RUQ", false, true);
  Register("enable_ruq_tweak_ui", kCheatBool, &z.enable_ruq_tweak_ui,
           "Accept values from RUQ Tweak UI (for lighting and such) Turn off when out of "
           "development phase.",
           false, true);
  Register("enable_tuk_npc_editing", kCheatBool, &z.enable_tuk_npc_editing,
           "If true, NPC configuration options will be available in RUQ.", false, true);
  Register("enable_ruq_icon_editing", kCheatBool, &z.enable_ruq_icon_editing,
           "If true, Icon configuration options will be available in RUQ.", false, true);
  Register("enable_caf_relation_editing", kCheatBool, &z.enable_caf_relation_editing,
           "If true, CAF will lead directly to the relationship editor.", false, true);
  Register("disable_shower_curtain", kCheatBool, &z.disable_shower_curtain,
           "disables the shower curtain", false, true);
  Register("force_auto_skin_change", kCheatBool, &z.force_auto_skin_change,
           "If enabled, the Tuk will randomly change skin continuously", false, true);
  Register("enable_ruq", kCheatBool, &z.enable_ruq, "Enable Create-A-Tuk -- old Create-A-Roommate",
           false, true);
  Register("enable_default_as_male", kCheatBool, &z.enable_default_as_male,
           "If enabled RUQ starts of with a male character as default", true, true);
  Register("enable_second_player", kCheatBool, &z.enable_second_player,
           "If enabled, the second player controls the tuk buddy", false, true);
  // From here to force_shell_story_to_render the building options have no menu item and appear
  // only in the file.
  Register("bypass_recipes", kCheatBool, &z.bypass_recipes,
           "Enable to force use of default empty recipe", false, false);
  Register("place_with_upgraded_recipe", kCheatBool, &z.place_with_upgraded_recipe,
           "Enable place shells using the upgraded recipe footprint", false, false);
  Register("can_place_wall_outside", kCheatBool, &z.can_place_wall_outside,
           "Enable placing walls outside of shells", false, false);
  Register("render_shell_ext_dyn_walls", kCheatBool, &z.render_shell_ext_dyn_walls,
           "Enable rendering of shell exterior dynamic walls", false, false);
  Register("dbg_shell_walls", kCheatBool, &z.dbg_shell_walls, "Enable shell wall color debug",
           false, false);
  Register("furnished_shells", kCheatBool, &z.furnished_shells, "Place furnished shells", false,
           false);
  Register("can_place_without_restriction", kCheatBool, &z.can_place_without_restriction,
           "Enable placing object without restriction", false, false);
  Register("force_shell_story_to_render", kCheatUChar, &z.force_shell_story_to_render,
           "Force the shell to be rendered up to the specified story", false, false);
  Register("enable_screen_shot_cam", kCheatBool, &z.enable_screen_shot_cam,
           "Enable the screen shot cam", false, true);
  Register("display_logical_lots", kCheatBool, &z.display_logical_lots,
           "Display the logical lots's bounding boxes", false, true);
  Register("player_start_lot_id", kCheatUChar, &z.player_start_lot_id, "Player starting lot ID",
           false, false);
  Register("start_at_teleport_location", kCheatBool, &z.start_at_teleport_location,
           "If true the tuk is initalized at teleport position (x,y)", false, false);
  Register("teleport_tuk_x", kCheatFloat, &z.teleport_tuk_x, "Teleport selected tuk (X)", false,
           false);
  Register("teleport_tuk_y", kCheatFloat, &z.teleport_tuk_y, "Teleport selected tuk (Y)", false,
           false);
  // The height is an unsigned whole number from 0 to 255, unlike the two float coordinates above.
  Register("teleport_tuk_z", kCheatUChar, &z.teleport_tuk_z, "Teleport selected tuk (Z)", false,
           false);
  // Signed, because -1 is a meaningful value here; as an unsigned type it would be 255 and pass
  // the test for 1 or more at the end of Init.
  Register("starting_hour", kCheatChar, &z.starting_hour,
           "Specifies the hour your want to start at (0-23, -1 to deactivate)", false, true);
  Register("start_with_lifetime_hapiness_point", kCheatShort, &z.start_with_lifetime_hapiness_point,
           "Number of hapiness point when starting the game", false, true);
  Register("show_object_slots", kCheatBool, &z.show_object_slots,
           "If enabled, you will see all object slots in world.", false, true);
  // The spaces are part of the name: it is hashed and written as it stands, so FindByName needs
  // the same spelling.
  Register("max spawned tuks", kCheatUChar, &z.max_spawned_tuks, "Maximum of Tuk instances.", false,
           true);
  Register("max displayed tuks", kCheatUChar, &z.max_displayed_tuks,
           "After displaying this amount of Tuks within a short period of time, start despawning.",
           false, true);
  Register("skip_tutorial_boxes", kCheatBool, &z.skip_tutorial_boxes,
           "If enabled the tutorial boxes won't be shown", false, true);
  Register("display_streaming_radius", kCheatBool, &z.display_streaming_radius,
           "Display current streaming radius on screen", false, true);
  Register("stress_test_app", kCheatBool, &z.stress_test_app,
           "If enabled the player character will be teleported from lot to lot.", false, true);
  Register("stress_test_app_autonomy", kCheatBool, &z.stress_test_app_autonomy,
           "If enabled the player character will always be in autonomy.", false, true);
  Register("always_good_motive_on_selected_tuk", kCheatBool, &z.always_good_motive_on_selected_tuk,
           "Selected tuk motive are always good", false, true);

  // The file is read once all rows are registered and written back before the command line is
  // applied, so the overrides below are not part of this write. A later Reset writes the values as
  // they stand then.
  ReadCheatsFile();
  WriteCheatsFile();
  // The game-wide options record (which exists by now) starts with rumble off.
  if (OptionsRecon* options = globals.GetOptions()) options->SetRumble(false);
  // "-test_NGC" switches on both groups of overrides below; "-nomovies" and
  // "-enable_dialog_timeout" switch on one each. Without an application object there are no
  // arguments, and none of the overrides apply.
  const bool test = _pApp != nullptr && _pApp->GetArg("-test_NGC") != nullptr;
  if (test || (_pApp != nullptr && _pApp->GetArg("-nomovies") != nullptr)) {
    z.skip_startup_movies = true;
    z.skip_intro_movie = true;
    z.skip_vorlo_logo = true;
    z.skip_start_screen = true;
  }
  if (test || (_pApp != nullptr && _pApp->GetArg("-enable_dialog_timeout") != nullptr)) {
    z.enable_modal_dialog_timeout = true;
  }
  // A starting hour of 1 or more becomes the hour at which a new game starts; -1 (the default) and
  // 0 leave that hour alone.
  if (z.starting_hour >= 1) GameTime::GameStartHour = z.starting_hour;
  // Menu items come last, when the rows are complete. They hold no values of their own and read
  // the variables when asked.
  EnableCheats();
}

// The lookup is ordered by hash and not by index, so this goes through the rows one by one. Null
// means that no row has the index, which WriteRows takes as the end of the list.
const ECheatLookup* ECheats::FindByIndex(int32_t index) const {
  for (const auto& [hash, row] : m_lookup) {
    if (row->GetIndex() == index) return row;
  }
  return nullptr;
}

const ECheatLookup* ECheats::FindByName(const char* name) const {
  // Only the hash is compared, not the name itself. find is used because the subscript would add a
  // null row for an unknown name, and the loops over the lookup use every row without a null
  // check.
  auto found = m_lookup.find(EChecksum::Compute(name));
  return found != m_lookup.end() ? found->second : nullptr;
}

void ECheats::WriteRows(EFile* file) const {
  int lineCounter = 0;
  // Walking by index gives the order of registration, which the lookup itself does not keep. The
  // first index without a row ends the walk, so the indices must run from 0 without gaps.
  for (int32_t index = 0;; ++index) {
    const ECheatLookup* row = FindByIndex(index);
    if (row == nullptr) break;
    row->WriteCheat(file, lineCounter);
  }
}

void ECheats::WriteCheatsFile() {
  // With the flag off nothing is written, and Init and Reset go on as usual.
  if (!m_fileFlag) return;
  EFile* file = nullptr;
  // A file that cannot be created is passed over silently; the options keep working from memory.
  if (!_zemFileSys.Create(file, kFileName, "w", EFile::kDeviceAny, EFile::kAccessAny, 0, 0) ||
      file == nullptr) {
    return;
  }
  WriteRows(file);
  // The file object came from the file system's Create, so it goes back through Destroy and is not
  // deleted here.
  _zemFileSys.Destroy(file);
}

void ECheats::EnableCheats() {
  for (auto& [hash, row] : m_lookup) {
    // Rows that already have an item are skipped, so a second call adds nothing twice to the menu.
    if (!row->AddToMenu() || row->GetDebugMenuItem() != nullptr) continue;
    ECheatDMI* item = new (MainHeap()) ECheatDMI(row);
    // The row remembers its item, which is how DisableCheats finds it again to remove and delete
    // it.
    row->SetDebugMenuItem(item);
    CheatMenuParams::s_cheatMenuParams.Add(*item);
  }
}

void ECheats::DisableCheats() {
  for (auto& [hash, row] : m_lookup) {
    ECheatDMI* item = row->GetDebugMenuItem();
    if (item == nullptr) continue;
    // The item leaves the menu before it is deleted, so that the menu is not left with a destroyed
    // item.
    CheatMenuParams::s_cheatMenuParams.Remove(*item);
    delete item;
    // Clearing the pointer lets a second DisableCheats pass over the row and a later EnableCheats
    // create a new item.
    row->SetDebugMenuItem(nullptr);
  }
}

void ECheats::EmptyLookupList() {
  // Must come before the rows are deleted: the items are reached through their rows and point back
  // at them.
  DisableCheats();
  for (auto& [hash, row] : m_lookup) delete row;
  m_lookup.clear();
  // The next row must get index 0 again. If counting went on from the old total, WriteRows would
  // find no row 0 and write nothing.
  m_rowCount = 0;
}

// Writes first, because the file's lines are made from the rows that the second step deletes. The
// variables keep their values, and Init can fill the object again.
void ECheats::Reset() {
  WriteCheatsFile();
  EmptyLookupList();
}
