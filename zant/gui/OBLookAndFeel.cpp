#include "OBLookAndFeel.h"

namespace zant::gui
{
OBLookAndFeel::OBLookAndFeel()
{
    applyPalette (juce::Colour (0xff53a6ff), juce::Colour (0xff191919), juce::Colour (0xff3f3f3f));
}
} // namespace zant::gui
