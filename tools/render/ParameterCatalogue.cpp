/*
 * Links command-line text to the shared parameter table: an ID leads to its declaration, which
 * then guides how a value is read or a default is shown. The listing walks the same table, so it
 * shows the IDs that find() accepts.
 */
#include "ParameterCatalogue.h"

#include "../../processor/ParameterLabels.h"
#include "../../processor/ParameterValueText.h"
#include "RenderError.h"

namespace quaventa::render
{
// The match is exact, including upper and lower case.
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
    const auto reading = ParameterValueText::read (declared, text, declared.id);

    if (! reading.value.has_value())
        throw RenderError (reading.error);

    return *reading.value;
}

// For the other kinds the default is an index into the labels, kept as a float: 1.0 picks the
// second label.
juce::String ParameterCatalogue::defaultOf (const ParameterDeclaration& declared)
{
    if (declared.kind == ParameterKind::continuous)
        return ParameterValueText::formatNumber (declared.defaultValue);

    return ParameterValueText::labelsOf (declared)[juce::roundToInt (declared.defaultValue)];
}

juce::String ParameterCatalogue::listing()
{
    juce::String text;
    text << juce::String ("ID").paddedRight (' ', 24) << juce::String ("NAME").paddedRight (' ', 24)
         << juce::String ("DEFAULT").paddedRight (' ', 14) << "RANGE OR VALUES\n";

    for (const auto& declared : parameterTable)
    {
        // Trimming removes the space left by an empty unit. Padding does not shorten, so long text
        // pushes the later columns right.
        text << juce::String (declared.id).paddedRight (' ', 24) << juce::String (declared.name).paddedRight (' ', 24)
             << (defaultOf (declared) + " " + declared.label).trimEnd().paddedRight (' ', 14) << ParameterValueText::rangeOf (declared) << "\n";
    }

    return text;
}
} // namespace quaventa::render
