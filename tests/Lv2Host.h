#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

/** Loads the built Quaventa.lv2 through JUCE's LV2 hosting, as a DAW would. */
namespace Lv2Host
{
std::unique_ptr<juce::AudioPluginInstance> load (double sampleRate, int blockSize);
} // namespace Lv2Host
