/*
 * Checks the preset bank through a whole processor: the factory presets, saving and loading files,
 * stepping to the next or previous preset, the initial state, and where preferences are kept. Most
 * tests share PresetFixture, which empties the user's preset folder before each one, then load,
 * save or step through the bank and compare the processor's plain values and preset name with what
 * they expect. Files that must be refused or repaired are written straight into that folder, past
 * the bank's own saving. The last tests build their own processor, since they look at the disk
 * around it.
 */
#include "../editor/QuaventaAudioProcessorEditor.h"
#include "../presets/PresetBank.h"
#include "../processor/ParameterLabels.h"
#include "../processor/QuaventaAudioProcessor.h"
#include "../tools/fuzz/TextBlocks.h"
#include "ParameterAccess.h"
#include "TestHome.h"
#include <atomic>
#include <cstring>
#include <gtest/gtest.h>
#include <thread>

using namespace quaventa;
using namespace ParameterAccess;

namespace
{
// The order counts: a name's place here is its index in the bank, and the stepping tests rely on
// the first and last names for the wrap.
const char* const bankNames[] = {
    "AdditionalHarmonics", "AdrenalineRevealer", "AluminumQuarkPuzzle", "AmbientGuitarist", "AnunnakiGathering",
    "AspectRatioScapegoat", "BackgroundSpectres", "BeamSlicer", "BeatRobotizer", "BeepDistance", "BennyPush", "BerlinDub",
    "BingoZipper", "BiteBeats", "Boomputer", "BufferCreeper", "BufferLine", "CapacityHook", "ChemtrailFestival",
    "ChipmunkAftermath", "ClassicBeatRepeater", "ClassicRewinder", "ClutteredOutro", "CreepyBrainSuction", "CrystalFactory",
    "DataStutter", "DemonInside", "DestructiveOutro", "DigitalNagging", "Disturbance", "DjSpinback", "DrillSergeant",
    "DrillStopFx", "DrinkRepeatBeat", "DrumMarbles", "DrumRandomizer", "DrumSpice", "ElectricDelayBot", "ElectroEchoes",
    "EngineRevving", "EvolverLiquidity", "FilterSweepSuction", "FlangerDangerParasite", "FlangerizedStutter", "Glidezilla",
    "GlitchSystem", "HyperionGearShift", "InstantRave", "KanedasBike", "KickMangler", "KickSmudge", "LaserTerminal",
    "Lightshifter", "LoopMosquito", "LuminStasis", "MachineChatter", "Madputer", "MalfunctionWorkstation", "MatrixMilk",
    "MethJazzBand", "ModemPlanet", "NorthernShadows", "NudgeLogistics", "ParallelDepression", "PelicanIncinerator",
    "PercShuffler", "PixelSplash", "PlasticityDetective", "PlasticityGrid", "ProximityDrift", "Raumschmier", "RavePolice",
    "RegeneratingDreamcatcher", "RepeaterTones", "ResonantLiquidity", "ReversedCowbell", "Reversuter", "RhythmicLoFier",
    "RhythmicStutter", "RiddimGlitch", "RubberDonkey", "ShiftingFlanger", "Slapper", "SplashyBits", "StaggeredNodes",
    "SubChopper", "TapeWarble", "TechnoVacuum", "TerrorDromeQuest", "TextureAdder", "TheBuzz", "TonalMadness", "ToneGlider",
    "ToneMachine", "TransientAutomatOhms", "TransientSequence", "Unpredictable", "VectorJumps", "VortexTerrace",
    "WaterDroplets"
};

/** A preset as a person might write it in a text editor: comments (one holding "<?"), CR LF line
    ends, a name beyond ASCII (one character outside the 16-bit plane). */
juce::String handWrittenPreset (const char* encoding)
{
    // The encoding is only written into the header. The text itself is still a string, so the
    // caller must turn it into bytes that match.
    return juce::String ("<?xml version=\"1.0\" encoding=\"") + encoding + "\"?>\r\n"
           + "<!-- Saved by hand; the old header was <?xml version=\"1.0\"?> -->\r\n"
           + "<QUAVENTA preset_name=\"" + juce::String (juce::CharPointer_UTF8 ("Ré \xf0\x9f\x8e\x9b")) + "\">\r\n"
           + "  <!-- <? is fine in a comment -->\r\n"
           + "  <PARAM id=\"buffer_size\" value=\"123.0\"/>\r\n"
           + "  <PARAM id=\"filter_type\" value=\"3\"/>\r\n"
           + "</QUAVENTA>\r\n";
}

// GoogleTest makes a new fixture, and so a new processor, for each test; only the files on disk
// could pass from one test to another.
struct PresetFixture : ::testing::Test
{
    QuaventaAudioProcessor processor;
    // Bound to the processor's own bank, so it must stay declared after the processor.
    quaventa::PresetBank& operations = processor.getPresetBank();

    void SetUp() override
    {
        TestHome::makeEmpty (processor.getPresetBank().getUserFolder());
    }

    void loadFactory (const juce::String& name)
    {
        const auto index = processor.getPresetBank().indexOfFactoryPreset (name);
        // A failed ASSERT returns from this helper only. The calling test goes on with whatever
        // was loaded before, so the first failure reported is the one to look at.
        ASSERT_GE (index, 0) << name;
        operations.loadFactoryPreset (index);
    }

    void saveUserPreset (const juce::String& name)
    {
        ASSERT_TRUE (processor.getPresetBank().saveToFile (operations.getUserPresetFile (name)));
    }
};
} // namespace

namespace
{
/** The step of each parameter's stored values, written out from the parameter contract: tenths of
    a percent, thousandths for the speed, the LFO rates and the amp, whole units for the rest. */
float storedStep (const juce::String& id)
{
    // An id that ends in "_rate" but contains "synced" is a choice among note lengths, so it falls
    // through to whole units.
    if (id == "buffer_speed_ratio" || id == "amp" || (id.endsWith ("_rate") && ! id.contains ("synced")))
        return 0.001f;

    if (id.endsWith ("_mod") || id == "filter_resonance" || id == "delay_feed" || id == "delay_mix" || id == "dry_wet")
        return 0.1f;

    return 1.0f;
}
} // namespace

// ---- Factory bank -------------------------------------------------------------------------------

TEST_F (PresetFixture, BankHoldsTheHundredPresetsInOrder)
{
    ASSERT_EQ (processor.getPresetBank().getNumFactoryPresets(), 100);

    for (int i = 0; i < 100; ++i)
        EXPECT_EQ (processor.getPresetBank().getFactoryNames()[i], bankNames[i]) << "bank index " << i;

    // The same letters in lower case must find nothing, and -1 is the answer for a name not in the
    // bank.
    EXPECT_EQ (processor.getPresetBank().indexOfFactoryPreset ("classicbeatrepeater"), -1) << "lookup is case-sensitive";
}

TEST_F (PresetFixture, EveryPresetIsCompleteAndLoadsAsStored)
{
    for (int i = 0; i < processor.getPresetBank().getNumFactoryPresets(); ++i)
    {
        const auto* xml = &processor.getPresetBank().getFactoryPreset (i);
        EXPECT_EQ (xml->getTagName(), "QUAVENTA");

        juce::StringArray ids;

        for (const auto* child : xml->getChildIterator())
            ids.add (child->getStringAttribute ("id"));

        // A sorted copy is compared with the original to check the order; false makes the sort
        // heed letter case.
        auto sorted = ids;
        sorted.sort (false);
        EXPECT_EQ (ids, sorted) << bankNames[i] << ": params in id order";

        // The bank was made before the parameters added since the first release, which load at
        // their defaults.
        auto expected = allParameterIds();
        // Cuts off the tail of the list, which works because the original parameters come first in
        // the table and later ones are added at the end.
        expected.removeRange (numOriginalParameters, numParameters - numOriginalParameters);
        expected.sort (false);
        EXPECT_EQ (ids, expected) << bankNames[i] << ": every original parameter once";

        // Moves the later parameters to the top of their range first, so that finding them at
        // their defaults afterwards shows that the load set them, wherever the default is not the
        // top itself.
        for (int n = numOriginalParameters; n < numParameters; ++n)
            parameter (processor, n).setValueNotifyingHost (1.0f);

        operations.loadFactoryPreset (i);
        EXPECT_EQ (processor.getPresetName(), bankNames[i]);

        // What the plug-in reports is what the file stores, up to the snap to the parameter's step.
        for (const auto* child : xml->getChildIterator())
        {
            const auto id = child->getStringAttribute ("id");
            const auto stored = static_cast<float> (child->getDoubleAttribute ("value"));
            const auto index = allParameterIds().indexOf (id);
            // Snapping moves a value by half a step at most, and the second term allows for float
            // rounding of large values: a stored 1000 in whole units may differ by 0.5 + 0.1 =
            // 0.6.
            EXPECT_NEAR (plainValue (processor, index), stored, 0.5f * storedStep (id) + 1.0e-4f * std::abs (stored))
                << bankNames[i] << " " << id;
        }

        // The preset holds no value for these, so they must be at the exact default, with no
        // allowance for a step.
        for (int n = numOriginalParameters; n < numParameters; ++n)
            EXPECT_EQ (plainValue (processor, n), parameterTable[static_cast<size_t> (n)].defaultValue) << bankNames[i];
    }
}

TEST_F (PresetFixture, TabledPresetsLoadWithTheirSnappedValues)
{
    struct Case
    {
        const char* preset;
        int index;
        float expected;
    };

    // These are the values after the snap: whole numbers for choices and switches, thousandths for
    // the amp and tenths for dry/wet. The allowance of 0.0001 is a tenth of the finest step, so a
    // neighbouring step fails.
    for (const auto& c : { Case { "TerrorDromeQuest", chainOrder, 1.0f }, Case { "TerrorDromeQuest", lfo2Wave, 6.0f },
                           Case { "TerrorDromeQuest", lfo1Sync, 1.0f }, Case { "TerrorDromeQuest", lfo2Sync, 1.0f },
                           Case { "TerrorDromeQuest", lfo3Sync, 1.0f }, Case { "TerrorDromeQuest", amp, 6.0f },
                           Case { "TerrorDromeQuest", bufferRepeats, 121.0f }, Case { "PelicanIncinerator", filterType, 1.0f },
                           Case { "MalfunctionWorkstation", filterType, 1.0f }, Case { "MachineChatter", filterType, 2.0f },
                           Case { "BackgroundSpectres", lfo1Wave, 1.0f }, Case { "DestructiveOutro", lfo3SyncedRate, 5.0f },
                           Case { "BeamSlicer", lfo3Sync, 1.0f }, Case { "ChemtrailFestival", lfo2Sync, 0.0f },
                           Case { "DrillSergeant", lfo2Sync, 0.0f }, Case { "ClassicBeatRepeater", bufferSize, 84.0f },
                           Case { "ClassicBeatRepeater", chainOrder, 2.0f }, Case { "ClassicBeatRepeater", lfo2Sync, 1.0f },
                           Case { "AdditionalHarmonics", amp, -2.125f }, Case { "AdditionalHarmonics", dryWet, 25.6f } })
    {
        loadFactory (c.preset);
        EXPECT_NEAR (plainValue (processor, c.index), c.expected, 1.0e-4) << c.preset << " " << parameterTable[static_cast<size_t> (c.index)].id;
    }
}

TEST_F (PresetFixture, LoadingAFactoryPresetChangesAmpAndDryWetToo)
{
    // Both start far from the preset's values, so a load that left either of them alone would fail
    // below.
    setPlain (processor, amp, -40.0f);
    setPlain (processor, dryWet, 3.0f);
    loadFactory ("ClassicBeatRepeater");
    EXPECT_NEAR (plainValue (processor, amp), -0.632f, 1.0e-3);
    EXPECT_FLOAT_EQ (plainValue (processor, dryWet), 50.0f);
}

// ---- Preset files -------------------------------------------------------------------------------

TEST_F (PresetFixture, SavedPresetRestoresEveryValueAndItsName)
{
    loadFactory ("TapeWarble");
    // One value is changed after the load, so what is saved matches the edited state and not
    // simply the factory preset.
    setPlain (processor, bufferSize, 333.0f);
    const auto saved = allPlainValues (processor);
    saveUserPreset ("Bass Hit");

    const auto file = processor.getPresetBank().getUserFolder().getChildFile ("Bass Hit.qvcp");
    ASSERT_TRUE (file.existsAsFile());
    // Saving also renames the current preset after the file, without its extension, and the same
    // name is stored inside the file.
    EXPECT_EQ (processor.getPresetName(), "Bass Hit");
    EXPECT_EQ (juce::parseXML (file)->getStringAttribute ("preset_name"), "Bass Hit");

    // Puts everything back to the defaults first, so that the comparison can only pass if the file
    // brings the values back.
    operations.initialisePreset();
    processor.getPresetBank().loadFromFile (file);
    EXPECT_EQ (allPlainValues (processor), saved);
    EXPECT_EQ (processor.getPresetName(), "Bass Hit");
}

// A host's audio thread outputs silence for every block that finds the plug-in suspended (JUCE's
// wrappers check under the callback lock, as this one does), so saving must never suspend.
TEST_F (PresetFixture, SavingDuringPlaybackSilencesNoBlock)
{
    constexpr int blockSize = 128;
    // The layout and the rate must be set before prepareToPlay, and both before the audio thread
    // starts to process.
    processor.setPlayConfigDetails (2, 2, 48000.0, blockSize);
    processor.prepareToPlay (48000.0, blockSize);

    // Both threads use these while the audio thread runs, so they are atomic.
    std::atomic<bool> saving { true };
    std::atomic<int> blocks { 0 }, silentBlocks { 0 };

    std::thread audio ([&]
                       {
        juce::AudioBuffer<float> buffer (2, blockSize);
        juce::MidiBuffer midi;
        double phase = 0.0;

        while (saving)
        {
            // The phase runs on from block to block. A cycle at 0.06 radians a sample takes about
            // 105 samples, so each block of 128 holds more than one and cannot be silent by
            // itself.
            for (int n = 0; n < blockSize; ++n, phase += 0.06)
                for (int c = 0; c < 2; ++c)
                    buffer.setSample (c, n, 0.5f * static_cast<float> (std::sin (phase)));

            // Held from the check for suspension to the end of the block, as in a host, so the
            // state cannot change between the check and the processing for code that takes the
            // same lock.
            const juce::ScopedLock lock (processor.getCallbackLock());

            if (processor.isSuspended())
                buffer.clear();
            else
                processor.processBlock (buffer, midi);

            // The output replaces the input in the buffer, so a magnitude of exactly zero means
            // that the block was silenced.
            if (buffer.getMagnitude (0, blockSize) == 0.0f)
                ++silentBlocks;

            ++blocks;
        } });

    // Writes four files over and over, so most saves replace an existing one. The last has i =
    // 199, and 199 % 4 = 3, hence the name "Take 3" below. A failed save returns from the helper
    // only, so the thread is still joined.
    for (int i = 0; i < 200; ++i)
        saveUserPreset ("Take " + juce::String (i % 4));

    // The thread uses the processor and locals of this test, so it must have ended before either
    // goes away and before the counts are read.
    saving = false;
    audio.join();

    // Without a single block played, the check for silent ones would pass while proving nothing.
    EXPECT_GT (blocks.load(), 0);
    EXPECT_EQ (silentBlocks.load(), 0);
    EXPECT_EQ (processor.getPresetName(), "Take 3");
}

TEST_F (PresetFixture, FileNamesDecideTheListedNamesInNaturalOrder)
{
    // "alpha" and "Alpha" need a file system that tells letter case apart, or one would replace
    // the other and the count of six would fail. "my.preset" checks that only the extension is cut
    // from a name.
    for (const auto* name : { "Take 10", "Take 2", "alpha", "Beta", "Alpha", "my.preset" })
        saveUserPreset (name);

    // Neither a file with another extension nor a preset in a subfolder may be listed.
    processor.getPresetBank().getUserFolder().getChildFile ("notes.txt").replaceWithText ("not a preset");
    processor.getPresetBank().getUserFolder().getChildFile ("Sub").createDirectory();
    processor.getPresetBank().getUserFolder().getChildFile ("Sub").getChildFile ("Hidden.qvcp").replaceWithText ("<QUAVENTA/>");

    const auto names = operations.getUserPresetNames();
    ASSERT_EQ (names.size(), 6);
    // Natural order compares the numbers as numbers, so 2 comes before 10, where plain text order
    // would put "10" first.
    EXPECT_TRUE (names.indexOf ("Take 2") < names.indexOf ("Take 10"));
    // Only that the two are neighbours is fixed, not which comes first.
    EXPECT_EQ (std::abs (names.indexOf ("alpha") - names.indexOf ("Alpha")), 1) << "letter case is ignored";
    EXPECT_TRUE (names.contains ("my.preset"));
    EXPECT_LT (names.indexOf ("alpha"), names.indexOf ("Beta"));
}

TEST_F (PresetFixture, LoadingMissingFoldersOrForeignFilesChangesNothing)
{
    // A factory preset gives a name and values that differ from the initial state, so a refused
    // file that reset the processor would show up too.
    loadFactory ("BerlinDub");
    const auto before = allPlainValues (processor);

    processor.getPresetBank().getUserFolder().getChildFile ("Foreign.qvcp").replaceWithText ("<OTHER preset_name=\"Foreign\"/>");
    processor.getPresetBank().getUserFolder().getChildFile ("Broken.qvcp").replaceWithText ("<QUAVENTA preset_name=\"Broken\"><PARAM id=");
    // The 25 is the number of bytes, which ends the file on 0xF0, the first byte of a four-byte
    // UTF-8 character whose other three are cut off.
    processor.getPresetBank().getUserFolder().getChildFile ("Truncated.qvcp").replaceWithData ("<QUAVENTA preset_name=\"T\xf0", 25);
    // UTF-16 cut inside a code unit, and with a lone surrogate in the name.
    auto odd = utf16Text ("<QUAVENTA preset_name=\"Odd\"><PARAM id=\"amp\" value=\"-3\"/></QUAVENTA>", false);
    // One byte more makes the length odd, so the last 16-bit unit is only half there.
    odd.append ("\n", 1);
    processor.getPresetBank().getUserFolder().getChildFile ("OddUtf16.qvcp").replaceWithData (odd.getData(), odd.getSize());
    auto lone = utf16Text ("<QUAVENTA preset_name=\"", false);
    // In little-endian order these bytes are 0xD800, the first half of a surrogate pair, and a
    // quotation mark follows in place of the second half. The length is given because the first
    // byte is zero, which would end a C string.
    lone.append ("\x00\xd8", 2);
    const auto rest = utf16Text ("\"><PARAM id=\"amp\" value=\"-3\"/></QUAVENTA>", false, false);
    lone.append (rest.getData(), rest.getSize());
    processor.getPresetBank().getUserFolder().getChildFile ("LoneSurrogate.qvcp").replaceWithData (lone.getData(), lone.getSize());
    // An overlong UTF-8 form once made JUCE's strings write past their end.
    const char overlong[] = "<?xml version=\"1.0\"?><QUAVENTA preset_name=\"\xc1\x87\"><PARAM id=\"amp\" value=\"-3\"/></QUAVENTA>";
    // The bytes C1 87 spell "G" (0x47) in two bytes where UTF-8 allows only one.
    processor.getPresetBank().getUserFolder().getChildFile ("Overlong.qvcp").replaceWithData (overlong, std::strlen (overlong));
    // A declaration inside the element once sent JUCE's parser into an endless loop.
    processor.getPresetBank().getUserFolder().getChildFile ("Nested.qvcp").replaceWithText ("<?xml version=\"1.0\" encoding=\"UTF-8\"?> <QUAVENTA preset_name=\"Nested\">"
                                                                                            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>set_name=\"Init\">t");

    // Beside the files written above, the list holds a file that does not exist and the folder
    // itself.
    for (const auto& file : { processor.getPresetBank().getUserFolder().getChildFile ("Nothing.qvcp"), processor.getPresetBank().getUserFolder(),
                              processor.getPresetBank().getUserFolder().getChildFile ("Foreign.qvcp"), processor.getPresetBank().getUserFolder().getChildFile ("Broken.qvcp"),
                              processor.getPresetBank().getUserFolder().getChildFile ("Truncated.qvcp"), processor.getPresetBank().getUserFolder().getChildFile ("Nested.qvcp"),
                              processor.getPresetBank().getUserFolder().getChildFile ("OddUtf16.qvcp"), processor.getPresetBank().getUserFolder().getChildFile ("LoneSurrogate.qvcp"),
                              processor.getPresetBank().getUserFolder().getChildFile ("Overlong.qvcp") })
    {
        processor.getPresetBank().loadFromFile (file);
        EXPECT_EQ (allPlainValues (processor), before) << file.getFullPathName();
        EXPECT_EQ (processor.getPresetName(), "BerlinDub");
        // A host plays silence while the plug-in is suspended, so a refused load must not leave it
        // so.
        EXPECT_FALSE (processor.isSuspended());
    }
}

TEST_F (PresetFixture, FilesFromAnyEditorLoad)
{
    const auto utf8 = handWrittenPreset ("UTF-8");
    // The UTF-8 byte-order mark is these three bytes, put before the same text as in the first
    // case.
    juce::MemoryBlock withMark ("\xef\xbb\xbf", 3);
    withMark.append (utf8.toRawUTF8(), utf8.getNumBytesAsUTF8());

    const std::pair<const char*, juce::MemoryBlock> files[] = {
        { "UTF-8 with comments", juce::MemoryBlock (utf8.toRawUTF8(), utf8.getNumBytesAsUTF8()) },
        { "UTF-8 with a byte-order mark", withMark },
        { "UTF-16 little-endian", utf16Text (handWrittenPreset ("UTF-16"), false) },
        { "UTF-16 big-endian", utf16Text (handWrittenPreset ("UTF-16"), true) },
    };

    for (const auto& [name, content] : files)
    {
        // Each file must change the values and the name by itself; without this, a file that
        // failed to load would pass on what the one before it left.
        operations.initialisePreset();
        const auto file = processor.getPresetBank().getUserFolder().getChildFile ("Edited.qvcp");
        ASSERT_TRUE (file.replaceWithData (content.getData(), content.getSize()));

        processor.getPresetBank().loadFromFile (file);
        // The last character lies above 0xFFFF: four bytes in UTF-8 and a surrogate pair in
        // UTF-16, so this also checks that the pair is joined again.
        EXPECT_EQ (processor.getPresetName(), juce::String (juce::CharPointer_UTF8 ("Ré \xf0\x9f\x8e\x9b"))) << name;
        EXPECT_FLOAT_EQ (plainValue (processor, bufferSize), 123.0f) << name;
        EXPECT_FLOAT_EQ (plainValue (processor, filterType), 3.0f) << name;
    }
}

TEST_F (PresetFixture, InstructionInsideThePresetIsReadAsText)
{
    // JUCE's parser never returns on an instruction inside an element followed by text.
    const auto file = processor.getPresetBank().getUserFolder().getChildFile ("Note.qvcp");
    // The parameter comes after the instruction and the text, so its value shows that reading went
    // on past both.
    file.replaceWithText ("<QUAVENTA preset_name=\"Note\"><?note keep?>text<PARAM id=\"amp\" value=\"-3\"/></QUAVENTA>");
    processor.getPresetBank().loadFromFile (file);
    EXPECT_EQ (processor.getPresetName(), "Note");
    EXPECT_FLOAT_EQ (plainValue (processor, amp), -3.0f);
}

TEST_F (PresetFixture, RenamedFileLoadsWithItsStoredName)
{
    saveUserPreset ("Original");
    // Moving the file changes its name on disk but not the preset_name stored inside.
    processor.getPresetBank().getUserFolder().getChildFile ("Original.qvcp").moveFileTo (processor.getPresetBank().getUserFolder().getChildFile ("Renamed.qvcp"));
    saveUserPreset ("Zeta");

    // The list is in name order, "Renamed" and then "Zeta", so index 0 is the moved file. Its
    // stored name "Original" becomes the current one, though no list holds it.
    operations.loadUserPreset (operations.getUserPresetNames(), 0);
    EXPECT_EQ (processor.getPresetName(), "Original");

    operations.selectNextPreset();
    EXPECT_EQ (processor.getPresetName(), "Zeta") << "from a name in neither list, next goes to the second user preset";
}

// ---- Stepping -----------------------------------------------------------------------------------

TEST_F (PresetFixture, StepsWrapAroundTheFactoryRing)
{
    // The last preset of the bank, index 99, so the next step must wrap to index 0 and the one
    // before must wrap back.
    loadFactory ("WaterDroplets");
    operations.selectNextPreset();
    EXPECT_EQ (processor.getPresetName(), "AdditionalHarmonics");
    operations.selectPreviousPreset();
    EXPECT_EQ (processor.getPresetName(), "WaterDroplets");
    operations.selectPreviousPreset();
    EXPECT_EQ (processor.getPresetName(), "VortexTerrace");

    // There has to be a user preset for this check, or there would be no other ring to stray into.
    saveUserPreset ("Mine");
    loadFactory ("BeamSlicer");
    operations.selectNextPreset();
    EXPECT_EQ (processor.getPresetName(), "BeatRobotizer") << "factory steps never enter the user ring";
}

TEST_F (PresetFixture, StepsWithinTheUserRing)
{
    struct Case
    {
        const char* from;
        bool next;
        const char* to;
    };

    for (const auto* name : { "Gamma", "Alpha", "Beta" })
        saveUserPreset (name);

    // The user presets sort as Alpha, Beta, Gamma. "Init" is in neither list and steps as if it
    // stood at index 0: next gives index 1, Beta, and previous wraps round to index 2, Gamma.
    for (const auto& c : { Case { "Init", true, "Beta" }, Case { "Init", false, "Gamma" }, Case { "Gamma", true, "Alpha" },
                           Case { "Alpha", false, "Gamma" }, Case { "Alpha", true, "Beta" } })
    {
        // Setting the name alone, without loading anything, is enough to choose where a step
        // starts.
        processor.setPresetName (c.from);
        c.next ? operations.selectNextPreset() : operations.selectPreviousPreset();
        EXPECT_EQ (processor.getPresetName(), c.to) << (c.next ? "next" : "previous") << " from " << c.from;
    }
}

TEST_F (PresetFixture, WithoutUserPresetsAStrangeNameStepsToTheFirstFactoryPreset)
{
    // With the user folder empty, both directions lead to index 0 of the factory bank; previous
    // does not wrap to the last preset here.
    for (const auto next : { true, false })
    {
        processor.setPresetName ("Init");
        next ? operations.selectNextPreset() : operations.selectPreviousPreset();
        EXPECT_EQ (processor.getPresetName(), "AdditionalHarmonics");
    }
}

// ---- Initialise and randomise -------------------------------------------------------------------

TEST_F (PresetFixture, InitialiseRestoresEveryDefault)
{
    loadFactory ("TerrorDromeQuest");

    // The bank knows only the first release's parameters: every parameter leaves its default.
    for (int i = 0; i < numParameters; ++i)
    {
        auto& p = parameter (processor, i);
        // Sends each parameter to the end of its range farther from its default, so it moves by at
        // least half of the range. A default of 0.2 goes to 1, and one of 1 goes to 0.
        p.setValueNotifyingHost (p.getDefaultValue() < 0.5f ? 1.0f : 0.0f);
    }

    operations.initialisePreset();
    EXPECT_EQ (processor.getPresetName(), "Init");

    for (int i = 0; i < numParameters; ++i)
        EXPECT_NEAR (plainValue (processor, i), parameterTable[static_cast<size_t> (i)].defaultValue, 1.0e-3)
            << parameterTable[static_cast<size_t> (i)].id;
}

TEST_F (PresetFixture, RandomiseKeepsThePresetName)
{
    loadFactory ("SubChopper");
    // The fixed seed gives the same random values in each run, so a failure can be repeated.
    juce::Random random (99);
    processor.randomiseParameters (random);
    EXPECT_EQ (processor.getPresetName(), "SubChopper");
}

TEST (Preferences, CreatingAnInstanceTouchesNoDisk)
{
    // Hosts create instances to scan them; the user's folders appear only once a preset or the
    // window's size is saved.
    TestHome::makeEmpty (TestHome::folder().getChildFile (".config"));
    {
        // The inner scope destroys the processor before the folder is counted, so anything written
        // on the way out would be found as well.
        QuaventaAudioProcessor processor;
        // Asking for the user's presets must cope with a missing folder and must not create it.
        EXPECT_EQ (processor.getPresetBank().getUserPresetNames().size(), 0);
    }
    // Counts folders as well as files, so even an empty preset folder left behind would fail.
    EXPECT_EQ (TestHome::folder().getChildFile (".config").getNumberOfChildFiles (juce::File::findFilesAndDirectories), 0);
}

TEST (Preferences, LiveBesideThePresetsFolderAndStartEmpty)
{
    QuaventaAudioProcessor processor;
    const auto file = processor.getPreferences().getFile();
    EXPECT_EQ (file.getFileName(), "Quaventa.prefs");
    // The preferences file lies two levels above the plug-in's own preset folder.
    EXPECT_EQ (file.getParentDirectory(), processor.getPresetBank().getUserFolder().getParentDirectory().getParentDirectory());
    // The second argument is what comes back when the key is missing, so getting it back is the
    // sign that no size is stored yet.
    EXPECT_EQ (processor.getPreferences().getIntValue (QuaventaAudioProcessorEditor::widthKey, 720), 720);
    EXPECT_EQ (processor.getPreferences().getIntValue (QuaventaAudioProcessorEditor::heightKey, 320), 320);
    EXPECT_TRUE (processor.getPresetBank().getUserFolder().getFullPathName().endsWith ("/.config/Orbistane/Presets/Quaventa"));
}
