#pragma once

#include "../dsp/SoundEngine.h"
#include "ParameterTable.h"

namespace quaventa
{
/** The factor an oversampling choice runs at; while the host renders offline, the render choice
    takes over unless it is "Same". */
inline int oversamplingFactorFor (int choice, int renderChoice, bool offline) noexcept
{
    const auto factorOf = [] (int index)
    { return oversamplingFactors[static_cast<size_t> (juce::jlimit (0, 2, index))]; };
    return offline && renderChoice > 0 ? factorOf (renderChoice) : factorOf (choice);
}

/** The one mapping from parameter values to the engine's settings. valueOf (index) gives a
    parameter's value as the host shows it (milliseconds, percent, a choice's index, 0 or 1 for a
    switch); percentages become 0 to 1, choices and counts whole numbers. offline tells whether the
    host renders offline, for the render oversampling. */
template <typename ValueOf>
EngineSettings engineSettingsFrom (const ValueOf& valueOf, bool offline = false) noexcept
{
    const auto nearestInt = [&] (ParameterIndex index)
    { return juce::roundToInt (valueOf (index)); };
    const auto percent = [&] (ParameterIndex index)
    { return valueOf (index) * 0.01f; };
    const auto isOn = [&] (ParameterIndex index)
    { return valueOf (index) > 0.5f; };

    EngineSettings settings {};
    settings.bufferSizeMs = valueOf (bufferSize);
    settings.bufferRepeats = nearestInt (bufferRepeats);
    settings.bufferSpeedRatio = valueOf (bufferSpeedRatio);
    settings.bufferSizeModDepth = percent (bufferSizeMod);
    settings.bufferRepeatsModDepth = percent (bufferRepeatsMod);
    settings.bufferSpeedModDepth = percent (bufferSpeedRatioMod);

    for (size_t n = 0; n < lfoParameters.size(); ++n)
    {
        auto& lfo = settings.lfos[n];
        lfo.wave = nearestInt (lfoParameters[n].wave);
        lfo.rate = valueOf (lfoParameters[n].rate);
        lfo.sync = isOn (lfoParameters[n].sync);
        lfo.syncedRate = nearestInt (lfoParameters[n].syncedRate);
    }

    settings.filterType = nearestInt (filterType);
    settings.filterCutoffHz = valueOf (filterCutoff);
    settings.filterResonance = percent (filterResonance);
    settings.filterCutoffModDepth = percent (filterCutoffMod);
    settings.delayTimeMs = valueOf (delayTime);
    settings.delayFeedback = percent (delayFeedback);
    settings.delayMix = percent (delayMix);
    settings.delayTimeModDepth = percent (delayTimeMod);
    settings.ampDb = valueOf (amp);
    settings.dryWet = percent (dryWet);
    settings.chainOrder = nearestInt (chainOrder);
    settings.followSong = isOn (songSync);
    settings.bufferSync = isOn (bufferSync);
    settings.bufferSyncedSize = nearestInt (bufferSyncedSize);
    settings.delaySync = isOn (delaySync);
    settings.delaySyncedTime = nearestInt (delaySyncedTime);
    settings.oversampling = oversamplingFactorFor (nearestInt (oversampling), nearestInt (renderOversampling), offline);
    return settings;
}

/** The settings with every parameter at its default: what a fresh plug-in plays, and where the
    engine's smoothed values start. */
inline EngineSettings defaultEngineSettings() noexcept
{
    return engineSettingsFrom ([] (ParameterIndex index)
                               { return declarationOf (index).defaultValue; });
}
} // namespace quaventa
