// Quaventa in a real DAW: Ardour 7, headless, with its dummy audio backend. For the VST3 and the
// LV2, the plug-in goes onto a track of a session, gets a few settings, and the session is
// exported; the export must equal a direct render of the same input through the built VST3, and a
// reloaded, saved-again session must export identically. Following the song, an export of bars 5
// to 8 must sound as those bars of an export of the whole session.

#include "../tools/render/AudioComparison.h"
#include "PlayingSong.h"
#include "TestHome.h"
#include "TestSignals.h"
#include "Vst3Host.h"
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <gtest/gtest.h>
#include <juce_audio_formats/juce_audio_formats.h>
#include <limits>
#include <optional>
#include <random>
#include <vector>

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int hostBlockSize = 1024;

// Ardour starts an export with its transport declick, a gain ramp of a few thousand samples, and a
// region fades in over its first samples: the test signal starts after both.
constexpr int leadInSamples = 12000;
constexpr int tailSamples = 200;

const juce::File sourceTree { QUAVENTA_SOURCE_DIR };

struct Setting
{
    const char* id;
    int index;
    float plain; // in the parameter's own unit, as an LV2 host sends it
    float normalised; // as a VST3 host sends it, from the pinned range and skew
};

using Settings = std::vector<Setting>;

// A slice length, a filter type, a cutoff and a feedback, each away from its default.
const Settings settings {
    { "buffer_size", 0, 120.0f, std::sqrt ((120.0f - 1.0f) / 999.0f) },
    { "filter_type", 10, 3.0f, 3.0f / 4.0f }, // "BPF"
    { "filter_cutoff", 11, 1500.0f, std::sqrt ((1500.0f - 20.0f) / 10980.0f) },
    { "delay_feed", 19, 70.0f, 0.7f },
};

juce::File ardourLua() { return juce::File ("/usr/bin/ardour7-lua"); }
juce::File ardourExport() { return juce::File ("/usr/bin/ardour7-export"); }
juce::File vst3Scanner() { return juce::File ("/usr/lib/ardour7/ardour-vst3-scanner"); }

struct Run
{
    bool finished = false; // exited with status 0
    bool crashedOrHung = false; // ended by a signal, or stopped by the time limit
    juce::String output;
};

/** Runs a program to its end, or stops it after the given time: coreutils' timeout ends it, so
    its output ends too even when it hangs. A shell in between turns a death by a signal into an
    exit status of 128 plus the signal: JUCE's getExitCode() reports such a death as 0, which made
    a crashed export look like a good one. */
Run runProcess (const juce::StringArray& command, int timeoutSeconds)
{
    juce::StringArray limited { "sh", "-c", "\"$@\"", "sh", "timeout", "--kill-after=5", juce::String (timeoutSeconds) };
    limited.addArray (command);

    juce::ChildProcess process;
    Run run;

    if (! process.start (limited))
        return run;

    run.output = process.readAllProcessOutput();

    if (! process.waitForProcessToFinish (10000))
        return run;

    const auto status = process.getExitCode();
    run.finished = status == 0;
    run.crashedOrHung = status >= 124; // timeout's own statuses, and 128 plus a signal
    return run;
}

/** Whether a Lua step did its work: each script prints its marker only once it has saved and
    closed the session. Ardour's session tool may still crash or hang as it shuts down after that
    (the same teardown race as the exporter's); the step's result is checked by what follows. */
bool stepDone (const Run& run, const char* marker)
{
    return run.output.contains (marker) && (run.finished || run.crashedOrHung);
}

/** Runs one of the Lua scripts in tests/ardour, after the shared functions and the given
    variables (Ardour's Lua has no dofile). */
Run runLua (const juce::String& script, const juce::String& variables, const juce::File& folder)
{
    const auto ardour = sourceTree.getChildFile ("tests/ardour");
    const auto file = folder.getChildFile (script);
    file.replaceWithText (variables + "\n" + ardour.getChildFile ("common.lua").loadFileAsString() + "\n"
                          + ardour.getChildFile (script).loadFileAsString());
    return runProcess ({ ardourLua().getFullPathName(), file.getFullPathName() }, 60);
}

juce::String luaVariables (const juce::File& sessionFolder, const juce::String& pluginType,
                           const Settings& chosen = settings, double seconds = 2.5)
{
    juce::String parameters;

    for (const auto& s : chosen)
        parameters << "{ id = \"" << s.id << "\", index = " << s.index << ", value = "
                   << juce::String (pluginType == "VST3" ? s.normalised : s.plain, 9) << " }, ";

    return "session_dir = \"" + sessionFolder.getFullPathName() + "\"\nsession_name = \"test\"\nsample_rate = "
           + juce::String (static_cast<int> (sampleRate)) + "\nplugin_type = \"" + pluginType + "\"\nseconds = " + juce::String (seconds)
           + "\nparameters = { "
           + parameters + "}\n";
}

std::map<juce::String, float> reportedValues (const juce::String& output)
{
    std::map<juce::String, float> values;

    for (const auto& line : juce::StringArray::fromLines (output))
        if (line.startsWith ("VALUE "))
        {
            const auto fields = juce::StringArray::fromTokens (line, " ", "");
            values[fields[1]] = fields[2].getFloatValue();
        }

    return values;
}

bool writeMonoFloatWav (const juce::File& file, const float* samples, int numSamples)
{
    file.deleteFile();
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (file.createOutputStream().release(), sampleRate, 1, 32, {}, 0));
    return writer != nullptr && writer->writeFromFloatArrays (&samples, 1, numSamples);
}

/** Seeded noise in both channels after a silent lead-in, ending in silence. */
juce::AudioBuffer<float> testSignal (int numSamples)
{
    std::mt19937 generator (2024);
    juce::AudioBuffer<float> signal (2, numSamples);
    signal.clear();

    for (int c = 0; c < 2; ++c)
        TestSignals::fillWithNoise (signal.getWritePointer (c, leadInSamples), numSamples - tailSamples - leadInSamples, generator, 0.4f);

    return signal;
}

/** The built VST3, hosted in process by JUCE as the direct reference, with the given settings. */
std::unique_ptr<juce::AudioPluginInstance> loadReference (const Settings& chosen = settings)
{
    auto plugin = Vst3Host::load (sampleRate, hostBlockSize);

    if (plugin != nullptr)
    {
        plugin->setPlayConfigDetails (2, 2, sampleRate, hostBlockSize);

        for (const auto& s : chosen)
            plugin->getParameters()[s.index]->setValueNotifyingHost (s.normalised);
    }

    return plugin;
}

/** The test signal through the reference after some silent samples, as Ardour runs silent blocks
    before an export starts; only the part after them is returned. Each render starts afresh, as
    the plug-in does when a host activates it. With a song, the transport plays it from its start
    once the warm-up is over, at Ardour's 120 bpm with its position exact. */
juce::AudioBuffer<float> directRender (juce::AudioPluginInstance& plugin, const juce::AudioBuffer<float>& input, int warmUpSamples, int length,
                                       PlayingSong* song = nullptr)
{
    plugin.releaseResources();
    plugin.prepareToPlay (sampleRate, hostBlockSize);

    juce::AudioBuffer<float> output (2, length);
    juce::AudioBuffer<float> block (2, hostBlockSize);
    juce::MidiBuffer midi;

    for (int start = -warmUpSamples; start < length; start += hostBlockSize)
    {
        const auto numSamples = std::min (hostBlockSize, length - start);
        block.setSize (2, numSamples, false, false, true);

        for (int c = 0; c < 2; ++c)
            for (int n = 0; n < numSamples; ++n)
                block.setSample (c, n, start + n >= 0 ? input.getSample (c, start + n) : 0.0f);

        const auto following = song != nullptr && start >= 0;
        plugin.setPlayHead (following ? song : nullptr);
        plugin.processBlock (block, midi);

        if (following)
            song->advance (numSamples);

        for (int c = 0; c < 2; ++c)
            for (int n = std::max (0, -start); n < numSamples; ++n)
                output.setSample (c, start + n, block.getSample (c, n));
    }

    plugin.setPlayHead (nullptr);
    return output;
}

// The silent samples Ardour usually runs through the plug-in before an export starts.
constexpr int usualWarmUp = 9984;

/** How Ardour ran an export: the silent samples it ran through the plug-in first, and how many
    frames the export is moved against the session (negative: early). */
struct Alignment
{
    int warmUp = usualWarmUp;
    int moved = 0;

    bool operator== (const Alignment& other) const { return warmUp == other.warmUp && moved == other.moved; }

    juce::String describe() const
    {
        return juce::String (warmUp) + " samples of warm-up" + (moved != 0 ? ", the export moved by " + juce::String (moved) + " frames" : "");
    }
};

/** The frames by which Ardour may place one export against another, or against the session. */
constexpr int ardourMoves[] = { 0, -16, 16, -32, 32 };

/** The largest difference of an export, moved by the given frames, from a reference followed
    from its frame referenceStart on, over the export's frames [from, to) that the reference
    holds. */
double differenceMoved (const juce::AudioBuffer<float>& reference, int referenceStart, const juce::AudioBuffer<float>& exported,
                        int moved, int from, int to)
{
    double largest = 0.0;

    for (int c = 0; c < 2; ++c)
        for (int n = from; n < to; ++n)
            if (const auto at = referenceStart + n - moved; at >= 0 && at < reference.getNumSamples())
                largest = std::max (largest, std::abs (static_cast<double> (exported.getSample (c, n)) - reference.getSample (c, at)));

    return largest;
}

/** How closely an export follows a reference, at the offset among Ardour's that fits best. */
struct ClosestMove
{
    int moved = 0;
    double difference = 0.0;
};

ClosestMove closestMove (const juce::AudioBuffer<float>& reference, int referenceStart, const juce::AudioBuffer<float>& exported, int from, int to)
{
    ClosestMove closest { 0, std::numeric_limits<double>::infinity() };

    for (const auto moved : ardourMoves)
        if (const auto difference = differenceMoved (reference, referenceStart, exported, moved, from, to); difference < closest.difference)
            closest = { moved, difference };

    return closest;
}

/** The alignment whose direct render equals the export. Ardour starts the plug-in afresh from
    another thread shortly before an export, so the warm-up depends on when that thread runs:
    9,984 samples as a rule, but under full load now and then 10,992 (one cycle of 1,024 more, less
    16). Under full load Ardour also now and then places an export 16 frames early. Candidates are
    the warm-ups in multiples of 16 up to 65,536, nearest the usual first, each with the export
    in place or moved as Ardour may move it; each is checked on the start first, then in full. */
std::optional<Alignment> findAlignment (const juce::AudioBuffer<float>& input, const juce::AudioBuffer<float>& exported)
{
    auto reference = loadReference();

    if (reference == nullptr)
        return std::nullopt;

    std::vector<int> warmUps;

    for (int warmUp = 0; warmUp <= 64 * hostBlockSize; warmUp += 16)
        warmUps.push_back (warmUp);

    std::stable_sort (warmUps.begin(), warmUps.end(), [] (int a, int b)
                      { return std::abs (a - usualWarmUp) < std::abs (b - usualWarmUp); });

    const auto length = exported.getNumSamples();
    const auto probeLength = std::min (length, leadInSamples + 24000);

    for (const auto warmUp : warmUps)
    {
        const auto probe = directRender (*reference, input, warmUp, probeLength);

        for (const auto moved : ardourMoves)
            if (differenceMoved (probe, 0, exported, moved, 0, probeLength) == 0.0
                && differenceMoved (directRender (*reference, input, warmUp, length), 0, exported, moved, 0, length) == 0.0)
                return Alignment { warmUp, moved };
    }

    return std::nullopt;
}

/** Where an export departs from the direct render after the usual warm-up, and whether it is
    silent from there on (a file an exporter left unfinished), for a failure's message. */
juce::String departureFromUsualWarmUp (const juce::AudioBuffer<float>& input, const juce::AudioBuffer<float>& exported)
{
    auto reference = loadReference();

    if (reference == nullptr)
        return "no reference";

    const auto rendered = directRender (*reference, input, usualWarmUp, exported.getNumSamples());

    for (int n = 0; n < exported.getNumSamples(); ++n)
        for (int c = 0; c < 2; ++c)
            if (rendered.getSample (c, n) != exported.getSample (c, n))
            {
                const auto silentAfter = exported.getMagnitude (n, exported.getNumSamples() - n) == 0.0f;
                return "after " + juce::String (usualWarmUp) + " samples of warm-up, the export departs at frame " + juce::String (n)
                       + (silentAfter ? " and is silent from there on" : "");
            }

    return "equal after " + juce::String (usualWarmUp) + " samples of warm-up";
}

/** The home folder's copy of the built bundles, as an installation would put them; time stamps
    are kept, since Ardour ignores a VST3 bundle newer than its scan. */
bool installPlugins()
{
    const auto home = TestHome::folder();

    for (const auto& [bundle, folder] : { std::pair { juce::File (QUAVENTA_VST3_PATH), ".vst3" }, std::pair { juce::File (QUAVENTA_LV2_PATH), ".lv2" } })
    {
        home.getChildFile (folder).createDirectory();

        if (! runProcess ({ "cp", "-a", bundle.getFullPathName(), home.getChildFile (folder).getFullPathName() }, 60).finished)
            return false;
    }

    const auto scan = runProcess ({ "env", "LD_LIBRARY_PATH=/usr/lib/ardour7", vst3Scanner().getFullPathName(), "-q",
                                    home.getChildFile (".vst3/Quaventa.vst3").getFullPathName() },
                                  60);
    return scan.finished;
}

/** A session with one stereo track holding one stereo region of the test signal, recorded once
    for the tests that copy it. */
struct Skeleton
{
    juce::File session;
    juce::AudioBuffer<float> signal;
    bool recorded = false;
    juce::String log;
};

/** Ardour's Lua cannot import audio: it records a few seconds, then the test signal goes into the
    recorded files. */
Skeleton recordSkeleton (const juce::String& name, double seconds)
{
    Skeleton skeleton;
    skeleton.session = TestHome::folder().getChildFile (name + "/session");
    skeleton.session.getParentDirectory().createDirectory();
    const auto recorded = runLua ("record-skeleton.lua", luaVariables (skeleton.session, "none", {}, seconds), skeleton.session.getParentDirectory());

    if (! stepDone (recorded, "RECORDED"))
    {
        skeleton.log = recorded.output;
        return skeleton;
    }

    juce::Array<juce::File> sources;
    skeleton.session.getChildFile ("interchange").findChildFiles (sources, juce::File::findFiles, true, "*.wav");
    sources.sort();

    if (! (sources.size() == 2 && sources[0].getFileName().contains ("%L") && sources[1].getFileName().contains ("%R")))
        return skeleton;

    const auto recordedLength = quaventa::render::readAudioSamples (sources[0]).getNumSamples();
    skeleton.signal = testSignal (recordedLength);
    skeleton.recorded = true;

    for (int c = 0; c < 2; ++c)
        skeleton.recorded = skeleton.recorded && writeMonoFloatWav (sources[c], skeleton.signal.getReadPointer (c), recordedLength);

    skeleton.session.getChildFile ("peaks").deleteRecursively();
    return skeleton;
}

/** Sets up Ardour in the test home: the dummy backend shown, the plug-ins installed. */
bool prepareArdour()
{
    // Debian's Ardour hides the dummy backend unless the user's configuration shows it.
    const auto home = TestHome::folder();
    home.getChildFile (".config/ardour7").createDirectory();
    home.getChildFile (".config/ardour7/config")
        .replaceWithText ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Ardour>\n  <Config>\n"
                          "    <Option name=\"hide-dummy-backend\" value=\"0\"/>\n  </Config>\n</Ardour>\n");
    static const auto installed = installPlugins();
    return installed;
}

/** Exports the session's range through Ardour's own exporter, as 32-bit float. Ardour 7.3's
    exporter has a race of its own at the end of an export: now and then it corrupts its heap as
    it tears the export down (seen in about one export in ten, with or without Quaventa in the
    session) and crashes or hangs, leaving a file whose audio breaks off. Such a run's file is never
    used: the export runs again. */
juce::AudioBuffer<float> exportSession (const juce::File& session, const juce::String& name)
{
    const auto file = session.getParentDirectory().getChildFile (name);

    for (int attempt = 0; attempt < 4; ++attempt)
    {
        file.deleteFile();
        const auto run = runProcess ({ ardourExport().getFullPathName(), "-b", "float", "-o", file.getFullPathName(),
                                       session.getFullPathName(), "test" },
                                     60);

        if (run.finished)
            return quaventa::render::readAudioSamples (file);

        if (! run.crashedOrHung)
            break;

        std::cout << "[ Ardour ] its exporter crashed or hung; exporting " << name << " again" << std::endl;
    }

    return {};
}

/** A copy of the skeleton for one plug-in format with Quaventa inserted and set, and what Ardour
    said while doing it. */
struct Inserted
{
    juce::File session;
    bool done = false;
    juce::String output;
};

Inserted sessionWithPlugin (const Skeleton& skeleton, const juce::String& pluginType, const Settings& chosen, double seconds)
{
    const auto folder = TestHome::folder().getChildFile (skeleton.session.getParentDirectory().getFileName() + "-" + pluginType.toLowerCase());
    Inserted inserted { folder.getChildFile ("session") };
    folder.createDirectory();

    if (! skeleton.session.copyDirectoryTo (inserted.session))
        return inserted;

    const auto run = runLua ("insert-plugin.lua", luaVariables (inserted.session, pluginType, chosen, seconds), folder);
    inserted.done = stepDone (run, "INSERTED");
    inserted.output = run.output;
    return inserted;
}

/** Sets the range an export covers, as a user drags the session's start and end markers: in the
    session file, where Ardour 7 keeps positions in its superclock ticks. */
bool setSessionRange (const juce::File& session, double startSeconds, double endSeconds)
{
    const auto file = session.getChildFile ("test.ardour");
    const auto xml = juce::parseXML (file);

    if (xml == nullptr)
        return false;

    const auto ticksPerSecond = xml->getChildByName ("TempoMap") != nullptr
                                    ? xml->getChildByName ("TempoMap")->getDoubleAttribute ("superclocks-per-second")
                                    : 0.0;
    auto* locations = xml->getChildByName ("Locations");

    if (ticksPerSecond <= 0.0 || locations == nullptr)
        return false;

    for (auto* location : locations->getChildIterator())
        if (location->getStringAttribute ("flags").contains ("IsSessionRange"))
        {
            location->setAttribute ("start", "a" + juce::String (static_cast<juce::int64> (std::llround (startSeconds * ticksPerSecond))));
            location->setAttribute ("end", "a" + juce::String (static_cast<juce::int64> (std::llround (endSeconds * ticksPerSecond))));
            return xml->writeTo (file);
        }

    return false;
}

class ArdourSession : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        installed = prepareArdour();
        skeleton = recordSkeleton ("skeleton", 2.5);
    }

    void checkFormat (const juce::String& pluginType)
    {
        ASSERT_TRUE (installed) << "the plug-ins could not be installed into the test home";
        ASSERT_TRUE (skeleton.recorded) << "Ardour recorded no session skeleton:\n"
                                        << skeleton.log;

        // Insert, set and save.
        const auto inserted = sessionWithPlugin (skeleton, pluginType, settings, 2.5);
        ASSERT_TRUE (inserted.done) << inserted.output;
        const auto& session = inserted.session;
        const auto folder = session.getParentDirectory();
        const auto variables = luaVariables (session, pluginType);
        const auto& signal = skeleton.signal;
        const auto shown = reportedValues (inserted.output);

        for (const auto& s : settings)
        {
            ASSERT_EQ (shown.count (s.id), 1u) << s.id;
            EXPECT_NEAR (shown.at (s.id), pluginType == "VST3" ? s.normalised : s.plain, 1.0e-5f) << s.id;
        }

        const auto exported = exportSession (session, "export.wav");
        ASSERT_EQ (exported.getNumChannels(), 2) << "no export";
        ASSERT_EQ (exported.getNumSamples(), signal.getNumSamples());

        // The same input and settings straight through the VST3, aligned as Ardour ran the export.
        const auto alignment = findAlignment (signal, exported);
        ASSERT_TRUE (alignment.has_value()) << "no alignment makes a direct render equal to Ardour's export; "
                                            << departureFromUsualWarmUp (signal, exported);
        std::cout << "[ " << pluginType << " ] equal to the direct render after " << alignment->describe() << std::endl;

        // Reload, save again, export again: the same audio.
        const auto reloaded = runLua ("reload-and-save.lua", variables, folder);
        ASSERT_TRUE (stepDone (reloaded, "RELOADED")) << reloaded.output;
        const auto shownAfterReload = reportedValues (reloaded.output);

        // Ardour 7.3 keeps its own copy of LV2 parameter values, which it neither saves nor takes
        // from the plug-in's reports, so only the VST3's shown values survive a reload.
        if (pluginType == "VST3")
            for (const auto& s : settings)
                EXPECT_NEAR (shownAfterReload.at (s.id), s.normalised, 1.0e-5f) << s.id << " after reloading";

        // Ardour runs a varying number of silent blocks before an export, and the stutter's slices
        // follow the plug-in's running time, so exports are identical when those match; the
        // reloaded session must give the direct render of the same settings either way.
        const auto exportedAgain = exportSession (session, "export-after-reload.wav");
        ASSERT_EQ (exportedAgain.getNumSamples(), exported.getNumSamples());
        const auto alignmentAgain = findAlignment (signal, exportedAgain);
        ASSERT_TRUE (alignmentAgain.has_value()) << "after reloading, no alignment makes a direct render equal to Ardour's export; "
                                                 << departureFromUsualWarmUp (signal, exportedAgain);
        std::cout << "[ " << pluginType << " ] after reloading, equal to the direct render after " << alignmentAgain->describe() << std::endl;

        if (*alignmentAgain == *alignment)
            EXPECT_EQ (differenceMoved (exported, 0, exportedAgain, 0, 0, exported.getNumSamples()), 0.0);
    }

    static inline bool installed = false;
    static inline Skeleton skeleton;
};
} // namespace

TEST_F (ArdourSession, Vst3ExportEqualsDirectRenderAndSurvivesReload) { checkFormat ("VST3"); }

TEST_F (ArdourSession, Lv2ExportEqualsDirectRenderAndSurvivesReload) { checkFormat ("LV2"); }

namespace
{
/** Following the song: LFO 2 sweeps a band-pass once every three bars, and the stutter captures
    five eighths a cycle (two and a half beats). Neither period divides the eight seconds to bar 5,
    so a free-running instance would sound otherwise there. */
const Settings songSettings {
    { "buffer_repeats", 1, 5.0f, std::sqrt ((5.0f - 1.0f) / 127.0f) },
    { "filter_type", 10, 3.0f, 3.0f / 4.0f },
    { "filter_cutoff", 11, 1500.0f, std::sqrt ((1500.0f - 20.0f) / 10980.0f) },
    { "filter_cutoff_mod", 13, 80.0f, 0.8f },
    { "lfo2_wave", 14, 4.0f, 4.0f / 6.0f },
    { "lfo2_sync", 16, 1.0f, 1.0f },
    { "lfo2_synced_rate", 17, 2.0f, 2.0f / 22.0f },
    { "song_sync", 29, 1.0f, 1.0f },
    { "buffer_sync", 30, 1.0f, 1.0f },
    { "buffer_synced_size", 31, 8.0f, 8.0f / 18.0f },
};

constexpr double songSeconds = 17.5;

class ArdourSong : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        installed = prepareArdour();
        skeleton = recordSkeleton ("song-skeleton", songSeconds);
    }

    /** At Ardour's 120 bpm a bar lasts two seconds: bars 5 to 8 run from 8 s to 16 s. */
    static void checkBarsFiveToEight (const juce::String& pluginType)
    {
        ASSERT_TRUE (installed) << "the plug-ins could not be installed into the test home";
        ASSERT_TRUE (skeleton.recorded) << "Ardour recorded no session skeleton:\n"
                                        << skeleton.log;

        const auto inserted = sessionWithPlugin (skeleton, pluginType, songSettings, songSeconds);
        ASSERT_TRUE (inserted.done) << inserted.output;
        const auto whole = exportSession (inserted.session, "whole.wav");
        ASSERT_EQ (whole.getNumChannels(), 2) << "no export of the whole session";
        ASSERT_GE (whole.getNumSamples(), static_cast<int> (16.0 * sampleRate));

        // Ardour rounds the song's position in beats to a 1,920th of a quarter note; the export
        // must still follow the song exactly as a host with exact positions plays it.
        auto reference = loadReference (songSettings);
        ASSERT_NE (reference, nullptr);
        PlayingSong song (sampleRate);
        const auto length = std::min (whole.getNumSamples(), skeleton.signal.getNumSamples());
        const auto direct = directRender (*reference, skeleton.signal, 0, length, &song);
        // Under full load Ardour now and then places an export 16 frames early.
        const auto wholeFollows = closestMove (direct, 0, whole, 0, length);
        EXPECT_LT (wholeFollows.difference, 1.0e-6) << "the whole export and a direct render following the same song";
        std::cout << "[ VST3 ] the whole export follows the song, moved by " << wholeFollows.moved << " frames" << std::endl;

        ASSERT_TRUE (setSessionRange (inserted.session, 8.0, 16.0));
        const auto bars = exportSession (inserted.session, "bars-5-to-8.wav");
        const auto again = exportSession (inserted.session, "bars-5-to-8-again.wav");
        ASSERT_EQ (bars.getNumSamples(), static_cast<int> (8.0 * sampleRate));
        ASSERT_EQ (again.getNumSamples(), bars.getNumSamples());

        // Ardour plays a stretch of the song before the range into the plug-in, whose length varies
        // from export to export (768 and 1,776 samples in one run), and the stutter's first cycle
        // may capture it: from bar 6 on, every stage has forgotten where the export started, but
        // for echoes far below a float's last bit, which may still round a sample otherwise.
        const auto settled = static_cast<int> (2.0 * sampleRate);
        EXPECT_LT (closestMove (bars, 0, again, settled, bars.getNumSamples()).difference, 1.0e-6)
            << "two exports of the same bars differ from bar 6 on";
        EXPECT_LT (closestMove (whole, static_cast<int> (8.0 * sampleRate), bars, settled, bars.getNumSamples()).difference, 1.0e-6)
            << "bars 6 to 8 of the whole export and of the export of bars 5 to 8";
        EXPECT_GT (bars.getRMSLevel (0, settled, bars.getNumSamples() - settled), 0.01);
    }

    static inline bool installed = false;
    static inline Skeleton skeleton;
};
} // namespace

// Only the VST3: Ardour 7.3 sends the LV2 on an audio track no song position at all (a build that
// logged every position it was given received none), so there the LV2 runs freely.
TEST_F (ArdourSong, Vst3ExportOfBarsFiveToEightSoundsAsThoseBarsOfTheWholeSession) { checkBarsFiveToEight ("VST3"); }

int main (int argc, char** argv)
{
    ::testing::InitGoogleTest (&argc, argv);

    for (const auto& program : { ardourLua(), ardourExport(), vst3Scanner() })
        if (! program.existsAsFile())
        {
            std::cout << "Ardour 7 is not installed (" << program.getFullPathName()
                      << " is missing): the Ardour integration test is skipped. scripts/setup.sh installs it." << std::endl;
            return 77;
        }

    TestHome::create();

    // Everything Ardour keeps for a user goes into the temporary home.
    for (const auto* variable : { "XDG_CACHE_HOME", "XDG_DATA_HOME", "XDG_STATE_HOME", "LV2_PATH", "VST3_PATH" })
        unsetenv (variable);

    juce::ScopedJuceInitialiser_GUI juce;
    const auto result = RUN_ALL_TESTS();
    return result;
}
