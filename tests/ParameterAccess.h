#pragma once

#include "../processor/QuaventaAudioProcessor.h"
#include <vector>

/** Reading and setting a processor's parameters by index, in plain units, as the tests do. */
namespace ParameterAccess
{
juce::RangedAudioParameter& parameter (quaventa::QuaventaAudioProcessor& processor, int index);
float plainValue (quaventa::QuaventaAudioProcessor& processor, int index);
std::vector<float> allPlainValues (quaventa::QuaventaAudioProcessor& processor);
void setPlain (quaventa::QuaventaAudioProcessor& processor, int index, float value);
} // namespace ParameterAccess
