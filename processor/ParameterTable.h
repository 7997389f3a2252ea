#pragma once

#include <array>

namespace quaventa
{
/** Position of each parameter in the table, the host's list and the DSP reading. */
enum ParameterIndex
{
    bufferSize = 0,
    bufferRepeats,
    bufferSpeedRatio,
    bufferSizeMod,
    bufferRepeatsMod,
    bufferSpeedRatioMod,
    lfo1Wave,
    lfo1Rate,
    lfo1Sync,
    lfo1SyncedRate,
    filterType,
    filterCutoff,
    filterResonance,
    filterCutoffMod,
    lfo2Wave,
    lfo2Rate,
    lfo2Sync,
    lfo2SyncedRate,
    delayTime,
    delayFeed,
    delayMix,
    delayTimeMod,
    lfo3Wave,
    lfo3Rate,
    lfo3Sync,
    lfo3SyncedRate,
    amp,
    dryWet,
    chainOrder,
    // Added after the first 29, whose indices hosts and saved projects rely on.
    songSync,
    bufferSync,
    bufferSyncedSize,
    delaySync,
    delaySyncedTime,
    numParameters
};

/** The parameters of the first release: states and presets saved then know only these. */
inline constexpr int numOriginalParameters = songSync;

enum class ParameterKind
{
    continuous,
    choice,
    toggle
};

enum class ChoiceList
{
    none,
    waves,
    syncedRates,
    filterTypes,
    chainOrders,
    noteLengths
};

/** One parameter's declaration. Choices and toggles use only id, name, kind, list and default. */
struct ParameterDeclaration
{
    const char* id;
    const char* name;
    ParameterKind kind;
    float start;
    float end;
    float step;
    float skew;
    float defaultValue;
    const char* label;
    ChoiceList choices;
};

namespace detail
{
    constexpr ParameterDeclaration continuous (const char* id, const char* name, float start, float end, float step,
                                               float skew, float defaultValue, const char* label)
    {
        return { id, name, ParameterKind::continuous, start, end, step, skew, defaultValue, label, ChoiceList::none };
    }

    constexpr ParameterDeclaration choice (const char* id, const char* name, ChoiceList list, int defaultIndex = 0)
    {
        return { id, name, ParameterKind::choice, 0.0f, 0.0f, 1.0f, 1.0f, static_cast<float> (defaultIndex), "", list };
    }

    constexpr ParameterDeclaration toggle (const char* id, const char* name)
    {
        return { id, name, ParameterKind::toggle, 0.0f, 1.0f, 1.0f, 1.0f, 0.0f, "", ChoiceList::none };
    }
} // namespace detail

/** The parameters in index order. */
inline constexpr std::array<ParameterDeclaration, numParameters> parameterTable { {
    detail::continuous ("buffer_size", "Buffer Size", 1.0f, 1000.0f, 1.0f, 0.5f, 60.0f, "ms"),
    detail::continuous ("buffer_repeats", "Buffer Repeats", 1.0f, 128.0f, 1.0f, 0.5f, 4.0f, ""),
    detail::continuous ("buffer_speed_ratio", "Buffer Speed Ratio", -2.0f, 2.0f, 0.001f, 1.0f, 1.0f, ""),
    detail::continuous ("buffer_size_mod", "Buffer Size Mod", 0.0f, 100.0f, 0.1f, 1.0f, 0.0f, "%"),
    detail::continuous ("buffer_repeats_mod", "Buffer Repeats Mod", 0.0f, 100.0f, 0.1f, 1.0f, 0.0f, "%"),
    detail::continuous ("buffer_speed_ratio_mod", "Buffer Speed Ratio Mod", 0.0f, 100.0f, 0.1f, 1.0f, 0.0f, "%"),
    detail::choice ("lfo1_wave", "LFO1 Wave", ChoiceList::waves),
    detail::continuous ("lfo1_rate", "LFO1 Rate", 0.001f, 40.0f, 0.001f, 0.5f, 1.0f, "Hz"),
    detail::toggle ("lfo1_sync", "LFO1 Sync"),
    detail::choice ("lfo1_synced_rate", "LFO1 Synced Rate", ChoiceList::syncedRates),
    detail::choice ("filter_type", "Filter Type", ChoiceList::filterTypes),
    detail::continuous ("filter_cutoff", "Filter Cutoff", 20.0f, 11000.0f, 1.0f, 0.5f, 11000.0f, "Hz"),
    detail::continuous ("filter_resonance", "Filter Resonance", 0.0f, 100.0f, 0.1f, 1.0f, 0.0f, "%"),
    detail::continuous ("filter_cutoff_mod", "Filter Cutoff Mod", 0.0f, 100.0f, 0.1f, 1.0f, 0.0f, "%"),
    detail::choice ("lfo2_wave", "LFO2 Wave", ChoiceList::waves),
    detail::continuous ("lfo2_rate", "LFO2 Rate", 0.001f, 40.0f, 0.001f, 0.5f, 1.0f, "Hz"),
    detail::toggle ("lfo2_sync", "LFO2 Sync"),
    detail::choice ("lfo2_synced_rate", "LFO2 Synced Rate", ChoiceList::syncedRates),
    detail::continuous ("delay_time", "Delay Time", 1.0f, 1000.0f, 1.0f, 0.5f, 70.0f, "ms"),
    detail::continuous ("delay_feed", "Delay Feed", 0.0f, 100.0f, 0.1f, 1.0f, 40.0f, "%"),
    detail::continuous ("delay_mix", "Delay Mix", 0.0f, 100.0f, 0.1f, 1.0f, 50.0f, "%"),
    detail::continuous ("delay_time_mod", "Delay Time Mod", 0.0f, 100.0f, 0.1f, 1.0f, 0.0f, "%"),
    detail::choice ("lfo3_wave", "LFO3 Wave", ChoiceList::waves),
    detail::continuous ("lfo3_rate", "LFO3 Rate", 0.001f, 40.0f, 0.001f, 0.5f, 1.0f, "Hz"),
    detail::toggle ("lfo3_sync", "LFO3 Sync"),
    detail::choice ("lfo3_synced_rate", "LFO3 Synced Rate", ChoiceList::syncedRates),
    detail::continuous ("amp", "Amp", -70.0f, 6.0f, 0.001f, 1.5f, 0.0f, "dB"),
    detail::continuous ("dry_wet", "Dry/Wet", 0.0f, 100.0f, 0.1f, 1.0f, 50.0f, "%"),
    detail::choice ("chain_order", "Chain Order", ChoiceList::chainOrders),
    detail::toggle ("song_sync", "Follow Song"),
    detail::toggle ("buffer_sync", "Buffer Sync"),
    detail::choice ("buffer_synced_size", "Buffer Synced Size", ChoiceList::noteLengths, 11),
    detail::toggle ("delay_sync", "Delay Sync"),
    detail::choice ("delay_synced_time", "Delay Synced Time", ChoiceList::noteLengths, 6),
} };

inline constexpr std::array waveLabels { "SINE", "SQUARE", "SAW UP", "SAW DOWN", "TRIANGLE", "SAMPLE AND HOLD", "SMOOTH RANDOM" };

inline constexpr std::array syncedRateLabels {
    "8 BARS", "4 BARS", "3 BARS", "2 BARS", "1 BAR", "1/2D", "1/2", "1/4D", "1/2T", "1/4", "1/8D", "1/4T",
    "1/8", "1/16D", "1/8T", "1/16", "1/32D", "1/16T", "1/32", "1/64D", "1/32T", "1/64", "1/128"
};

inline constexpr std::array<const char*, 5> filterTypeLabels { "---", "LPF", "HPF", "BPF", "NOTCH" };

/** Randomising (by MIDI or the editor) leaves the output level and the mix alone, and the
    parameters added since the first release too: their draws would change what every earlier
    randomisation gives after the first. */
constexpr bool isRandomised (int index) noexcept
{
    return index != amp && index != dryWet && index < numOriginalParameters;
}
} // namespace quaventa
