// Following the host's song: the built VST3 played from different places of a song, in loops, in
// blocks of any length, through tempo changes and with the transport stopped.
#include "../processor/ParameterLabels.h"
#include "../processor/QuaventaAudioProcessor.h"
#include "Lv2Host.h"
#include "TestHome.h"
#include "Vst3Host.h"
#include <cmath>
#include <gtest/gtest.h>
#include <map>
#include <random>
#include <utility>

using namespace quaventa;

namespace
{
constexpr double sampleRate = 44100.0;

/** A host's transport: a position in samples that it moves on by each block, a tempo that may
    change at a given beat, and a loop that sends it back. */
class SongPlayHead : public juce::AudioPlayHead
{
public:
    bool playing = true;
    double bpm = 120.0;
    double quarterNotes = 0.0;
    juce::int64 samples = 0;
    /** As LV2 hosts do: a position only when it starts or jumps, none while it just plays on. */
    bool reportsOnlyJumps = false;
    /** As Ardour does: the beats in 1,920ths of a quarter note, rounded down. */
    bool roundsBeatsToTicks = false;

    juce::Optional<PositionInfo> getPosition() const override
    {
        if (reportsOnlyJumps && ! std::exchange (jumped, false))
            return {};

        PositionInfo position;
        position.setBpm (bpm);
        position.setTimeSignature (TimeSignature { 4, 4 });
        position.setTimeInSamples (samples);
        position.setTimeInSeconds (static_cast<double> (samples) / sampleRate);
        position.setPpqPosition (roundsBeatsToTicks ? std::floor (quarterNotes * 1920.0) / 1920.0 : quarterNotes);
        position.setIsPlaying (playing);
        return position;
    }

    /** Places the transport on a beat, at the sample a steady 120 bpm puts it unless told. */
    void startAt (double beat, juce::int64 sample = -1)
    {
        jumped = true;
        quarterNotes = beat;
        samples = sample >= 0 ? sample : juce::roundToInt (beat * 60.0 / 120.0 * sampleRate);
    }

    void advance (int numSamples)
    {
        if (! playing)
            return;

        quarterNotes += numSamples * bpm / (60.0 * sampleRate);
        samples += numSamples;
    }

private:
    mutable bool jumped = true;
};

/** The song's own audio at any sample of it: noise over a chord, the same wherever playback starts. */
float songInput (int channel, juce::int64 sample)
{
    auto state = static_cast<juce::uint32> (sample * 2 + channel) * 2654435761u;
    state ^= state >> 15;
    state *= 2246822519u;
    state ^= state >> 13;
    const auto noise = static_cast<float> (state & 0xffff) / 32768.0f - 1.0f;
    const auto t = static_cast<double> (sample) / sampleRate;
    const auto chord = std::sin (2.0 * juce::MathConstants<double>::pi * 220.0 * t) + std::sin (2.0 * juce::MathConstants<double>::pi * 277.2 * t)
                       + std::sin (2.0 * juce::MathConstants<double>::pi * 329.6 * t);
    return 0.25f * noise + 0.15f * static_cast<float> (chord);
}

using Settings = std::map<juce::String, float>;

/** Sets parameters by ID in their own units, as the reference processor's ranges convert them.
    An LV2 host knows them by name, and maps a control linearly over its range. */
void apply (juce::AudioPluginInstance& plugin, const Settings& settings)
{
    static QuaventaAudioProcessor reference;
    const auto isLv2 = plugin.getPluginDescription().pluginFormatName == "LV2";

    for (const auto& [id, plain] : settings)
    {
        const auto index = allParameterIds().indexOf (id);
        ASSERT_GE (index, 0) << id;
        const auto& declared = parameterTable[static_cast<size_t> (index)];
        auto* parameter = isLv2 ? Lv2Host::findByName (plugin, declared.name) : plugin.getParameters()[index];
        ASSERT_NE (parameter, nullptr) << id;
        const auto linear = isLv2 && declared.kind == ParameterKind::continuous;
        parameter->setValueNotifyingHost (linear ? (plain - declared.start) / (declared.end - declared.start)
                                                 : reference.getValueTreeState().getParameter (id)->convertTo0to1 (plain));
    }
}

/** Every stage but the one under test out of the way, and the wet signal alone. */
Settings neutral()
{
    return { { "buffer_repeats", 1.0f }, { "delay_mix", 0.0f }, { "filter_type", 0.0f }, { "dry_wet", 100.0f } };
}

Settings with (Settings base, const Settings& more)
{
    for (const auto& [id, value] : more)
        base[id] = value;

    return base;
}

struct Render
{
    juce::int64 firstSample = 0;
    juce::AudioBuffer<float> audio;

    /** Sample n of the song, which must lie within the render. */
    float at (int channel, juce::int64 songSample) const
    {
        return audio.getSample (channel, static_cast<int> (songSample - firstSample));
    }
};

using BlockHook = std::function<void (SongPlayHead&, juce::int64)>;

Render playOn (juce::AudioPluginInstance& plugin, const Settings& settings, double startBeat, int numSamples, int blockSize,
               const BlockHook& beforeBlock, juce::int64 startSample, bool reportsOnlyJumps = false);

/** A fresh instance, seeded alike every time, played from a beat of the song for a number of
    samples. The hook runs before each block, with the song sample the block starts at. */
Render play (const Settings& settings, double startBeat, int numSamples, int blockSize = 512,
             const BlockHook& beforeBlock = {}, juce::int64 startSample = -1)
{
    auto plugin = Vst3Host::loadSeeded (7, sampleRate, blockSize);
    EXPECT_NE (plugin, nullptr);
    return plugin != nullptr ? playOn (*plugin, settings, startBeat, numSamples, blockSize, beforeBlock, startSample) : Render {};
}

Render playOn (juce::AudioPluginInstance& plugin, const Settings& settings, double startBeat, int numSamples, int blockSize,
               const BlockHook& beforeBlock, juce::int64 startSample, bool reportsOnlyJumps)
{
    plugin.setPlayConfigDetails (2, 2, sampleRate, blockSize);
    plugin.prepareToPlay (sampleRate, blockSize);
    SongPlayHead head;
    head.reportsOnlyJumps = reportsOnlyJumps;
    head.startAt (startBeat, startSample);
    apply (plugin, settings);
    plugin.setPlayHead (&head);

    Render render { head.samples, juce::AudioBuffer<float> (2, numSamples) };
    juce::MidiBuffer midi;

    for (int offset = 0; offset < numSamples; offset += blockSize)
    {
        if (beforeBlock)
            beforeBlock (head, render.firstSample + offset);

        const auto length = std::min (blockSize, numSamples - offset);
        juce::AudioBuffer<float> block (2, length);

        // The song's audio follows the transport; a stopped one's input goes on as a live input does.
        const auto inputAt = head.playing ? head.samples : render.firstSample + offset;

        for (int c = 0; c < 2; ++c)
            for (int n = 0; n < length; ++n)
                block.setSample (c, n, songInput (c, inputAt + n));

        plugin.processBlock (block, midi);

        for (int c = 0; c < 2; ++c)
            render.audio.copyFrom (c, offset, block, c, 0, length);

        head.advance (length);
    }

    plugin.setPlayHead (nullptr);
    return render;
}

/** The largest difference of two renders over the song samples [from, to). */
double largestDifference (const Render& a, const Render& b, juce::int64 from, juce::int64 to)
{
    double largest = 0.0;

    for (int c = 0; c < 2; ++c)
        for (auto n = from; n < to; ++n)
            largest = std::max (largest, std::abs (static_cast<double> (a.at (c, n)) - b.at (c, n)));

    return largest;
}

double rms (const Render& render)
{
    return render.audio.getRMSLevel (0, 0, render.audio.getNumSamples());
}

constexpr int samplesPerBeat = 22050; // at 120 bpm
constexpr juce::int64 beatSample (double beat) { return static_cast<juce::int64> (beat * samplesPerBeat); }

struct SongCase
{
    const char* name;
    Settings settings;
};

/** One of each thing that follows the song, each modulating a stage whose own memory is short. */
std::vector<SongCase> songCases()
{
    const auto filtered = with (neutral(), { { "filter_type", 1.0f }, { "filter_cutoff", 1500.0f }, { "filter_resonance", 50.0f }, { "filter_cutoff_mod", 80.0f } });
    return {
        { "synced LFO on the filter", with (filtered, { { "lfo2_wave", 4.0f }, { "lfo2_sync", 1.0f }, { "lfo2_synced_rate", 4.0f } }) },
        { "free-rate LFO", with (filtered, { { "lfo2_wave", 0.0f }, { "lfo2_rate", 0.77f } }) },
        { "sample and hold", with (filtered, { { "lfo2_wave", 5.0f }, { "lfo2_sync", 1.0f }, { "lfo2_synced_rate", 9.0f } }) },
        { "smooth random", with (filtered, { { "lfo2_wave", 6.0f }, { "lfo2_sync", 1.0f }, { "lfo2_synced_rate", 6.0f } }) },
        // Five repeats of an eighth make a cycle of two and a half beats, which the start does not divide.
        { "synced 1/8 slices", with (neutral(), { { "buffer_sync", 1.0f }, { "buffer_synced_size", 8.0f }, { "buffer_repeats", 5.0f } }) },
        // Seven slices of 100 ms make a cycle of 0.7 s, which the start does not divide either.
        { "slices in ms", with (neutral(), { { "buffer_size", 100.0f }, { "buffer_repeats", 7.0f } }) },
        { "synced delay", with (neutral(), { { "delay_sync", 1.0f }, { "delay_synced_time", 6.0f }, { "delay_mix", 50.0f }, { "delay_feed", 20.0f }, { "delay_time_mod", 20.0f }, { "lfo3_sync", 1.0f }, { "lfo3_synced_rate", 4.0f } }) },
    };
}
} // namespace

TEST (SongSync, PlaybackFromBarFiveBeatThreeSoundsAsTheSameBarsFromTheStart)
{
    // Bar 5 beat 3 is beat 18; bars 7 and 8 are compared, once every stage has forgotten the start.
    const auto start = 18.0, compareFrom = 24.0, compareTo = 32.0;

    for (const auto& [name, settings] : songCases())
    {
        for (const auto follow : { true, false })
        {
            const auto withSong = with (settings, { { "song_sync", follow ? 1.0f : 0.0f } });
            const auto fromStart = play (withSong, 0.0, static_cast<int> (beatSample (compareTo)));
            const auto fromBarFive = play (withSong, start, static_cast<int> (beatSample (compareTo - start)));
            const auto difference = largestDifference (fromStart, fromBarFive, beatSample (compareFrom), beatSample (compareTo));

            if (follow)
                EXPECT_LT (difference, 1.0e-5) << name;
            else
                EXPECT_GT (difference, 0.01) << name << ": the comparison must tell a free-running instance";
        }
    }
}

TEST (SongSync, PeriodicWavesFromTheSongsStartSoundAsAFreshFreeRunningInstance)
{
    // A "1/64" at 127 bpm: cycles of 1302.17 samples, whose edges (the square's at each half, the
    // saws' at each end) fall between samples for the first two, where the free phase's float
    // rounding, which grows with every sample, cannot yet move them to another sample.
    constexpr int span = 2600;

    for (int wave = 0; wave <= 4; ++wave)
    {
        const auto settings = with (songCases()[0].settings, { { "lfo2_wave", static_cast<float> (wave) }, { "lfo2_synced_rate", 21.0f } });
        const auto at127 = [] (SongPlayHead& head, juce::int64)
        { head.bpm = 127.0; };
        const auto followed = play (with (settings, { { "song_sync", 1.0f } }), 0.0, span, 512, at127);
        const auto free = play (settings, 0.0, span, 512, at127);
        EXPECT_LT (largestDifference (followed, free, 0, span), 1.0e-3) << "wave " << wave;

        // Half a cycle into the song, the same comparison tells the phases apart.
        const auto later = play (with (settings, { { "song_sync", 1.0f } }), 0.03125, span, 512, at127);
        EXPECT_GT (largestDifference (later, play (settings, 0.03125, span, 512, at127), later.firstSample, later.firstSample + span), 0.01)
            << "wave " << wave;
    }
}

TEST (SongSync, ATwoBarLoopRepeatsEveryPassRandomWavesIncluded)
{
    const auto settings = with (neutral(), { { "song_sync", 1.0f }, { "filter_type", 3.0f }, { "filter_cutoff", 1200.0f }, { "filter_cutoff_mod", 70.0f }, { "lfo2_wave", 5.0f }, { "lfo2_sync", 1.0f }, { "lfo2_synced_rate", 12.0f }, { "buffer_sync", 1.0f }, { "buffer_synced_size", 11.0f }, { "buffer_repeats", 3.0f }, { "buffer_size_mod", 30.0f }, { "lfo1_wave", 6.0f }, { "lfo1_rate", 3.0f } });
    // Bars 3 and 4, three times: the host sends the transport back at the loop's end.
    const auto loopStart = beatSample (8.0), loopLength = beatSample (8.0);
    const auto render = play (settings, 8.0, static_cast<int> (3 * loopLength), 441,
                              [loopStart, loopLength] (SongPlayHead& head, juce::int64)
                              {
                                  if (head.samples >= loopStart + loopLength)
                                      head.startAt (8.0 + static_cast<double> (head.samples - loopStart - loopLength) / samplesPerBeat);
                              });

    // 441 divides the loop, so every pass starts with a block.
    ASSERT_EQ (loopLength % 441, 0);
    double largest = 0.0, passTwoLevel = 0.0;

    for (int c = 0; c < 2; ++c)
        for (juce::int64 n = 0; n < loopLength; ++n)
        {
            const auto second = render.audio.getSample (c, static_cast<int> (loopLength + n));
            const auto third = render.audio.getSample (c, static_cast<int> (2 * loopLength + n));
            largest = std::max (largest, static_cast<double> (std::abs (second - third)));
            passTwoLevel = std::max (passTwoLevel, static_cast<double> (std::abs (second)));
        }

    EXPECT_LT (largest, 1.0e-5);
    EXPECT_GT (passTwoLevel, 0.1);
}

TEST (SongSync, BlocksOfAnyLengthGiveTheSameAudio)
{
    for (const auto& [name, settings] : songCases())
    {
        const auto withSong = with (settings, { { "song_sync", 1.0f } });
        const auto length = static_cast<int> (beatSample (6.0));
        const auto reference = play (withSong, 2.5, length, 512);

        for (const auto blockSize : { 61, 1 })
            EXPECT_LT (largestDifference (reference, play (withSong, 2.5, length, blockSize), reference.firstSample, reference.firstSample + length), 1.0e-6)
                << name << ", blocks of " << blockSize;
    }
}

TEST (SongSync, AHostThatRoundsItsBeatsSoundsAsOneThatDoesNot)
{
    // Blocks of 512 at 44.1 kHz start between ticks (11.5 samples apart at 120 bpm), so nearly
    // every block's beats are rounded, by up to a tick.
    const auto roundsBeats = [] (SongPlayHead& head, juce::int64)
    { head.roundsBeatsToTicks = true; };
    const auto length = static_cast<int> (beatSample (6.0));

    for (const auto& [name, settings] : songCases())
        for (const auto startBeat : { 0.0, 16.0 })
        {
            const auto withSong = with (settings, { { "song_sync", 1.0f } });
            const auto exact = play (withSong, startBeat, length);
            const auto rounded = play (withSong, startBeat, length, 512, roundsBeats);
            EXPECT_LT (largestDifference (exact, rounded, exact.firstSample, exact.firstSample + length), 1.0e-6)
                << name << ", from beat " << startBeat;
        }
}

TEST (SongSync, ATempoChangeKeepsThePhasesOnTheBeat)
{
    // 120 bpm for two bars, then 90: from bar 4 on, the song sounds as it does when playback starts
    // there at 90 bpm.
    const auto settings = with (songCases()[0].settings, { { "song_sync", 1.0f }, { "lfo2_synced_rate", 9.0f } });
    // At 90 bpm a beat is 29400 samples; the change at beat 8 falls on a block boundary.
    const auto changeSample = beatSample (8.0);
    const auto barFour = changeSample + 4 * 29400;
    const auto slower = [changeSample] (SongPlayHead& head, juce::int64)
    { head.bpm = head.samples >= changeSample ? 90.0 : 120.0; };
    const auto throughTheChange = play (settings, 0.0, static_cast<int> (barFour + 4 * 29400), 490, slower);
    const auto fromBarFour = play (
        settings, 12.0, 4 * 29400, 490, [] (SongPlayHead& head, juce::int64)
        { head.bpm = 90.0; },
        barFour);
    double largest = 0.0;

    for (int c = 0; c < 2; ++c)
        for (int n = 29400; n < 4 * 29400; ++n)
            largest = std::max (largest, std::abs (static_cast<double> (throughTheChange.audio.getSample (c, static_cast<int> (barFour + n)))
                                                   - fromBarFour.audio.getSample (c, n)));

    EXPECT_LT (largest, 1.0e-5);
}

TEST (SongSync, AJumpWithinACycleStartsTheCaptureWhereItLands)
{
    // Cycles of four bars (a bar's slice, four times): playing from beat 0 to beat 2 and jumping
    // back to beat 0.5 lands in the same cycle. The capture starts afresh there, so the slice
    // replayed from a bar after the jump is the one playback started at beat 0.5 captures.
    const auto settings = with (neutral(), { { "song_sync", 1.0f }, { "buffer_sync", 1.0f }, { "buffer_synced_size", 0.0f }, { "buffer_repeats", 4.0f } });
    const auto jumpAt = beatSample (2.0), replayFrom = beatSample (4.0), replayTo = beatSample (8.0);
    const auto jumped = play (settings, 0.0, static_cast<int> (jumpAt + replayTo), 490,
                              [jumpAt] (SongPlayHead& head, juce::int64)
                              {
                                  if (head.samples == jumpAt)
                                      head.startAt (0.5);
                              });
    const auto fromThere = play (settings, 0.5, static_cast<int> (replayTo), 490);
    ASSERT_EQ (jumpAt % 490, 0);
    double largest = 0.0;

    for (int c = 0; c < 2; ++c)
        for (auto n = replayFrom; n < replayTo; ++n)
            largest = std::max (largest, std::abs (static_cast<double> (jumped.audio.getSample (c, static_cast<int> (jumpAt + n)))
                                                   - fromThere.audio.getSample (c, static_cast<int> (n))));

    EXPECT_LT (largest, 1.0e-6);
}

TEST (SongSync, AStoppedTransportRunsFreely)
{
    for (const auto& [name, settings] : songCases())
    {
        const auto stopped = [] (SongPlayHead& head, juce::int64)
        { head.playing = false; };
        const auto followingStopped = play (with (settings, { { "song_sync", 1.0f } }), 18.0, 3 * samplesPerBeat, 512, stopped);
        const auto free = play (settings, 18.0, 3 * samplesPerBeat, 512, stopped);
        EXPECT_EQ (largestDifference (followingStopped, free, free.firstSample, free.firstSample + 3 * samplesPerBeat), 0.0) << name;
    }
}

TEST (SongSync, TheSeedSurvivesAStateRoundTripAndANewInstanceDrawsItsOwn)
{
    const auto settings = with (songCases()[2].settings, { { "song_sync", 1.0f } });
    const auto saved = Vst3Host::load (sampleRate);
    const auto restored = Vst3Host::load (sampleRate);
    const auto fresh = Vst3Host::load (sampleRate);
    ASSERT_TRUE (saved != nullptr && restored != nullptr && fresh != nullptr);

    juce::MemoryBlock state;
    saved->getStateInformation (state);
    restored->setStateInformation (state.getData(), static_cast<int> (state.getSize()));

    const auto length = static_cast<int> (beatSample (8.0));
    const auto original = playOn (*saved, settings, 0.0, length, 512, {}, -1);
    const auto reopened = playOn (*restored, settings, 0.0, length, 512, {}, -1);
    const auto other = playOn (*fresh, settings, 0.0, length, 512, {}, -1);

    EXPECT_EQ (largestDifference (original, reopened, 0, length), 0.0);
    EXPECT_GT (largestDifference (original, other, 0, length), 0.01) << "each new instance has a seed of its own";
}

TEST (SongSync, StatesAndPresetsFromBeforeLoadWithTheNewParametersAtTheirDefaults)
{
    QuaventaAudioProcessor processor;
    const auto turnAllOn = [&processor]
    {
        for (const auto* id : { "song_sync", "buffer_sync", "delay_sync", "buffer_synced_size", "delay_synced_time" })
            processor.getValueTreeState().getParameter (id)->setValueNotifyingHost (1.0f);
    };
    const auto expectDefaults = [&processor] (const char* what)
    {
        for (int i = numOriginalParameters; i < numParameters; ++i)
            EXPECT_EQ (processor.getValueTreeState().getRawParameterValue (parameterTable[static_cast<size_t> (i)].id)->load(),
                       parameterTable[static_cast<size_t> (i)].defaultValue)
                << parameterTable[static_cast<size_t> (i)].id << " after " << what;
    };

    // A state saved before the five existed: the original parameters only.
    const juce::String oldState ("<QUAVENTA preset_name=\"Old\"><PARAM id=\"buffer_size\" value=\"123.0\"/>"
                                 "<PARAM id=\"lfo2_sync\" value=\"1.0\"/></QUAVENTA>");
    juce::MemoryBlock block;
    juce::AudioProcessor::copyXmlToBinary (*juce::parseXML (oldState), block);
    turnAllOn();
    processor.setStateInformation (block.getData(), static_cast<int> (block.getSize()));
    expectDefaults ("an old state");
    EXPECT_EQ (processor.getValueTreeState().getRawParameterValue ("buffer_size")->load(), 123.0f);

    const auto file = TestHome::folder().getChildFile ("Old.qvcp");
    ASSERT_TRUE (file.replaceWithText (oldState));
    turnAllOn();
    processor.getPresetBank().loadFromFile (file);
    expectDefaults ("an old preset file");
    file.deleteFile();

    // What is saved now carries them, and the seed goes with the host state only.
    turnAllOn();
    processor.getStateInformation (block);
    const auto xml = juce::AudioProcessor::getXmlFromBinary (block.getData(), static_cast<int> (block.getSize()));
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getNumChildElements(), numParameters);
    EXPECT_EQ (xml->getStringAttribute (songSeedAttribute), juce::String (processor.getSongSeed()));
    EXPECT_EQ (processor.getValueTreeState().copyState().getProperty (songSeedAttribute).toString(), "") << "no seed in the tree presets are made of";
}

#if QUAVENTA_HAS_LV2
TEST (SongSync, TheLv2FollowsTheSongBetweenTheHostsPositionEvents)
{
    // LV2 hosts send the song position when playback starts or jumps, and the plug-in follows the
    // audio in between: the LV2 so hosted sounds as the VST3 told the position in every block,
    // through a jump back to the loop's start.
    const auto settings = with (songCases()[0].settings, { { "song_sync", 1.0f }, { "buffer_sync", 1.0f }, { "buffer_synced_size", 8.0f }, { "buffer_repeats", 5.0f }, { "lfo2_synced_rate", 9.0f } });
    const auto loop = [] (SongPlayHead& head, juce::int64)
    {
        if (head.samples >= beatSample (26.0))
            head.startAt (18.0 + static_cast<double> (head.samples - beatSample (26.0)) / samplesPerBeat);
    };
    const auto length = static_cast<int> (beatSample (12.0));
    auto lv2 = Lv2Host::load (sampleRate, 490);
    auto vst3 = Vst3Host::load (sampleRate, 490);
    ASSERT_TRUE (lv2 != nullptr && vst3 != nullptr);

    const auto told = playOn (*vst3, settings, 18.0, length, 490, loop, -1, false);
    const auto followed = playOn (*lv2, settings, 18.0, length, 490, loop, -1, true);
    EXPECT_LT (largestDifference (told, followed, told.firstSample, told.firstSample + length), 1.0e-5);
    EXPECT_GT (rms (followed), 0.05);
}
#endif
