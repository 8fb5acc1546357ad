/*
 * Turns movie sources written as text into byte inputs for the movie loader. Each source goes
 * through KelAssembleMovie, and KelMoviePackInput then joins the resulting image and constants
 * into one buffer. KelMovieSeeds does this for its fixed list of sources.
 */
#include "tools/kelmovie/KelMovieSeeds.h"

#include <algorithm>
#include <cstddef>

#include "tools/kelmovie/KelMovieAsm.h"
#include "ui/player/KelActionOpcodes.h"

// Only the image's length is stored; the constants are whatever follows. An image of 100 bytes
// with 40 bytes of constants gives 144 bytes that start with 00 00 00 64.
std::vector<uint8_t> KelMoviePackInput(const KelMovieOutput& movie) {
  // The buffer gets its full size first, because the copies below overwrite elements and do not
  // append.
  std::vector<uint8_t> input(4 + movie.image.size() + movie.constants.size());
  KelWriteU32(input.data(), uint32_t(movie.image.size()));
  std::copy(movie.image.begin(), movie.image.end(), input.begin() + 4);
  std::copy(movie.constants.begin(), movie.constants.end(),
            input.begin() + 4 + std::ptrdiff_t(movie.image.size()));
  return input;
}

// Every kind of record and control, with byte-code in frame actions, init actions and clip
// actions of several timelines.
const char* const kKelMovieEveryKind = R"(
movie version:7 width:320 height:240 period:40
shape 1 bounds:0,0,16,16
text 2 bounds:0,0,100,20 font:3 align:1 size:10 multiline:1 wrap:0 text:"Hello" var:"greeting"
font 3 name:"TuksSans" glyphs:1,1
image 4
morph 6 start:1 end:1
statictext 7 bounds:0,0,50,10
  record font:3 x:1 y:2 height:10 glyphs:0/120,1/140
end
sprite 8
  frame
    place depth:1 char:1 name:"dot"
    action
      Push str:"inner" float:0
      Pop
      Pop
    end
  frame
    label "Second"
    remove depth:1
end
other 9 kind:4
export 8 "TukClip"
export 1 "__Packages.Tuk"
timeline
  frame
    label "Intro"
    background 0x336699
    init 8
      Push str:"init" int:1
      Pop
      Pop
    end
    place depth:1 char:8 name:"clip" matrix:1,0,0,1,10,20 cxform:0xFF808080,0
    onclip events:0x200 key:0
      Push str:"loaded" bool:1
      Pop
      Pop
    end
    action
      Push str:"frame one" reg:1 undef pool:0
      Pop
      Pop
      Pop
      Pop
    end
  frame
    label "intro"
    control 6 1 2 3
    move depth:1 matrix:2,0,0,2,0,0
  frame
    label "Outro"
end
)";

// Returns one input per source, in list order. The second source gets its character 1 from an
// import, where the first defines it as a shape.
std::vector<std::vector<uint8_t>> KelMovieSeeds() {
  const char* const sources[] = {
      kKelMovieEveryKind,
      // A movie importing another's export.
      R"(import 1 "tuk_lib" "TukShape"
timeline
  frame
    place depth:1 char:1
end
)",
  };
  std::vector<std::vector<uint8_t>> seeds;
  for (const char* source : sources) seeds.push_back(KelMoviePackInput(KelAssembleMovie(source)));
  return seeds;
}
