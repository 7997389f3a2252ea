// Renders the reference sheet of the editor's icons, logos, knobs and output panel as a PNG.
#include "../../processor/QuaventaAudioProcessor.h"
#include "GuiSheet.h"
#include <iostream>

using namespace quaventa;

namespace
{
// Takes the value in the parameter's own units and converts it to the 0 to 1 range that hosts use.
// The id must exist, as the pointer is used unchecked.
void setPlainValue (QuaventaAudioProcessor& processor, const char* id, float value)
{
    auto* parameter = processor.getValueTreeState().getParameter (id);
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
}

bool writePng (const juce::Image& image, const juce::File& file)
{
    // A FileOutputStream appends to an existing file, so an old image has to go first.
    file.deleteFile();
    juce::FileOutputStream stream (file);
    return stream.openedOk() && juce::PNGImageFormat().writeImageToStream (image, stream);
}
} // namespace

int main (int argc, char* argv[])
{
    if (argc != 2)
    {
        std::cerr << "usage: quaventa-gui-sheet <output.png>\n";
        return 2;
    }

    // Declared first so that JUCE's GUI outlives the processor and the sheet.
    juce::ScopedJuceInitialiser_GUI gui;
    QuaventaAudioProcessor processor;
    setPlainValue (processor, "amp", -6.0f);
    setPlainValue (processor, "dry_wet", 70.0f);

    GuiSheet sheet (processor);
    // The scale factor of 2 turns the 720 x 414 canvas into a 1440 x 828 image.
    const auto image = sheet.createComponentSnapshot (sheet.getLocalBounds(), true, 2.0f);
    const auto file = juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]);

    if (! writePng (image, file))
    {
        std::cerr << "could not write " << file.getFullPathName() << "\n";
        return 1;
    }

    std::cout << "wrote " << file.getFullPathName() << " (" << image.getWidth() << " x " << image.getHeight() << ")\n";
    return 0;
}
