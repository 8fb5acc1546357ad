// The base of the person-creation screen's level-2 panels (traits, body, clothing, hair colour,
// face, basic information, randomise, lifetime wish, validate): a panel of the "CS1" movie that
// reaches the screen and its 3D view through two pointers shared by every panel, set by the screen
// when it is made.
#pragma once

#include "ui/core/LevelLayoutBase.h"

namespace UI {

class CreateATukTarget;
class CreateATukView;

class CSLevel2Base : public Level2Base {
 public:
  static constexpr int kAnswerSize = 32;

  CSLevel2Base();
  ~CSLevel2Base() override;

  void OnHighlight(const char*) override {}
  void OnButtonSelect(const char*) override {}
  void OnButtonBack(const char*) override {}
  void OnLoad() override {}
  void OnEnter() override {}
  void OnExit() override {}

  static void SetTarget(CreateATukTarget* target) { m_pTarget = target; }
  static void SetView(CreateATukView* view) { m_pView = view; }
  static CreateATukTarget* GetTarget() { return m_pTarget; }
  static CreateATukView* GetView() { return m_pView; }
  bool IsPanelReady() const { return m_panelReady; }

 protected:
  // A get answer of at most 31 characters on the movie player's heap.
  static char* Answer(const char* text);
  static char* AnswerInt(int value);
  // A wide answer on the movie player's heap, cut at 4,095 characters.
  static unsigned short* WideAnswer(const unsigned short* text);
  void CallMovie(const char* function);

  static inline CreateATukTarget* m_pTarget = nullptr;
  static inline CreateATukView* m_pView = nullptr;
  bool m_panelReady = false;
};

}  // namespace UI
