// Processing cost of the effect per stereo sample at 48 kHz, reported as a real-time factor, in
// process and through the built VST3 module as a host loads it; and the cost of a new instance.
#include "../dsp/MultimodeFilter.h"
#include "../processor/ParameterTable.h"
#include "../processor/QuaventaAudioProcessor.h"
#include "../tests/PlayingSong.h"
#include "../tests/Vst3Host.h"
#include <benchmark/benchmark.h>
#include <functional>
#include <random>

using namespace quaventa;

namespace
{
constexpr double sampleRate = 48000.0;

using Configure = std::function<void (QuaventaAudioProcessor&)>;

void setPlain (QuaventaAudioProcessor& processor, int index, float value)
{
    auto* parameter = processor.getValueTreeState().getParameter (parameterTable[static_cast<size_t> (index)].id);
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
}

/** Turns every stage off so a scenario can enable just one. */
void silenceStages (QuaventaAudioProcessor& processor)
{
    setPlain (processor, bufferRepeats, 1.0f);
    setPlain (processor, filterType, 0.0f);
    setPlain (processor, delayMix, 0.0f);
}

void defaults (QuaventaAudioProcessor&) {}

void heavy (QuaventaAudioProcessor& processor)
{
    for (auto [index, value] : std::initializer_list<std::pair<int, float>> {
             { bufferSize, 120.0f }, { bufferRepeats, 6.0f }, { bufferSpeedRatio, -1.3f }, { bufferSizeMod, 100.0f }, { bufferRepeatsMod, 100.0f }, { bufferSpeedRatioMod, 100.0f }, { lfo1Wave, 4.0f }, { lfo1Rate, 3.0f }, { filterType, 3.0f }, { filterCutoff, 1200.0f }, { filterResonance, 95.0f }, { filterCutoffMod, 100.0f }, { lfo2Wave, 6.0f }, { delayTime, 230.0f }, { delayFeedback, 90.0f }, { delayMix, 60.0f }, { delayTimeMod, 100.0f }, { lfo3Wave, 5.0f }, { amp, 6.0f }, { dryWet, 100.0f } })
        setPlain (processor, index, value);
}

/** The heavy state following a playing song, with the slice and the delay time in note values. */
void heavyFollowingSong (QuaventaAudioProcessor& processor)
{
    heavy (processor);

    for (auto [index, value] : std::initializer_list<std::pair<int, float>> {
             { songSync, 1.0f }, { bufferSync, 1.0f }, { bufferSyncedSize, 10.0f }, { delaySync, 1.0f }, { delaySyncedTime, 6.0f } })
        setPlain (processor, index, value);
}

/** A scenario at an oversampling choice: 1 for 2x, 2 for 4x. */
Configure oversampled (Configure configure, int choice)
{
    return [configure, choice] (QuaventaAudioProcessor& processor)
    {
        configure (processor);
        setPlain (processor, oversampling, static_cast<float> (choice));
    };
}

juce::AudioBuffer<float> makeNoise (int length)
{
    juce::AudioBuffer<float> noise (2, length);
    std::mt19937 generator (1);
    std::uniform_real_distribution<float> distribution (-0.5f, 0.5f);

    for (int c = 0; c < 2; ++c)
        for (int n = 0; n < length; ++n)
            noise.setSample (c, n, distribution (generator));

    return noise;
}

void reportRealTimeFactor (benchmark::State& state, int blockSize)
{
    const auto samples = static_cast<double> (state.iterations()) * blockSize;
    state.SetItemsProcessed (static_cast<int64_t> (samples));
    // Seconds of audio per second of CPU time.
    state.counters["realtime_x"] = benchmark::Counter (samples / sampleRate, benchmark::Counter::kIsRate);
}

void timeProcessing (benchmark::State& state, juce::AudioProcessor& processor, int blockSize)
{
    processor.setPlayConfigDetails (2, 2, sampleRate, blockSize);
    processor.prepareToPlay (sampleRate, blockSize);

    // The noise is drawn once, so only the copy into the host's buffer is timed beside the effect.
    const auto noise = makeNoise (blockSize);
    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;
    PlayingSong song (sampleRate);
    processor.setPlayHead (&song);

    for (auto _ : state)
    {
        for (int c = 0; c < 2; ++c)
            buffer.copyFrom (c, 0, noise, c, 0, blockSize);

        processor.processBlock (buffer, midi);
        song.advance (blockSize);
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }

    processor.setPlayHead (nullptr);
    processor.releaseResources();

    reportRealTimeFactor (state, blockSize);
}

void runScenario (benchmark::State& state, const Configure& configure)
{
    QuaventaAudioProcessor processor;
    configure (processor);
    timeProcessing (state, processor, static_cast<int> (state.range (0)));
}

std::unique_ptr<juce::AudioPluginInstance> loadModule (benchmark::State& state, int blockSize)
{
    auto plugin = Vst3Host::load (sampleRate, blockSize);

    if (plugin == nullptr)
        state.SkipWithError ("the VST3 module could not be loaded: " QUAVENTA_VST3_PATH);

    return plugin;
}

/** The same scenario through the module: the hosted parameters take the values the in-process
    processor holds after the scenario has configured it. */
void runScenarioThroughModule (benchmark::State& state, const Configure& configure)
{
    const auto blockSize = static_cast<int> (state.range (0));
    const auto plugin = loadModule (state, blockSize);

    if (plugin == nullptr)
        return;

    QuaventaAudioProcessor settings;
    configure (settings);

    for (int i = 0; i < numParameters; ++i)
    {
        const auto* own = settings.getValueTreeState().getParameter (parameterTable[static_cast<size_t> (i)].id);
        plugin->getParameters()[i]->setValueNotifyingHost (own->getValue());
    }

    timeProcessing (state, *plugin, blockSize);
}
} // namespace

static void Defaults (benchmark::State& state)
{
    runScenario (state, defaults);
}

static void BufferStageModulated (benchmark::State& state)
{
    runScenario (state, [] (QuaventaAudioProcessor& p)
                 {
        silenceStages (p);
        setPlain (p, bufferRepeats, 8.0f);
        setPlain (p, bufferSizeMod, 100.0f);
        setPlain (p, bufferRepeatsMod, 100.0f);
        setPlain (p, bufferSpeedRatioMod, 100.0f); });
}

static void FilterStageModulated (benchmark::State& state)
{
    runScenario (state, [] (QuaventaAudioProcessor& p)
                 {
        silenceStages (p);
        setPlain (p, filterType, 1.0f);
        setPlain (p, filterCutoff, 2000.0f);
        setPlain (p, filterCutoffMod, 100.0f); });
}

static void DelayStageModulated (benchmark::State& state)
{
    runScenario (state, [] (QuaventaAudioProcessor& p)
                 {
        silenceStages (p);
        setPlain (p, delayMix, 50.0f);
        setPlain (p, delayTimeMod, 100.0f); });
}

/** The filter unit alone on both channels, its cutoff moving every sample between 200 Hz and
    8 kHz at 95 % resonance, on noise with loud bursts that drive the band into its fold. */
static void FilterAloneModulated (benchmark::State& state)
{
    const auto blockSize = static_cast<int> (state.range (0));
    auto input = makeNoise (blockSize);

    for (int c = 0; c < 2; ++c)
        input.applyGain (c, blockSize / 4, blockSize / 8, 16.0f);

    juce::AudioBuffer<float> buffer (2, blockSize);
    MultimodeFilter filter;
    filter.prepare (sampleRate, blockSize);
    float sweep = 0.0f;

    for (auto _ : state)
    {
        for (int c = 0; c < 2; ++c)
            buffer.copyFrom (c, 0, input, c, 0, blockSize);

        filter.processBlock (
            buffer.getArrayOfWritePointers(), 2, [&sweep, &filter] (int)
            {
                // A triangle at 1 Hz, so the cutoff differs at every sample.
                sweep = sweep >= 2.0f ? sweep - 2.0f : sweep + 2.0f / 48000.0f;
                const auto position = std::abs (sweep - 1.0f);
                return filter.coefficientFor (200.0f + 7800.0f * position); },
            blockSize, 0.95f, FilterType::bandPass);
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }

    reportRealTimeFactor (state, blockSize);
}

static void Heavy (benchmark::State& state)
{
    runScenario (state, heavy);
}

static void HeavyFollowingSong (benchmark::State& state)
{
    runScenario (state, heavyFollowingSong);
}

// Arguments: the block size, then the oversampling choice (1 for 2x, 2 for 4x).
static void DefaultsOversampled (benchmark::State& state)
{
    runScenario (state, oversampled (defaults, static_cast<int> (state.range (1))));
}

static void HeavyOversampled (benchmark::State& state)
{
    runScenario (state, oversampled (heavy, static_cast<int> (state.range (1))));
}

static void Vst3Defaults (benchmark::State& state)
{
    runScenarioThroughModule (state, defaults);
}

static void Vst3Heavy (benchmark::State& state)
{
    runScenarioThroughModule (state, heavy);
}

/** A new processor as a host creates it: parameters, the parse of the factory bank, preferences. */
static void CreateInstance (benchmark::State& state)
{
    for (auto _ : state)
    {
        auto processor = std::make_unique<QuaventaAudioProcessor>();
        benchmark::DoNotOptimize (processor.get());
    }
}

/** A new instance through the module, with the wrapper's own set-up, once the module is loaded. */
static void Vst3CreateInstance (benchmark::State& state)
{
    const auto description = Vst3Host::describe();

    if (! description.has_value())
    {
        state.SkipWithError ("the VST3 module could not be loaded: " QUAVENTA_VST3_PATH);
        return;
    }

    juce::VST3PluginFormat format;
    juce::String error;
    auto warmUp = format.createInstanceFromDescription (*description, sampleRate, 512, error);

    for (auto _ : state)
    {
        auto plugin = format.createInstanceFromDescription (*description, sampleRate, 512, error);
        benchmark::DoNotOptimize (plugin.get());
    }
}

BENCHMARK (Defaults)->Arg (64)->Arg (512);
BENCHMARK (BufferStageModulated)->Arg (64)->Arg (512);
BENCHMARK (FilterStageModulated)->Arg (64)->Arg (512);
BENCHMARK (DelayStageModulated)->Arg (64)->Arg (512);
BENCHMARK (FilterAloneModulated)->Arg (64)->Arg (512);
BENCHMARK (Heavy)->Arg (64)->Arg (512);
BENCHMARK (HeavyFollowingSong)->Arg (64)->Arg (512);
BENCHMARK (DefaultsOversampled)->ArgsProduct ({ { 64, 512 }, { 1, 2 } });
BENCHMARK (HeavyOversampled)->ArgsProduct ({ { 64, 512 }, { 1, 2 } });
BENCHMARK (Vst3Defaults)->Arg (64)->Arg (512);
BENCHMARK (Vst3Heavy)->Arg (64)->Arg (512);
BENCHMARK (CreateInstance)->Unit (benchmark::kMillisecond);
BENCHMARK (Vst3CreateInstance)->Unit (benchmark::kMillisecond);

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juce;
    benchmark::Initialize (&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
