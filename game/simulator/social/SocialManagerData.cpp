/*
 * Turns the social tables of the objects database into lookups by number that answer with pointers
 * to the stored rows. The holder's constructor hands one database pointer to its six table
 * members, and each of them scans its table during construction, dropping rows whose key is out of
 * range. A repeated key keeps its first row, except in the two-level tables, where a row that
 * lists its states overwrites. Since rows are pointed to and not copied, the database must outlive
 * these objects. A null database or an unknown key yields null, zero or false.
 */
#include "game/simulator/social/SocialManagerData.h"

#include "engine/resource/ERQuickdata.h"
#include "engine/utility/Localization.h"
#include "game/simulator/needs/QuickdataBounds.h"
#include "game/simulator/objects/ObjectFolder.h"
#include "game/simulator/social/NameToIdTables.h"

namespace Simulation::Socializing {

namespace {

// These limits are inclusive, and a row with a key beyond them is ignored on load. The commodity
// limit is also tied to the ten scores of a SocialCommodityTabData row: an intended commodity of
// 10 would read past them. The action limit sizes the index in ActionQuickData.
constexpr int kTablesLastCommodity = 9;
constexpr int kTablesLastAction = 362;
constexpr int kTablesLastTopic = 254;
constexpr int kTablesFirstSTC = 2, kTablesLastSTC = 23;
constexpr int kTablesFirstLTR = 1, kTablesLastLTR = 17;

// Null without an object folder; the tables accept a null database and then stay empty.
const ERQuickdata* SocialTablesDatabase() {
  ObjectFolder* folder = GetObjectFolder();
  return folder != nullptr ? folder->GetObjectsDatabase() : nullptr;
}

// The table pointer starts as null, so a lookup that sets nothing passes a null table on to
// QuickdataRows.
template <typename Row>
QuickdataRows<Row> SocialTableRows(const ERQuickdata& database, const char* name) {
  const ERQTable<Row>* table = nullptr;
  database.GetTable<Row>(name, &table);
  return QuickdataRows<Row>(database, table);
}

// Enters a row of a two-level table: for every state 1 to 17 that has none yet when the row lists
// no states, else for each listed state (1 to 17; other entries are skipped), replacing what was
// there.
template <typename Row>
void SocialEnterByStates(std::map<int32_t, const Row*>& states, const Row& row) {
  // A row without states acts as a default and uses emplace, so it fills gaps without displacing
  // anything. With a default row and a row for state 4, state 4 gets the specific row whichever
  // comes first. Of two rows that both list state 4, the later one wins.
  if (row.ltrStates.empty()) {
    for (int ltr = kTablesFirstLTR; ltr <= kTablesLastLTR; ++ltr) states.emplace(ltr, &row);
    return;
  }
  for (uint8_t ltr : row.ltrStates)
    if (ltr >= kTablesFirstLTR && ltr <= kTablesLastLTR) states[ltr] = &row;
}

// A key without text gives an empty string, so the captions can be used without a null check.
BString2 SocialLocalizedText(const char* key) {
  const unsigned short* text = localization::GetLocalizedString(key);
  return text != nullptr ? BString2(text) : BString2();
}

}  // namespace

// ---- Commodity definitions ------------------------------------------------------------------

CommodityDefQuickData::CommodityDefQuickData(const ERQuickdata* database)
    : SocialDataBase(database) {
  // Called from this constructor's body and not from the base's: here m_rows already exists and
  // the virtual InitQuickData resolves to this class. In the base constructor it would still be
  // pure virtual.
  Initialize();
}

void CommodityDefQuickData::InitQuickData() {
  if (m_database == nullptr) return;
  const auto rows = SocialTableRows<SocialCommodityDefData>(*m_database, "SocialCommodityDefData");
  for (int i = 0; i < rows.Count(); ++i) {
    const SocialCommodityDefData& row = rows[i];
    if (row.commodity < 1 || row.commodity > kTablesLastCommodity) continue;
    m_rows.emplace(row.commodity, &row);
  }
}

const SocialCommodityDefData* CommodityDefQuickData::GetSocialCommodityDef(int commodity) const {
  auto found = m_rows.find(commodity);
  return found != m_rows.end() ? found->second : nullptr;
}

// A commodity without a row counts as not positive.
bool CommodityDefQuickData::IsCommodityPositive(int commodity) const {
  const SocialCommodityDefData* row = GetSocialCommodityDef(commodity);
  return row != nullptr && row->isPositive != 0;
}

// ---- Commodity scores -----------------------------------------------------------------------

CommodityTabQuickData::CommodityTabQuickData(const ERQuickdata* database)
    : SocialDataBase(database) {
  Initialize();
}

void CommodityTabQuickData::InitQuickData() {
  if (m_database == nullptr) return;
  const auto rows = SocialTableRows<SocialCommodityTabData>(*m_database, "SocialCommodityTabData");
  for (int i = 0; i < rows.Count(); ++i) {
    const SocialCommodityTabData& row = rows[i];
    // This table is keyed by a name in the image, so the text is first converted to the commodity
    // number. A name that does not convert to 1 to 9 leaves its row out.
    const int key = Commodity::ConvertNameToId(TextInImage(*m_database, row.commodityName.get()));
    if (key < 1 || key > kTablesLastCommodity) continue;
    m_rows.emplace(key, &row);
  }
}

// The desired commodity picks the row and the intended one the column. Intended 3 reads score[2]
// at offset 12, while intended 8 reads score[8] at offset 36.
float CommodityTabQuickData::GetSocialScoreFromCommodityTab(int desired, int intended) const {
  auto found = m_rows.find(desired);
  if (found == m_rows.end() || intended < 1 || intended > kTablesLastCommodity) return 0.0f;
  // Columns 1 to 7 lie at offsets 4 to 28; Awkward (8) and Steamed (9) skip the word at 32.
  const int column = intended <= 7 ? intended - 1 : intended;
  return found->second->score[column];
}

// ---- Actions --------------------------------------------------------------------------------

ActionQuickData::ActionQuickData(const ERQuickdata* database) : SocialDataBase(database) {
  Initialize();
}

void ActionQuickData::InitQuickData() {
  if (m_database == nullptr) return;
  const auto rows = SocialTableRows<SocialActionData>(*m_database, "SocialActionData");
  for (int i = 0; i < rows.Count(); ++i) {
    const SocialActionData& row = rows[i];
    const int action = row.action;
    if (action < 1 || action > kTablesLastAction) continue;
    // Allocated at the first valid row, with 363 slots so that the action number is the index and
    // slot 0 stays null. Without valid rows the vector stays empty, and the size test in
    // GetSocialAction then answers null.
    if (m_rows.empty()) m_rows.assign(size_t(kTablesLastAction) + 1, nullptr);
    // The first row of an action is the one kept.
    if (m_rows[size_t(action)] == nullptr) m_rows[size_t(action)] = &row;
  }
}

const SocialActionData* ActionQuickData::GetSocialAction(int action) const {
  return action >= 0 && size_t(action) < m_rows.size() ? m_rows[size_t(action)] : nullptr;
}

int ActionQuickData::GetActionCommodity(int action) const {
  const SocialActionData* row = GetSocialAction(action);
  return row != nullptr ? row->commodity : 0;
}

// ---- Topics ---------------------------------------------------------------------------------

ActiveTopicQuickData::ActiveTopicQuickData(const ERQuickdata* database) : SocialDataBase(database) {
  Initialize();
}

void ActiveTopicQuickData::InitQuickData() {
  if (m_database == nullptr) return;
  const auto rows = SocialTableRows<SocialActiveTopicData>(*m_database, "SocialActiveTopicData");
  for (int i = 0; i < rows.Count(); ++i) {
    const SocialActiveTopicData& row = rows[i];
    const int topic = row.topic;
    if (topic < 1 || topic > kTablesLastTopic) continue;
    m_rows.emplace(topic, &row);
  }
}

const SocialActiveTopicData* ActiveTopicQuickData::GetActiveTopicData(int topic) const {
  auto found = m_rows.find(topic);
  return found != m_rows.end() ? found->second : nullptr;
}

// ---- Actions by topic and by short-term context ---------------------------------------------

ATActionQuickData::ATActionQuickData(const ERQuickdata* database) : SocialDataBase(database) {
  Initialize();
}

void ATActionQuickData::InitQuickData() {
  if (m_database == nullptr) return;
  const auto rows = SocialTableRows<SocialATActionData>(*m_database, "SocialATActionData");
  for (int i = 0; i < rows.Count(); ++i) {
    const SocialATActionData& row = rows[i];
    const int topic = row.topic;
    if (topic < 1 || topic > kTablesLastTopic) continue;
    // A row whose lists do not lie inside the image is not entered.
    if (!VectorInImage(*m_database, row.ltrStates) ||
        !VectorInImage(*m_database, row.ownTopicActions) ||
        !VectorInImage(*m_database, row.otherTopicActions))
      continue;
    // Comes after the list checks because SocialEnterByStates reads ltrStates at once and later
    // users walk the action lists without checking them again.
    SocialEnterByStates(m_rows[topic], row);
  }
}

// Both levels are searched with find, so asking for an unknown topic or state adds no empty entry
// to the maps.
const SocialATActionData* ATActionQuickData::GetATAction(int topic, int ltr) const {
  auto found = m_rows.find(topic);
  if (found == m_rows.end()) return nullptr;
  auto state = found->second.find(ltr);
  return state != found->second.end() ? state->second : nullptr;
}

STCActionQuickData::STCActionQuickData(const ERQuickdata* database) : SocialDataBase(database) {
  Initialize();
}

void STCActionQuickData::InitQuickData() {
  if (m_database == nullptr) return;
  const auto rows = SocialTableRows<SocialSTCActionData>(*m_database, "SocialSTCActionData");
  for (int i = 0; i < rows.Count(); ++i) {
    const SocialSTCActionData& row = rows[i];
    if (row.stc < kTablesFirstSTC || row.stc > kTablesLastSTC) continue;
    if (!VectorInImage(*m_database, row.ltrStates) ||
        !VectorInImage(*m_database, row.actorSideActions) ||
        !VectorInImage(*m_database, row.otherSideActions))
      continue;
    // Entered per state under its context, with the same default and override rules as the topic
    // table.
    SocialEnterByStates(m_rows[row.stc], row);
  }
}

const SocialSTCActionData* STCActionQuickData::GetSTCAction(int stc, int ltr) const {
  auto found = m_rows.find(stc);
  if (found == m_rows.end()) return nullptr;
  auto state = found->second.find(ltr);
  return state != found->second.end() ? state->second : nullptr;
}

// ---- The holder -----------------------------------------------------------------------------

SocialManagerData::SocialManagerData() : SocialManagerData(SocialTablesDatabase()) {}

// The rows handed out point into this database, so it must stay loaded while the holder is in use.
// Null is accepted and gives six empty tables; the captions do not depend on it.
SocialManagerData::SocialManagerData(const ERQuickdata* database)
    : m_textMore(SocialLocalizedText("objectsdb/misc:Socialization.More.Name")),
      m_textOpportunity(SocialLocalizedText("objectsdb/misc:Socialization.Opportunity.Name")),
      m_textSpecial(SocialLocalizedText("objectsdb/misc:Socialization.Special.Name")),
      m_textVisiting(SocialLocalizedText("objectsdb/misc:Socialization.Visiting.Name")),
      m_commodityDefs(database),
      m_commodityTabs(database),
      m_actions(database),
      m_topics(database),
      m_topicActions(database),
      m_stcActions(database) {}

}  // namespace Simulation::Socializing
