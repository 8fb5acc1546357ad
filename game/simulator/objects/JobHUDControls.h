// The names of the controls a job HUD shows: the HUD screen names the controls it adds and removes
// after them.
#pragma once

// "bar0" to "bar4" for ids 0 to 4 and "mood/job score" for id 5; null for any other id.
const char* GetJobHUDControlName(short id);
