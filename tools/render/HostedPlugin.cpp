/*
 * Hosts a plug-in loaded from a bundle and moves its own state in and out of the host's state.
 * Reading unwraps two layers: the host's XML container, then the base64 text of one child element,
 * which is itself a binary XML block. Writing wraps them again in the opposite order, starting
 * from a freshly fetched container. The constructor either leaves a plug-in behind or throws, so
 * the other methods use it without a null check.
 */
#include "HostedPlugin.h"

#include "RenderError.h"

#include "../../processor/StateXml.h"

namespace quaventa::render
{
namespace
{
    // Tag of the child element that carries the component's state. Reading and writing share it,
    // so that a block written under it is found again.
    constexpr const char* vst3ComponentState = "IComponent";

    // Asks the formats in the manager's order and returns the first that accepts the path, or null
    // if none does. The manager owns the returned format, so the caller must not delete it.
    juce::AudioPluginFormat* formatFor (juce::AudioPluginFormatManager& formats, const juce::File& bundle)
    {
        for (auto* format : formats.getFormats())
            if (format->fileMightContainThisPluginType (bundle.getFullPathName()))
                return format;

        return nullptr;
    }
} // namespace

// Every stage is checked before the next one uses its result, so each failure gets its own
// message. Since formats is declared before plugin, the instance is destroyed before the manager
// that created it.
HostedPlugin::HostedPlugin (const juce::File& bundle, double sampleRate, int blockSize)
{
    if (! bundle.exists())
        throw RenderError ("No plug-in bundle at " + bundle.getFullPathName()
                           + ": run ./scripts/install.sh, or give the bundle with --plugin.");

    // The manager starts out empty: without this call formatFor() would find nothing and each
    // bundle would be refused.
    formats.addDefaultFormats();
    auto* format = formatFor (formats, bundle);

    if (format == nullptr)
        throw RenderError ("Not a plug-in bundle this tool can host: " + bundle.getFullPathName());

    juce::OwnedArray<juce::PluginDescription> types;
    format->findAllTypesForFile (types, bundle.getFullPathName());

    if (types.isEmpty())
        throw RenderError ("The bundle " + bundle.getFullPathName() + " holds no plug-in that " + format->getName() + " hosting can load.");

    // Only the first plug-in of a bundle is hosted. Its description is copied because types
    // deletes its entries when the constructor ends, while describe() still needs the details
    // later.
    description = *types.getFirst();
    juce::String error;
    plugin = formats.createPluginInstance (description, sampleRate, blockSize, error);

    // A failed load comes back as null with the reason in error.
    if (plugin == nullptr)
        throw RenderError ("Could not load " + bundle.getFullPathName() + ": " + error);
}

juce::File HostedPlugin::defaultBundle()
{
    return juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile (".vst3/Quaventa.vst3");
}

// Returns an empty block if the host state is not JUCE's binary XML or has no component element,
// so callers must expect that.
juce::MemoryBlock HostedPlugin::readPluginBlock()
{
    juce::MemoryBlock hostState;
    plugin->getStateInformation (hostState);
    juce::MemoryBlock block;

    // JUCE keeps the component's state as base64 text inside its own XML container.
    if (const auto container = juce::AudioProcessor::getXmlFromBinary (hostState.getData(), static_cast<int> (hostState.getSize())))
        block.fromBase64Encoding (container->getChildElementAllSubText (vst3ComponentState, {}));

    return block;
}

// Exchanges only the component's text and leaves the container's other elements as the plug-in
// just reported them.
void HostedPlugin::writePluginBlock (const juce::MemoryBlock& block)
{
    juce::MemoryBlock hostState;
    plugin->getStateInformation (hostState);

    auto container = juce::AudioProcessor::getXmlFromBinary (hostState.getData(), static_cast<int> (hostState.getSize()));
    auto* component = container != nullptr ? container->getChildByName (vst3ComponentState) : nullptr;

    // Null covers both cases, an unreadable container and a missing element. The throw comes
    // before setStateInformation(), so the plug-in keeps its present state.
    if (component == nullptr)
        throw RenderError ("The plug-in's state has an unexpected form; cannot apply the preset.");

    // The old text has to go first: addTextElement() appends, and a later read would join the old
    // and the new text into one.
    component->deleteAllChildElements();
    // JUCE's own base64 form, with the byte count in front, which fromBase64Encoding() expects; a
    // standard encoder's text would not do here.
    component->addTextElement (block.toBase64Encoding());
    hostState.reset();
    juce::AudioProcessor::copyXmlToBinary (*container, hostState);
    plugin->setStateInformation (hostState.getData(), static_cast<int> (hostState.getSize()));
}

// Returns null if the block does not hold binary XML, as when readPluginBlock() found nothing.
std::unique_ptr<juce::XmlElement> HostedPlugin::readState()
{
    const auto block = readPluginBlock();
    auto state = juce::AudioProcessor::getXmlFromBinary (block.getData(), static_cast<int> (block.getSize()));

    // Only this copy loses the attribute; the running plug-in is not touched.
    if (state != nullptr)
        state->removeAttribute (songSeedAttribute);

    return state;
}

// The inverse of readState(), except that attributes pass through as given. A RenderError from
// writePluginBlock() reaches the caller.
void HostedPlugin::writeState (const juce::XmlElement& state)
{
    juce::MemoryBlock block;
    juce::AudioProcessor::copyXmlToBinary (state, block);
    writePluginBlock (block);
}

juce::String HostedPlugin::describe() const
{
    const auto yesNo = [] (bool value)
    { return juce::String (value ? "yes" : "no"); };
    const auto& parameters = plugin->getParameters();
    // Parameters whose names start with "MIDI CC " count as controller emulations, the rest as
    // named. The bypass is among the named ones and is taken off again below: of 20 parameters
    // with 4 emulations and a bypass, named is 16 and the text says 15 of the plug-in, bypass, 4
    // emulations.
    const auto named = std::count_if (parameters.begin(), parameters.end(), [] (auto* parameter)
                                      { return ! parameter->getName (100).startsWith ("MIDI CC "); });
    auto* bypass = plugin->getBypassParameter();

    juce::String text;
    text << "Name:            " << description.name << "\n"
         << "Manufacturer:    " << description.manufacturerName << "\n"
         << "Version:         " << description.version << "\n"
         << "Format:          " << description.pluginFormatName << "\n"
         << "Category:        " << description.category << "\n"
         << "Identifier:      " << description.createIdentifierString() << "\n"
         << "Bundle:          " << description.fileOrIdentifier << "\n"
         << "Instrument:      " << yesNo (description.isInstrument) << "\n"
         << "Audio in / out:  " << plugin->getTotalNumInputChannels() << " / " << plugin->getTotalNumOutputChannels() << " channels\n"
         << "MIDI in / out:   " << yesNo (plugin->acceptsMidi()) << " / " << yesNo (plugin->producesMidi()) << "\n"
         << "Latency:         " << plugin->getLatencySamples() << " samples\n"
         << "Tail:            " << plugin->getTailLengthSeconds() << " s\n"
         << "Programs:        " << plugin->getNumPrograms() << "\n"
         << "Parameters:      " << parameters.size() << " (" << static_cast<int> (named) - (bypass != nullptr ? 1 : 0)
         << " of the plug-in, " << (bypass != nullptr ? "bypass, " : "") << parameters.size() - static_cast<int> (named)
         << " MIDI controller emulations)\n"
         << "Bypass:          " << (bypass != nullptr ? bypass->getName (100) : juce::String ("none")) << "\n"
         << "Editor:          " << yesNo (plugin->hasEditor()) << "\n";
    return text;
}
} // namespace quaventa::render
