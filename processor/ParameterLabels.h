#pragma once

#include "ParameterTable.h"
#include <juce_core/juce_core.h>

namespace quaventa
{
/** The labels of a choice list, in index order; empty for ChoiceList::none. */
juce::StringArray labelsOf (ChoiceList list);

/** The parameter IDs in index order. */
juce::StringArray allParameterIds();
} // namespace quaventa
