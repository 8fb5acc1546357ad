// The sample data set that the program boots with: a disc folder holding the global resource index
// (an index block for every resource type whose manager the engine starts) and the archives of the
// resources the game reads: the UI shaders, the game font with its page, the UI quick data, the
// data sets (among them the loading screen's pictures), the UI bundles of the root movie and the screens, and the object catalogue of the
// sample household (its build file, objects database and tree sets); beside them the save banner
// "banner_ENG.bin" and the HOME-button menu's files.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// The resource types listed in the sample index, in the order the engine starts their managers.
const std::vector<std::string>& SampleResourceTypes();

// One resource of the set: its type, its name (its id is the name's hash, unless an id is given)
// and its bytes.
struct SampleResource {
  std::string type;
  std::string name;
  std::vector<uint8_t> bytes;
  uint32_t id = 0;
};
// The resources of the set, in archive order.
std::vector<SampleResource> SampleResources();

// A shader of the 2D screens: one alpha-blended pass over the texture of the id (or none, for 0),
// without Z compare or write, so that what a screen draws later shows over what it drew before;
// unlit, so the screens' colours show as they are (the menus light nothing).
std::vector<uint8_t> SampleShader(const std::string& name, uint32_t textureId);

// A 64 x 64 icon texture: a sign in large letters on a tile of colour 0xRRGGBB.
std::vector<uint8_t> SampleIconTexture(const std::string& name, const char* sign, uint32_t tile);

// The source (tools/kelmovie's assembler language) of the sample UI movie of that name:
// "pvn7_root", "pvn7_animated_main_menu" or "QVL"; empty for any other name.
std::string SampleMovieSource(const std::string& name);

// Writes the data set under `root` (folders made as needed). False, with a message in *error when
// given, when a file cannot be written.
bool WriteSampleData(const std::string& root, std::string* error);
// The same with `change` applied to the set's resources before they are written (a resource
// left out, its bytes changed): a data set with a fault, for the game's runs on bad data.
bool WriteSampleData(const std::string& root,
                     const std::function<void(std::vector<SampleResource>&)>& change,
                     std::string* error);

// Writes under `root` the default neighbourhood file a new game starts in: the sample household's
// town (SampleHousehold::DefaultNeighborhoodFile). The town is saved by the game's own code over a
// catalogue of its own, which sets up the engine's resource managers in this process: the data
// builder calls it, a process that boots the game afterwards does not. False, with a message in
// *error when given, when the town does not save or the file cannot be written.
bool WriteSampleTown(const std::string& root, std::string* error);

// The controller script of the sample run: the remote on channel 0 (connected with its nunchuk, as
// without a script) presses A for two frames every 20 frames from frame 40 until `lastPress`. Each
// boot screen takes the first press it accepts: the health notice's from 1.5 s, the nunchuk
// notice's, the start prompt's from 5 s of prompt time.
std::string SampleBootScript(int lastPress);
// The last press that gets the sample boot into the main menu: the start prompt takes it (from
// frame 358) and the main menu, up ten frames later, takes A as the new-game choice, so a boot
// that is to stay in the menu presses no later.
constexpr int kSampleBootLastPress = 360;

// What ./run plays on: the data set under `disc` and the internal memory with the sample
// household in save slot 1 under `nand` (WriteSampleSaveDevice). ./run's controller script is
// tools/sampledata/mainroad.input.
bool WriteSampleRun(const std::string& disc, const std::string& nand, std::string* error);
