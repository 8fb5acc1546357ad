// The sample career screens' movies:
// - "CA1", the career action screen: a panel on the right with the career and the job
//   ("getloc:CA1_title", "getloc:CA1_subtitle", "getloc:CA1_schedule"), the two actions of the
//   page ("getloc:CA1_careerActionName_N" with "CA1_careerActionTime_N"), a highlight, the running
//   action's timer bar ("Engine_SetActionTimer_Flash") and the promotion meter. Up and down
//   highlight an action ("CA1_Highlight"), A starts it ("CA1_Choice" "careerAction_N"), left and
//   right page ("CA1_ScrollPrev", "CA1_ScrollNext"), B cancels ("CA1_Choice" "-1"). The result
//   animations answer at once: points, skill points and the meter report their end, and the boss
//   and coworker meters each report their meter end.
// - "PPC", the career selection: a window with the job offered (career, job, pay, hours, days,
//   description); left and right page the jobs, A accepts ("PPC_Choice" "0"), B cancels ("-1").
#pragma once

#include <string>
#include <vector>

struct SampleResource;

std::string SampleCareerActionMovieSource();
std::string SampleCareerSelectionMovieSource();

// Adds the UI bundles "CA1" and "PPC".
void SampleAddCareerScreens(std::vector<SampleResource>* out);
