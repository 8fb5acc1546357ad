// The weather's place among the game singletons: the game program installs the maker once at
// start-up, and the singletons then make the weather manager with each game and delete it after.
#pragma once

// Installs the weather manager's maker and deleter into the game singletons' makers; what others
// installed there stays.
void InstallWeatherManagerMaker();
// What the weather and its rain ask of the game (the world's and the lot's data, the simulator,
// whether the selected Tuk is indoors); part of InstallWeatherManagerMaker.
void InstallWeatherLinks();
