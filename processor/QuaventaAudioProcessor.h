#pragma once

#include "../dsp/SoundEngine.h"
#include "../presets/PresetBank.h"
#include "LatencyReporter.h"
#include "ParameterTable.h"
#include "StateXml.h"
#include <array>
#include <atomic>
#include <juce_audio_processors/juce_audio_processors.h>

namespace quaventa
{
/** The plug-in as the host sees it: identity, buses, parameters, state and the audio callback. */
class QuaventaAudioProcessor : public juce::AudioProcessor
{
public:
    QuaventaAudioProcessor();
    ~QuaventaAudioProcessor() override;

    const juce::String getName() const override;
    void prepareToPlay (double sampleRate, int samplesPerBlock) override;
    void releaseResources() override;
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    using juce::AudioProcessor::processBlock;
    /** What the plug-in can still sound once its input stops, following the settings. Hosts ask
        for it when they need it: JUCE 7's wrappers have no way to tell them that it changed. */
    double getTailLengthSeconds() const override;
    bool acceptsMidi() const override;
    bool producesMidi() const override;
    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override;
    int getNumPrograms() override;
    int getCurrentProgram() override;
    void setCurrentProgram (int index) override;
    const juce::String getProgramName (int index) override;
    void changeProgramName (int index, const juce::String& newName) override;
    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;
    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;

    /** Applies a whole or partial state; foreign or unreadable XML changes nothing. */
    void loadStateFromXml (const juce::XmlElement& xml);
    juce::String getPresetName() const;
    void setPresetName (const juce::String& name);

    /** The parameters and the state they live in. */
    juce::AudioProcessorValueTreeState& getValueTreeState() noexcept { return apvts; }

    /** The factory bank and the user's preset files. */
    quaventa::PresetBank& getPresetBank() noexcept { return presetBank; }

    /** The user's preferences (the editor's size), read from disk on first use: the message
        thread's, never the constructor's, so creating an instance touches no disk. */
    juce::PropertiesFile& getPreferences();

    /** Makes every random draw repeatable: the LFOs' random waves, controller 85 and the editor's
        randomise button. Each instance is seeded randomly unless this is called, or unless the
        environment variable QUAVENTA_RANDOM_SEED holds an integer when the instance is created
        (how a render tool hosting the module gets repeatable renders). Call it before processing. */
    void setRandomSeed (juce::int64 seed);

    /** Every parameter but the amp and the dry/wet to a random value, one draw each in table order,
        and the host is told. Controller 85 calls it on the audio thread, the editor's randomise
        button on the message thread; the preset name stays. */
    void randomiseParameters (juce::Random& generator);

    /** The generator the editor's randomise button draws from (message thread only). */
    juce::Random& getEditorRandom() noexcept { return editorRandom; }

    /** The engine settings the current parameter values give. */
    quaventa::EngineSettings readEngineSettings() const noexcept;

    /** The seed of the random values drawn along the song while Follow Song is on. Each instance
        draws its own; the host state keeps it. */
    juce::int64 getSongSeed() const noexcept { return songSeed.load(); }
    void setSongSeed (juce::int64 seed) noexcept { songSeed = seed; }

private:
    bool offersFactoryPresetsAsPrograms() const;
    juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout() const;
    float readParameter (int index) const noexcept;
    void addMissingParameters (juce::ValueTree& state) const;
    void randomiseFromMidi (const juce::MidiBuffer& midi);
    /** The host's tempo (120 bpm without one) and, while it plays, its song position. */
    std::pair<float, quaventa::SongPosition> readTransport() const;
    void applySeedFromEnvironment();
    static std::unique_ptr<juce::PropertiesFile> createPreferences();
    static juce::File userPresetFolder();
    static BusesProperties stereoBuses();

    juce::AudioProcessorValueTreeState apvts;
    std::array<std::atomic<float>*, quaventa::numParameters> parameterValues {};
    quaventa::PresetBank presetBank;
    std::unique_ptr<juce::PropertiesFile> preferences;
    quaventa::SoundEngine engine;
    quaventa::LatencyReporter latencyReporter { *this };
    std::atomic<juce::int64> songSeed { juce::Random().nextInt64() };
    std::atomic<float> lastTempo { 120.0f };
    juce::Random random;
    juce::Random editorRandom;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QuaventaAudioProcessor)
};
} // namespace quaventa
