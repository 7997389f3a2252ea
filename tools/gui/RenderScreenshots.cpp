// Renders the editor as a user sees it: the default state and a factory preset with another
// signal path and tempo sync on, at a chosen window scale.
#include "../../editor/QuaventaAudioProcessorEditor.h"
#include "../../presets/PresetBank.h"
#include "../../processor/QuaventaAudioProcessor.h"
#include <cstdlib>
#include <iostream>

using namespace quaventa;

namespace
{
bool writePng (const juce::Image& image, const juce::File& file)
{
    file.deleteFile();
    juce::FileOutputStream stream (file);
    return stream.openedOk() && juce::PNGImageFormat().writeImageToStream (image, stream);
}

/** The window at the given scale after one update from the processor, as the host would show it. */
juce::Image renderEditor (QuaventaAudioProcessor& processor, int scale)
{
    QuaventaAudioProcessorEditor editor (processor);
    editor.setSize (QuaventaAudioProcessorEditor::designWidth * scale, QuaventaAudioProcessorEditor::designHeight * scale);
    editor.getMainComponent().updateFromProcessor();
    return editor.createComponentSnapshot (editor.getLocalBounds());
}

bool renderScreenshot (const juce::String& factoryPreset, int scale, const juce::File& file)
{
    QuaventaAudioProcessor processor;

    if (factoryPreset.isNotEmpty())
    {
        const auto index = processor.getPresetBank().indexOfFactoryPreset (factoryPreset);

        if (index < 0)
            return false;

        processor.getPresetBank().loadFactoryPreset (index);
    }

    if (! writePng (renderEditor (processor, scale), file))
        return false;

    std::cout << "wrote " << file.getFullPathName() << "\n";
    return true;
}
} // namespace

int main (int argc, char* argv[])
{
    const juce::StringArray arguments (argv + 1, argc - 1);
    const auto scale = arguments.size() == 2 ? arguments[1].getIntValue() : 2;

    if (arguments.isEmpty() || arguments.size() > 2 || scale < 1 || scale > 4)
    {
        std::cerr << "usage: quaventa-screenshots <output folder> [scale 1 to 4, default 2]\n";
        return 2;
    }

    // The editor stores its size in the preferences file: render in a home of our own, so the
    // user's stored window size stays as it is.
    const auto home = juce::File::createTempFile ("screenshot-home");
    home.createDirectory();
    ::setenv ("HOME", home.getFullPathName().toRawUTF8(), 1);
    ::setenv ("XDG_CONFIG_HOME", home.getChildFile (".config").getFullPathName().toRawUTF8(), 1);

    juce::ScopedJuceInitialiser_GUI gui;
    const auto folder = juce::File::getCurrentWorkingDirectory().getChildFile (arguments[0]);
    folder.createDirectory();

    const auto ok = renderScreenshot ({}, scale, folder.getChildFile ("editor-default.png"))
                    && renderScreenshot ("ClutteredOutro", scale, folder.getChildFile ("editor-preset.png"));

    if (! ok)
        std::cerr << "could not render the screenshots into " << folder.getFullPathName() << "\n";

    home.deleteRecursively();

    return ok ? 0 : 1;
}
