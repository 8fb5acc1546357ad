/*
 * Drives the audio layer through its public calls and checks the samples that the mixer host puts
 * out. A test encodes synthetic tones into ADPCM resources, writes them to a test disc and enters
 * them into the sample or stream manager. It then plays them and compares the captured interleaved
 * stereo with the decoded resource, or its level with a computed one in decibels. The voice tests
 * step the frames by hand, while the music tests run inside AudioRun, where sleeping lets time
 * pass. The engine, managers and hosts are globals, so both fixtures reset or shut them down
 * around each test.
 */
#include "engine/ngc/ENgcAudio.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "base/file/ENgcFile.h"
#include "engine/ngc/ENgcAudioSampleManager.h"
#include "engine/ngc/ENgcSFXStreamer.h"
#include "engine/resource/EAudioStreamManager.h"
#include "engine/resource/ERAudioStream.h"
#include "platform/ax/AXHost.h"
#include "platform/ax/DspAdpcm.h"
#include "platform/ax/ai.h"
#include "platform/ax/mix.h"
#include "platform/dvd/DVDTestDisc.h"
#include "platform/os/OSTestSupport.h"
#include "platform/sc/SCHost.h"
#include "tools/adpcm/DspAdpcmWriter.h"

namespace {

// Side 0 takes the even entries, the left samples of a capture, and side 1 the odd ones, the right
// samples.
std::vector<int16_t> AudioSide(const std::vector<int16_t>& stereo, int side) {
  std::vector<int16_t> out;
  for (size_t i = side; i < stereo.size(); i += 2) out.push_back(stereo[i]);
  return out;
}

// The level is relative to an amplitude of 1, so a sine of peak 10000 reads about 77 dB and
// anything below 0 dB is practically silence. The 1e-12 keeps the logarithm finite for all-zero
// input, which reads -120 dB. The range must lie within x and count must not be 0.
double AudioRmsDb(const std::vector<int16_t>& x, size_t from, size_t count) {
  double sum = 0;
  for (size_t i = from; i < from + count; ++i) sum += double(x[i]) * x[i];
  return 10 * std::log10(sum / count + 1e-12);
}

// The index in `out` from which `want` is found sample for sample, or -1.
long AudioAlign(const std::vector<int16_t>& out, const std::vector<int16_t>& want, size_t probe) {
  // Only the first probe samples decide, so callers compare the rest themselves, and want must
  // hold at least probe samples. An output shorter than the probe gives -1.
  for (size_t k = 0; k + probe <= out.size(); ++k) {
    bool same = true;
    for (size_t i = 0; i < probe && same; ++i) same = out[k + i] == want[i];
    if (same) return static_cast<long>(k);
  }
  return -1;
}

// Gives the reference that played samples are compared with: ADPCM is lossy, so the output can
// equal the decoded resource but not the tone it was made from.
std::vector<int16_t> DecodeChannel(const uint8_t* resource, size_t bytes) {
  DspAdpcmChannel h;
  ReadDspHeader(resource, bytes, h);
  std::vector<int16_t> out(h.sampleCount);
  // The decode runs as the argument, before resize acts, so it writes into the full-size buffer,
  // which is then cut to the count returned. The ADPCM data starts after the 96 header bytes.
  out.resize(DspAdpcmDecode(resource + 96, bytes - 96, h.sampleCount, h.coefs, h.hist1, h.hist2,
                            out.data()));
  return out;
}

// ---- Levels ----

TEST(EAudioLevels, VolumeToDecibelsAndMusicVolumeCurve) {
  struct Case {
    int v;
    int db;
  };
  // The results are tenths of a decibel, which is why later tests divide them by 10. Halving the
  // volume costs about 13.6 dB, as from -134 at 64 to -270 at 32, and 1 and 0 share the floor of
  // -904.
  for (Case k : {Case{127, 0}, Case{126, -1}, Case{100, -46}, Case{64, -134}, Case{32, -270},
                 Case{8, -542}, Case{2, -814}, Case{1, -904}, Case{0, -904}}) {
    EXPECT_EQ(ConvertVolToDB(static_cast<unsigned char>(k.v)), k.db) << k.v;
  }
  ENgcAudio audio;
  EXPECT_EQ(audio.GetMusicVolume(), 1.0f);
  EXPECT_EQ(audio.GetMusicPan(), 0.5f);
  EXPECT_EQ(audio.GetMusicSpan(), 0.5f);
  audio.SetMusicVolume(0.98f);
  // The result tells whether full volume was reached: 0.98 + 0.05 is cut to 1 and gives true,
  // while 0.5 + 0.05 stays below it and gives false.
  EXPECT_TRUE(audio.AdjustMusicVolume(0.05f));
  EXPECT_EQ(audio.GetMusicVolume(), 1.0f);
  audio.SetMusicVolume(0.5f);
  EXPECT_FALSE(audio.AdjustMusicVolume(0.05f));
  EXPECT_FLOAT_EQ(audio.GetMusicVolume(), 0.55f);
  audio.SetMusicVolume(-1.0f);
  EXPECT_EQ(audio.GetMusicVolume(), 0.0f);
  // Not surround: the surround pan is not even kept.
  audio.SetMusicSpan(0.9f);
  EXPECT_EQ(audio.GetMusicSpan(), 0.5f);
}

// ---- Voices and the sound-effect engine ----

// The device started outside a run, the frames driven by the test, capture on.
class AudioVoiceTest : public ::testing::Test {
 protected:
  // The hosts are reset first so that no state of an earlier test carries over. Capture goes on
  // last, so index 0 of a capture is the first sample of the first frame that the test runs.
  void SetUp() override {
    AXHostReset();
    SCHostReset();
    gAudioEnabled = 1;
    _ngcAudioSampleMan.Init("samples");
    _ngcAudio.InitAudio();
    ASSERT_NE(ENgcAudio::GetSFXStreamer(), nullptr);
    AXHostSetCapture(true);
  }
  void TearDown() override {
    for (uint32_t id : m_ids) {
      // Each pass drops one reference until the resource has left the manager, so references kept
      // by a test that stopped early go too. The loop can end because GetRef adds no reference of
      // its own.
      while (ERSampledata* s = static_cast<ERSampledata*>(_ngcAudioSampleMan.GetRef(id))) {
        _ngcAudioSampleMan.DelRef(s, EResourceManager::kDelRefNormal);
      }
    }
    _ngcAudio.Shutdown();
    _ngcAudioSampleMan.Shutdown();
    AXHostReset();
  }

  // A sample made from the resource bytes and entered into the sample manager under id.
  ERSampledata* AddSample(uint32_t id, const std::vector<uint8_t>& resource) {
    // Every sample goes through the same file name, which works because the file is read and
    // destroyed before the next call overwrites it.
    m_disc.Write("s.bin", resource);
    EFile* f =
        ENgcFile::Creator(nullptr, "s.bin", "r", EFile::kDeviceDisc, EFile::kAccessAny, 0, 0);
    auto* s = static_cast<ERSampledata*>(
        _ngcAudioSampleMan.AllocateAndLoadResource(f, static_cast<uint32_t>(resource.size()), id));
    f->Destroy();
    if (s != nullptr) _ngcAudioSampleMan.AddResource(s, id);
    // The id is noted even if loading failed; TearDown then finds no resource under it and moves
    // on.
    m_ids.push_back(id);
    return s;
  }

  // The caller gives the voice back with FreeVoice, even when the binding failed and m_failed is
  // set.
  EVoice* Bind(uint32_t id) {
    EVoice* v = _ngcAudio.AudioAllocVoice();
    _ngcAudio.AudioBindVoice(v, id);
    return v;
  }

  DVDTestDisc m_disc;
  std::vector<uint32_t> m_ids;
};

TEST_F(AudioVoiceTest, LoopingSampleLoopsAtItsLoopPointsSampleForSample) {
  // 700 samples at 320 Hz and 32000 Hz are exactly 7 periods of 100 samples, so the tone joins up
  // where it loops.
  const std::vector<int16_t> tone = MakeTone(700, 320.0, 32000, 10000.0);
  const std::vector<uint8_t> resource = WriteSampleResource(tone, nullptr, 32000, true);
  ASSERT_NE(AddSample(11, resource), nullptr);
  EVoice* v = Bind(11);
  EXPECT_FALSE(v->m_failed);
  EVoiceDesc state;
  _ngcAudio.GetVoiceState(v, state);
  EXPECT_EQ(state.m_flags, 0x1Fu);
  EXPECT_TRUE(state.m_looping);
  EXPECT_EQ(state.m_leftVolume, 1.0f);
  EXPECT_EQ(state.m_pitch, 1.0f);

  EVoiceDesc play;
  play.SetPan(-1.0f);  // hard left: the left side carries the sample unchanged
  play.SetPlaying(true);
  _ngcAudio.SetVoiceState(v, play);
  // A frame is 96 samples per side, so 40 frames give 3840 and the 700-sample loop wraps five
  // times.
  AIHostRunFrames(40);
  const std::vector<int16_t> left = AudioSide(AXHostTakeCapture(), 0);
  const std::vector<int16_t> decoded = DecodeChannel(resource.data(), resource.size());
  std::vector<int16_t> want;
  while (want.size() < left.size()) want.insert(want.end(), decoded.begin(), decoded.end());
  // The offset found here absorbs any delay before the voice is first heard. From there on, sample
  // 699 of each pass must be followed directly by sample 0 of the next.
  const long at = AudioAlign(left, want, 200);
  ASSERT_GE(at, 0);
  for (size_t i = at; i < left.size(); ++i) ASSERT_EQ(left[i], want[i - at]) << i;
  _ngcAudio.GetVoiceState(v, state);
  EXPECT_TRUE(state.m_playing);
  _ngcAudio.FreeVoice(v);
}

TEST_F(AudioVoiceTest, OneShotStopsAtItsEndAndRestartsFromTheStart) {
  const std::vector<int16_t> tone = MakeTone(1000, 500.0, 32000, 10000.0);
  ASSERT_NE(AddSample(12, WriteSampleResource(tone, nullptr, 32000, false)), nullptr);
  EVoice* v = Bind(12);
  EVoiceDesc play;
  play.SetPlaying(true);
  _ngcAudio.SetVoiceState(v, play);
  EVoiceDesc state;
  AIHostRunFrames(10);  // 960 samples: still playing
  _ngcAudio.GetVoiceState(v, state);
  EXPECT_TRUE(state.m_playing);
  AIHostRunFrames(2);  // past the end, stopped within a frame
  _ngcAudio.GetVoiceState(v, state);
  EXPECT_FALSE(state.m_playing);
  // Taking the capture also empties it, so the second capture below starts at index 0 with the
  // second playback.
  const std::vector<int16_t> first = AudioSide(AXHostTakeCapture(), 0);
  // Samples 1010 to 1109 lie past the end of the 1000-sample tone and must be silent.
  EXPECT_LT(AudioRmsDb(first, 1010, 100), 0.0);
  // Played again: from its first sample.
  _ngcAudio.SetVoiceState(v, play);
  AIHostRunFrames(12);
  const std::vector<int16_t> second = AudioSide(AXHostTakeCapture(), 0);
  for (size_t i = 0; i < 1000; ++i) ASSERT_EQ(second[i], first[i]) << i;
  _ngcAudio.FreeVoice(v);
}

TEST_F(AudioVoiceTest, VolumePanAndPitchMeasuredPerChannel) {
  // 3200 samples hold 40 whole periods. The measured windows are also 3200 long, one full loop, so
  // their level does not depend on where in the loop they begin.
  const std::vector<int16_t> tone = MakeTone(3200, 400.0, 32000, 8000.0);
  ASSERT_NE(AddSample(13, WriteSampleResource(tone, nullptr, 32000, true)), nullptr);
  const double source = AudioRmsDb(tone, 0, tone.size());
  struct Case {
    float volume;
    float pan;
  };
  for (Case k : {Case{1.0f, -1.0f}, Case{0.5f, -1.0f}, Case{1.0f, 0.0f}, Case{0.25f, 1.0f}}) {
    SCOPED_TRACE(k.volume * 10 + k.pan);
    EVoice* v = Bind(13);
    EVoiceDesc d;
    d.SetLeftVolume(k.volume);
    d.SetRightVolume(0.0f);  // an effect voice has one volume: ignored
    d.SetPan(k.pan);
    d.SetPlaying(true);
    _ngcAudio.SetVoiceState(v, d);
    AIHostRunFrames(60);
    const std::vector<int16_t> out = AXHostTakeCapture();
    // Truncates as the engine does: a volume of 0.5 gives 63.5 and so 63, and 0.25 gives 31.75 and
    // so 31.
    const int level = static_cast<int>(127 * k.volume);
    // Pan -1 maps to 0, 0 to 63 and 1 to 126, so a voice panned fully right still stops one step
    // short of 127.
    const int pan = static_cast<int>(63 + 63 * k.pan);
    const double fader = ConvertVolToDB(static_cast<unsigned char>(level)) / 10.0;
    // The pan follows a constant-power law, cosine for the left and sine for the right. At 63 both
    // sides are about 3 dB down.
    const double angle = M_PI / 2 * pan / 127.0;
    const double l = AudioRmsDb(AudioSide(out, 0), 1000, 3200) - source;
    const double r = AudioRmsDb(AudioSide(out, 1), 1000, 3200) - source;
    // At pan 126 the cosine alone takes off about 38 dB, and the quarter volume nearly 28 more.
    // Only a few steps of amplitude remain, where rounding to whole samples weighs on the level,
    // so the left side is not checked.
    if (pan < 120) {
      EXPECT_NEAR(l, fader + 20 * std::log10(std::cos(angle)), 0.2);
    }
    // At pan 0 the sine is 0 and its logarithm minus infinity, which no tolerance could match.
    if (pan > 0) {
      EXPECT_NEAR(r, fader + 20 * std::log10(std::sin(angle)), 0.2);
    }
    _ngcAudio.FreeVoice(v);
  }
  // Pitch: a bend of 2 doubles the frequency (zero crossings per second).
  EVoice* v = Bind(13);
  EVoiceDesc d;
  d.SetPitch(2.0f);
  d.SetPlaying(true);
  _ngcAudio.SetVoiceState(v, d);
  AIHostRunFrames(100);
  const std::vector<int16_t> left = AudioSide(AXHostTakeCapture(), 0);
  int crossings = 0;
  // Counts only the rising crossings, one for each period.
  for (size_t i = 1000; i < 9000; ++i) crossings += left[i - 1] < 0 && left[i] >= 0;
  // 800 Hz over 8000 samples would be 200 periods at 32000 Hz. The output runs at about 32028.66
  // Hz, which brings it to about 199.8.
  EXPECT_NEAR(crossings, 2 * 400 * 8000 / 32000.0 * 32000 / 32028.66, 2);
  _ngcAudio.FreeVoice(v);
}

TEST_F(AudioVoiceTest, StereoSampleSitsHardLeftAndRightAndTakesVolumeAndPitchOnBoth) {
  // The sides differ in frequency but have the same amplitude and whole numbers of periods, 40 and
  // 60, so one expected level serves both.
  const std::vector<int16_t> l = MakeTone(3200, 400.0, 32000, 8000.0);
  const std::vector<int16_t> r = MakeTone(3200, 600.0, 32000, 8000.0);
  ASSERT_NE(AddSample(14, WriteSampleResource(l, &r, 32000, true)), nullptr);
  EVoice* v = Bind(14);
  // The handle is an index into the streamer's voice records. For a stereo sample it names the
  // left record, whose partner carries the right side.
  const int handle = v->m_effectHandle;
  ASSERT_GE(handle, 0);
  ENgcSFXVoice& left = ENgcSFXStreamer_voices[handle];
  ASSERT_NE(left.partner, nullptr);
  EXPECT_EQ(left.pan, 0);
  // The partner sits at 127, the true end of the range, which SetPan on a mono voice does not
  // reach.
  EXPECT_EQ(left.partner->pan, 127);
  EVoiceDesc d;
  d.SetLeftVolume(0.5f);
  d.SetPitch(1.5f);
  d.SetPlaying(true);
  _ngcAudio.SetVoiceState(v, d);
  EXPECT_EQ(left.volume, 63);
  EXPECT_EQ(left.partner->volume, 63);
  EXPECT_EQ(MIXGetFader(left.voice), ConvertVolToDB(63));
  EXPECT_EQ(MIXGetFader(left.partner->voice), ConvertVolToDB(63));
  EXPECT_EQ(MIXGetPan(left.partner->voice), 127);
  // Both halves of the rate ratio must match, or the two sides would drift apart while playing.
  EXPECT_EQ(left.voice->pb.src.ratioHi, left.partner->voice->pb.src.ratioHi);
  EXPECT_EQ(left.voice->pb.src.ratioLo, left.partner->voice->pb.src.ratioLo);
  AIHostRunFrames(60);
  const std::vector<int16_t> out = AXHostTakeCapture();
  // No pan loss is added: at 0 the left factor is cos 0 = 1, and at 127 the right factor is sin 90
  // degrees = 1.
  const double want = AudioRmsDb(l, 0, 3200) + ConvertVolToDB(63) / 10.0;
  EXPECT_NEAR(AudioRmsDb(AudioSide(out, 0), 1000, 3200), want, 0.3);
  EXPECT_NEAR(AudioRmsDb(AudioSide(out, 1), 1000, 3200), want, 0.3);
  _ngcAudio.FreeVoice(v);
}

TEST_F(AudioVoiceTest, PauseAndResumeAllEffectsContinuesWhereTheyStopped) {
  // 20000 samples last over 200 frames, so the one-shot cannot end within the 60 frames run here.
  const std::vector<int16_t> tone = MakeTone(20000, 300.0, 32000, 9000.0);
  ASSERT_NE(AddSample(15, WriteSampleResource(tone, nullptr, 32000, false)), nullptr);
  EVoice* v = Bind(15);
  EVoiceDesc d;
  d.SetPan(-1.0f);
  d.SetPlaying(true);
  _ngcAudio.SetVoiceState(v, d);
  AIHostRunFrames(20);
  _ngcAudio.PauseFX();
  AIHostRunFrames(20);
  _ngcAudio.ResumeFX();
  AIHostRunFrames(20);
  const std::vector<int16_t> out = AudioSide(AXHostTakeCapture(), 0);
  // Encodes the same tone again, because the resource handed to AddSample was a temporary. The
  // comparison relies on the writer giving the same bytes for the same input.
  const std::vector<uint8_t> resource = WriteSampleResource(tone, nullptr, 32000, false);
  const std::vector<int16_t> decoded = DecodeChannel(resource.data(), resource.size());
  const long at = AudioAlign(out, decoded, 200);
  ASSERT_GE(at, 0);
  // Frames 20..39 are silent; frames 40..59 go on from where frame 19 ended.
  for (size_t i = 1920; i < 3840; ++i) ASSERT_EQ(out[i], 0) << i;
  // The 1920 paused samples and the start delay are taken off the index. With no delay, output
  // 3840 must be decoded sample 1920, the one after the last heard before the pause.
  for (size_t i = 3840; i < 5760; ++i) ASSERT_EQ(out[i], decoded[i - 1920 - at]) << i;
  _ngcAudio.FreeVoice(v);
}

TEST_F(AudioVoiceTest, FailedBindingsAndFullEngine) {
  // No such sample, and the audio switched off: failed voices that ignore their state.
  EVoice* none = Bind(999);
  EXPECT_TRUE(none->m_failed);
  // A failed voice still counts as bound, so callers can set, query and free it like one that
  // plays.
  EXPECT_TRUE(none->m_bound);
  EVoiceDesc d;
  d.SetPlaying(true);
  _ngcAudio.SetVoiceState(none, d);
  EVoiceDesc state;
  _ngcAudio.GetVoiceState(none, state);
  EXPECT_FALSE(state.m_playing);
  EXPECT_FALSE(state.m_looping);
  _ngcAudio.FreeVoice(none);

  const std::vector<int16_t> tone = MakeTone(500, 300.0, 32000, 9000.0);
  ASSERT_NE(AddSample(16, WriteSampleResource(tone, nullptr, 32000, false)), nullptr);
  ASSERT_NE(AddSample(17, WriteSampleResource(tone, &tone, 32000, false)), nullptr);
  std::vector<EVoice*> voices;
  // 61 mono voices leave one of the 62 records free. That is too few for the stereo sample, which
  // needs two, but enough for one more mono voice.
  for (int i = 0; i < 61; ++i) {
    voices.push_back(Bind(16));
    ASSERT_FALSE(voices.back()->m_failed);
  }
  EVoice* stereo = Bind(17);
  // A stereo binding gets both records or none; keeping the single free one would make the mono
  // binding below fail.
  EXPECT_TRUE(stereo->m_failed);
  EXPECT_EQ(ENgcSFXStreamer_voices[61].header, nullptr);  // the last record stays free
  EVoice* mono = Bind(16);
  EXPECT_FALSE(mono->m_failed);
  _ngcAudio.FreeVoice(mono);
  _ngcAudio.FreeVoice(stereo);
  for (EVoice* v : voices) _ngcAudio.FreeVoice(v);
  EXPECT_EQ(_ngcAudioSampleMan.GetRef(16)->GetNumRefs(), 1);  // every voice's reference given back
}

// ---- Music ----

// A run with the device started and the streamed-audio archive on a throw-away disc.
class AudioMusicTest : public ::testing::Test {
 protected:
  // The device is not started here, because AudioRun does that inside the run.
  void SetUp() override {
    AXHostReset();
    SCHostReset();
    gAudioEnabled = 1;
    _audiostreamman.Init("audiostreams");
  }
  void TearDown() override {
    // The file is opened by the first AddStream, so it is still null if a test never got that far.
    if (m_file != nullptr) m_file->Destroy();
    _audiostreamman.Shutdown();
    AXHostReset();
  }

  // Writes the archive: 64 bytes of something else, then the resources back to back.
  void WriteArchive(const std::vector<std::vector<uint8_t>>& resources) {
    // The filler moves the first resource to position 64, so reading from the start of the archive
    // instead of the given position would fail.
    std::vector<uint8_t> bytes(64, 0x5A);
    m_positions.clear();
    for (const auto& r : resources) {
      m_positions.push_back(static_cast<uint32_t>(bytes.size()));
      bytes.insert(bytes.end(), r.begin(), r.end());
    }
    m_disc.Write("data/audiostr.arc", bytes);
    m_sizes.clear();
    for (const auto& r : resources) m_sizes.push_back(static_cast<uint32_t>(r.size()));
  }

  // Enters resource i of the archive into the stream manager under id (inside the run).
  void AddStream(uint32_t id, size_t i) {
    // The file is opened once and shared by all streams, so it must stay open as long as they may
    // read from it.
    if (m_file == nullptr) {
      m_file = ENgcFile::Creator(nullptr, "data/audiostr.arc", "r", EFile::kDeviceDisc,
                                 EFile::kAccessAny, 0, 0);
    }
    // The end position is inclusive, hence the -1: a resource of 100 bytes at 64 spans 64 to 163.
    _audiostreamman.AddResource(
        new ERAudioStream(m_file, m_positions[i], m_positions[i] + m_sizes[i] - 1), id);
  }

  DVDTestDisc m_disc;
  std::vector<uint32_t> m_positions;
  std::vector<uint32_t> m_sizes;
  EFile* m_file = nullptr;
};

// The body of a run: the device started, capture on.
template <typename F>
int AudioRun(F body) {
  // The lambda passed to RunBody captures nothing, so it reaches the body through this static
  // pointer. The pointer stays valid because body lives until RunBody returns.
  static F* s_body;
  s_body = &body;
  return ostest::RunBody(
      [] {
        _ngcAudio.InitAudio();
        AXHostSetCapture(true);
        (*s_body)();
        _ngcAudio.Shutdown();
      },
      OSSecondsToTicks(10));
}

TEST_F(AudioMusicTest, StereoStreamPlaysAcrossBufferHalvesSampleExactThenEnds) {
  // 2.6 halves of a half is 72,016 samples; a rate of 32029 Hz plays at a ratio of exactly 1.
  const uint32_t count = 187000;
  std::vector<int16_t> l(count), r(count);
  for (uint32_t i = 0; i < count; ++i) {
    // The slow second sine and the offset keep the signal from repeating soon, so the alignment
    // cannot settle on a later period. The peak of 12500 stays within 16 bits, and the different
    // right signal would expose swapped sides.
    l[i] = static_cast<int16_t>(9000 * std::sin(i * 0.031) + 3000 * std::sin(i * 0.0007) + 500);
    r[i] = static_cast<int16_t>(7000 * std::sin(i * 0.047 + 1) - 400);
  }
  const std::vector<uint8_t> resource = WriteAudioStreamResource(l, &r, 32029);
  WriteArchive({resource});
  // The resource is the left channel followed by the right, each with its own header and of equal
  // size, so half the size splits them.
  const std::vector<int16_t> wantL = DecodeChannel(resource.data(), resource.size() / 2);
  const std::vector<int16_t> wantR =
      DecodeChannel(resource.data() + resource.size() / 2, resource.size() / 2);
  // The stream is padded beyond count, so the padding is part of what must be heard.
  ASSERT_EQ(wantL.size(), AudioStreamPaddedSamples(count));
  std::vector<int16_t> out;
  bool playing = false, playingAfter = true;
  int livesAfter = -1;
  const int status = AudioRun([&] {
    AddStream(21, 0);
    _ngcAudio.PlayMusic(EPMDesc(21u, false));
    playing = _ngcAudio.IsPlayingMusic();
    // 187000 samples at 32029 Hz last about 5.8 s, so the stream ends well within this wait.
    OSSleepMilliseconds(9000);
    _ngcAudio.Update();
    playingAfter = _ngcAudio.IsPlayingMusic();
    livesAfter = 0;
    // A record whose resource id is 0xFFFFFFFF is free.
    for (const NGCStreamInfo& rec : ENgcAudio_streams) livesAfter += rec.resourceId != 0xFFFFFFFFu;
    out = AXHostTakeCapture();
  });
  ASSERT_EQ(status, 0);
  EXPECT_TRUE(playing);
  EXPECT_FALSE(playingAfter);
  EXPECT_EQ(livesAfter, 0);
  EXPECT_EQ(_audiostreamman.GetRef(21)->GetNumRefs(),
            1);  // the test's own  // both references released
  const std::vector<int16_t> left = AudioSide(out, 0);
  const std::vector<int16_t> right = AudioSide(out, 1);
  const long at = AudioAlign(left, wantL, 300);
  ASSERT_GE(at, 0);
  // Ensures that the whole stream was captured before the loop indexes it.
  ASSERT_GE(left.size(), at + wantL.size());
  // Both sides use the offset found on the left, so they must also start together. The range
  // includes samples 72,016 and 144,032, where the buffer halves meet.
  for (size_t i = 0; i < wantL.size(); ++i) {
    ASSERT_EQ(left[at + i], wantL[i]) << i;
    ASSERT_EQ(right[at + i], wantR[i]) << i;
  }
  // Then silence.
  for (size_t i = at + wantL.size(); i < left.size(); ++i) ASSERT_EQ(left[i], 0) << i;
}

TEST_F(AudioMusicTest, VolumeCurvePauseAndMonoStream) {
  const std::vector<int16_t> tone = MakeTone(50000, 250.0, 32000, 8000.0);
  WriteArchive({WriteAudioStreamResource(tone, nullptr, 32000)});
  int level = -1, levelAgain = -1;
  bool pausedPlaying = true;
  int handles = 0;
  std::vector<int16_t> out;
  AudioRun([&] {
    AddStream(22, 0);
    _ngcAudio.SetMusicVolume(0.5f);
    _ngcAudio.PlayMusic(EPMDesc(22u, true));
    for (const NGCStreamInfo& rec : ENgcAudio_streams) handles += rec.streamHandle != 0xFFFFFFFFu;
    OSSleepMilliseconds(300);
    level = ENGCAudioStreamer_streams[0].volume;
    // Feeds the volume back in: GetMusicVolume must return the 0.5 that was set and not the curved
    // level, or the level would drift from 79.
    _ngcAudio.SetMusicVolume(_ngcAudio.GetMusicVolume());
    levelAgain = ENGCAudioStreamer_streams[0].volume;
    _ngcAudio.PauseMusic();
    pausedPlaying = _ngcAudio.IsPlayingMusic();
    OSSleepMilliseconds(300);
    _ngcAudio.ResumeMusic();
    OSSleepMilliseconds(300);
    out = AudioSide(AXHostTakeCapture(), 0);
    _ngcAudio.StopMusic();
  });
  EXPECT_EQ(handles, 1);  // mono: one record
  EXPECT_EQ(level, 79);
  EXPECT_EQ(levelAgain, 79);
  EXPECT_FALSE(pausedPlaying);
  // Playing, paused (silent), playing again at the level of the fader for 79 and pan 63.
  const double want = AudioRmsDb(tone, 0, 16000) + ConvertVolToDB(79) / 10.0 +
                      20 * std::log10(std::cos(M_PI / 2 * 63 / 127.0));
  // Each 300 ms phase is about 9600 samples per side, so the phases begin near 0, 9600 and 19200.
  // The windows start 2000 samples or more into a phase to stay clear of the switches.
  EXPECT_NEAR(AudioRmsDb(out, 4000, 4800), want, 0.3);
  EXPECT_LT(AudioRmsDb(out, 9600 + 2000, 4800), 0.0);
  EXPECT_NEAR(AudioRmsDb(out, 19200 + 2000, 4800), want, 0.3);
  EXPECT_EQ(_audiostreamman.GetRef(22)->GetNumRefs(), 1);  // the test's own
}

TEST_F(AudioMusicTest, MissingAndDamagedMusicPlaysNothing) {
  const std::vector<int16_t> tone = MakeTone(5000, 250.0, 32000, 8000.0);
  std::vector<uint8_t> tooLong = WriteAudioStreamResource(tone, nullptr, 32000);
  // This is the high byte of a big-endian count, so the value becomes more than two billion.
  tooLong[4] = 0x7F;  // a nibble count far past the resource
  // 40 bytes cannot even hold the 96-byte header.
  std::vector<uint8_t> shortOne(40, 0);
  WriteArchive({tooLong, shortOne});
  // Starting at -1 makes the check for 0 fail if the body never ran, since the status of the run
  // is not looked at here.
  int claimed = -1;
  AudioRun([&] {
    _ngcAudio.PlayMusic(EPMDesc(404u, false));  // not in the archive
    AddStream(23, 0);
    _ngcAudio.PlayMusic(EPMDesc(23u, false));
    AddStream(24, 1);
    _ngcAudio.PlayMusic(EPMDesc(24u, true));
    claimed = 0;
    for (const NGCStreamInfo& rec : ENgcAudio_streams) claimed += rec.resourceId != 0xFFFFFFFFu;
    OSSleepMilliseconds(100);
  });
  EXPECT_EQ(claimed, 0);
  EXPECT_EQ(_audiostreamman.GetRef(23)->GetNumRefs(), 1);  // the test's own
  EXPECT_EQ(_audiostreamman.GetRef(24)->GetNumRefs(), 1);  // the test's own
}

}  // namespace
