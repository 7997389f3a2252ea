#include "../editor/QuaventaAudioProcessorEditor.h"
#include "../processor/ParameterLabels.h"
#include "../processor/QuaventaAudioProcessor.h"
#include "../tools/fuzz/TextBlocks.h"
#include "ParameterAccess.h"
#include "TestHome.h"
#include "Vst3Host.h"
#include <cmath>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <limits>
#include <random>

using namespace quaventa;
using namespace ParameterAccess;

namespace
{
/** Moves every parameter away from its default. */
void setDistinctValues (QuaventaAudioProcessor& processor)
{
    juce::Random random (42);

    for (int i = 0; i < numParameters; ++i)
    {
        // The offset grows with the index, so values restored to the wrong parameter tend to show.
        // fmod folds the sum back into the normalised range: a default of 0.5 gives 0.87 at index
        // 0, and at index 20 the sum 1.07 becomes 0.07.
        auto* parameter = processor.getValueTreeState().getParameter (parameterTable[static_cast<size_t> (i)].id);
        parameter->setValueNotifyingHost (std::fmod (parameter->getDefaultValue() + 0.37f + 0.01f * static_cast<float> (i), 1.0f));
    }

    // Several tests look for this exact name afterwards, either to prove that it was restored or
    // to prove that refused data did not replace it.
    processor.setPresetName ("Round Trip");
}

/** The normalised value a host sees: switches and choices on their legal values. */
float snappedNormalised (const juce::RangedAudioParameter& parameter)
{
    // The trip to the plain value and back does the snapping: a switch left at 0.37 becomes plain
    // 0 and returns as 0. Without it, a raw value set by setDistinctValues would not match what
    // the hosted plug-in reports.
    return parameter.convertTo0to1 (parameter.convertFrom0to1 (parameter.getValue()));
}

// The text must be well-formed XML, because the parsed result is dereferenced at once. Use
// rawStateBlock for text that is meant to be broken.
juce::MemoryBlock stateBlockFromText (const juce::String& xmlText)
{
    juce::MemoryBlock block;
    juce::AudioProcessor::copyXmlToBinary (*juce::parseXML (xmlText), block);
    return block;
}

// Both arguments go in unescaped, so a caller must pass text that is already legal inside an
// attribute or an element. The root carries no song_seed.
juce::String stateText (const juce::String& presetName, const juce::String& params)
{
    return "<QUAVENTA preset_name=\"" + presetName + "\">" + params + "</QUAVENTA>";
}
} // namespace

TEST (State, RoundTripsEveryValueAndThePresetName)
{
    QuaventaAudioProcessor source;
    setDistinctValues (source);
    juce::MemoryBlock block;
    source.getStateInformation (block);

    QuaventaAudioProcessor restored;
    // JUCE takes the size as an int, hence the cast here and in the other tests.
    restored.setStateInformation (block.getData(), static_cast<int> (block.getSize()));
    EXPECT_EQ (allPlainValues (restored), allPlainValues (source));
    EXPECT_EQ (restored.getPresetName(), "Round Trip");
    // Without this check the test would also pass if both processors had simply stayed at their
    // defaults, since two untouched processors are equal as well.
    EXPECT_NE (allPlainValues (restored), allPlainValues (*std::make_unique<QuaventaAudioProcessor>()));
}

TEST (State, SeedsAtTheEndsOfTheIntegerRangeLoadAndPlay)
{
    // As found by fuzzing: a stored song seed at the largest integer once overflowed as each LFO
    // took its own seed from it. Seeds wrap round instead, as do the render tool's.
    for (const auto seed : { std::numeric_limits<juce::int64>::max(), std::numeric_limits<juce::int64>::min() })
    {
        // Each seed gets a new processor, so the second one cannot lean on anything the first has
        // set up.
        QuaventaAudioProcessor processor;
        processor.setRandomSeed (seed);
        // The root holds the seed alone, with neither a name nor parameters, and that must be
        // enough for the seed to be read.
        const auto block = stateBlockFromText ("<QUAVENTA song_seed=\"" + juce::String (seed) + "\"/>");
        processor.setStateInformation (block.getData(), static_cast<int> (block.getSize()));
        EXPECT_EQ (processor.getSongSeed(), seed);

        // Loading the seed is only half of the check: the LFOs take their own seeds from it, so
        // the processor is prepared and runs one block of 64 samples. Index 63 is the last sample
        // of that block.
        processor.prepareToPlay (48000.0, 64);
        juce::AudioBuffer<float> buffer (2, 64);
        buffer.clear();
        juce::MidiBuffer midi;
        processor.processBlock (buffer, midi);
        EXPECT_TRUE (std::isfinite (buffer.getSample (0, 63)));
    }
}

// The layout is four marker bytes, the text's length as four little-endian bytes, the text, and
// one closing zero. The stored length leaves out that zero, so a text of 100 bytes makes a block
// of 109.
TEST (State, BlockIsJuceXmlInBinaryWithSortedParams)
{
    QuaventaAudioProcessor processor;
    juce::MemoryBlock block;
    processor.getStateInformation (block);

    const auto* bytes = static_cast<const char*> (block.getData());
    // This has to stop the test on failure, because the lines below read the eight header bytes
    // and then whatever the length points to.
    ASSERT_GT (block.getSize(), 9u);
    EXPECT_EQ (juce::String (bytes, 4), "VC2!");
    const auto length = juce::ByteOrder::littleEndianInt (bytes + 4);
    EXPECT_EQ (block.getSize(), 8u + length + 1u);
    EXPECT_EQ (bytes[8 + length], 0);

    const juce::String text (juce::CharPointer_UTF8 (bytes + 8), static_cast<size_t> (length));
    // The text is compared up to the seed's opening quote, as the seed itself may differ. It also
    // fixes that a new processor is called "Init" and that the declaration is followed by a space,
    // not a line break.
    EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?> <QUAVENTA preset_name=\"Init\" song_seed=\""));
    EXPECT_FALSE (text.containsChar ('\n'));

    const auto xml = juce::parseXML (text);
    ASSERT_NE (xml, nullptr);
    // The children are in order of their ids, so "amp" comes first and "song_sync" last. A new
    // parameter whose id sorts outside these two changes the expected ends.
    EXPECT_EQ (xml->getNumChildElements(), numParameters);
    EXPECT_EQ (xml->getChildElement (0)->getStringAttribute ("id"), "amp");
    EXPECT_EQ (xml->getChildElement (numParameters - 1)->getStringAttribute ("id"), "song_sync");
}

// One processor takes every damaged block in turn, and its values and name must stay the same
// throughout. The distinct values matter here, since a reset to the defaults would otherwise go
// unnoticed.
TEST (State, DamagedOrForeignDataChangesNothing)
{
    QuaventaAudioProcessor processor;
    setDistinctValues (processor);
    const auto before = allPlainValues (processor);

    juce::MemoryBlock valid;
    processor.getStateInformation (valid);

    std::vector<juce::MemoryBlock> damaged;
    // The replacement changes the opening and the closing tag alike, so this is a sound document
    // whose only fault is its root's name.
    damaged.push_back (stateBlockFromText (stateText ("x", "").replace ("QUAVENTA", "OTHERPLUGIN")));
    // This keeps the header alone, with a length that promises text the block does not have. The
    // next entry is cut in the middle of its text.
    damaged.emplace_back (valid.getData(), 8);
    damaged.emplace_back (valid.getData(), valid.getSize() / 2);
    // The size is given by hand because the literal contains zeros. The marker is right but the
    // stored length is 0.
    damaged.emplace_back ("VC2!\0\0\0\0", 8);
    // The stored length has all its bits set, far beyond the 11 bytes of text that follow. The
    // eight header bytes and those 11 make the 19.
    damaged.emplace_back ("VC2!\xff\xff\xff\xff<QUAVENTA/>", 19);
    // The length of 16 fits the 24 bytes given, 8 of header and 16 after it, so the wrong marker
    // is the only reason to refuse this block.
    damaged.emplace_back ("XXXX\x10\0\0\0<QUAVENTA/>\0\0\0\0\0\0", 24);

    // Text that stops inside a multi-byte UTF-8 sequence once made JUCE's parser read past its end,
    // and overlong forms made JUCE's strings write past theirs; surrogates are no UTF-8 either.
    for (const auto* text : { "<QUAVENTA preset_name=\"\xf0", "<QUAVENTA>\xe2\x82", "\xf4<QUAVENTA/>",
                              "<QUAVENTA preset_name=\"\xc1\x87\"><PARAM id=\"amp\" value=\"-3\"/></QUAVENTA>",
                              "<QUAVENTA preset_name=\"\xe0\x81\x87\"><PARAM id=\"amp\" value=\"-3\"/></QUAVENTA>",
                              "<QUAVENTA preset_name=\"\xf0\x80\x81\x87\"><PARAM id=\"amp\" value=\"-3\"/></QUAVENTA>",
                              "<QUAVENTA preset_name=\"\xed\xa0\x80\"><PARAM id=\"amp\" value=\"-3\"/></QUAVENTA>" })
    {
        // None of these texts contains a zero byte, so strlen covers each one fully, up to the cut
        // or the closing tag.
        damaged.push_back (rawStateBlock (text, std::strlen (text)));
    }

    // The fixed seed gives the same noise in every run, so a failure can be repeated.
    std::mt19937 generator (3);

    for (int i = 0; i < 200; ++i)
    {
        // Sizes run from 0 to 299, so empty blocks and blocks shorter than the header can turn up
        // too.
        juce::MemoryBlock noise (static_cast<size_t> (generator() % 300));

        for (size_t b = 0; b < noise.getSize(); ++b)
            noise[b] = static_cast<char> (generator());

        // Pure noise would nearly always be refused at the marker. Giving every second block the
        // right one lets its random length and text reach the checks behind it.
        if (i % 2 == 0 && noise.getSize() > 8)
            noise.copyFrom ("VC2!", 0, 4);

        damaged.push_back (noise);
    }

    for (const auto& block : damaged)
    {
        processor.setStateInformation (block.getData(), static_cast<int> (block.getSize()));
        // An assertion that ends the test is used because the processor is shared: once one block
        // has changed it, the results for later blocks would mean nothing.
        ASSERT_EQ (allPlainValues (processor), before);
        ASSERT_EQ (processor.getPresetName(), "Round Trip");
    }

    processor.setStateInformation (nullptr, 0);
    EXPECT_EQ (allPlainValues (processor), before);
}

TEST (State, PartialStateChangesOnlyWhatItNames)
{
    QuaventaAudioProcessor processor;
    setDistinctValues (processor);
    // The expected values start as a copy of the current ones, so whatever is not edited below
    // must be kept by the load.
    auto expected = allPlainValues (processor);

    // Only buffer_size is both known and readable. The unknown id is ignored, and "nan", an
    // exponent beyond any float and a word are dropped, which leaves those three parameters at
    // their earlier values.
    const auto block = stateBlockFromText (stateText ("Partial", "<PARAM id=\"buffer_size\" value=\"250\"/>"
                                                                 "<PARAM id=\"no_such_parameter\" value=\"3\"/>"
                                                                 "<PARAM id=\"delay_feed\" value=\"nan\"/>"
                                                                 "<PARAM id=\"delay_mix\" value=\"1e7800445551\"/>"
                                                                 "<PARAM id=\"amp\" value=\"loud\"/>"));
    processor.setStateInformation (block.getData(), static_cast<int> (block.getSize()));
    expected[bufferSize] = 250.0f;

    // A state without the parameters added since the first release was saved before them.
    for (int i = numOriginalParameters; i < numParameters; ++i)
        expected[static_cast<size_t> (i)] = parameterTable[static_cast<size_t> (i)].defaultValue;

    EXPECT_EQ (allPlainValues (processor), expected);
    EXPECT_EQ (processor.getPresetName(), "Partial");

    juce::MemoryBlock saved;
    processor.getStateInformation (saved);
    const auto xml = juce::AudioProcessor::getXmlFromBinary (saved.getData(), static_cast<int> (saved.getSize()));
    ASSERT_NE (xml, nullptr);

    int params = 0;

    // A child counts only with the PARAM tag and a known id, so an entry kept for
    // "no_such_parameter" would not make up for a missing one.
    for (const auto* child : xml->getChildIterator())
        params += child->hasTagName ("PARAM") && allParameterIds().contains (child->getStringAttribute ("id")) ? 1 : 0;

    EXPECT_EQ (params, numParameters) << "the next saved state again holds them all";
}

TEST (State, ValuesThatAreNoNumbersAreDroppedWhateverTheTag)
{
    // JUCE reads a parameter's value from any child carrying its id; an exponent this long once
    // overflowed its number reader (found by fuzzing preset files).
    const auto text = stateText ("Tags", "<VALUE id=\"buffer_size\" value=\"7E006666666666666666666666666666666666\"/>"
                                         "<PARAM id=\"amp\" value=\"-3\"/>"
                                         "<OTHER id=\"amp\" value=\"loud\"/>"
                                         "<OTHER id=\"delay_feed\" value=\"nan\"/>"
                                         "<SETTING id=\"delay_mix\" value=\"12.5\"/>");

    // The same text goes in by two routes, as a host's state and as a preset file, and the checks
    // below are shared, so both routes must treat it alike.
    const std::pair<const char*, std::function<void (QuaventaAudioProcessor&)>> loaders[] = {
        { "host state", [&] (QuaventaAudioProcessor& p)
          {
              // The raw block keeps the text exactly as written, with its odd tags and its
              // repeated "amp".
              const auto block = rawStateBlock (text);
              p.setStateInformation (block.getData(), static_cast<int> (block.getSize()));
          } },
        { "preset file", [&] (QuaventaAudioProcessor& p)
          {
              // The user folder has to exist before a file can be written into it.
              p.getPresetBank().createUserFolder();
              const auto file = p.getPresetBank().getUserFolder().getChildFile ("Tags.qvcp");
              file.replaceWithText (text);
              p.getPresetBank().loadFromFile (file);
          } },
    };

    for (const auto& [name, load] : loaders)
    {
        QuaventaAudioProcessor processor;
        setDistinctValues (processor);
        auto expected = allPlainValues (processor);

        load (processor);
        EXPECT_EQ (processor.getPresetName(), "Tags") << name;
        // "amp" appears twice, first as -3 and then as "loud". The unreadable entry is dropped, so
        // it does not override the number before it.
        EXPECT_NEAR (plainValue (processor, amp), -3.0f, 1.0e-4f) << name << ": the number, not the later text";
        EXPECT_NEAR (plainValue (processor, delayMix), 12.5f, 1.0e-4f) << name << ": read whatever the tag";

        // These two were checked above within a tolerance. Copying the values as read keeps
        // rounding from failing the exact comparison of the whole list below.
        expected[amp] = plainValue (processor, amp);
        expected[delayMix] = plainValue (processor, delayMix);

        for (int i = numOriginalParameters; i < numParameters; ++i)
            expected[static_cast<size_t> (i)] = parameterTable[static_cast<size_t> (i)].defaultValue;

        EXPECT_EQ (allPlainValues (processor), expected) << name << ": buffer_size and delay_feed keep their values";
    }
}

TEST (State, TextEndsAtItsFirstZeroAsInJuce)
{
    // JUCE's own state reader stops there, so blocks it accepts with stray bytes after a zero
    // inside the stored length must load here too.
    const char text[] = "<QUAVENTA preset_name=\"Zero\"><PARAM id=\"amp\" value=\"-3\"/></QUAVENTA>\0\xff\xc1\x87";
    // sizeof counts past the zero inside the text, and the subtraction removes only the literal's
    // own terminator. strlen would stop at the inner zero and leave out the stray bytes this test
    // is about.
    const auto block = rawStateBlock (text, sizeof (text) - 1);

    QuaventaAudioProcessor processor;
    processor.setStateInformation (block.getData(), static_cast<int> (block.getSize()));
    EXPECT_EQ (processor.getPresetName(), "Zero");
    EXPECT_FLOAT_EQ (plainValue (processor, amp), -3.0f);
}

TEST (Parameters, ValuesSnapToLegalValuesWhetherAHostOrAStoredStateSetsThem)
{
    // A host sets a plain value through its normalised form (clamped to the range first, as a host
    // can only send 0 to 1); a stored state gives the value as text.
    enum class SetBy
    {
        host,
        state
    };

    struct Case
    {
        SetBy setBy;
        int index;
        const char* value;
        float expected;
    };

    // Clamping and snapping both show here: a filterCutoff of 5 is raised to 20, a filterType of 7
    // comes down to 4, and 2.6 rounds to 3. The last two rows check that a plus sign and
    // surrounding spaces are still read as part of a number.
    const Case cases[] = {
        { SetBy::host, bufferRepeats, "7.4", 7.0f },
        { SetBy::host, filterCutoff, "5", 20.0f },
        { SetBy::host, filterType, "2.6", 3.0f },
        { SetBy::host, filterType, "7", 4.0f },
        { SetBy::host, bufferSize, "5000", 1000.0f },
        { SetBy::host, lfo3Sync, "0.6568", 1.0f },
        { SetBy::host, lfo3Sync, "0.3626", 0.0f },
        { SetBy::state, lfo3Sync, "0.6568", 1.0f },
        { SetBy::state, lfo3Sync, "0.3626", 0.0f },
        { SetBy::state, filterType, "1.078", 1.0f },
        { SetBy::state, bufferSize, "5000", 1000.0f },
        { SetBy::state, lfo1Wave, "2.35", 2.0f },
        { SetBy::state, lfo1Wave, "0.58", 1.0f },
        { SetBy::state, filterCutoff, "5", 20.0f },
        { SetBy::state, bufferRepeats, "7.4", 7.0f },
        { SetBy::state, bufferSize, "+250", 250.0f },
        { SetBy::state, amp, " -3.5 ", -3.5f },
    };

    for (const auto& c : cases)
    {
        // A new processor for each case keeps one case's value from being mistaken for the next
        // one's result.
        QuaventaAudioProcessor processor;
        const juce::String id (parameterTable[static_cast<size_t> (c.index)].id);

        if (c.setBy == SetBy::host)
        {
            auto& p = parameter (processor, c.index);
            const auto& range = p.getNormalisableRange();
            // The text is turned into a number, limited to the range and normalised. For a
            // bufferSize of "5000" the limit gives 1000, so the host sends 1.
            p.setValueNotifyingHost (p.convertTo0to1 (juce::jlimit (range.start, range.end, juce::String (c.value).getFloatValue())));
        }
        else
        {
            // Here the value is not limited beforehand, so both clamping and snapping are left to
            // the loading code.
            const auto block = stateBlockFromText (stateText ("Snap", "<PARAM id=\"" + id + "\" value=\"" + c.value + "\"/>"));
            processor.setStateInformation (block.getData(), static_cast<int> (block.getSize()));
        }

        EXPECT_FLOAT_EQ (plainValue (processor, c.index), c.expected)
            << id << " = " << c.value << (c.setBy == SetBy::host ? " from the host" : " in a state");
    }
}

TEST (State, MissingPresetNameLeavesItEmpty)
{
    QuaventaAudioProcessor processor;
    const auto block = stateBlockFromText ("<QUAVENTA><PARAM id=\"amp\" value=\"-3\"/></QUAVENTA>");
    processor.setStateInformation (block.getData(), static_cast<int> (block.getSize()));
    // A new processor is named "Init", so an empty name shows that the load cleared it.
    EXPECT_EQ (processor.getPresetName(), "");
    EXPECT_FLOAT_EQ (plainValue (processor, amp), -3.0f);
}

TEST (State, FactoryPresetTextAsAStateRestoresThatPreset)
{
    QuaventaAudioProcessor processor;
    const auto index = processor.getPresetBank().indexOfFactoryPreset ("AdditionalHarmonics");
    // A name that is not found gives a negative index, which must not reach getFactoryPreset
    // below.
    ASSERT_GE (index, 0);

    // A factory preset's text has the same XML form as a state, so it needs only the binary
    // wrapping to be loaded as one.
    const auto block = stateBlockFromText (processor.getPresetBank().getFactoryPreset (index).toString());
    processor.setStateInformation (block.getData(), static_cast<int> (block.getSize()));
    EXPECT_EQ (processor.getPresetName(), "AdditionalHarmonics");
    EXPECT_FLOAT_EQ (plainValue (processor, amp), -2.125f);
    EXPECT_FLOAT_EQ (plainValue (processor, lfo1Wave), 5.0f);
    EXPECT_FLOAT_EQ (plainValue (processor, bufferRepeats), 90.0f);
}

// The state takes the whole route: from a plain processor into a hosted plug-in, from there
// through the host's saved state into a second instance, and back out into a plain processor. Each
// stage is compared with the one before or with the source.
TEST (Vst3Module, StateRoundTripsThroughTheHost)
{
    auto plugin = Vst3Host::load();
    auto second = Vst3Host::load();
    ASSERT_NE (plugin, nullptr);
    ASSERT_NE (second, nullptr);

    QuaventaAudioProcessor source;
    setDistinctValues (source);
    // The host wraps the plug-in's block in a state of its own. A state taken from the untouched
    // plug-in serves as that wrapper, into which hostStateWith puts the source's block.
    juce::MemoryBlock sourceBlock, emptyHostState;
    source.getStateInformation (sourceBlock);
    plugin->getStateInformation (emptyHostState);

    // A project saved elsewhere arrives; the plug-in takes all values and the name from it.
    plugin->setStateInformation (Vst3Host::hostStateWith (emptyHostState, sourceBlock).getData(),
                                 static_cast<int> (Vst3Host::hostStateWith (emptyHostState, sourceBlock).getSize()));

    // The host's parameter list and parameterTable are compared index by index, so their orders
    // must agree. The host sees snapped values, hence snappedNormalised, with a small tolerance
    // for rounding.
    for (int i = 0; i < numParameters; ++i)
    {
        auto* own = source.getValueTreeState().getParameter (parameterTable[static_cast<size_t> (i)].id);
        EXPECT_NEAR (plugin->getParameters()[i]->getValue(), snappedNormalised (*own), 1.0e-6) << own->paramID;
    }

    // The host saves the project and restores it into another instance.
    juce::MemoryBlock hostSaved;
    plugin->getStateInformation (hostSaved);
    second->setStateInformation (hostSaved.getData(), static_cast<int> (hostSaved.getSize()));

    // Both sides went through the same host format, so they are compared without a tolerance.
    for (int i = 0; i < numParameters; ++i)
        EXPECT_EQ (second->getParameters()[i]->getValue(), plugin->getParameters()[i]->getValue()) << i;

    juce::MemoryBlock secondSaved;
    second->getStateInformation (secondSaved);
    // The plug-in's own block is taken out of the host's wrapper again, because a plain processor
    // does not read the wrapper. This also lets the preset name be checked, which the host's
    // parameters do not show.
    const auto pluginBlock = Vst3Host::pluginStateIn (secondSaved);
    QuaventaAudioProcessor restored;
    restored.setStateInformation (pluginBlock.getData(), static_cast<int> (pluginBlock.getSize()));
    EXPECT_EQ (allPlainValues (restored), allPlainValues (source));
    EXPECT_EQ (restored.getPresetName(), "Round Trip");
}

TEST (Vst3Module, FactoryPresetTextAsAHostStateRestoresThatPreset)
{
    auto plugin = Vst3Host::load();
    ASSERT_NE (plugin, nullptr);
    QuaventaAudioProcessor reference;
    const auto index = reference.getPresetBank().indexOfFactoryPreset ("TerrorDromeQuest");
    ASSERT_GE (index, 0);

    juce::MemoryBlock hostState;
    // This state is fetched only as the wrapper for the preset's block.
    plugin->getStateInformation (hostState);
    const auto block = stateBlockFromText (reference.getPresetBank().getFactoryPreset (index).toString());
    const auto restored = Vst3Host::hostStateWith (hostState, block);
    plugin->setStateInformation (restored.getData(), static_cast<int> (restored.getSize()));

    // The reference loads the very same block directly, so any difference below comes from the
    // route through the host.
    reference.setStateInformation (block.getData(), static_cast<int> (block.getSize()));

    for (int i = 0; i < numParameters; ++i)
        EXPECT_NEAR (plugin->getParameters()[i]->getValue(),
                     snappedNormalised (*reference.getValueTreeState().getParameter (parameterTable[static_cast<size_t> (i)].id)), 1.0e-6)
            << parameterTable[static_cast<size_t> (i)].id;

    juce::MemoryBlock saved;
    plugin->getStateInformation (saved);
    const auto own = Vst3Host::pluginStateIn (saved);
    const auto xml = juce::AudioProcessor::getXmlFromBinary (own.getData(), static_cast<int> (own.getSize()));
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getStringAttribute ("preset_name"), "TerrorDromeQuest");
}

// ---- Character references cut off by the end of the text -----------------------------------------

namespace
{
/** A hexadecimal reference at the very end of the text once made JUCE's parser step past it: in
    element text, after a declaration (a whole preset file of 69 bytes), and inside an attribute.
    References to zero, surrogates and values beyond U+10FFFF were stored as malformed UTF-8, which
    a later copy of the string wrote past its end. */
const char* const brokenReferences[] = {
    "<A>&#X",
    "<A>&#x",
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n\n<QUAVENTA preset_name=\"x\">&#X",
    "<QUAVENTA preset_name=\"x\">&#x",
    "<QUAVENTA preset_name=\"&#X",
    "<QUAVENTA preset_name=\"x\"><PARAM id=\"amp\" value=\"+&#x400000;AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA\"/></QUAVENTA>",
    "<QUAVENTA preset_name=\"&#xD800;\"><PARAM id=\"amp\" value=\"-3\"/></QUAVENTA>",
    "<QUAVENTA preset_name=\"&#1114112;\"><PARAM id=\"amp\" value=\"-3\"/></QUAVENTA>",
    "<QUAVENTA preset_name=\"x\">&#0;<PARAM id=\"amp\" value=\"-3\"/></QUAVENTA>",
};
} // namespace

// Every text is tried three ways: given to the parser, loaded as a host state and loaded as a
// preset file. One processor is used throughout, so its values and name must survive all of them.
TEST (State, BrokenCharacterReferencesAreRefusedAsStateAndAsPreset)
{
    QuaventaAudioProcessor processor;
    setDistinctValues (processor);
    const auto before = allPlainValues (processor);
    const auto folder = TestHome::folder().getChildFile ("cut-off-references");
    TestHome::makeEmpty (folder);

    for (const auto* text : brokenReferences)
    {
        const auto length = std::strlen (text);
        EXPECT_EQ (parseXmlText (text, length), nullptr) << text;

        const auto block = rawStateBlock (text, length);
        processor.setStateInformation (block.getData(), static_cast<int> (block.getSize()));
        EXPECT_EQ (allPlainValues (processor), before) << "as a host state: " << text;
        EXPECT_EQ (processor.getPresetName(), "Round Trip") << text;

        const auto file = folder.getChildFile ("Cut.qvcp");
        // The bytes are written exactly as they stand, with the length measured above, so the file
        // ends right where the text is cut.
        ASSERT_TRUE (file.replaceWithData (text, length));
        processor.getPresetBank().loadFromFile (file);
        EXPECT_EQ (allPlainValues (processor), before) << "as a preset file: " << text;
        EXPECT_EQ (processor.getPresetName(), "Round Trip") << text;
        // A refused preset must not leave the processor suspended, or it would stay silent
        // afterwards.
        EXPECT_FALSE (processor.isSuspended());
    }

    // The 69 bytes are 38 for the declaration, 2 line breaks, 26 for the opening tag and 3 for the
    // cut reference. Editing that entry or changing the order of the array breaks this check.
    EXPECT_EQ (std::strlen (brokenReferences[2]), 69u) << "the preset file as it was found";

    // Legal references still read as their characters, the largest one included.
    const auto legal = rawStateBlock ("<QUAVENTA preset_name=\"&#x41;&#66;&#x10FFFF;\"><PARAM id=\"amp\" value=\"-3\"/></QUAVENTA>");
    // The name mixes a hexadecimal and a decimal reference, 0x41 for A and 66 for B, followed by
    // the last code point of Unicode.
    processor.setStateInformation (legal.getData(), static_cast<int> (legal.getSize()));
    EXPECT_EQ (processor.getPresetName(), juce::String ("AB") + juce::String::charToString (0x10ffff));
    EXPECT_FLOAT_EQ (processor.getValueTreeState().getRawParameterValue ("amp")->load(), -3.0f);
}

TEST (Preferences, BrokenCharacterReferencesLeaveThemEmpty)
{
    // The references above, and the same faults inside a preferences file that would otherwise load.
    std::vector<juce::String> texts (std::begin (brokenReferences), std::end (brokenReferences));
    // This beginning holds one complete value and leaves PROPERTIES open. Each fault is added
    // after it, so a reader that kept what came before the fault would show the width of 900.
    const juce::String widthSaved ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PROPERTIES><VALUE name=\"ui_width\" val=\"900\"/>");
    texts.push_back (widthSaved + "&#X");
    texts.push_back (widthSaved + "<VALUE name=\"ui_height\" val=\"&#x");
    texts.push_back (widthSaved + "<VALUE name=\"ui_height\" val=\"+&#x400000;AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA\"/></PROPERTIES>");
    texts.push_back (widthSaved + "<VALUE name=\"ui_height\" val=\"&#xDFFF;\"/></PROPERTIES>");
    // The temporary processor serves only to find the path and is gone at the end of this
    // statement. The processors that read the file are built after it has been written.
    const auto file = QuaventaAudioProcessor().getPreferences().getFile();

    for (const auto& text : texts)
    {
        ASSERT_TRUE (file.replaceWithText (text));
        QuaventaAudioProcessor processor;
        // A damaged file is refused as a whole: no key may remain, and the width then falls back
        // to the 720 passed in.
        EXPECT_TRUE (processor.getPreferences().getAllProperties().getAllKeys().isEmpty()) << text;
        EXPECT_EQ (processor.getPreferences().getIntValue (QuaventaAudioProcessorEditor::widthKey, 720), 720) << text;
    }

    // The same file without the fault loads, so the cases above fail for the reference alone.
    ASSERT_TRUE (file.replaceWithText (widthSaved + "</PROPERTIES>"));
    EXPECT_EQ (QuaventaAudioProcessor().getPreferences().getIntValue ("ui_width", 720), 900);
    // The file is removed so that processors built later do not start with the saved width.
    EXPECT_TRUE (file.deleteFile());
}

// The text contains zero bytes, so its length comes from sizeof and it is written as raw data. The
// literal is split before the "1" because a hexadecimal escape would otherwise take in that digit.
TEST (Preferences, ADocumentTypeOfStrayBytesLeavesThemEmpty)
{
    // As found by fuzzing: stray bytes after "<!DOCTYPE" once made the parser take the document
    // type's text with a negative length.
    const char text[] = "<?codi\x22?>\x0d<!DOCTYPE\xa9\xbeL<PROe\xfe\x01\x00\x00\x92=\x22"
                        "1\xf5\xdf\xd7\xc3\xa9\xbe\x0a";
    const auto file = QuaventaAudioProcessor().getPreferences().getFile();
    ASSERT_TRUE (file.replaceWithData (text, sizeof (text) - 1));

    QuaventaAudioProcessor processor;
    EXPECT_TRUE (processor.getPreferences().getAllProperties().getAllKeys().isEmpty());
    EXPECT_TRUE (file.deleteFile());
}

TEST (Preferences, StrayBytesThatReadAsSpaceOrHashAreReadForwards)
{
    // As found by fuzzing: stray bytes 0xA0 and 0xA3 read as a space and as '#'. The parser, stepping
    // back after reading one, once went back over the stray bytes before it too: splitting a
    // document type into words (to look up an entity it does not know) gave a word of negative
    // length, and "&" before 0xA3 0x8B read as an illegal reference, then again, for ever. Each
    // file as found, then the same bytes in a file that otherwise loads.
    const char documentType[] = "<!DOCTYPE\x08\xa0o><M d=\"&;";
    const char ampersand[] = "<A p=\"&\xa3\x8b";
    const char documentTypeThenValues[] = "<!DOCTYPE\x08\xa0o><PROPERTIES><VALUE name=\"note\" val=\"&x;\"/>"
                                          "<VALUE name=\"ui_width\" val=\"900\"/></PROPERTIES>";
    const char ampersandThenValues[] = "<PROPERTIES><VALUE name=\"note\" val=\"&\xa3\x8b\"/>"
                                       "<VALUE name=\"ui_width\" val=\"900\"/></PROPERTIES>";
    const struct
    {
        const char* text;
        size_t size;
        int width; // the width the preferences then hold (720: none)
    } cases[] = {
        { documentType, sizeof (documentType) - 1, 720 },
        { ampersand, sizeof (ampersand) - 1, 720 },
        { documentTypeThenValues, sizeof (documentTypeThenValues) - 1, 900 },
        { ampersandThenValues, sizeof (ampersandThenValues) - 1, 900 },
    };
    const auto file = QuaventaAudioProcessor().getPreferences().getFile();

    for (const auto& c : cases)
    {
        ASSERT_TRUE (file.replaceWithData (c.text, c.size));
        QuaventaAudioProcessor processor;
        EXPECT_EQ (processor.getPreferences().getIntValue ("ui_width", 720), c.width) << c.text;
    }

    EXPECT_TRUE (file.deleteFile());
}

TEST (Preferences, AValueOfElementsAfterTextLoadsWhole)
{
    // A value held as elements is kept as their text on one line. An element after text once
    // went to a new line there, whose characters on one line are none: a crash on reading the
    // file (as found by fuzzing).
    const juce::String text ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PROPERTIES>\n"
                             "  <VALUE name=\"ui_width\" val=\"900\"/>\n"
                             "  <VALUE name=\"layout\"><A>text<B><C/></B></A></VALUE>\n</PROPERTIES>\n");
    const auto file = QuaventaAudioProcessor().getPreferences().getFile();
    ASSERT_TRUE (file.replaceWithText (text));

    QuaventaAudioProcessor processor;
    EXPECT_EQ (processor.getPreferences().getValue ("layout"), "<A>text<B><C/></B></A>");
    EXPECT_EQ (processor.getPreferences().getIntValue ("ui_width", 720), 900);
    EXPECT_TRUE (file.deleteFile());
}

TEST (Preferences, TextEndingInsideACharacterLeavesThemEmpty)
{
    // A character's first byte announces more bytes than the file has left: the parser once
    // stepped over the end of the text there. As found by fuzzing, in element text, in an
    // attribute, and after a value that would otherwise load.
    const char* const texts[] = {
        "<PROPERTIES>\xf2",
        "<PROPERTIES><VALUE name=\"ui_width\" val=\"900\"/>\xe2\x82",
        "<PROPERTIES><VALUE name=\"ui_width\" val=\"9\xf0\x9f",
    };
    // Each text ends short of a full character: the first has one byte of four, the second two of
    // three, and the third two of four.
    const auto file = QuaventaAudioProcessor().getPreferences().getFile();

    for (const auto* text : texts)
    {
        ASSERT_TRUE (file.replaceWithData (text, std::strlen (text)));
        QuaventaAudioProcessor processor;
        EXPECT_TRUE (processor.getPreferences().getAllProperties().getAllKeys().isEmpty()) << text;
        EXPECT_EQ (processor.getPreferences().getIntValue (QuaventaAudioProcessorEditor::widthKey, 720), 720) << text;
    }

    EXPECT_TRUE (file.deleteFile());
}

// The value after the instruction and the stray text must still be read, so 900 is expected and
// not the fallback of 720. If the parser were to loop here, the test would hang instead of
// failing.
TEST (Preferences, AProcessingInstructionBeforeTextIsSkipped)
{
    // The parser once rolled back to such an instruction for ever (found by fuzzing: a timeout).
    const auto file = QuaventaAudioProcessor().getPreferences().getFile();
    ASSERT_TRUE (file.replaceWithText ("<PROPERTIES><?x?>a<VALUE name=\"ui_width\" val=\"900\"/></PROPERTIES>"));
    EXPECT_EQ (QuaventaAudioProcessor().getPreferences().getIntValue ("ui_width", 720), 900);
    EXPECT_TRUE (file.deleteFile());
}
