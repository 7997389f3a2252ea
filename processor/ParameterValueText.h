#pragma once

#include "ParameterTable.h"
#include <juce_core/juce_core.h>
#include <optional>

namespace quaventa
{
/** A value typed for a parameter, read as the render tool's command line and the editor's value
    entry both read it: a number in the parameter's unit (the unit itself optional), a choice's
    label or index, or on/off for a switch. */
class ParameterValueText
{
public:
    /** The plain value the text gives (units, choice index or 0/1), or why it gives none. */
    struct Reading
    {
        std::optional<float> value;
        juce::String error;
    };

    /** Reads the text; `subject` names the parameter in the error (the command line's ID, the
        editor's name). Every value the parameter shows as a bound is accepted. */
    static Reading read (const ParameterDeclaration& declared, const juce::String& text, const juce::String& subject);

    /** A choice's labels, "off"/"on" for a switch, nothing for a continuous parameter. */
    static juce::StringArray labelsOf (const ParameterDeclaration& declared);

    /** "1 to 1000 ms", or the labels of a choice or switch. */
    static juce::String rangeOf (const ParameterDeclaration& declared);

    /** A value without trailing zeros: "60", "0.001". */
    static juce::String formatNumber (float value);

private:
    static Reading readNumber (const ParameterDeclaration& declared, const juce::String& text, const juce::String& subject);
    static Reading readChoice (const ParameterDeclaration& declared, const juce::String& text, const juce::String& subject);
    static Reading readToggle (const juce::String& text, const juce::String& subject);
};
} // namespace quaventa
