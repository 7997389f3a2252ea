// quaventa-render: runs audio files through the built Quaventa plug-in from the command line.
#include "RenderError.h"
#include "RenderTool.h"
#include <iostream>
#include <juce_events/juce_events.h>

int main (int argc, char** argv)
{
    // Plug-in hosting needs a message thread: this one.
    juce::ScopedJuceInitialiser_GUI juce;
    juce::StringArray arguments;

    for (int i = 1; i < argc; ++i)
        arguments.add (juce::String::fromUTF8 (argv[i]));

    try
    {
        quaventa::render::RenderTool (quaventa::render::RenderOptions::parse (arguments)).run();
        return 0;
    }
    catch (const quaventa::render::RenderError& error)
    {
        std::cerr << "quaventa-render: " << error.what() << "\n";
        return 1;
    }
}
