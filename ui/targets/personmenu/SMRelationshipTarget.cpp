/*
 * Shows the selected Tuk's relationships in the grid, narrowed by a filter, together with what
 * that Tuk has learned about each person. InitGridData takes the selected Tuk and copies the
 * passing relationships into m_relationships; cells are then resolved through GetXthRelationship
 * to an entry and on to the other Tuk. Text requests enter through GetLocalizable, which picks a
 * writer by name prefix, while progress goes through GetVariable and the status icons are set on a
 * page refresh. Filter, Tuk and map belong together: after SetFilter, the map stays as it was
 * until it is built again.
 */
#include "ui/targets/personmenu/SMRelationshipTarget.h"

#include <cstdio>
#include <cstring>
#include <iterator>

#include "engine/resource/EResourceManager.h"
#include "engine/utility/Localization.h"
#include "game/simulator/files/BString2.h"
#include "game/simulator/goals/CareerDataManager.h"
#include "game/simulator/goals/CareerManager.h"
#include "game/simulator/goals/TraitManager.h"
#include "game/simulator/objects/ObjSelector.h"
#include "game/simulator/persons/Globs.h"
#include "game/simulator/persons/Neighbor.h"
#include "game/simulator/persons/Neighborhood.h"
#include "game/simulator/social/InformationLearnedAboutTuk.h"
#include "game/simulator/social/RelationshipManager.h"
#include "ui/core/UIQDTarget.h"
#include "ui/core/UISimulatorSupport.h"
#include "ui/targets/personmenu/PanelAnswers.h"
#include "ui/targets/personmenu/RelationshipUtil.h"

namespace UI {

namespace {
using Simulation::Socializing::InformationLearnedAboutTuk;
using Simulation::Socializing::Relationship;

// These values are mutually exclusive choices, not bit flags; InitRelationshipMap compares them
// whole.
constexpr unsigned kFilterAll = 16, kFilterFamily = 17, kFilterWork = 18, kFilterFriends = 19;

bool RelStartsWith(const char* name, const char* prefix, size_t length) {
  return std::strncmp(name, prefix, length) == 0;
}

uint32_t RelIconId(const char* name) { return EResourceManager::CalcId(name, true); }

// Writes nothing when the person or its selector is missing, so callers can pass a failed lookup
// straight in.
void AppendFullName(const Neighbor* person, unsigned short* out) {
  const ObjSelector* selector = person != nullptr ? person->GetSelector() : nullptr;
  if (selector == nullptr) return;
  BString2 name;
  selector->GetUserFullName(name);
  AppendPanelText(out, name.c_str());
}

// ", " before a text when something stands before it.
void AppendListed(unsigned short* out, const char* key) {
  // The test looks at the start of the whole buffer, so the caller must hand in a terminated one
  // that holds nothing but this list.
  if (out[0] != 0) AppendPanelAscii(out, ", ");
  AppendPanelUIString(out, key);
}
// The name of the career the Tuk holds full-time or part-time.
// The job's name; a job without a name shows its career's name.
void AppendCareerName(const Simulation::Careers::CareerManager* careers, bool partTime,
                      unsigned short* out) {
  const Simulation::Careers::Job* job = careers->GetCurrentJob(partTime);
  // A name key of 0 counts as no name and falls through to the career lookup below.
  if (job != nullptr && uint32_t(job->nameKey) != 0) {
    UISimulatorSupport::MakeJobNameString(job, partTime, out);
    return;
  }
  // The career is found by its ID in the shared career data. If the data, the career or the
  // localized string is missing, nothing is written.
  const Simulation::Careers::CareerDataManager* data = GetCareerDataManager();
  const Simulation::Careers::Career* career =
      data != nullptr ? data->GetCareerByID(careers->GetCareerID(partTime)) : nullptr;
  if (career == nullptr) return;
  if (const unsigned short* name =
          localization::GetLocalizedString(int(uint32_t(career->nameKey[0]))))
    AppendPanelText(out, name);
}
}  // namespace

SMRelationshipTarget::SMRelationshipTarget() {
  for (int place = 0; place < kTraitPlaces; ++place) {
    char format[48];
    // The doubled percent sign survives as "%s" for GenerateString to fill with the cell: place 0
    // gives "SM1_grid1RelationshipTrait1_%s". Places count from 0 here and from 1 in the names;
    // GetLocalizable undoes the shift.
    std::snprintf(format, sizeof format, "SM1_grid1RelationshipTrait%d_%%s", place + 1);
    m_traitNames[place].GenerateString(format, kCells, 1);
  }
  m_neighbor = PanelSelectedRecord();
}

SMRelationshipTarget::~SMRelationshipTarget() = default;

// Progress names are counted by page position and the text names by cell, hence the two loops with
// different limits.
void SMRelationshipTarget::InstallCommands() {
  SMGrid1Base::InstallCommands();
  for (int j = 0; j < m_progressNames.GetCount(); ++j)
    InstallGetVariableCommand(m_progressNames[j]);
  for (int cell = 0; cell < kCells; ++cell) {
    InstallGetLocalizableCommand(m_relationNames[cell]);
    InstallGetLocalizableCommand(m_partnerNames[cell]);
    InstallGetLocalizableCommand(m_miscNames[cell]);
    InstallGetLocalizableCommand(m_careerNames[cell]);
    for (const UIStringGenerator& names : m_traitNames) InstallGetLocalizableCommand(names[cell]);
  }
}

// Mirrors InstallCommands and also removes the status and trait images. Those have no counterpart
// there because they are installed later, during page refreshes and trait requests.
void SMRelationshipTarget::UnInstallCommands() {
  SMGrid1Base::UnInstallCommands();
  for (int j = 0; j < m_progressNames.GetCount(); ++j)
    UnInstallGetVariableCommand(m_progressNames[j]);
  for (int cell = 0; cell < kCells; ++cell) {
    UnInstallGetLocalizableCommand(m_relationNames[cell]);
    UnInstallGetLocalizableCommand(m_partnerNames[cell]);
    UnInstallGetLocalizableCommand(m_miscNames[cell]);
    UnInstallGetLocalizableCommand(m_careerNames[cell]);
    for (const UIStringGenerator& names : m_traitNames) UnInstallGetLocalizableCommand(names[cell]);
    UnInstall2DObject(m_leftIconNames[cell]);
    UnInstall2DObject(m_centerIconNames[cell]);
    UnInstall2DObject(m_rightIconNames[cell]);
  }
  for (int place = 0; place < kTraitPlaces; ++place) UnInstall2DObject(m_traitIconNames[place]);
}

void SMRelationshipTarget::InitGridData() {
  // Read again here because the selection may have changed since the constructor; the filter pass
  // and the cell lookups all take m_neighbor as their point of view.
  m_neighbor = PanelSelectedRecord();
  InitRelationshipMap(m_filter);
}

void SMRelationshipTarget::InitRelationshipMap(unsigned filter) {
  // Cleared before the lookups, so without a manager, a selected Tuk or a relationship table the
  // panel ends up empty instead of keeping old entries.
  m_relationships.clear();
  const Simulation::Socializing::RelationshipManager* manager = GetRelationshipManager();
  const Simulation::Socializing::TukRelationships* map =
      manager != nullptr && m_neighbor != nullptr ? manager->GetTukRelationships(m_neighbor)
                                                  : nullptr;
  if (map == nullptr) return;
  const RelationshipUtil* util = RelationshipUtil::GetSingleton();
  for (const auto& [key, relationship] : *map) {
    if (relationship == nullptr) continue;
    // A relationship joins two Tuks; this gives the one that is not the selected Tuk. Entries
    // without one are left out, so they take up no cell.
    Neighbor* other = relationship->GetOtherTuk(m_neighbor);
    if (other == nullptr) continue;
    bool passes = false;
    switch (filter) {
      case kFilterAll:
        passes = true;
        break;
      case kFilterFamily:
        passes = util->IsTukMatch(other, kTukFilterFamily, 0, 100);
        break;
      case kFilterWork:
        passes = util->IsTukMatch(other, kTukFilterCoworkerOrBoss, 0, 100);
        break;
      case kFilterFriends:
        // Friends who are also family or colleagues are left out here, so this filter shares no
        // entry with those two. Family and work do not exclude each other: a relative at the same
        // workplace passes both.
        passes = util->IsTukMatch(other, kTukFilterFriend, 0, 100) &&
                 !util->IsTukMatch(other, kTukFilterFamily, 0, 100) &&
                 !util->IsTukMatch(other, kTukFilterCoworkerOrBoss, 0, 100);
        break;
      default:
        // An unknown filter, including the initial 0, leaves the map empty, since no entry has
        // been added by then. SetFilter must therefore supply one of the four values before the
        // list is built.
        return;
    }
    // Keeping the manager's key gives the panel a fixed order by key, which is what the cell
    // lookup counts along. The relationship itself is not copied, only its pointer.
    if (passes) m_relationships[key] = relationship;
  }
}

// Turns the cell into a list index and walks that many entries from the start of the map, since a
// map has no direct indexing. Index 2 gives the entry with the third smallest key; an index at or
// past the size gives null.
Relationship* SMRelationshipTarget::GetXthRelationship(unsigned cell) const {
  const uint32_t index = GetIndexInBuffer(cell);
  if (m_relationships.empty() || index >= m_relationships.size()) return nullptr;
  return std::next(m_relationships.begin(), long(index))->second;
}

Neighbor* SMRelationshipTarget::GetXthRelatedTuk(unsigned cell) const {
  const Relationship* relationship = GetXthRelationship(cell);
  return relationship != nullptr ? relationship->GetOtherTuk(m_neighbor) : nullptr;
}

Neighbor* SMRelationshipTarget::FetchRelationshipInfo(unsigned cell,
                                                      InformationLearnedAboutTuk** info) const {
  Relationship* relationship = GetXthRelationship(cell);
  Neighbor* other = relationship != nullptr ? relationship->GetOtherTuk(m_neighbor) : nullptr;
  // The output is written on every path, so callers never see an old value. A non-null other
  // implies a non-null relationship, which makes the call on it valid.
  if (info != nullptr)
    *info = other != nullptr ? relationship->GetInformationAbout(other) : nullptr;
  return other;
}

void SMRelationshipTarget::OnGetRelatedTukName(unsigned cell, unsigned short* out) const {
  AppendFullName(GetXthRelatedTuk(cell), out);
}

void SMRelationshipTarget::OnGetRelatedTukPartnerName(unsigned cell, unsigned short* out) const {
  InformationLearnedAboutTuk* info = nullptr;
  Neighbor* other = FetchRelationshipInfo(cell, &info);
  if (other == nullptr) return;
  // Two different answers: a known partner status without a partner that can be found reads as
  // single, while an unknown status gives "sm1_RelationshipNone".
  if (info != nullptr && info->IsPartnerKnown()) {
    const Neighborhood* neighborhood = GetNeighborhood();
    const Neighbor* partner = neighborhood != nullptr
                                  ? neighborhood->FindNeighborByGUID(other->GetPartnerGUID())
                                  : nullptr;
    if (partner != nullptr && partner->GetSelector() != nullptr)
      AppendFullName(partner, out);
    else
      AppendPanelUIString(out, "sm1_RelationshipSingle");
    return;
  }
  AppendPanelUIString(out, "sm1_RelationshipNone");
}

void SMRelationshipTarget::OnGetRelatedTukMisc(unsigned cell, unsigned short* out) const {
  InformationLearnedAboutTuk* info = nullptr;
  Neighbor* other = FetchRelationshipInfo(cell, &info);
  if (other == nullptr) return;
  if (m_neighbor != nullptr) {
    // The tests form one chain, so at most one family word is written, and the gender is that of
    // the other Tuk. IsParentTo is asked in both directions: other to selected gives father or
    // mother, selected to other gives son or daughter.
    if (other->IsParentTo(m_neighbor))
      AppendListed(out, other->IsMale() ? "sm1_Relationship_Father" : "sm1_Relationship_Mother");
    else if (m_neighbor->IsSiblingTo(other))
      AppendListed(out, other->IsMale() ? "sm1_Relationship_Brother" : "sm1_Relationship_Sister");
    else if (m_neighbor->IsParentTo(other))
      AppendListed(out, other->IsMale() ? "sm1_Relationship_Garcon" : "sm1_Relationship_Fille");
  }
  // These facts are added independently of the family word: a mother known to be rich gives the
  // Mother text, ", " and the Rich text.
  if (info != nullptr && info->IsRichAndKnownToBeRich()) AppendListed(out, "sm1_Relationship_Rich");
  if (info != nullptr && info->IsPregnancyKnown()) AppendListed(out, "sm1_Relationship_Pregnant");
  // Still empty means that neither a family tie nor a known fact applied.
  if (out[0] == 0) AppendPanelUIString(out, "sm1_RelationshipNone");
}

void SMRelationshipTarget::GetJobTitle(const Simulation::Careers::CareerManager* careers,
                                       unsigned short* out) {
  const auto* fullTime = careers != nullptr ? careers->GetCurrentJob(false) : nullptr;
  const auto* partTime = careers != nullptr ? careers->GetCurrentJob(true) : nullptr;
  // A missing career manager leaves both jobs null and so also reads as unemployed. Past this
  // point at least one job exists, which means careers is not null when AppendCareerName uses it.
  if (fullTime == nullptr && partTime == nullptr) {
    AppendPanelUIString(out, "sm1_RelationshipUnemployed");
    return;
  }
  if (fullTime != nullptr) AppendCareerName(careers, false, out);
  if (fullTime != nullptr && partTime != nullptr) AppendPanelAscii(out, " & ");
  if (partTime != nullptr) AppendCareerName(careers, true, out);
}

void SMRelationshipTarget::OnGetRelatedTukCareer(unsigned cell, unsigned short* out) const {
  InformationLearnedAboutTuk* info = nullptr;
  Neighbor* other = FetchRelationshipInfo(cell, &info);
  if (other == nullptr) return;
  // The job is shown only once the selected Tuk has learned it; otherwise the text says unknown,
  // even if the other Tuk has no job.
  if (info != nullptr && info->IsCareerKnown())
    GetJobTitle(other->GetCareerManager(), out);
  else
    AppendPanelUIString(out, "DEF_unknown");
}

void SMRelationshipTarget::RefreshTraitIcon(unsigned place, uint32_t trait, bool known) {
  // An unknown trait installs icon 0, so the picture of the previously asked person does not stay
  // in that place.
  const uint32_t icon = known ? Simulation::TraitManager::GetTraitIcon(trait) : 0u;
  Install2DObject(m_traitIconNames[int(place)], icon, 0);
}

void SMRelationshipTarget::OnGetTraitName(unsigned cell, unsigned place, unsigned short* out) {
  InformationLearnedAboutTuk* info = nullptr;
  FetchRelationshipInfo(cell, &info);
  // The place indexes the list of learned traits, not all traits the person has. With two known,
  // places 0 and 1 have a name and 2 to 4 stay empty.
  const bool known = info != nullptr && place < info->GetTraitsKnown().size();
  const uint32_t trait = known ? info->GetTraitsKnown()[place] : 0u;
  if (known) {
    if (const unsigned short* name =
            localization::GetLocalizedString(int(Simulation::TraitManager::GetTraitName(trait))))
      AppendPanelText(out, name);
  }
  // Asking for the text also sets the picture. There is one image per place and not per cell, so a
  // request for another cell replaces it. The limit protects the name array from a place outside 0
  // to 4.
  if (place < unsigned(kTraitPlaces)) RefreshTraitIcon(place, trait, known);
}

void SMRelationshipTarget::OnGetGridNoItemDesc(unsigned short* out) {
  AppendPanelUIString(out, "Tuk_Menu_No_Relationships");
}

void SMRelationshipTarget::RefreshGridIcon(unsigned index, unsigned position) {
  (void)index;
  // The list index is not needed, because GetXthRelatedTuk works it out from the cell. An empty
  // cell passes null to InstallNPCIcon.
  const unsigned cell = GetPageBufferId(position);
  InstallNPCIcon(m_iconNames[int(cell)], GetXthRelatedTuk(cell));
}

void SMRelationshipTarget::RefreshPage() {
  // The grid's own refresh goes first, then the three status icons this panel adds.
  SMGrid1Base::RefreshPage();
  RefreshRelationshipIcons();
}

void SMRelationshipTarget::RefreshRelationshipIcons() {
  const RelationshipUtil* util = RelationshipUtil::GetSingleton();
  for (unsigned j = 0; j < kPageSize; ++j) {
    const unsigned cell = GetPageBufferId(j);
    Neighbor* person = GetXthRelatedTuk(cell);
    // All three start at 0 and are installed for each cell of the page, filled or not, so icons
    // from an earlier page or filter are replaced.
    uint32_t left = 0, center = 0, right = 0;
    if (person != nullptr) {
      if (m_neighbor != nullptr && m_neighbor->IsBloodRelated(person))
        left = RelIconId("RELATIONSHIPS_FAMILYMEMBER");
      // One image serves both work ties, and coworker is tested first: a person matching both
      // shows the coworker icon.
      if (util->IsCoworker(m_neighbor, person))
        center = RelIconId("RELATIONSHIPS_WORK_COWORKER");
      else if (util->IsBoss(m_neighbor, person))
        center = RelIconId("RELATIONSHIPS_WORK_BOSS");
      right = util->GetRelationshipShader(person);
    } else {
      // The right icon is asked for even without a person, so RelationshipUtil decides what an
      // empty cell shows there.
      right = util->GetRelationshipShader(nullptr);
    }
    Install2DObject(m_leftIconNames[int(cell)], left, 0);
    Install2DObject(m_centerIconNames[int(cell)], center, 0);
    Install2DObject(m_rightIconNames[int(cell)], right, 0);
  }
}

char* SMRelationshipTarget::GetVariable(const char* name) {
  char* answer = SMGrid1Base::GetVariable(name);
  if (answer == nullptr || answer[0] != 0 || name == nullptr) return answer;
  if (RelStartsWith(name, "SM1_grid1Progress_", 18)) {
    // This name carries a page position, so it goes through GetPageBufferId first; the numbers in
    // the text names are cells already. A position without a person answers 0.000000.
    const unsigned position = unsigned(GetVariableIndexAt(name, 18));
    Neighbor* person = GetXthRelatedTuk(GetPageBufferId(position));
    std::snprintf(
        answer, kPanelAnswerSize, "%f",
        double(person != nullptr ? RelationshipUtil::GetSingleton()->GetRelationshipProgress(person)
                                 : 0.0f));
  }
  return answer;
}

unsigned short* SMRelationshipTarget::GetLocalizable(const char* name) {
  unsigned short* base = SMGrid1Base::GetLocalizable(name);
  // A non-empty text is the grid's own answer and is returned untouched; the names below are tried
  // only when it left the buffer empty.
  if (base == nullptr || base[0] != 0 || name == nullptr) return base;
  unsigned short text[kWideBufferSize];
  // The writers append, and some test whether the buffer is still empty, so it must be terminated
  // at the start.
  text[0] = 0;
  if (RelStartsWith(name, "SM1_grid1RelationshipName_", 26)) {
    OnGetRelatedTukName(unsigned(GetVariableIndexAt(name, 26)), text);
  } else if (RelStartsWith(name, "SM1_grid1RelationshipPartner_", 29)) {
    OnGetRelatedTukPartnerName(unsigned(GetVariableIndexAt(name, 29)), text);
  } else if (RelStartsWith(name, "SM1_grid1RelationshipMisc_", 26)) {
    OnGetRelatedTukMisc(unsigned(GetVariableIndexAt(name, 26)), text);
  } else if (RelStartsWith(name, "SM1_grid1RelationshipCareer_", 28)) {
    OnGetRelatedTukCareer(unsigned(GetVariableIndexAt(name, 28)), text);
  } else if (RelStartsWith(name, "SM1_grid1RelationshipTrait", 26)) {
    // Character 26 is the place digit and the cell starts at 28, after the underscore:
    // "SM1_grid1RelationshipTrait3_5" is place 2 of cell 5. A digit of 0 wraps to a huge unsigned
    // place, which OnGetTraitName treats as unknown and gives no icon.
    const unsigned place = unsigned(name[26] - '1');
    OnGetTraitName(unsigned(GetVariableIndexAt(name, 28)), place, text);
  }
  text[kWideBufferSize - 1] = 0;
  // Substitution runs on the local text before it is copied, so the caller's buffer receives only
  // the finished string. A name that matched no prefix arrives here empty and adds nothing.
  UIQDTarget::UIQDSubstitutionStrings(text, nullptr, nullptr);
  // The base's empty answer takes the text.
  AppendPanelText(base, text);
  return base;
}

}  // namespace UI
