// What build/buy knows of the building shells: the catalogue's shell selectors, sorted by name, and
// their style, model and upgrade level read from their names ("shell_<style>_<word>_<model>_up<level>"
// or "<word>_<style>_shell_<model>_up<level>"), with each style's first-level models in a table of
// six rows of eight positions. One instance for the process, made on first use.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class ObjSelector;

namespace UI {

class BuildBuyUtils {
 public:
  static constexpr int kNumStyles = 6;
  static constexpr int kModelsPerStyle = 8;

  struct ShellStyleName {
    char key[64];
    char code[64];
  };
  static const ShellStyleName shellStyleNames[kNumStyles];
  // Whether (style, model) is the shell sold without a place in the model table (the screens'
  // table of shells).
  static bool IsNotIncludedShell(int style, int model);

  static BuildBuyUtils* GetSingleton();
  static void DestroySingleton();

  // The shells of the object folder (build kind 10, no multi-tile sub-objects), sorted by name.
  BuildBuyUtils();
  // The given shells, in the order given (sorted by their caller).
  explicit BuildBuyUtils(std::vector<ObjSelector*> shells);

  int GetShellCount() const { return int(m_shells.size()); }
  ObjSelector* GetShellItem(int i) const;
  static int GetNumOfStyleLayout() { return kNumStyles; }
  // The style number of a code, ignoring case; -1 for none.
  static int GetShellStyleFromName(const char* code);
  // Style, model number - 1 and upgrade level - 1 of a shell name; false for any other name.
  static bool GetShellParameters(const char* name, int& style, int& model, int& upgrade);
  // The position 0 to 7 of the model in the style's row; -1 when absent.
  int GetShellModelPosition(int style, int model) const;
  // The model at flat position i (style x 8 + position); 0 above 47.
  int GetActualModelIndex(int i) const;
  // The number of upgrade levels 01 to 05 of the shell name that the folder knows, and the
  // selector of the highest; null when none.
  static ObjSelector* GetShellMaxUpgrades(const char* name, int& count);

  // Fills the model table from shell names in list order: first-level shells only, the
  // not-included shell left out, a style's position restarting whenever the style changes; a
  // style's ninth first-level shell and later ones have no place and are left out.
  void FillModelTable(const std::vector<std::string>& names);

 private:
  std::vector<ObjSelector*> m_shells;
  int32_t m_models[kNumStyles][kModelsPerStyle];
};

// True when the selector exists, is not a multi-tile sub-object and its build kind is the kind.
bool Utils_filter_object(int kind, ObjSelector* selector);
// Orders two selectors by name, ignoring case: a negative, zero or positive answer.
int Utils_sort_selectors_by_selector_name(const void* a, const void* b);

}  // namespace UI
