#pragma once

#include "../../processor/ParameterTable.h"
#include <juce_core/juce_core.h>

namespace quaventa::render
{
/** The plug-in's parameters as the command line names them: lookup by ID, values read in the
    parameter's own units or labels, and the listing of ranges and defaults. */
class ParameterCatalogue
{
public:
    /** The parameter with this ID; throws RenderError naming the valid IDs if there is none. */
    static const ParameterDeclaration& find (const juce::String& id);

    /** The plain value (units, choice index or 0/1) that the text gives; throws RenderError when
        the text is not a value of the parameter or lies outside its range. */
    static float parseValue (const ParameterDeclaration& declared, const juce::String& text);

    /** One line per parameter: ID, name, range or labels, default and unit. */
    static juce::String listing();

private:
    static juce::String defaultOf (const ParameterDeclaration& declared);
};
} // namespace quaventa::render
