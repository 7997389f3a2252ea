/*
 * Fixes the plug-in's parameters at compile time, in one table that the value entry, the engine
 * mapping and the label code read. The enum gives a parameter its number, a row built by one of
 * three helpers describes it, and declarationOf goes from the number to the row. A choice row
 * holds only the name of its label list; labelsOf turns that name into strings from the arrays
 * further down.
 */
#pragma once

#include <array>
#include <cstddef>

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
    delayFeedback,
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
    oversampling,
    renderOversampling,
    // Stays last: it counts the entries before it, 36, and so sizes parameterTable. A new
    // parameter goes directly above it, with its row at the end of the table, so that no existing
    // index moves.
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
    noteLengths,
    oversamplingFactors,
    renderOversamplingFactors
};

/** One parameter's declaration. Choices and toggles use only id, name, kind, list and default. */
struct ParameterDeclaration
{
    ParameterIndex index;
    const char* id;
    const char* name;
    ParameterKind kind;
    float start;
    float end;
    float step;
    // By JUCE's convention a skew below 1 gives the low end more travel: at 0.5 the middle of 1 to
    // 1000 lies at 1 + 999 x 0.25, about 251. Above 1, as for amp, the high end gets more.
    float skew;
    // In plain units, not normalised: 60 for 60 ms, or an index for a choice.
    // defaultEngineSettings feeds it to the engine mapping as it stands.
    float defaultValue;
    const char* label;
    ChoiceList choices;
};

namespace detail
{
    // Five floats stand side by side, so a swapped step and skew would still compile; the check
    // below the table looks only at the index.
    constexpr ParameterDeclaration continuous (ParameterIndex index, const char* id, const char* name, float start, float end,
                                               float step, float skew, float defaultValue, const char* label)
    {
        return { index, id, name, ParameterKind::continuous, start, end, step, skew, defaultValue, label, ChoiceList::none };
    }

    // The end stays 0 however long the list is, so the number of choices has to come from the
    // labels. defaultIndex counts within the list labelsOf returns: 11 in noteLengths is entry
    // firstNoteLength + 11 of syncedRateLabels.
    constexpr ParameterDeclaration choice (ParameterIndex index, const char* id, const char* name, ChoiceList list,
                                           int defaultIndex = 0)
    {
        return { index, id, name, ParameterKind::choice, 0.0f, 0.0f, 1.0f, 1.0f, static_cast<float> (defaultIndex), "", list };
    }

    constexpr ParameterDeclaration toggle (ParameterIndex index, const char* id, const char* name)
    {
        return { index, id, name, ParameterKind::toggle, 0.0f, 1.0f, 1.0f, 1.0f, 0.0f, "", ChoiceList::none };
    }
} // namespace detail

/** The parameters in index order; each row names its index, which the compiler checks below. */
inline constexpr std::array<ParameterDeclaration, numParameters> parameterTable { {
    detail::continuous (bufferSize, "buffer_size", "Buffer Size", 1.0f, 1000.0f, 1.0f, 0.5f, 60.0f, "ms"),
    detail::continuous (bufferRepeats, "buffer_repeats", "Buffer Repeats", 1.0f, 128.0f, 1.0f, 0.5f, 4.0f, ""),
    detail::continuous (bufferSpeedRatio, "buffer_speed_ratio", "Buffer Speed Ratio", -2.0f, 2.0f, 0.001f, 1.0f, 1.0f, ""),
    detail::continuous (bufferSizeMod, "buffer_size_mod", "Buffer Size Mod", 0.0f, 100.0f, 0.1f, 1.0f, 0.0f, "%"),
    detail::continuous (bufferRepeatsMod, "buffer_repeats_mod", "Buffer Repeats Mod", 0.0f, 100.0f, 0.1f, 1.0f, 0.0f, "%"),
    detail::continuous (bufferSpeedRatioMod, "buffer_speed_ratio_mod", "Buffer Speed Ratio Mod", 0.0f, 100.0f, 0.1f, 1.0f, 0.0f, "%"),
    detail::choice (lfo1Wave, "lfo1_wave", "LFO1 Wave", ChoiceList::waves),
    detail::continuous (lfo1Rate, "lfo1_rate", "LFO1 Rate", 0.001f, 40.0f, 0.001f, 0.5f, 1.0f, "Hz"),
    detail::toggle (lfo1Sync, "lfo1_sync", "LFO1 Sync"),
    detail::choice (lfo1SyncedRate, "lfo1_synced_rate", "LFO1 Synced Rate", ChoiceList::syncedRates),
    detail::choice (filterType, "filter_type", "Filter Type", ChoiceList::filterTypes),
    detail::continuous (filterCutoff, "filter_cutoff", "Filter Cutoff", 20.0f, 11000.0f, 1.0f, 0.5f, 11000.0f, "Hz"),
    detail::continuous (filterResonance, "filter_resonance", "Filter Resonance", 0.0f, 100.0f, 0.1f, 1.0f, 0.0f, "%"),
    detail::continuous (filterCutoffMod, "filter_cutoff_mod", "Filter Cutoff Mod", 0.0f, 100.0f, 0.1f, 1.0f, 0.0f, "%"),
    detail::choice (lfo2Wave, "lfo2_wave", "LFO2 Wave", ChoiceList::waves),
    detail::continuous (lfo2Rate, "lfo2_rate", "LFO2 Rate", 0.001f, 40.0f, 0.001f, 0.5f, 1.0f, "Hz"),
    detail::toggle (lfo2Sync, "lfo2_sync", "LFO2 Sync"),
    detail::choice (lfo2SyncedRate, "lfo2_synced_rate", "LFO2 Synced Rate", ChoiceList::syncedRates),
    detail::continuous (delayTime, "delay_time", "Delay Time", 1.0f, 1000.0f, 1.0f, 0.5f, 70.0f, "ms"),
    detail::continuous (delayFeedback, "delay_feed", "Delay Feed", 0.0f, 100.0f, 0.1f, 1.0f, 40.0f, "%"),
    detail::continuous (delayMix, "delay_mix", "Delay Mix", 0.0f, 100.0f, 0.1f, 1.0f, 50.0f, "%"),
    detail::continuous (delayTimeMod, "delay_time_mod", "Delay Time Mod", 0.0f, 100.0f, 0.1f, 1.0f, 0.0f, "%"),
    detail::choice (lfo3Wave, "lfo3_wave", "LFO3 Wave", ChoiceList::waves),
    detail::continuous (lfo3Rate, "lfo3_rate", "LFO3 Rate", 0.001f, 40.0f, 0.001f, 0.5f, 1.0f, "Hz"),
    detail::toggle (lfo3Sync, "lfo3_sync", "LFO3 Sync"),
    detail::choice (lfo3SyncedRate, "lfo3_synced_rate", "LFO3 Synced Rate", ChoiceList::syncedRates),
    detail::continuous (amp, "amp", "Amp", -70.0f, 6.0f, 0.001f, 1.5f, 0.0f, "dB"),
    detail::continuous (dryWet, "dry_wet", "Dry/Wet", 0.0f, 100.0f, 0.1f, 1.0f, 50.0f, "%"),
    detail::choice (chainOrder, "chain_order", "Chain Order", ChoiceList::chainOrders),
    detail::toggle (songSync, "song_sync", "Follow Song"),
    detail::toggle (bufferSync, "buffer_sync", "Buffer Sync"),
    detail::choice (bufferSyncedSize, "buffer_synced_size", "Buffer Synced Size", ChoiceList::noteLengths, 11),
    detail::toggle (delaySync, "delay_sync", "Delay Sync"),
    detail::choice (delaySyncedTime, "delay_synced_time", "Delay Synced Time", ChoiceList::noteLengths, 6),
    detail::choice (oversampling, "oversampling", "Oversampling", ChoiceList::oversamplingFactors),
    detail::choice (renderOversampling, "render_oversampling", "Render Oversampling", ChoiceList::renderOversamplingFactors),
} };

namespace detail
{
    // This also catches a forgotten row: the last slot would be zero-initialised with index 0, and
    // since 0 is not 35 the build fails. A row too many does not compile in the first place.
    constexpr bool everyRowSitsAtItsIndex()
    {
        for (std::size_t i = 0; i < parameterTable.size(); ++i)
            if (static_cast<std::size_t> (parameterTable[i].index) != i)
                return false;

        return true;
    }
} // namespace detail

static_assert (detail::everyRowSitsAtItsIndex(), "a row of the parameter table is out of its enum order");

/** A parameter's declaration by its index. */
constexpr const ParameterDeclaration& declarationOf (ParameterIndex index) noexcept
{
    // There is no bounds check: numParameters has the enum's type but lies one past the last row,
    // so it must not be passed.
    return parameterTable[static_cast<std::size_t> (index)];
}

// A wave's value is its position here. The static_assert in ParameterLabels.cpp compares only the
// counts, so it would not notice two labels swapped.
inline constexpr std::array waveLabels { "SINE", "SQUARE", "SAW UP", "SAW DOWN", "TRIANGLE", "SAMPLE AND HOLD", "SMOOTH RANDOM" };

// Runs from longest to shortest, with dotted and triplet lengths sorted in between: in quarter
// notes, 1/4D is 1.5, 1/2T about 1.33 and 1/4 is 1.
inline constexpr std::array syncedRateLabels {
    "8 BARS", "4 BARS", "3 BARS", "2 BARS", "1 BAR", "1/2D", "1/2", "1/4D", "1/2T", "1/4", "1/8D", "1/4T",
    "1/8", "1/16D", "1/8T", "1/16", "1/32D", "1/16T", "1/32", "1/64D", "1/32T", "1/64", "1/128"
};

inline constexpr std::array<const char*, 5> filterTypeLabels { "---", "LPF", "HPF", "BPF", "NOTCH" };

/** The oversampling choices and the factor each runs at; a render's "Same" follows the live one. */
inline constexpr std::array<const char*, 3> oversamplingLabels { "Off", "2x", "4x" };
inline constexpr std::array<const char*, 3> renderOversamplingLabels { "Same", "2x", "4x" };
// Serves both choices, as oversamplingFactorFor handles "Same" before it looks here. With 4x live,
// an offline render runs at 4 for render choice 0 and at 2 for render choice 1.
inline constexpr std::array<int, 3> oversamplingFactors { 1, 2, 4 };

/** The parameters of each LFO, in LFO order: LFO 1 modulates the buffer, 2 the filter, 3 the delay. */
struct LfoParameters
{
    ParameterIndex wave, rate, sync, syncedRate;
};

// Position matters: engineSettingsFrom copies entry n to settings.lfos[n], and the buffer, filter
// and delay panels take entries 0, 1 and 2.
inline constexpr std::array<LfoParameters, 3> lfoParameters { {
    { lfo1Wave, lfo1Rate, lfo1Sync, lfo1SyncedRate },
    { lfo2Wave, lfo2Rate, lfo2Sync, lfo2SyncedRate },
    { lfo3Wave, lfo3Rate, lfo3Sync, lfo3SyncedRate },
} };

/** Randomising (by MIDI or the editor) leaves the output level and the mix alone, and the
    parameters added since the first release too: their draws would change what every earlier
    randomisation gives after the first. */
constexpr bool isRandomised (int index) noexcept
{
    // The limit is 29, so chainOrder at 28 is still drawn and songSync at 29 is not; without amp
    // and dryWet, 27 parameters remain.
    return index != amp && index != dryWet && index < numOriginalParameters;
}
} // namespace quaventa
