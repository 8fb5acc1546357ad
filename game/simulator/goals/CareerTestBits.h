// The careers image of the career tests: written with tools/quickdata's careers writer, registered
// with the quick-data manager as "TUKSCAREERS", and a career data manager loaded from it and
// published as the game's while the holder lives.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "base/file/ENgcFile.h"
#include "engine/resource/EQuickdataManager.h"
#include "engine/resource/ERQuickdata.h"
#include "game/simulator/goals/CareerDataManager.h"
#include "game/simulator/persons/Globs.h"
#include "platform/dvd/DVDTestDisc.h"
#include "tools/quickdata/CareersWriter.h"

namespace CareerTest {

// Career 1: ten levels, 9:00 for 8 hours on days 0 to 4, part-time 16:00 for 4 hours; pay 10 ×
// (level + 1); pension 5 × level. Its actions: 0 (+10 performance, 2 hours, trains "Logic"),
// 1 (+5, boss +10, 1 hour), 2 (+20, once a job, needs boss meter 20, 3 hours), 3 (coworker +10,
// 1 hour, bonus from "Charisma").
inline CareerImage::JobSpec Job(int level) {
  CareerImage::JobSpec job;
  job.hourlyPay = int16_t(10 * (level + 1));
  job.pension = int16_t(5 * level);
  job.outfitModel = level == 0 ? "" : "suit_business";
  job.treeValues[0] = int16_t(100 + level);
  job.treeDayValues[1] = -2;
  job.treeWord = 0x12345678;
  job.treeShort = 77;
  CareerImage::ActionSpec work;
  work.performanceDelta = 10;
  work.hours = 2.0f;
  work.trainedSkill = "Logic";
  work.skillPoints = 3;
  work.motiveDeltas[3] = -5;
  CareerImage::ActionSpec meet;
  meet.performanceDelta = 5;
  meet.bossDelta = 10;
  meet.hours = 1.0f;
  CareerImage::ActionSpec project;
  project.performanceDelta = 20;
  project.minBossMeter = 20;
  project.repeatable = 0;
  project.hours = 3.0f;
  CareerImage::ActionSpec chat;
  chat.coworkerDelta = 10;
  chat.hours = 1.0f;
  chat.bonusSkill = "Charisma";
  job.actions = {work, meet, project, chat};
  return job;
}

inline CareerImage::CareerSpec Career(int8_t id, int levels = 10) {
  CareerImage::CareerSpec career;
  career.careerId = id;
  career.workplaceGuid = 0x57524B01;
  for (int level = 0; level < levels; ++level) career.jobs.push_back(Job(level));
  return career;
}

// Careers 1, 2 (a night shift from 22:00 for 8 hours) and school (4).
inline std::vector<CareerImage::CareerSpec> Careers() {
  CareerImage::CareerSpec night = Career(2);
  for (CareerImage::JobSpec& job : night.jobs) job.startHour = 22;
  return {Career(1), night, Career(4)};
}

// Registers the image, makes the career data manager and publishes it.
class CareerImageHolder {
 public:
  explicit CareerImageHolder(const std::vector<CareerImage::CareerSpec>& careers = Careers()) {
    _quickdataman.GetResourceMap().SetCapacity(16, "quickdatas");
    if (!careers.empty()) {
      m_disc.Write("careers.bin", CareerImage::BuildCareersImage(careers));
      m_file = ENgcFile::Creator(nullptr, "careers.bin", "r", EFile::kDeviceDisc,
                                 EFile::kAccessAny, 0, 0);
      m_image = new ERQuickdata;
      EXPECT_TRUE(m_file != nullptr && m_image->Load(m_file, 0));
      EXPECT_TRUE(_quickdataman.AddResource(
          m_image, EResourceManager::CalcId(Simulation::Careers::CareerDataManager::kImageName)));
      m_image->IncRefs();  // the holder's own reference
    }
    m_saved = Globs::pCareerDataManager;
    m_data = std::make_unique<Simulation::Careers::CareerDataManager>();
    Globs::pCareerDataManager = m_data.get();
  }
  ~CareerImageHolder() {
    Globs::pCareerDataManager = m_saved;
    m_data.reset();
    if (m_image != nullptr) {
      _quickdataman.GetResourceMap().Remove(m_image->GetResId());
      delete m_image;
    }
    if (m_file != nullptr) m_file->Destroy();
  }
  Simulation::Careers::CareerDataManager& Data() { return *m_data; }

 private:
  DVDTestDisc m_disc;
  EFile* m_file = nullptr;
  ERQuickdata* m_image = nullptr;
  Simulation::Careers::CareerDataManager* m_saved = nullptr;
  std::unique_ptr<Simulation::Careers::CareerDataManager> m_data;
};

}  // namespace CareerTest
