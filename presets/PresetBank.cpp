/*
 * Keeps the parsed factory bank in memory and reads user presets from their folder on demand.
 * Loading, from either source, ends in the processor's loadStateFromXml with processing suspended
 * around it. Stepping keeps no position of its own: it looks up the processor's current preset
 * name, finds the ring that holds it and loads the neighbour.
 */
#include "PresetBank.h"

#include "../processor/QuaventaAudioProcessor.h"
#include "../processor/StateXml.h"
#include "FactoryPresetData.h"

namespace quaventa
{
PresetBank::PresetBank (QuaventaAudioProcessor& processorToUse, juce::File userFolderToUse)
    : processor (processorToUse)
    , userFolder (std::move (userFolderToUse))
    , factoryPresets (readFactoryPresets())
{
    // Names are added in bank order, so an index found in factoryNames is also valid in
    // factoryPresets.
    for (const auto& preset : factoryPresets)
        factoryNames.add (preset->getStringAttribute (presetNameAttribute));
}

std::vector<std::unique_ptr<juce::XmlElement>> PresetBank::readFactoryPresets()
{
    std::vector<std::unique_ptr<juce::XmlElement>> presets;

    for (int i = 0; i < FactoryPresetData::namedResourceListSize; ++i)
    {
        int size = 0;
        const auto* data = FactoryPresetData::getNamedResource (FactoryPresetData::namedResourceList[i], size);

        // A text that does not parse is left out, so later presets move up and a bank index need
        // not equal the resource index.
        if (auto element = juce::XmlDocument (juce::String::fromUTF8 (data, size)).getDocumentElement())
            presets.push_back (std::move (element));
    }

    return presets;
}

const juce::XmlElement& PresetBank::getFactoryPreset (int index) const
{
    // The assertion checks debug builds only, so callers must pass a valid index;
    // loadFactoryPreset tests the range before it calls this.
    jassert (juce::isPositiveAndBelow (index, getNumFactoryPresets()));
    return *factoryPresets[static_cast<size_t> (index)];
}

juce::StringArray PresetBank::getUserPresetNames() const
{
    juce::StringArray names;

    for (const auto& file : userFolder.findChildFiles (juce::File::findFiles, false, juce::String ("*.") + fileExtension))
        names.add (file.getFileNameWithoutExtension());

    names.sortNatural();
    return names;
}

juce::File PresetBank::getUserPresetFile (const juce::String& name) const
{
    return userFolder.getChildFile (name + "." + fileExtension);
}

void PresetBank::createUserFolder() const { userFolder.createDirectory(); }

void PresetBank::loadFactoryPreset (int index)
{
    if (! juce::isPositiveAndBelow (index, getNumFactoryPresets()))
        return;

    // Processing stays suspended until the whole state is replaced, so that no audio block runs on
    // a half-loaded preset.
    processor.suspendProcessing (true);
    processor.loadStateFromXml (getFactoryPreset (index));
    processor.suspendProcessing (false);
}

void PresetBank::loadUserPreset (const juce::StringArray& names, int index)
{
    if (! juce::isPositiveAndBelow (index, names.size()))
        return;

    const auto file = getUserPresetFile (names[index]);

    // The names are the caller's earlier listing, and the file may have been deleted or moved
    // since.
    if (file.existsAsFile())
        loadFromFile (file);
}

void PresetBank::loadFromFile (const juce::File& file)
{
    // The file is read before processing is suspended, so a slow read or an unusable file does not
    // interrupt the sound.
    const auto xml = readPresetFile (file);

    if (xml == nullptr)
        return;

    processor.suspendProcessing (true);
    processor.loadStateFromXml (*xml);
    processor.suspendProcessing (false);
}

bool PresetBank::saveToFile (const juce::File& file)
{
    // No suspend: the write reads only the tree, which the audio thread never touches, and a
    // suspended plug-in outputs silence in a host, so saving during playback would drop out.
    const auto previousName = processor.getPresetName();
    // The name must change before the state is copied, so that the preset is written under its new
    // name. The old name is kept above in case the write fails.
    processor.setPresetName (file.getFileNameWithoutExtension());

    const auto xml = processor.getValueTreeState().copyState().createXml();
    const auto written = xml != nullptr && xml->writeTo (file);

    if (! written)
        processor.setPresetName (previousName);

    return written;
}

void PresetBank::selectPreviousPreset() { step (-1); }

void PresetBank::selectNextPreset() { step (1); }

void PresetBank::step (int direction)
{
    const auto name = processor.getPresetName();
    const auto factoryCount = getNumFactoryPresets();
    const auto factoryIndex = indexOfFactoryPreset (name);

    if (factoryIndex >= 0)
    {
        // Adding the count keeps the left side of % from going negative. With 10 presets, stepping
        // back from 0 gives (0 - 1 + 10) % 10 = 9, and stepping on from 9 gives 20 % 10... that
        // is, 0 again.
        loadFactoryPreset ((factoryIndex + direction + factoryCount) % factoryCount);
        return;
    }

    const auto userNames = getUserPresetNames();

    if (userNames.isEmpty())
    {
        // With an empty factory bank this does nothing, as loadFactoryPreset rejects index 0.
        loadFactoryPreset (0);
        return;
    }

    // A name outside both rings steps as if it were the first user preset.
    const auto userIndex = juce::jmax (0, userNames.indexOf (name));
    // With 4 user presets and an unknown name, next loads index 1 and previous loads index 3.
    loadUserPreset (userNames, (userIndex + direction + userNames.size()) % userNames.size());
}

void PresetBank::initialisePreset()
{
    auto& parameters = processor.getValueTreeState();

    // Through the parameters, not the tree: the tree takes a host's latest change over only on
    // its next flush, and a default written to a tree still holding it would change nothing.
    for (const auto& declared : parameterTable)
        if (auto* parameter = parameters.getParameter (declared.id))
            parameter->setValueNotifyingHost (parameter->getDefaultValue());

    processor.setPresetName ("Init");
}
} // namespace quaventa
