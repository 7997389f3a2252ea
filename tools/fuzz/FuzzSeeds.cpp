// Writes the seed corpora of the fuzz targets from real states and the factory bank.
#include "../../processor/QuaventaAudioProcessor.h"

namespace
{
void writeSeeds (QuaventaAudioProcessor& processor, const juce::File& root, const juce::String& name)
{
    const auto xml = processor.apvts.copyState().createXml();
    juce::MemoryBlock state;
    processor.getStateInformation (state);

    root.getChildFile ("state").getChildFile (name).replaceWithData (state.getData(), state.getSize());
    root.getChildFile ("xml").getChildFile (name).replaceWithText (xml->toString (juce::XmlElement::TextFormat().singleLine()));
    xml->writeTo (root.getChildFile ("preset").getChildFile (name));
}
} // namespace

int main (int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf (stderr, "usage: %s CORPUS_FOLDER\n", argv[0]);
        return 2;
    }

    juce::ScopedJuceInitialiser_GUI juce;
    const juce::File root (juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]));

    for (const auto* kind : { "state", "xml", "preset" })
        if (! root.getChildFile (kind).createDirectory())
            return 1;

    QuaventaAudioProcessor processor;
    writeSeeds (processor, root, "Init");

    for (int i = 0; i < processor.factoryPresets.size(); ++i)
    {
        processor.loadStateFromXml (processor.factoryPresets.getPreset (i));
        writeSeeds (processor, root, processor.factoryPresets.getName (i));
    }

    return 0;
}
