// The record the savestream fuzz target reads and its seeds are written from: every form the save
// stream stores (plain and compressed numbers, both string forms, marks, containers of records,
// vectors of owned records and maps of them), with fields that depend on the version as the
// simulation's classes have.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <vector>

#include "game/simulator/files/BString.h"
#include "game/simulator/files/BString2.h"
#include "game/simulator/files/ReconBuffer.h"
#include "game/simulator/files/ReconBuilder.h"
#include "game/simulator/files/ReconStream.h"

struct SaveStreamPart {
  short m_mood = 0;
  float m_weight = 0.0f;
  BString m_label;
  void DoStream(ReconBuffer* s, int version) {
    s->Recon16(&m_mood);
    s->ReconFloat(&m_weight);
    if (version >= 2) s->ReconString(m_label);
  }
};

// A part kept in the record's map. The map stream may create a part for a key and drop it again
// when a later entry names the same key, so every map part is also listed here and the record
// frees whatever it created (so one record is alive at a time).
struct SaveStreamMapPart : SaveStreamPart {
  static std::set<SaveStreamMapPart*>& Live() {
    static std::set<SaveStreamMapPart*> s_live;
    return s_live;
  }
  SaveStreamMapPart() { Live().insert(this); }
  SaveStreamMapPart(const SaveStreamMapPart&) = delete;
  SaveStreamMapPart& operator=(const SaveStreamMapPart&) = delete;
  ~SaveStreamMapPart() { Live().erase(this); }
};

struct SaveStreamRecord {
  static constexpr uint32_t kType = MakeReconTag('f', 'z', 's', 's');
  int m_count = 0;
  unsigned char m_flags[3] = {};
  bool m_awake = false;
  BString m_name;
  BString2 m_title;
  std::vector<SaveStreamPart> m_parts;
  std::vector<SaveStreamPart*> m_owned;
  std::map<short, SaveStreamMapPart*> m_byId;
  int m_packed[4] = {};
  unsigned short m_small[2] = {};

  SaveStreamRecord() = default;
  SaveStreamRecord(const SaveStreamRecord&) = delete;
  SaveStreamRecord& operator=(const SaveStreamRecord&) = delete;
  ~SaveStreamRecord() {
    for (SaveStreamPart* part : m_owned) delete part;
    m_byId.clear();
    while (!SaveStreamMapPart::Live().empty()) delete *SaveStreamMapPart::Live().begin();
  }

  void DoStream(ReconBuffer* s, int version) {
    s->Recon32(&m_count);
    s->Recon8(m_flags, 3);
    s->ReconBool(&m_awake);
    s->ReconString(m_name);
    s->ReconMark();
    if (version >= 2) s->ReconString(m_title);
    s->ReadToNextMark();
    DoContainerStream(m_parts, static_cast<SaveStreamPart*>(nullptr), s, version);
    if (s->Failed()) return;
    DoPtrVectorStream(m_owned, s, version);
    if (s->Failed()) return;
    DoPtrMapStream(m_byId, s, version);
    if (s->Failed()) return;
    if (version >= 3) {
      s->EnableCompression();
      s->Recon32(m_packed, 4);
      s->Recon16(m_small, 2);
      s->ReconString(m_name);
    }
  }
};
