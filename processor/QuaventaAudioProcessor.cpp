#include "QuaventaAudioProcessor.h"

#include "../dsp/TailLength.h"
#include "../editor/QuaventaAudioProcessorEditor.h"
#include "EngineSettingsMapping.h"
#include "ParameterLabels.h"
#include "StateXml.h"
#include <charconv>
#include <cmath>
#include <optional>

namespace quaventa
{
namespace
{
    juce::NormalisableRange<float> cutoffRangeOf (juce::AudioProcessorValueTreeState& apvts)
    {
        if (auto* parameter = apvts.getParameter (quaventa::declarationOf (quaventa::filterCutoff).id))
            return parameter->getNormalisableRange();

        return {};
    }

    /** A stored value as a finite number, read without regard to the host's locale; none if the
    text is not a number or lies beyond the float range. */
    std::optional<double> parseStoredValue (const juce::var& value)
    {
        if (! value.isString())
            return std::isfinite (static_cast<double> (value)) ? std::optional<double> (value) : std::nullopt;

        auto text = value.toString().trim();

        if (text.startsWithChar ('+'))
            text = text.substring (1);

        const auto digits = text.toStdString();
        double number = 0.0;
        const auto [end, error] = std::from_chars (digits.data(), digits.data() + digits.size(), number);

        if (error != std::errc() || end == digits.data() || ! std::isfinite (number))
            return std::nullopt;

        return number;
    }

    /** Turns every stored value that JUCE will read into a number, and drops the children whose value
    is no finite number, so such a parameter keeps its value instead of taking on NaN or whatever
    JUCE's lenient text reading (which overflows on absurd exponents) would make of it. JUCE connects
    a parameter to a child by its "id" alone, whatever the child's tag, so every such child counts. */
    void normaliseStoredValues (juce::ValueTree& state, const juce::AudioProcessorValueTreeState& apvts)
    {
        for (int i = state.getNumChildren(); --i >= 0;)
        {
            auto child = state.getChild (i);

            if (apvts.getParameter (child.getProperty ("id").toString()) == nullptr || ! child.hasProperty ("value"))
                continue;

            if (const auto number = parseStoredValue (child.getProperty ("value")))
                child.setProperty ("value", *number, nullptr);
            else
                state.removeChild (i, nullptr);
        }
    }
    /** A stored song seed: a whole number, written as JUCE writes a 64-bit integer. */
    std::optional<juce::int64> parseSongSeed (const juce::String& text)
    {
        const auto digits = text.trim().toStdString();
        long long seed = 0;
        const auto [end, error] = std::from_chars (digits.data(), digits.data() + digits.size(), seed);

        if (error != std::errc() || digits.empty() || end != digits.data() + digits.size())
            return std::nullopt;

        return static_cast<juce::int64> (seed);
    }
} // namespace

juce::AudioProcessor::BusesProperties QuaventaAudioProcessor::stereoBuses()
{
    return BusesProperties()
        .withInput ("Input", juce::AudioChannelSet::stereo(), true)
        .withOutput ("Output", juce::AudioChannelSet::stereo(), true);
}

QuaventaAudioProcessor::QuaventaAudioProcessor()
    : juce::AudioProcessor (stereoBuses())
    , apvts (*this, nullptr, quaventa::stateType, createParameterLayout())
    , presetBank (*this, userPresetFolder())
    , engine (cutoffRangeOf (apvts), quaventa::defaultEngineSettings())
{
    for (const auto& declared : quaventa::parameterTable)
        parameterValues[static_cast<size_t> (declared.index)] = apvts.getRawParameterValue (declared.id);

    setPresetName ("Init");
    applySeedFromEnvironment();
}

juce::File QuaventaAudioProcessor::userPresetFolder()
{
    return juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory)
        .getChildFile ("Orbistane")
        .getChildFile ("Presets")
        .getChildFile ("Quaventa");
}

juce::PropertiesFile& QuaventaAudioProcessor::getPreferences()
{
    if (preferences == nullptr)
        preferences = createPreferences();

    return *preferences;
}

QuaventaAudioProcessor::~QuaventaAudioProcessor()
{
    if (preferences != nullptr)
        preferences->saveIfNeeded();
}

std::unique_ptr<juce::PropertiesFile> QuaventaAudioProcessor::createPreferences()
{
    juce::PropertiesFile::Options options;
    options.applicationName = "Quaventa";
    options.filenameSuffix = ".prefs";
    options.folderName = "Orbistane";
    options.osxLibrarySubFolder = "Application Support";
    options.commonToAllUsers = false;
    options.ignoreCaseOfKeyNames = false;
    options.doNotSave = false;
    options.millisecondsBeforeSaving = 3000;
    options.storageFormat = juce::PropertiesFile::storeAsXML;

#if JUCE_LINUX || JUCE_BSD
    // JUCE would put the file in a visible folder of the home directory; keep it beside the presets.
    const auto file = juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory)
                          .getChildFile (options.folderName)
                          .getChildFile (options.applicationName + options.filenameSuffix);
#else
    const auto file = options.getDefaultFile();
#endif
    // The file is written through a temporary file beside it, which needs the folder.
    file.getParentDirectory().createDirectory();
    return std::make_unique<juce::PropertiesFile> (file, options);
}

juce::AudioProcessorValueTreeState::ParameterLayout QuaventaAudioProcessor::createParameterLayout() const
{
    juce::AudioProcessorValueTreeState::ParameterLayout layout;

    for (int i = 0; i < quaventa::numParameters; ++i)
    {
        const auto& declared = quaventa::parameterTable[static_cast<size_t> (i)];
        const juce::ParameterID id { declared.id, 1 };

        switch (declared.kind)
        {
            case quaventa::ParameterKind::continuous:
                layout.add (std::make_unique<juce::AudioParameterFloat> (
                    id, declared.name, juce::NormalisableRange<float> (declared.start, declared.end, declared.step, declared.skew),
                    declared.defaultValue, juce::AudioParameterFloatAttributes().withLabel (declared.label)));
                break;

            case quaventa::ParameterKind::choice:
                layout.add (std::make_unique<juce::AudioParameterChoice> (
                    id, declared.name, quaventa::labelsOf (declared.choices), static_cast<int> (declared.defaultValue)));
                break;

            case quaventa::ParameterKind::toggle:
                layout.add (std::make_unique<juce::AudioParameterBool> (id, declared.name, declared.defaultValue > 0.5f));
                break;
        }
    }

    return layout;
}

const juce::String QuaventaAudioProcessor::getName() const { return "Quaventa"; }

void QuaventaAudioProcessor::prepareToPlay (double sampleRate, int samplesPerBlock)
{
    engine.prepare (sampleRate, samplesPerBlock);
    // A fresh start takes the oversampling at once, and the host learns its latency before playing.
    engine.startAtOversampling (readEngineSettings().oversampling);
    latencyReporter.reportNow (engine.getLatencySamples());
    latencyReporter.start();
}

void QuaventaAudioProcessor::releaseResources() { latencyReporter.stop(); }

float QuaventaAudioProcessor::readParameter (int index) const noexcept
{
    const auto& declared = quaventa::parameterTable[static_cast<size_t> (index)];
    const auto value = parameterValues[static_cast<size_t> (index)]->load (std::memory_order_relaxed);

    // A host may push garbage; the engine only ever sees a value of the parameter's range.
    if (! std::isfinite (value))
        return declared.defaultValue;

    if (declared.kind == quaventa::ParameterKind::continuous)
        return juce::jlimit (declared.start, declared.end, value);

    return value;
}

quaventa::EngineSettings QuaventaAudioProcessor::readEngineSettings() const noexcept
{
    return quaventa::engineSettingsFrom ([this] (quaventa::ParameterIndex index)
                                         { return readParameter (index); },
                                         isNonRealtime());
}

void QuaventaAudioProcessor::randomiseParameters (juce::Random& generator)
{
    for (int i = 0; i < quaventa::numParameters; ++i)
        if (quaventa::isRandomised (i))
            apvts.getParameter (quaventa::parameterTable[static_cast<size_t> (i)].id)->setValueNotifyingHost (generator.nextFloat());
}

void QuaventaAudioProcessor::randomiseFromMidi (const juce::MidiBuffer& midi)
{
    constexpr int randomiseController = 85;

    for (const auto metadata : midi)
    {
        const auto message = metadata.getMessage();

        if (message.isControllerOfType (randomiseController) && message.getControllerValue() > 64)
        {
            randomiseParameters (random);
            return;
        }
    }
}

void QuaventaAudioProcessor::setRandomSeed (juce::int64 seed)
{
    random.setSeed (seed);
    editorRandom.setSeed (quaventa::offsetSeed (seed, 100));
    engine.setRandomSeed (quaventa::offsetSeed (seed, 200));
    songSeed = quaventa::offsetSeed (seed, 300);
}

void QuaventaAudioProcessor::applySeedFromEnvironment()
{
    const auto text = juce::SystemStats::getEnvironmentVariable ("QUAVENTA_RANDOM_SEED", {}).trim();

    if (text.isNotEmpty() && text.containsOnly ("-0123456789"))
        setRandomSeed (text.getLargeIntValue());
}

std::pair<float, quaventa::SongPosition> QuaventaAudioProcessor::readTransport() const
{
    std::pair<float, quaventa::SongPosition> transport { 120.0f, {} };
    auto* hostPlayHead = getPlayHead();
    const auto position = hostPlayHead != nullptr ? hostPlayHead->getPosition() : juce::nullopt;

    if (! position.hasValue())
        return transport;

    auto& [bpm, song] = transport;

    if (const auto hostBpm = position->getBpm())
    {
        bpm = static_cast<float> (*hostBpm);
        song.bpm = *hostBpm;
    }

    if (const auto quarterNotes = position->getPpqPosition(); quarterNotes.hasValue() && position->getIsPlaying())
    {
        song.playing = std::isfinite (*quarterNotes) && std::isfinite (song.bpm);
        song.quarterNotes = *quarterNotes;
        // Hosts that give no time take it from the beats, which is the same at a steady tempo.
        const auto seconds = position->getTimeInSeconds();
        song.seconds = seconds.hasValue() && std::isfinite (*seconds) ? *seconds : *quarterNotes * 60.0 / song.bpm;
    }

    return transport;
}

void QuaventaAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    juce::ScopedNoDenormals noDenormals;

    randomiseFromMidi (midi);
    const auto settings = readEngineSettings();
    const auto [bpm, song] = readTransport();
    lastTempo = bpm;
    engine.setSongSeed (songSeed.load());

    const auto numInputChannels = std::min (getTotalNumInputChannels(), buffer.getNumChannels());
    engine.process (buffer.getArrayOfWritePointers(), numInputChannels, buffer.getNumSamples(), settings, bpm, song);

    for (int channel = numInputChannels; channel < buffer.getNumChannels(); ++channel)
        buffer.clear (channel, 0, buffer.getNumSamples());

    latencyReporter.note (engine.getLatencySamples());
}

double QuaventaAudioProcessor::getTailLengthSeconds() const
{
    return quaventa::tailLengthSeconds (readEngineSettings(), lastTempo.load());
}

bool QuaventaAudioProcessor::acceptsMidi() const { return true; }
bool QuaventaAudioProcessor::producesMidi() const { return false; }
juce::AudioProcessorEditor* QuaventaAudioProcessor::createEditor() { return new QuaventaAudioProcessorEditor (*this); }
bool QuaventaAudioProcessor::hasEditor() const { return true; }
// LV2 hosts list the factory bank as the plug-in's presets: JUCE's LV2 wrapper writes the programs
// into the bundle's manifest at build time, so the bank stays their one source. Other hosts get no
// program list; there, presets are chosen in the editor.
bool QuaventaAudioProcessor::offersFactoryPresetsAsPrograms() const { return wrapperType == wrapperType_LV2; }

int QuaventaAudioProcessor::getNumPrograms()
{
    return offersFactoryPresetsAsPrograms() ? presetBank.getNumFactoryPresets() : 0;
}

int QuaventaAudioProcessor::getCurrentProgram()
{
    return offersFactoryPresetsAsPrograms() ? juce::jmax (0, presetBank.indexOfFactoryPreset (getPresetName())) : 0;
}

void QuaventaAudioProcessor::setCurrentProgram (int index)
{
    if (offersFactoryPresetsAsPrograms())
        presetBank.loadFactoryPreset (index);
}

const juce::String QuaventaAudioProcessor::getProgramName (int index)
{
    return offersFactoryPresetsAsPrograms() ? presetBank.getFactoryNames()[index] : juce::String();
}

void QuaventaAudioProcessor::changeProgramName (int, const juce::String&) {}

bool QuaventaAudioProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto& input = layouts.getMainInputChannelSet();
    const auto& output = layouts.getMainOutputChannelSet();

    if (input.isDisabled() || output.isDisabled())
        return false;

    if (output != juce::AudioChannelSet::stereo())
        return false;

    return input == output;
}

void QuaventaAudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    if (const auto xml = apvts.copyState().createXml())
    {
        xml->setAttribute (quaventa::songSeedAttribute, juce::String (songSeed.load()));
        copyXmlToBinary (*xml, destData);
    }
}

void QuaventaAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    const auto xml = quaventa::parseStateBlock (data, sizeInBytes);

    if (xml != nullptr && xml->hasTagName (quaventa::stateType))
        if (const auto seed = parseSongSeed (xml->getStringAttribute (quaventa::songSeedAttribute)))
            songSeed = *seed;

    if (xml != nullptr)
        loadStateFromXml (*xml);
}

void QuaventaAudioProcessor::addMissingParameters (juce::ValueTree& state) const
{
    // JUCE would give a parameter missing from the new state its default; it keeps its value instead.
    // A parameter added since the first release is missing from everything saved before it, which
    // sounded as its default does, so it takes its default.
    for (int i = 0; i < quaventa::numParameters; ++i)
    {
        const juce::String id (quaventa::parameterTable[static_cast<size_t> (i)].id);
        const auto value = i < quaventa::numOriginalParameters ? readParameter (i) : quaventa::parameterTable[static_cast<size_t> (i)].defaultValue;

        if (! state.getChildWithProperty ("id", id).isValid())
            state.appendChild (juce::ValueTree ("PARAM", { { "id", id }, { "value", value } }), nullptr);
    }
}

void QuaventaAudioProcessor::loadStateFromXml (const juce::XmlElement& xml)
{
    auto state = juce::ValueTree::fromXml (xml);

    if (! state.isValid() || ! state.hasType (apvts.state.getType()))
        return;

    // The seed belongs to the instance, not to the sound: it stays out of the tree presets are made of.
    state.removeProperty (quaventa::songSeedAttribute, nullptr);
    normaliseStoredValues (state, apvts);
    addMissingParameters (state);
    apvts.replaceState (state);
}

juce::String QuaventaAudioProcessor::getPresetName() const
{
    return apvts.state.getProperty (quaventa::presetNameAttribute).toString();
}

void QuaventaAudioProcessor::setPresetName (const juce::String& name)
{
    apvts.state.setProperty (quaventa::presetNameAttribute, name, nullptr);
}
} // namespace quaventa

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new quaventa::QuaventaAudioProcessor();
}
