#pragma once

#include <juce_core/juce_core.h>
#include <stdexcept>

namespace quaventa::render
{
/** A problem the user can fix: the tool prints the message and exits with a non-zero status. */
class RenderError : public std::runtime_error
{
public:
    explicit RenderError (const juce::String& message)
        : std::runtime_error (message.toStdString())
    {
    }
};
} // namespace quaventa::render
