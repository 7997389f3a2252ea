#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <pluginterfaces/vst/ivstaudioprocessor.h>

/** The VST3 audio processor interface behind a hosted instance, for the calls JUCE's hosting
    makes only as part of others (a transport stop is setProcessing alone); null for other formats. */
Steinberg::Vst::IAudioProcessor* audioProcessorOf (juce::AudioPluginInstance& plugin);
