/*
 * Turns typed text into a parameter's plain value, or into a message saying why it cannot. The
 * public read trims the text and passes it on by the parameter's kind, and exactly one of value
 * and error is filled in the result. Refusals for numbers and choices quote rangeOf, which builds
 * on labelsOf and formatNumber, so the message names the limits the check applied. No state is
 * kept between calls.
 */
#include "ParameterValueText.h"

#include "ParameterLabels.h"
#include <cmath>

namespace quaventa
{
namespace
{
    // Needed because getDoubleValue reads a leading number and ignores the rest, so "12abc" would
    // otherwise count as 12.
    bool isPlainNumber (const juce::String& text)
    {
        return text.isNotEmpty() && text.containsOnly ("0123456789.-+eE") && text.containsAnyOf ("0123456789");
    }

    ParameterValueText::Reading refusal (const juce::String& why) { return { std::nullopt, why }; }
} // namespace

ParameterValueText::Reading ParameterValueText::read (const ParameterDeclaration& declared, const juce::String& text,
                                                      const juce::String& subject)
{
    switch (declared.kind)
    {
        case ParameterKind::continuous:
            return readNumber (declared, text.trim(), subject);
        case ParameterKind::choice:
            return readChoice (declared, text.trim(), subject);
        case ParameterKind::toggle:
            return readToggle (text.trim(), subject);
    }

    // Reached only if the kind is none of the three enumerators; the switch has no default, which
    // lets compilers warn about an unhandled new kind.
    return refusal ("\"" + text + "\" is not a value of " + subject + ".");
}

ParameterValueText::Reading ParameterValueText::readNumber (const ParameterDeclaration& declared, const juce::String& text,
                                                            const juce::String& subject)
{
    // The unit may follow the number: "120ms", "120 ms", "-6 dB", "40%".
    const juce::String unit (declared.label);
    auto number = text;

    // "120 ms" loses its last two characters, then the space, leaving "120". Text without the unit
    // passes unchanged.
    if (unit.isNotEmpty() && number.endsWithIgnoreCase (unit))
        number = number.dropLastCharacters (unit.length()).trimEnd();

    const auto value = number.getDoubleValue();

    if (! isPlainNumber (number) || ! std::isfinite (value))
        return refusal ("\"" + text + "\" is not a value of " + subject + ": give a number"
                        + (unit.isNotEmpty() ? " in " + unit : juce::String()) + ".");

    // The bounds are floats, and the texts that show them are rounded: 0.001 lies below the float
    // nearest to it. Compared as the float the parameter would store, every shown bound is accepted.
    const auto stored = static_cast<float> (value);

    // Both bounds are inclusive. The step is not applied: 60.4 for buffer_size is returned as 60.4
    // although its step is 1.
    if (! std::isfinite (stored) || stored < declared.start || stored > declared.end)
        return refusal ("Value " + text + " is out of range for " + subject + ": it takes " + rangeOf (declared) + ".");

    return { stored, {} };
}

ParameterValueText::Reading ParameterValueText::readChoice (const ParameterDeclaration& declared, const juce::String& text,
                                                            const juce::String& subject)
{
    const auto labels = labelsOf (declared);
    // Labels are tried before indices, whole and in any case, so a label made of digits would win
    // over the index of the same number.
    const auto index = labels.indexOf (text, true);

    if (index >= 0)
        return { static_cast<float> (index), {} };

    // Signs and decimal points do not count as an index, so "-1" and "1.0" get the refusal below
    // that lists the labels.
    if (text.containsOnly ("0123456789") && text.isNotEmpty())
    {
        const auto number = text.getIntValue();

        if (number >= 0 && number < labels.size())
            return { static_cast<float> (number), {} };

        return refusal ("Value " + text + " is out of range for " + subject + ": give an index from 0 to "
                        + juce::String (labels.size() - 1) + " or one of " + rangeOf (declared) + ".");
    }

    return refusal ("\"" + text + "\" is not a value of " + subject + ": give one of " + rangeOf (declared) + ".");
}

ParameterValueText::Reading ParameterValueText::readToggle (const juce::String& text, const juce::String& subject)
{
    const juce::StringArray on { "on", "true", "yes", "1" };
    const juce::StringArray off { "off", "false", "no", "0" };

    // The whole word must match, in any case: "YES" gives 1, while "2" and empty text are refused.
    if (on.contains (text, true))
        return { 1.0f, {} };

    if (off.contains (text, true))
        return { 0.0f, {} };

    return refusal ("\"" + text + "\" is not a value of " + subject + ": give on or off.");
}

juce::StringArray ParameterValueText::labelsOf (const ParameterDeclaration& declared)
{
    // The namespace is spelled out because the member of the same name hides the free function
    // here.
    if (declared.choices != ChoiceList::none)
        return quaventa::labelsOf (declared.choices);

    // The order makes each label's position its value: off is 0, on is 1.
    if (declared.kind == ParameterKind::toggle)
        return { "off", "on" };

    return {};
}

juce::String ParameterValueText::formatNumber (float value)
{
    // Without this branch 60 would become "60.000" and be trimmed to "60.", keeping the point.
    if (value == std::floor (value))
        return juce::String (juce::roundToInt (value));

    // Three decimals suffice for the finest step in the table, 0.001; 0.5 becomes "0.500", then
    // "0.5".
    return juce::String (value, 3).trimCharactersAtEnd ("0");
}

juce::String ParameterValueText::rangeOf (const ParameterDeclaration& declared)
{
    if (declared.kind != ParameterKind::continuous)
        return labelsOf (declared).joinIntoString (", ");

    juce::String unit (declared.label);
    // The unit appears once, after the upper bound: "20 to 11000 Hz", or "1 to 128" where there is
    // none.
    return formatNumber (declared.start) + " to " + formatNumber (declared.end) + (unit.isNotEmpty() ? " " + unit : juce::String());
}
} // namespace quaventa
