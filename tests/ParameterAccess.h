#pragma once

#include "../processor/QuaventaAudioProcessor.h"
#include <vector>

/** Reading and setting a processor's parameters by index, in plain units, as the tests do. */
namespace ParameterAccess
{
juce::RangedAudioParameter& parameter (QuaventaAudioProcessor& processor, int index);
float plainValue (QuaventaAudioProcessor& processor, int index);
std::vector<float> allPlainValues (QuaventaAudioProcessor& processor);
void setPlain (QuaventaAudioProcessor& processor, int index, float value);
} // namespace ParameterAccess
