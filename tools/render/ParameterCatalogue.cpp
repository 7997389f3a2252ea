#include "ParameterCatalogue.h"

#include "../../processor/ParameterLabels.h"
#include "RenderError.h"
#include <cmath>

namespace quaventa::render
{
namespace
{
    bool isPlainNumber (const juce::String& text)
    {
        return text.isNotEmpty() && text.containsOnly ("0123456789.-+eE") && text.containsAnyOf ("0123456789");
    }
} // namespace

const ParameterDeclaration& ParameterCatalogue::find (const juce::String& id)
{
    for (const auto& declared : parameterTable)
        if (id == declared.id)
            return declared;

    throw RenderError ("Unknown parameter \"" + id + "\". Valid IDs: " + allParameterIds().joinIntoString (", ")
                       + " (see --list-parameters).");
}

float ParameterCatalogue::parseValue (const ParameterDeclaration& declared, const juce::String& text)
{
    switch (declared.kind)
    {
        case ParameterKind::continuous:
            return parseNumber (declared, text.trim());
        case ParameterKind::choice:
            return parseChoice (declared, text.trim());
        case ParameterKind::toggle:
            return parseToggle (declared, text.trim());
    }

    return declared.defaultValue;
}

float ParameterCatalogue::parseNumber (const ParameterDeclaration& declared, const juce::String& text)
{
    // The unit may follow the number: "120ms", "120 ms", "-6 dB", "40%".
    const juce::String unit (declared.label);
    auto number = text;

    if (unit.isNotEmpty() && number.endsWithIgnoreCase (unit))
        number = number.dropLastCharacters (unit.length()).trimEnd();

    const auto value = number.getDoubleValue();

    if (! isPlainNumber (number) || ! std::isfinite (value))
        throw RenderError ("\"" + text + "\" is not a value of " + declared.id + ": give a number"
                           + (unit.isNotEmpty() ? " in " + unit : juce::String()) + ".");

    // The bounds are floats, and the texts that show them are rounded: 0.001 lies below the float
    // nearest to it. Compared as the float the parameter would store, every shown bound is accepted.
    const auto stored = static_cast<float> (value);

    if (! std::isfinite (stored) || stored < declared.start || stored > declared.end)
        throw RenderError ("Value " + text + " is out of range for " + declared.id + ": it takes " + rangeOf (declared) + ".");

    return stored;
}

float ParameterCatalogue::parseChoice (const ParameterDeclaration& declared, const juce::String& text)
{
    const auto labels = labelsOf (declared);
    const auto index = labels.indexOf (text, true);

    if (index >= 0)
        return static_cast<float> (index);

    if (text.containsOnly ("0123456789") && text.isNotEmpty())
    {
        const auto number = text.getIntValue();

        if (number >= 0 && number < labels.size())
            return static_cast<float> (number);

        throw RenderError ("Value " + text + " is out of range for " + declared.id + ": give an index from 0 to "
                           + juce::String (labels.size() - 1) + " or one of " + rangeOf (declared) + ".");
    }

    throw RenderError ("\"" + text + "\" is not a value of " + declared.id + ": give one of " + rangeOf (declared) + ".");
}

float ParameterCatalogue::parseToggle (const ParameterDeclaration& declared, const juce::String& text)
{
    const juce::StringArray on { "on", "true", "yes", "1" };
    const juce::StringArray off { "off", "false", "no", "0" };

    if (on.contains (text, true))
        return 1.0f;

    if (off.contains (text, true))
        return 0.0f;

    throw RenderError ("\"" + text + "\" is not a value of " + declared.id + ": give on or off.");
}

juce::StringArray ParameterCatalogue::labelsOf (const ParameterDeclaration& declared)
{
    if (declared.choices != ChoiceList::none)
        return quaventa::labelsOf (declared.choices);

    if (declared.kind == ParameterKind::toggle)
        return { "off", "on" };

    return {};
}

juce::String ParameterCatalogue::formatNumber (float value)
{
    if (value == std::floor (value))
        return juce::String (juce::roundToInt (value));

    return juce::String (value, 3).trimCharactersAtEnd ("0");
}

juce::String ParameterCatalogue::rangeOf (const ParameterDeclaration& declared)
{
    if (declared.kind != ParameterKind::continuous)
        return labelsOf (declared).joinIntoString (", ");

    juce::String unit (declared.label);
    return formatNumber (declared.start) + " to " + formatNumber (declared.end) + (unit.isNotEmpty() ? " " + unit : juce::String());
}

juce::String ParameterCatalogue::defaultOf (const ParameterDeclaration& declared)
{
    if (declared.kind == ParameterKind::continuous)
        return formatNumber (declared.defaultValue);

    return labelsOf (declared)[juce::roundToInt (declared.defaultValue)];
}

juce::String ParameterCatalogue::listing()
{
    juce::String text;
    text << juce::String ("ID").paddedRight (' ', 24) << juce::String ("NAME").paddedRight (' ', 24)
         << juce::String ("DEFAULT").paddedRight (' ', 14) << "RANGE OR VALUES\n";

    for (const auto& declared : parameterTable)
    {
        text << juce::String (declared.id).paddedRight (' ', 24) << juce::String (declared.name).paddedRight (' ', 24)
             << (defaultOf (declared) + " " + declared.label).trimEnd().paddedRight (' ', 14) << rangeOf (declared) << "\n";
    }

    return text;
}
} // namespace quaventa::render
