#include "ParameterCatalogue.h"

#include "RenderError.h"
#include <cmath>

namespace quaventa::render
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

    juce::StringArray allIds()
    {
        juce::StringArray ids;

        for (const auto& spec : parameterTable)
            ids.add (spec.id);

        return ids;
    }

    bool isPlainNumber (const juce::String& text)
    {
        return text.isNotEmpty() && text.containsOnly ("0123456789.-+eE") && text.containsAnyOf ("0123456789");
    }
} // namespace

const ParameterSpec& ParameterCatalogue::find (const juce::String& id)
{
    for (const auto& spec : parameterTable)
        if (id == spec.id)
            return spec;

    throw RenderError ("Unknown parameter \"" + id + "\". Valid IDs: " + allIds().joinIntoString (", ")
                       + " (see --list-parameters).");
}

float ParameterCatalogue::parseValue (const ParameterSpec& spec, const juce::String& text)
{
    switch (spec.kind)
    {
        case ParameterKind::continuous:
            return parseNumber (spec, text.trim());
        case ParameterKind::choice:
            return parseChoice (spec, text.trim());
        case ParameterKind::toggle:
            return parseToggle (spec, text.trim());
    }

    return spec.defaultValue;
}

float ParameterCatalogue::parseNumber (const ParameterSpec& spec, const juce::String& text)
{
    // The unit may follow the number: "120ms", "120 ms", "-6 dB", "40%".
    const juce::String unit (spec.label);
    auto number = text;

    if (unit.isNotEmpty() && number.endsWithIgnoreCase (unit))
        number = number.dropLastCharacters (unit.length()).trimEnd();

    const auto value = number.getDoubleValue();

    if (! isPlainNumber (number) || ! std::isfinite (value))
        throw RenderError ("\"" + text + "\" is not a value of " + spec.id + ": give a number"
                           + (unit.isNotEmpty() ? " in " + unit : juce::String()) + ".");

    if (value < spec.start || value > spec.end)
        throw RenderError ("Value " + text + " is out of range for " + spec.id + ": it takes " + rangeOf (spec) + ".");

    return static_cast<float> (value);
}

float ParameterCatalogue::parseChoice (const ParameterSpec& spec, const juce::String& text)
{
    const auto labels = labelsOf (spec);
    const auto index = labels.indexOf (text, true);

    if (index >= 0)
        return static_cast<float> (index);

    if (text.containsOnly ("0123456789") && text.isNotEmpty())
    {
        const auto number = text.getIntValue();

        if (number >= 0 && number < labels.size())
            return static_cast<float> (number);

        throw RenderError ("Value " + text + " is out of range for " + spec.id + ": give an index from 0 to "
                           + juce::String (labels.size() - 1) + " or one of " + rangeOf (spec) + ".");
    }

    throw RenderError ("\"" + text + "\" is not a value of " + spec.id + ": give one of " + rangeOf (spec) + ".");
}

float ParameterCatalogue::parseToggle (const ParameterSpec& spec, const juce::String& text)
{
    const juce::StringArray on { "on", "true", "yes", "1" };
    const juce::StringArray off { "off", "false", "no", "0" };

    if (on.contains (text, true))
        return 1.0f;

    if (off.contains (text, true))
        return 0.0f;

    throw RenderError ("\"" + text + "\" is not a value of " + spec.id + ": give on or off.");
}

juce::StringArray ParameterCatalogue::labelsOf (const ParameterSpec& spec)
{
    switch (spec.choices)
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

    if (spec.kind == ParameterKind::toggle)
        return { "off", "on" };

    return {};
}

juce::String ParameterCatalogue::formatNumber (float value)
{
    if (value == std::floor (value))
        return juce::String (juce::roundToInt (value));

    return juce::String (value, 3).trimCharactersAtEnd ("0");
}

juce::String ParameterCatalogue::rangeOf (const ParameterSpec& spec)
{
    if (spec.kind != ParameterKind::continuous)
        return labelsOf (spec).joinIntoString (", ");

    juce::String unit (spec.label);
    return formatNumber (spec.start) + " to " + formatNumber (spec.end) + (unit.isNotEmpty() ? " " + unit : juce::String());
}

juce::String ParameterCatalogue::defaultOf (const ParameterSpec& spec)
{
    if (spec.kind == ParameterKind::continuous)
        return formatNumber (spec.defaultValue);

    return labelsOf (spec)[juce::roundToInt (spec.defaultValue)];
}

juce::String ParameterCatalogue::listing()
{
    juce::String text;
    text << juce::String ("ID").paddedRight (' ', 24) << juce::String ("NAME").paddedRight (' ', 24)
         << juce::String ("DEFAULT").paddedRight (' ', 14) << "RANGE OR VALUES\n";

    for (const auto& spec : parameterTable)
    {
        text << juce::String (spec.id).paddedRight (' ', 24) << juce::String (spec.name).paddedRight (' ', 24)
             << (defaultOf (spec) + " " + spec.label).trimEnd().paddedRight (' ', 14) << rangeOf (spec) << "\n";
    }

    return text;
}
} // namespace quaventa::render
