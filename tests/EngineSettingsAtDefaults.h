#pragma once

#include "../dsp/SoundEngine.h"

/** The settings a fresh plug-in hands the engine, every parameter at its default, written out as
    the contract they are. */
inline quaventa::EngineSettings engineSettingsAtDefaults()
{
    quaventa::EngineSettings settings {};
    settings.bufferSizeMs = 60.0f;
    settings.bufferSpeedRatio = 1.0f;
    settings.bufferRepeats = 4;
    settings.lfos = { quaventa::LfoSettings { 0, 1.0f, 0, false }, quaventa::LfoSettings { 0, 1.0f, 0, false },
                      quaventa::LfoSettings { 0, 1.0f, 0, false } };
    settings.filterCutoffHz = 11000.0f;
    settings.delayTimeMs = 70.0f;
    settings.delayFeedback = 0.4f;
    settings.delayMix = 0.5f;
    settings.dryWet = 0.5f;
    return settings;
}
