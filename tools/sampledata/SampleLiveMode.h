// The sample live-mode screens, loaded by the root movie when a level starts:
// - "HLM", the live-mode panel along the bottom of the screen: the mood bar (its fill scaled by
//   "Engine_setMoodBar_Flash"), four moodlet slots (a green or red mark by
//   "Engine_setMoodletsState_Flash" and the moodlet's name, "getloc:HLM_moodName_N", shown by
//   "Engine_setMoodletsVisibility_Flash"), the day ("Engine_setDay_Flash" reads
//   "uidb:s:dayofweek"), the clock ("Engine_setTime_Flash"), the funds ("Engine_setMoney_Flash"),
//   the lifetime happiness points ("Engine_setPoints_Flash") and the speed
//   ("Engine_setSpeed_Flash": 0 "Normal", 1 "Fast", 2 "Paused"); the slide-out and slide-in clips
//   ("Engine_outroClip_Flash", "Engine_introClip_Flash") hide and show it and answer
//   "HLM_outroFinished" and "HLM_introFinished" on the next frame; up, it reports
//   "pvn7_hud_live_mode_ready";
// - "LAR", the upper-left panel: the running action's box and progress bar
//   ("Engine_setLongActionVisibility_Flash", "Engine_setShortActionVisibility_Flash",
//   "Engine_setMeter_Flash") and the relationship box with the other Tuk's name and the
//   relationship's type and meter; it answers "LAR_meterReady" on the frame after the meter
//   shows and "LAR_positiveMeterEnd" or "LAR_negativeMeterEnd" on the frame after an animated
//   move; up, it reports "pvn7_long_action_ready";
// - "TNS", the notifications at the right edge: up to two boxes with the newest one's title
//   ("getloc:TNS_title") and each message's text ("getloc:TNS_contentText_N"); it answers
//   "TNS_messageAdded" and "TNS_messageDeleted" on the frame after "Engine_addMessage_Flash" and
//   "Engine_deleteMessage_Flash"; up, it reports "pvn7_text_notification_system_ready".
// Each makes itself "_root.<code>" whatever level the root movie loaded it into.
#pragma once

#include <string>
#include <vector>

struct SampleResource;

std::string SampleLiveModePanelMovieSource();
std::string SampleUpperLeftMovieSource();
std::string SampleNotificationsMovieSource();

// Adds the UI bundles "HLM", "LAR" and "TNS".
void SampleAddLiveModeScreens(std::vector<SampleResource>* out);
