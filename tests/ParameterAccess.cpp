/*
 * Turns a parameter's index into its id through parameterTable, then reads or sets that parameter
 * in the processor's value tree. An index must lie from 0 to numParameters - 1, as nothing here
 * checks it.
 */
#include "ParameterAccess.h"

using namespace quaventa;

namespace ParameterAccess
{
juce::RangedAudioParameter& parameter (QuaventaAudioProcessor& processor, int index)
{
    return *processor.getValueTreeState().getParameter (quaventa::parameterTable[static_cast<size_t> (index)].id);
}

float plainValue (QuaventaAudioProcessor& processor, int index)
{
    return processor.getValueTreeState().getRawParameterValue (quaventa::parameterTable[static_cast<size_t> (static_cast<size_t> (index))].id)->load();
}

std::vector<float> allPlainValues (QuaventaAudioProcessor& processor)
{
    std::vector<float> values;

    for (int i = 0; i < quaventa::numParameters; ++i)
        values.push_back (plainValue (processor, i));

    return values;
}

void setPlain (QuaventaAudioProcessor& processor, int index, float value)
{
    auto& p = parameter (processor, index);
    // The notifying setter takes a value from 0 to 1, so the parameter's own range converts the
    // plain one first.
    p.setValueNotifyingHost (p.convertTo0to1 (value));
}
} // namespace ParameterAccess
