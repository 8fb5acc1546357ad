// The small answers the screens of live mode, build/buy, careers and the menus need from the
// simulation again and again (object values, career texts, the mood as a movie value), gathered
// as operations without state, and the fire code of build/buy mode (FireMarshall): it watches how
// full the lot has become since it was entered, warns three times as it fills, refuses placements
// when it is full and has a fire started when the player leaves build/buy with the lot still over.
// PENDING(fence record layout): GetFenceDataFromWallStyle with its fixed record for wall style 1.
// The fence set exists (EGlobal::GetFenceSet) and the wall tool looks its styles up there, but the
// set's record (FenceData) lacks the fifth field the fixed record sets to -1, and the tool below
// the screens cannot ask the screens' answer.
#pragma once

#include <cstdint>
#include <vector>

#include "game/interactor/CursorUi.h"

class H2DTarget;
class InventoryItems;
class Neighbor;
class ObjSelector;
class cXObject;
struct ObjDefinition;
namespace Simulation::Careers {
struct Career;
struct Job;
}  // namespace Simulation::Careers

class UISimulatorSupport {
 public:
  static constexpr float kPlazaSellBackRate = 0.5f;
  static constexpr float kDefaultSuperMoodStart = 0.8f;

  // Any of the low six bits.
  static bool IsPlazaShopCategory(unsigned short category) { return (category & 0x3f) != 0; }
  static bool IsPlazaShopObject(unsigned short type, unsigned short category) {
    return type == 8 && IsPlazaShopCategory(category);
  }
  static float GetPlazaSellBackRate() { return kPlazaSellBackRate; }
  static bool SelectedTukIsPet() { return false; }

  // ---- Objects and the catalogue (UISimulatorSupportObjects.cpp) ----
  // The catalogue name of the selector's master copied to `out`; false (and `out` empty) without
  // one, false for a null selector or buffer or no master.
  static bool get_name(ObjSelector* sel, unsigned short* out);
  // The same with the catalogue description, but true whenever there is a master.
  static bool get_desc(ObjSelector* sel, unsigned short* out);
  static const ObjDefinition* get_definition(ObjSelector* sel);
  // The price of the master's definition; 0 without selector, master or definition.
  static int get_price(ObjSelector* sel);
  // The master when its definition has resource data (its data-set record), else the first of
  // the group's other parts, in catalogue order, that has; null when none has.
  static ObjSelector* FindSelectorContainingResData(ObjSelector* sel);
  // That selector's resource data, or null.
  static const unsigned char* GetResDataFromSelector(ObjSelector* sel);
  // The icon shader id of the resource data; 0 without.
  static unsigned GetObjectIconFromSelector(ObjSelector* sel);

  // ---- Selling and the inventory ----
  // The object's current value; a plaza shop object sells back at the sell-back rate (truncated).
  static int GetObjectValue(cXObject* obj);
  // The inventory of the selected person's family, or null.
  static InventoryItems* GetInventoryFromCurrentFamily();
  static void NotifyInventoryOfObjectDeletion(cXObject* obj);
  // The sell answer of the build/buy screen: the object held by player 0's grab tool is sold
  // (the household gets its value unless "enable_free_items" is on) and destroyed; nothing
  // without the tool or an object in hand.
  static void SellObjectInHand();

  // ---- Interactors and menus ----
  // Player 0 leaves its interactor (the build/buy tools leave the blueprint view first).
  static void set_interactor_to_null();
  // Closes the in-game pie menu when one is open; true when it did.
  static bool ClearActionMenu();

  // Plays a UI sound; false without the UI sound player.
  static bool play_sound(unsigned soundId);
  // The movie's animated loading clock on or off.
  static void show_loading_clock(bool show);

  // The person's mood as a bar value 0..1: the ordinary range fills the bar up to the super-mood
  // start, the super-mood range the rest. 0 without a person or mood manager.
  // The live-mode panel's super-mood start (installed by the live-mode screens; the default
  // without one).
  static float (*s_superMoodStart)();
  static float GetMoodFlashValue(const Neighbor* n);
  static float GetMoodFlashValue(int mood, float superMoodStart);
  // 1 for qualities 0-2, 2 for 3-5, 3 for 6, 0 otherwise.
  static int GetItemQualityFlashValue(int quality);

  // ---- Career texts (each does nothing for a null record or text) ----
  // The career's name.
  static void MakeCareerNameString(const Simulation::Careers::Career* career, unsigned short* out);
  // Appends the job's name (the female name for a female selected Tuk when the job has one) and
  // sets the UI database text "PartTime" to "PartTimeJobNameSubstitution" for a part-time job,
  // to a single space otherwise.
  static void MakeJobNameString(const Simulation::Careers::Job* job, bool partTime,
                                unsigned short* out);
  // Appends the start and end time of the shift joined by " - ".
  static void MakeJobWorkingHoursString(const Simulation::Careers::Job* job, bool partTime,
                                        unsigned short* out);
  // Appends the hourly pay with the selected Tuk's pay bonuses (person data 50, or 85 part-time,
  // and 70) as money, then "/" and the UI text "DEF_hour".
  static void MakeJobSalaryString(const Simulation::Careers::Job* job, bool partTime,
                                  unsigned short* out);
  // That amount (signed 16-bit); 0 without a job.
  static int GetJobSalary(const Simulation::Careers::Job* job, bool partTime);

  // For each weekday entry (one per day): the colour markup when the person does not work that
  // day, the first letter of the day's name and a space, appended to `out`. A null colour uses
  // "<COLOR_FFFFFFFF>". Entries past the seventh have no day name and are left out.
  static void MakeJobWorkingDaysString(const std::vector<unsigned char>& days,
                                       const unsigned short* colour, unsigned short* out);

  class FireMarshall;
};

class UISimulatorSupport::FireMarshall : public InteractorModule::FireCodeChecker {
 public:
  static constexpr float kWarningLevel = 0.9f;
  static constexpr float kSecondLevel = 0.95f;
  static constexpr float kOverriddenValue = 0.97f;

  // Levels already reached when the screen opens give no warning.
  FireMarshall();

  // The memory meter's fire usage; a full lot reads 0.97 while the fire-code override is set.
  float GetObjectFireValue() const;
  float GetCompositeFireValue() const { return GetObjectFireValue(); }
  // After placements, purchases, drops and finished walls: raises the next warning level.
  void UpdateFireCode() override;
  // Shows the lowest pending warning, at most one per call.
  void LaunchWarnings();
  // Below 1.0 only; shows a pending warning either way.
  bool AllowPlacement() override;
  // On leaving a build/buy sub-screen: asks the HUD to start a fire when the lot stayed over.
  void EnforceFireCode();
  // The message of a fire-code warning.
  static void SpawnFirecodeDialog(const char* key);
  // Sets the start-fire flag of the game data's HUD target (H2DTarget::SetStartFire); the screens
  // install it once at start-up.
  static void SetHudStartFire(void (*setStartFire)(H2DTarget* hud, bool on)) {
    s_setStartFire = setStartFire;
  }

  bool HasReached90() const { return reached90; }
  bool HasReached95() const { return reached95; }
  bool HasReachedFinal() const { return reachedFinal; }
  int32_t GetOverCount() const { return overCount; }

 private:
  bool reached90 = false;
  bool reached95 = false;
  bool reachedFinal = false;
  bool showWarning1 = false;
  bool showWarning2 = false;
  bool showWarning3 = false;
  int32_t overCount = 0;
  static void (*s_setStartFire)(H2DTarget* hud, bool on);
};
