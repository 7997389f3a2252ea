#pragma once

#include <juce_graphics/juce_graphics.h>

/** The colours of the product's look, each named once. */
namespace zant::gui::palette
{
inline const juce::Colour panel { 0xff191919 };
inline const juce::Colour lfoBackdrop { 0xff2a2a2a };
inline const juce::Colour modulationKnob { 0xff9e9e9e };
inline const juce::Colour syncOn { 0xff33fe64 };
inline const juce::Colour accent { 0xff53a6ff };
inline const juce::Colour frame { 0xff3f3f3f };
} // namespace zant::gui::palette
