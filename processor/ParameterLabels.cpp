/*
 * Turns the plain label arrays of the parameter table into the string lists JUCE works with, and
 * builds the chain-order names from the engine's own stage table. Nothing is cached: each call
 * makes a new list.
 */
#include "ParameterLabels.h"

#include "../dsp/ChainOrder.h"
#include "../dsp/Lfo.h"
#include "../dsp/NoteLengths.h"

namespace quaventa
{
// The choices' labels and the engine's tables must stay one for one.
static_assert (static_cast<int> (waveLabels.size()) == numLfoWaves, "one label for each LFO wave");
static_assert (syncedRateLabels.size() == syncedRateBeats.size(), "one label for each synced note length");

namespace
{
    template <size_t size>
    juce::StringArray toStringArray (const std::array<const char*, size>& labels)
    {
        juce::StringArray result;

        for (auto* label : labels)
            result.add (label);

        return result;
    }

    /** "B -> F -> D" and the others: each stage's initial, in processing order. */
    juce::StringArray chainOrderLabels()
    {
        juce::StringArray result;

        // Reading the engine's table keeps the labels in step with it when an order is added or
        // moved.
        for (const auto& stages : chainOrderStages)
        {
            juce::StringArray initials;

            for (const auto stage : stages)
                initials.add (juce::String (stageName (stage)).substring (0, 1).toUpperCase());

            result.add (initials.joinIntoString (" -> "));
        }

        return result;
    }
} // namespace

juce::StringArray labelsOf (ChoiceList list)
{
    // There is no default case, so a compiler that checks enum switches can point out a list added
    // without labels; none leaves the switch for the empty result below.
    switch (list)
    {
        case ChoiceList::waves:
            return toStringArray (waveLabels);
        case ChoiceList::syncedRates:
            return toStringArray (syncedRateLabels);
        case ChoiceList::filterTypes:
            return toStringArray (filterTypeLabels);
        case ChoiceList::chainOrders:
            return chainOrderLabels();
        case ChoiceList::noteLengths:
        {
            auto labels = toStringArray (syncedRateLabels);
            // Choice 0 here is entry firstNoteLength of syncedRateLabels, so an index moves
            // between the two lists only with that offset added or taken off.
            labels.removeRange (0, firstNoteLength);
            return labels;
        }
        case ChoiceList::oversamplingFactors:
            return toStringArray (oversamplingLabels);
        case ChoiceList::renderOversamplingFactors:
            return toStringArray (renderOversamplingLabels);
        case ChoiceList::none:
            break;
    }

    return {};
}

juce::StringArray allParameterIds()
{
    juce::StringArray ids;

    for (const auto& declared : parameterTable)
        ids.add (declared.id);

    return ids;
}
} // namespace quaventa
