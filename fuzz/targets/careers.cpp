// The careers image "TUKSCAREERS": loaded, registered and read by the career data manager, which
// checks every vector and text a career row reaches when it loads; every career, job and action
// then answers the schedule, behaviour-data and skill questions without leaving the image.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/resource/EQuickdataManager.h"
#include "engine/resource/ERQuickdata.h"
#include "fuzz/FuzzFile.h"
#include "game/simulator/goals/CareerDataManager.h"
#include "game/simulator/needs/QuickdataBounds.h"
#include "game/simulator/persons/Neighbor.h"

namespace {

using namespace Simulation::Careers;

// A null pointer passes, as it stands for a row that is absent; any other must have its whole span
// inside the image, or the run fails with the given text.
void CareerInside(const ERQuickdata& image, const void* at, uint64_t bytes, const char* what) {
  if (at != nullptr && !Simulation::SpanInImage(image, at, bytes)) FuzzFail(what);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzFile file(std::vector<uint8_t>(data, data + size));
  auto* image = new ERQuickdata;
  if (!image->Load(&file, 0, uint32_t(size))) {
    delete image;
    return 0;
  }
  _quickdataman.GetResourceMap().SetCapacity(16, "quickdatas");
  // The image has to be registered under this id before the CareerDataManager below is built, as
  // its constructor is given no image. If the registration is refused, the image is still ours to
  // delete.
  if (!_quickdataman.AddResource(image, EResourceManager::CalcId(CareerDataManager::kImageName))) {
    delete image;
    return 0;
  }
  image->IncRefs();
  {
    // The inner scope ends the manager and the person before the image is removed and deleted,
    // since the career, job and action rows point into the image.
    CareerDataManager careers;
    Neighbor person;
    for (int i = 0; i < careers.GetNumCareers(); ++i) {
      const Career* career = careers.GetCareerByIndex(i);
      CareerInside(*image, career, sizeof *career, "a career row lies outside the image");
      if (!Simulation::VectorInImage(*image, career->jobs)) FuzzFail("jobs lie outside");
      std::vector<int> skills;
      careers.GetSkillsRelatedToCareer(career->careerId, skills);
      for (int level = -1; level <= 12; ++level) {
        // Results are dropped here and in the questions below; what counts is that the reads stay
        // in bounds. The clock is derived from the level, and the + 7 keeps the day from going
        // negative: level -1 gives hour 15 on day 6, level 12 gives hour 12 on day 5.
        for (int kind = 0; kind <= 33; ++kind) {
          short value = 0;
          (void)careers.GetBehCareerData(career->careerId, level, kind, &value,
                                         WorkClock{level & 15, 59, (level + 7) % 7});
        }
        const Job* job = careers.GetJob(career->careerId, short(level));
        // A level without a job is an ordinary answer, so the loop moves on to the next one.
        if (job == nullptr) continue;
        CareerInside(*image, job, sizeof *job, "a job row lies outside the image");
        for (bool partTime : {false, true}) {
          // Steps of 5 give the hours 0, 5, 10, 15 and 20, paired with the days 0, 5, 3, 1 and 6.
          for (int hour = 0; hour < 24; hour += 5) {
            const WorkClock clock{hour, 30, hour % 7};
            (void)CareerDataManager::GetMinutesUntilWork(job, partTime, clock);
            (void)CareerDataManager::GetNextDayOfWork(job, partTime, clock);
            (void)CareerDataManager::GetMealTimeTicks(job, partTime, clock);
          }
          (void)CareerDataManager::GetDailyGoal(job, partTime);
        }
        for (int a = 0; a < CareerDataManager::GetNumActions(job); ++a) {
          const CareerAction* action = CareerDataManager::GetAction(job, a);
          CareerInside(*image, action, sizeof *action, "an action row lies outside the image");
          (void)CareerDataManager::GetCareerActionTicks(action);
        }
        // ShouldBeAtWork is passed no career or level, so both are stored on the person first. The
        // same person serves all jobs, so both values are set again each time.
        person.SetNeighborPersonData(32, career->careerId);
        person.SetNeighborPersonData(49, short(level));
        (void)careers.ShouldBeAtWork(&person, WorkClock{10, 0, 2});
      }
    }
  }
  // The image leaves the global map before it is deleted; otherwise the map would keep a dangling
  // pointer into the next input, which runs in the same process.
  _quickdataman.GetResourceMap().Remove(image->GetResId());
  delete image;
  return 0;
}
