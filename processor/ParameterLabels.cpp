#include "ParameterLabels.h"

namespace quaventa
{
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
} // namespace

juce::StringArray labelsOf (ChoiceList list)
{
    switch (list)
    {
        case ChoiceList::waves:
            return toStringArray (waveLabels);
        case ChoiceList::syncedRates:
            return toStringArray (syncedRateLabels);
        case ChoiceList::filterTypes:
            return toStringArray (filterTypeLabels);
        case ChoiceList::chainOrders:
            return toStringArray (chainOrderLabels);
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
