// The interactors' shared update: each update remembers the position and hands the interactor's
// interest fade type to the pyramid fade.
#include "game/interactor/Interactor.h"

#include <gtest/gtest.h>

#include "engine/utility/PyramidFade.h"

namespace InteractorModule {
namespace {

// An interactor of a chosen interest fade type that does nothing else.
class FadeChoosingInteractor : public Interactor {
 public:
  explicit FadeChoosingInteractor(int type) { m_interestFadeType = type; }
  void OnCreate() override {}
  void OnDestroy() override {}
  void OnStart(const InteractorParams*) override {}
  void OnStop() override {}
  void Update(float dt) override { Interactor::Update(dt); }
  void PreDraw(InteractorVisualizer&) override {}
  void Draw(InteractorVisualizer&) override {}
};

// Every update sets the pyramid fade's type to the updated interactor's: none, all but the objects
// with interactions, everything; the last interactor updated wins.
TEST(InteractorTest, EachUpdateGivesThePyramidFadeTheInteractorsInterestFadeType) {
  const PyramidFade::InterestFadeType saved = g_pyramidFade.GetInterestFade();
  const PyramidFade::InterestFadeType types[] = {PyramidFade::kInterestFadeAll,
                                                 PyramidFade::kInterestFadeSkipInteractive,
                                                 PyramidFade::kInterestFadeNone};
  for (const PyramidFade::InterestFadeType type : types) {
    g_pyramidFade.SetInterestFade(type == PyramidFade::kInterestFadeNone
                                      ? PyramidFade::kInterestFadeAll
                                      : PyramidFade::kInterestFadeNone);
    FadeChoosingInteractor interactor(type);
    interactor.Update(1.0f / 30.0f);
    EXPECT_EQ(g_pyramidFade.GetInterestFade(), type) << int(type);
  }
  g_pyramidFade.SetInterestFade(saved);
}

}  // namespace
}  // namespace InteractorModule
