#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

/** Loads the built Quaventa.lv2 through JUCE's LV2 hosting, as a DAW would. */
namespace Lv2Host
{
std::unique_ptr<juce::AudioPluginInstance> load (double sampleRate, int blockSize);

/** A hosted parameter by the name the host shows; null if there is none. LV2 hosts know
    parameters by name and URI, not by JUCE's index. */
juce::AudioProcessorParameter* findByName (juce::AudioPluginInstance& plugin, const juce::String& name);
} // namespace Lv2Host
