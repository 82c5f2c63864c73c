/*
 * Tests the audio code from WAV parsing up to mixed output, with clips built in memory so that the
 * expected values can be worked out by hand. The fixtures install the audio hooks, run frames in a
 * test world and collect warnings and errors from the log. Source tests step the world and read
 * the voices handed to the backend, while the voice mixer tests skip the sources and submit voices
 * directly.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_mixer.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/audio_system.h"
#include "platform/audio/voice_mixer.h"
#include "platform/core/application.h"
#include "platform/core/log.h"
#include "platform/core/scene_object.h"
#include "platform/core/time.h"
#include "platform/testing/world.h"

namespace platform {
namespace {

// Writes the low byte first, as WAV needs. Negative samples keep their two's complement bits:
// -32768 becomes 0x00, 0x80.
void Put16(std::vector<std::uint8_t>& b, int v) {
    b.push_back(static_cast<std::uint8_t>(v & 0xFF));
    b.push_back(static_cast<std::uint8_t>((v >> 8) & 0xFF));
}
void Put32(std::vector<std::uint8_t>& b, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>((v >> (8 * i)) & 0xFF));
}
void PutTag(std::vector<std::uint8_t>& b, const char* tag) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>(tag[i]));
}

// A RIFF WAVE file; an extra odd-sized chunk before the data exercises the padding rule.
std::vector<std::uint8_t> Wav(int channels, int bits, std::uint32_t rate, const std::vector<std::uint8_t>& samples,
                              bool oddChunk = false) {
    std::vector<std::uint8_t> b;
    PutTag(b, "RIFF");
    Put32(b, 0);  // readers do not rely on the RIFF size
    PutTag(b, "WAVE");
    PutTag(b, "fmt ");
    // The size counts the six fields that follow: 2 + 2 + 4 + 4 + 2 + 2 bytes.
    Put32(b, 16);
    Put16(b, 1);
    Put16(b, channels);
    Put32(b, rate);
    // Bytes per second, then bytes per frame: 16-bit stereo at 8000 Hz gives 32000 and 4.
    Put32(b, rate * channels * bits / 8);
    Put16(b, channels * bits / 8);
    Put16(b, bits);
    if (oddChunk) {
        PutTag(b, "LIST");
        // The size says 3 but four bytes follow, because the padding byte is not counted. A reader
        // that skips just 3 would start the next tag one byte early and miss the data chunk.
        Put32(b, 3);
        b.insert(b.end(), {1, 2, 3, 0});
    }
    PutTag(b, "data");
    Put32(b, static_cast<std::uint32_t>(samples.size()));
    b.insert(b.end(), samples.begin(), samples.end());
    return b;
}

class AudioTest : public ::testing::Test {
protected:
    void SetUp() override {
        InstallAudioSystems();
        Log::MessageReceived().Add([this](const std::string& m, const std::string&, LogType type) {
            // Plain log lines are left out, so an empty list means that nothing was warned about
            // or failed.
            if (type != LogType::Log) logged.push_back(m);
        });
    }
    testing::World world;
    std::vector<std::string> logged;
};

TEST_F(AudioTest, WavFilesOfEightAndSixteenBits) {
    // 16-bit stereo: frames (0, -32768) and (16384, 32767).
    AudioClip* stereo = AudioClip::FromWav("stereo", Wav(2, 16, 8000, {0, 0, 0, 0x80, 0, 0x40, 0xFF, 0x7F}, true));
    ASSERT_TRUE(stereo);
    EXPECT_EQ(stereo->Channels(), 2);
    EXPECT_EQ(stereo->Samples(), 2);
    EXPECT_EQ(stereo->Frequency(), 8000);
    EXPECT_FLOAT_EQ(stereo->Length(), 2.0f / 8000.0f);
    // Both signs are divided by 32768, so the lowest sample gives exactly -1 while the highest
    // stays just below 1.
    EXPECT_EQ(stereo->Data(), (std::vector<float>{0.0f, -1.0f, 0.5f, 32767.0f / 32768.0f}));
    // Eight-bit samples are unsigned with silence at 128: 0 becomes -128/128 and 255 becomes
    // 127/128.
    AudioClip* mono = AudioClip::FromWav("mono", Wav(1, 8, 22050, {128, 0, 255}));
    ASSERT_TRUE(mono);
    EXPECT_EQ(mono->Data(), (std::vector<float>{0.0f, -1.0f, 127.0f / 128.0f}));
    EXPECT_EQ(mono->LoadType(), AudioClipLoadType::DecompressOnLoad);
    EXPECT_TRUE(logged.empty());
}

TEST_F(AudioTest, MalformedWavFilesGiveNullAndALogLine) {
    std::vector<std::uint8_t> truncated = Wav(1, 16, 8000, {1, 2, 3, 4});
    // The data chunk still states four bytes, but only two remain.
    truncated.resize(truncated.size() - 2);
    std::vector<std::uint8_t> dataFirst = Wav(1, 8, 8000, {1});
    std::vector<std::uint8_t> notWave = Wav(1, 8, 8000, {1});
    // Index 8 is the first letter of the WAVE tag, after the RIFF tag and its size of four bytes
    // each.
    notWave[8] = 'X';
    const std::vector<std::vector<std::uint8_t>> cases = {
        {},
        {'R', 'I', 'F', 'F'},
        notWave,
        Wav(1, 24, 8000, {1, 2, 3}),
        Wav(3, 16, 8000, {1, 2}),
        Wav(1, 16, 0, {1, 2}),
        truncated,
    };
    for (const auto& bytes : cases) EXPECT_FALSE(AudioClip::FromWav("bad", bytes));
    // One line per refused input: a case that logs twice or stays silent breaks the count.
    EXPECT_EQ(logged.size(), cases.size());
    // Searching backwards from position 0 can match at the start only, so this is a prefix test.
    EXPECT_EQ(logged[0].rfind("[AudioClip] FromWav: 'bad' is not a PCM WAV file", 0), 0u);
}

TEST_F(AudioTest, ClipsLoadOnceFromTheResourceFolder) {
    const std::string content = world.DataPath() + "/content";
    std::filesystem::create_directories(content + "/resources/sfx");
    // Eight bytes are four 16-bit frames, which at 4 Hz last the one second checked below.
    const std::vector<std::uint8_t> bytes = Wav(1, 16, 4, {0, 0, 0, 0, 0, 0, 0, 0});
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before Load reads it.
    std::ofstream(content + "/resources/sfx/pop.wav", std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    Application::SetContentPath(content);
    AudioClip* pop = AudioClip::Load("sfx/pop");
    ASSERT_TRUE(pop);
    EXPECT_EQ(pop->Name(), "sfx/pop");
    EXPECT_FLOAT_EQ(pop->Length(), 1.0f);
    // Compares pointers: the second load must return the same clip object, not an equal copy.
    EXPECT_EQ(AudioClip::Load("sfx/pop"), pop);
    EXPECT_FALSE(AudioClip::Load("sfx/missing"));
    EXPECT_FALSE(AudioClip::Load("../escape"));
}

// Covers both ways to name a parameter's group, by bare name and by full path, and a parameter
// without a default. Music2 has no parameter of its own, so its gain shows what it inherits.
constexpr const char* kMixer = R"({"name": "Project",
  "groups": {"name": "Master", "children": [
    {"name": "Music", "children": [{"name": "Music1"}, {"name": "Music2"}]},
    {"name": "SFX", "children": [{"name": "GUI"}]}]},
  "parameters": [
    {"name": "MasterVolume", "group": "Master", "default": -6},
    {"name": "Music1Volume", "group": "Music1", "default": 0},
    {"name": "SFXGUIVolume", "group": "Master/SFX/GUI"}]})";

TEST_F(AudioTest, MixerParametersAreDecibelsWithDefaults) {
    AudioMixer* mixer = AudioMixer::FromJson(kMixer);
    ASSERT_TRUE(mixer);
    float value = 1.0f;
    EXPECT_TRUE(mixer->GetFloat("MasterVolume", value));
    EXPECT_FLOAT_EQ(value, -6.0f);
    EXPECT_TRUE(mixer->SetFloat("Music1Volume", -80.0f));
    EXPECT_TRUE(mixer->GetFloat("Music1Volume", value));
    EXPECT_FLOAT_EQ(value, -80.0f);
    EXPECT_TRUE(mixer->ClearFloat("Music1Volume"));
    EXPECT_TRUE(mixer->GetFloat("Music1Volume", value));
    EXPECT_FLOAT_EQ(value, 0.0f);
    // A marker value, to show that a failed GetFloat leaves the output argument as it was.
    value = 7.0f;
    EXPECT_FALSE(mixer->SetFloat("Nope", 1.0f));
    EXPECT_FALSE(mixer->GetFloat("Nope", value));
    EXPECT_FLOAT_EQ(value, 7.0f);

    // Gains multiply down the tree: -6 dB at the master, -20 dB more on Music1.
    mixer->SetFloat("Music1Volume", -20.0f);
    // Decibels convert as 10^(dB/20): -6 gives 0.501187, and the further -20 on Music1 multiplies
    // that by 0.1.
    EXPECT_NEAR(mixer->GroupGain("Master/Music/Music2"), 0.501187f, 1e-5f);
    EXPECT_NEAR(mixer->GroupGain("Master/Music/Music1"), 0.0501187f, 1e-6f);
    EXPECT_FLOAT_EQ(mixer->GroupGain("Elsewhere"), 1.0f);

    std::vector<std::string> paths;
    for (AudioMixerGroup* g : mixer->FindMatchingGroups("Music")) paths.push_back(g->Path());
    // Groups match on their path and come in tree order, a parent before its children.
    EXPECT_EQ(paths, (std::vector<std::string>{"Master/Music", "Master/Music/Music1", "Master/Music/Music2"}));
    EXPECT_EQ(mixer->FindMatchingGroups("").size(), 6u);
    EXPECT_EQ(mixer->MasterGroup()->Name(), "Master");
}

TEST_F(AudioTest, MalformedMixersAreRefused) {
    // Builds well-formed JSON, so that depth alone can be the reason to refuse it. The root group
    // plus MaxGroupDepth + 1 nested ones make MaxGroupDepth + 2 levels; each opened child is
    // closed by one "}]", and the last "}}" closes the root group and the document.
    std::string deep = R"({"groups": {"name": "g")";
    for (int i = 0; i < AudioMixer::MaxGroupDepth + 1; ++i) deep += R"(, "children": [{"name": "g")";
    for (int i = 0; i < AudioMixer::MaxGroupDepth + 1; ++i) deep += "}]";
    deep += "}}";
    // The other three are a root that is not an object, a group name containing the path
    // separator, and a parameter whose group does not exist.
    for (const std::string& text : {std::string("[1]"), std::string(R"({"groups": {"name": "a/b"}})"),
                                    std::string(R"({"parameters": [{"name": "V", "group": "Nowhere"}]})"), deep})
        EXPECT_FALSE(AudioMixer::FromJson(text)) << text;
    EXPECT_EQ(logged.size(), 4u);
}

// Starts each test with a source that is already playing. At 100 Hz, 100 samples last one second
// and 200 last two, so the times in the tests convert easily to samples.
class AudioSourceTest : public AudioTest {
protected:
    void SetUp() override {
        AudioTest::SetUp();
        clip = AudioClip::Create("one second", 100, 1, 100);
        other = AudioClip::Create("two seconds", 200, 1, 100);
        // The component is added before it has a clip, so playOnAwake has nothing to start and the
        // explicit Play below is needed.
        source = SceneObject::Create("Speaker")->AddComponent<AudioSource>();
        source->SetClip(clip);
        source->Play();
    }
    AudioClip* clip = nullptr;
    AudioClip* other = nullptr;
    AudioSource* source = nullptr;
};

TEST_F(AudioSourceTest, TimeRunsOnRealTimeAndStopsAtTheEnd) {
    source->GetSceneObject()->SetActive(false);
    EXPECT_FALSE(source->IsPlaying());
    source->GetSceneObject()->SetActive(true);
    EXPECT_TRUE(source->IsPlaying());  // play on awake, when enabled
    // With game time frozen, progress can come from unscaled time alone.
    Time::SetTimeScale(0.0f);
    world.Run(0.5, 0.1);
    EXPECT_NEAR(source->Time(), 0.5f, 1e-5f);
    EXPECT_EQ(source->TimeSamples(), 50);
    ASSERT_EQ(Audio::LastVoices().size(), 1u);
    EXPECT_EQ(Audio::LastVoices()[0].clip, clip);
    world.Run(0.6, 0.1);
    EXPECT_FALSE(source->IsPlaying());
    // At 1.1 seconds the one-second clip has ended, so Time reports the start of the next play
    // instead of the last position.
    EXPECT_FLOAT_EQ(source->Time(), 0.0f);
    EXPECT_TRUE(Audio::LastVoices().empty());
}

TEST_F(AudioSourceTest, LoopingPitchAndPause) {
    source->SetLoop(true);
    source->SetPitch(2.0f);
    world.Run(0.6, 0.1);
    EXPECT_TRUE(source->IsPlaying());
    // 0.6 seconds at pitch 2 make 1.2 seconds of sound, which wraps to 0.2 in the one-second clip.
    EXPECT_NEAR(source->Time(), 0.2f, 1e-4f);
    source->Pause();
    EXPECT_FALSE(source->IsPlaying());
    world.Run(0.3, 0.1);
    EXPECT_NEAR(source->Time(), 0.2f, 1e-4f);
    source->UnPause();
    // The source itself is running again here, so only the listener's pause can hold its place.
    AudioListener::SetPause(true);
    world.Run(0.3, 0.1);
    EXPECT_NEAR(source->Time(), 0.2f, 1e-4f);
    source->SetPitch(9.0f);
    EXPECT_FLOAT_EQ(source->Pitch(), 3.0f);
}

TEST_F(AudioSourceTest, ANewClipWaitsForPlayAndDelaysCountRealTime) {
    world.Run(0.3, 0.1);
    source->SetClip(other);
    world.Run(0.8, 0.1);  // the first clip plays out
    // After 1.1 seconds the one-second clip is over. Had SetClip switched the sound at once, the
    // two-second clip would still be playing.
    EXPECT_FALSE(source->IsPlaying());
    // Nothing plays, so this sets the start time, and the limit is the length of the new clip. The
    // first clip would have cut 1.5 down to 1.
    source->SetTime(1.5f);
    source->PlayDelayed(0.5f);
    EXPECT_TRUE(source->IsPlaying());
    world.Run(0.4, 0.1);
    EXPECT_NEAR(source->Time(), 1.5f, 1e-5f);
    EXPECT_TRUE(Audio::LastVoices().empty());  // still waiting
    world.Run(0.3, 0.1);
    // 0.7 seconds have passed since PlayDelayed. The first 0.5 went to the delay, so the sound has
    // moved 0.2 on from 1.5.
    EXPECT_NEAR(source->Time(), 1.7f, 1e-4f);
    EXPECT_EQ(source->MainVoice()->clip, other);
    source->SetClip(nullptr);
    source->Play();
    EXPECT_FALSE(source->IsPlaying());
}

TEST_F(AudioSourceTest, OneShotsMixerGainAndMute) {
    AudioMixer* mixer = AudioMixer::FromJson(kMixer);
    source->SetOutputAudioMixerGroup(mixer->FindMatchingGroups("Music1").front());
    source->SetVolume(0.5f);
    source->PlayOneShot(other, 0.5f);
    world.Tick(0.1);
    ASSERT_EQ(Audio::LastVoices().size(), 2u);
    // The main voice comes before the one-shots. Music1 is at its default of 0 dB, so the group
    // gain is the master's -6 dB alone; the one-shot halves the source volume once more.
    EXPECT_NEAR(Audio::LastVoices()[0].gain, 0.5f * 0.501187f, 1e-5f);
    EXPECT_NEAR(Audio::LastVoices()[1].gain, 0.25f * 0.501187f, 1e-5f);
    source->SetMute(true);
    world.Tick(0.1);
    // A muted source still hands its voices over with gain 0, so its sounds keep their place while
    // silent.
    EXPECT_EQ(Audio::LastVoices()[0].gain, 0.0f);
    source->SetEnabled(false);  // stops everything
    EXPECT_FALSE(source->IsPlaying());
}

TEST_F(AudioTest, OneListenerIsExpected) {
    SceneObject::Create("Ears")->AddComponent<AudioListener>()->GetTransform()->SetPosition({1, 2, 3});
    EXPECT_TRUE(logged.empty());
    SceneObject::Create("More ears")->AddComponent<AudioListener>();
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_EQ(logged[0].rfind("[AudioListener] There are 2 audio listeners", 0), 0u);
    // The first listener enabled stays the current one when a second appears.
    EXPECT_EQ(AudioListener::Current()->Position(), Vector3(1, 2, 3));
    AudioListener::SetVolume(2.0f);
    EXPECT_FLOAT_EQ(AudioListener::Volume(), 1.0f);
}

}  // namespace
// 16-bit mono samples.
std::vector<std::uint8_t> Mono16(std::initializer_list<int> values) {
    std::vector<std::uint8_t> b;
    for (int v : values) Put16(b, v);
    return b;
}

// The fixed source id makes voices from separate Submit calls count as the same source, which the
// test of carrying on between frames needs.
AudioVoice VoiceOf(const AudioClip* clip, float gain, float pan = 0.0f, bool loop = false) {
    AudioVoice v;
    v.clip = clip;
    v.gain = gain;
    v.pan = pan;
    v.loop = loop;
    v.sourceId = 7;
    return v;
}

std::vector<float> MixFrames(VoiceMixer& mixer, int frames) {
    // Two floats per frame, left then right. The filler lies outside the range of sound, so a
    // sample that Mix leaves unwritten fails the comparisons.
    std::vector<float> out(static_cast<std::size_t>(frames) * 2, -9.0f);
    mixer.Mix(out.data(), frames);
    return out;
}

TEST_F(AudioTest, MixerPlaysAKnownClipAtItsVolumeAndPan) {
    // Half scale at the mixer's own rate: every frame is 0.5 × the gain, then silence after the end.
    AudioClip* half = AudioClip::FromWav("half", Wav(1, 16, 48000, Mono16({16384, 16384, 16384, 16384})));
    ASSERT_TRUE(half);
    // Pan lowers the far side and leaves the near one at full level: with gain 1 and pan 0.5, the
    // left gets 0.5 × 0.5 = 0.25 and the right keeps 0.5.
    const struct {
        float gain, pan, left, right;
    } cases[] = {{0.5f, 0.0f, 0.25f, 0.25f}, {1.0f, -1.0f, 0.5f, 0.0f}, {1.0f, 0.5f, 0.25f, 0.5f}, {0.0f, 0.0f, 0, 0}};
    for (const auto& c : cases) {
        // A new mixer for each case, so that no playback position carries over from the one
        // before.
        VoiceMixer mixer;
        mixer.Submit({VoiceOf(half, c.gain, c.pan)}, Vector3::Zero());
        const std::vector<float> out = MixFrames(mixer, 6);
        for (int i = 0; i < 4; ++i) {
            EXPECT_FLOAT_EQ(out[2 * i], c.left) << "gain " << c.gain << " pan " << c.pan << " frame " << i;
            EXPECT_FLOAT_EQ(out[2 * i + 1], c.right) << "gain " << c.gain << " pan " << c.pan << " frame " << i;
        }
        // Four clip frames fill indexes 0 to 7; 8 is the left sample of the fifth frame and 11 the
        // right sample of the sixth.
        EXPECT_EQ(out[8], 0.0f) << "nothing after the end";
        EXPECT_EQ(out[11], 0.0f);
    }
}

TEST_F(AudioTest, MixerResamplesLoopsAndKeepsItsPlaceBetweenFrames) {
    // A ramp at half the mixer's rate: each clip frame lasts two output frames, halfway between.
    AudioClip* ramp = AudioClip::FromWav("ramp", Wav(1, 16, 24000, Mono16({0, 8192, 16384, 24576})));
    ASSERT_TRUE(ramp);
    VoiceMixer mixer;
    AudioVoice voice = VoiceOf(ramp, 1.0f, 0.0f, true);
    mixer.Submit({voice}, Vector3::Zero());
    std::vector<float> out = MixFrames(mixer, 5);
    // The clip reads 0, 0.25, 0.5, 0.75 and moves half a clip frame per output frame, so every
    // second value is the mean of its neighbours.
    const float expected[] = {0.0f, 0.125f, 0.25f, 0.375f, 0.5f};
    for (int i = 0; i < 5; ++i) EXPECT_FLOAT_EQ(out[2 * i], expected[i]) << "frame " << i;

    // The next frame reports about where the sound is: the mixer carries on from its own place,
    // and the loop wraps to the start (through the last-to-first step).
    voice.time = 5.0 / 48000.0;
    mixer.Submit({voice}, Vector3::Zero());
    out = MixFrames(mixer, 4);
    // Carries on at clip position 2.5, the mean of 0.5 and 0.75. Position 3.5 lies between the
    // last sample and the first, giving (0.75 + 0) / 2 = 0.375, and the next frame is back at the
    // start.
    const float next[] = {0.625f, 0.75f, 0.375f, 0.0f};
    for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(out[2 * i], next[i]) << "frame " << i + 5;

    // A voice the frame no longer hands over stops at once.
    mixer.Submit({}, Vector3::Zero());
    out = MixFrames(mixer, 2);
    EXPECT_EQ(out[0], 0.0f);
}

TEST_F(AudioTest, MixerAddsVoicesAndClipsTheSum) {
    AudioClip* loud = AudioClip::FromWav("loud", Wav(1, 16, 48000, Mono16({24576, 24576})));
    ASSERT_TRUE(loud);
    VoiceMixer mixer;
    AudioVoice other = VoiceOf(loud, 1.0f);
    // A different id makes this a second source playing the same clip, not the first voice again.
    other.sourceId = 8;
    mixer.Submit({VoiceOf(loud, 1.0f), other}, Vector3::Zero());
    const std::vector<float> out = MixFrames(mixer, 1);
    EXPECT_EQ(out[0], 1.0f) << "0.75 + 0.75 is held at full scale";
}

}  // namespace platform
