// What the sample set's screen movies share: pieces of tools/kelmovie's assembler language that
// talk to the game (its "extern" object), set variables and members and call the movie's own
// functions, and the bundle a screen movie ships in.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/kelmovie/KelGeometryWriter.h"

struct SampleResource;

// Pushes the game's answer for `name`.
std::string SampleGetExtern(const std::string& name);
// Sets the game's variable `name` to what `value` pushes.
std::string SampleSetExtern(const std::string& name, const std::string& value);
// Calls the movie's function without arguments and drops its result.
std::string SampleCall(const std::string& function);
// Sets the variable to what `value` pushes.
std::string SampleSet(const std::string& variable, const std::string& value);
// Whether a screen's movie takes the player's keys ("inputOn"): the game switches it through the
// root movie's "SetHandlesInput" for a screen that made itself "_root.<name>" (off at once, on from
// the root's next frame; off, for one, while a system message shows over the screen). A screen's
// movie starts with it on...
std::string SampleStartWithInput();
// ...and its "onKey" jumps to `label`, doing nothing with the key, while it is off.
std::string SampleUnlessInputOn(const std::string& label);
// For a per-frame clip event of a live-mode screen: the screen's movie ("_parent") is hidden while
// the build/buy menu bar ("_root.BAB") is up and shows again once it is gone.
std::string SampleHideUnderBuildBuy();
// Sets the member of the clip held in the variable `clip` to what `value` pushes.
std::string SampleSetMember(const std::string& clip, const std::string& member,
                            const std::string& value);

// A text field character `id`: its box in the clip that places it, its font size in movie pixels,
// its colour (0xRRGGBB), its alignment (0 left, 1 right, 2 centred), lines broken at its width,
// and the text it starts with (none when empty). The game's host resolves the text: "getloc:"
// names are the screens' answers, other texts keys of the language tables.
std::string SampleTextField(int id, int left, int top, int right, int bottom, int size,
                            uint32_t colour, int align, const std::string& text);
// Shows what `value` pushes in the text field `field` (a variable path such as "btn0.label"). The
// field is emptied first, so the host asks again for a "getloc:" name whose answer has changed.
std::string SampleShowText(const std::string& field, const std::string& value);
// Pushes a text.
inline std::string SamplePushText(const std::string& text) { return "Push str:\"" + text + "\"\n"; }

// Assembles the movie and adds the UI bundle `name` (the movie, its constants and its geometry)
// to the set. A source the assembler refuses gives empty bytes, which the set's writer reports.
void SampleAddMovieBundle(std::vector<SampleResource>* out, const std::string& name,
                          const std::string& source, const std::vector<KelGeoEntry>& geometry);
