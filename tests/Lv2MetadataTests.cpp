/*
 * Checks the built LV2 bundle from two sides: its RDF, read with lilv, and the running plug-in,
 * hosted through JUCE. Labels and units from the RDF are compared with tables pinned here, and
 * each scale point is then sent to the hosted plug-in to see what it selects. Changes made on the
 * host side reach the plug-in with a processed block, so the tests run one before they look at the
 * result. What the plug-in holds is read by unwrapping its own state from the state the host
 * saves, which also lets presets be compared with a processor created directly.
 */
#include "../presets/PresetBank.h"
#include "../processor/ParameterTable.h"
#include "../processor/QuaventaAudioProcessor.h"
#include "Lv2Host.h"
#include <gtest/gtest.h>
#include <juce_audio_processors/juce_audio_processors.h>

#if QUAVENTA_HAS_LV2

    #include <lilv/lilv.h>
    #include <map>

namespace
{
/** The labels of every discrete parameter, pinned literally: a host's menu entry must select the
    setting its label names. */
const std::map<juce::String, juce::StringArray>& labelsByName()
{
    // Position in each of these arrays is the plain value the label must have, so "SAW DOWN"
    // stands for 3. Inserting or moving an entry changes the expected value of every label after
    // it.
    static const juce::StringArray waves { "SINE", "SQUARE", "SAW UP", "SAW DOWN", "TRIANGLE", "SAMPLE AND HOLD", "SMOOTH RANDOM" };
    static const juce::StringArray syncedRates { "8 BARS", "4 BARS", "3 BARS", "2 BARS", "1 BAR", "1/2D", "1/2", "1/4D", "1/2T", "1/4", "1/8D", "1/4T", "1/8", "1/16D", "1/8T", "1/16", "1/32D", "1/16T", "1/32", "1/64D", "1/32T", "1/64", "1/128" };
    // The synced rates without their four longest entries, so a shared label sits four lower:
    // "1/4" is 9 above and 5 here.
    static const juce::StringArray noteLengths { "1 BAR", "1/2D", "1/2", "1/4D", "1/2T", "1/4", "1/8D", "1/4T", "1/8", "1/16D", "1/8T", "1/16", "1/32D", "1/16T", "1/32", "1/64D", "1/32T", "1/64", "1/128" };
    static const juce::StringArray switches { "Off", "On" };
    // Keys are the names a host shows. A parameter whose name is absent here is expected to have
    // no scale points. The map is static, so iterators and references taken from separate calls
    // belong to the same object and stay valid.
    static const std::map<juce::String, juce::StringArray> labels {
        { "LFO1 Wave", waves },
        { "LFO2 Wave", waves },
        { "LFO3 Wave", waves },
        { "LFO1 Synced Rate", syncedRates },
        { "LFO2 Synced Rate", syncedRates },
        { "LFO3 Synced Rate", syncedRates },
        { "LFO1 Sync", switches },
        { "LFO2 Sync", switches },
        { "LFO3 Sync", switches },
        { "Filter Type", { "---", "LPF", "HPF", "BPF", "NOTCH" } },
        { "Chain Order", { "B -> F -> D", "B -> D -> F", "F -> B -> D", "F -> D -> B", "D -> F -> B", "D -> B -> F" } },
        { "Follow Song", switches },
        { "Buffer Sync", switches },
        { "Delay Sync", switches },
        { "Buffer Synced Size", noteLengths },
        { "Delay Synced Time", noteLengths },
        { "Oversampling", { "Off", "2x", "4x" } },
        { "Render Oversampling", { "Same", "2x", "4x" } },
    };
    return labels;
}

// One menu entry of a parameter. The value is plain, not normalised to 0 to 1.
struct ScalePoint
{
    juce::String label;
    float value;
};

struct Lv2Parameter
{
    // The id is the tail of the URI and matches the "id" attribute in the plug-in's state. The
    // unit is kept as a full URI and stays empty when the bundle gives none.
    juce::String uri, id, name, unit;
    // Limits absent from the bundle leave 0 to 0, which a discrete parameter's check of its
    // maximum against the label count then reports.
    float minimum = 0, maximum = 0;
    std::vector<ScalePoint> scalePoints;
};

/** The parameters as the bundle's RDF describes them, read with lilv as LV2 hosts read them. */
std::vector<Lv2Parameter> readParametersFromBundle()
{
    auto* world = lilv_world_new();
    // Each call returns a new node that the caller owns; those made here are freed together after
    // the loop.
    const auto uri = [world] (const char* text)
    { return lilv_new_uri (world, text); };
    // lilv expects a bundle URI to end in a slash, since it names a directory.
    const auto bundlePath = juce::File (QUAVENTA_LV2_PATH).getFullPathName() + "/";
    auto* bundle = lilv_new_file_uri (world, nullptr, bundlePath.toRawUTF8());
    // Reads the bundle's manifest, which must be known before the plug-in's further data can be
    // found.
    lilv_world_load_bundle (world, bundle);

    auto* plugin = uri (QUAVENTA_LV2_URI);
    lilv_world_load_resource (world, plugin); // the data files the manifest points to
    auto* writable = uri ("http://lv2plug.in/ns/ext/patch#writable");
    auto* label = uri (LILV_NS_RDFS "label");
    auto* value = uri (LILV_NS_RDF "value");
    auto* scalePoint = uri (LILV_NS_LV2 "scalePoint");
    auto* minimum = uri (LILV_NS_LV2 "minimum");
    auto* maximum = uri (LILV_NS_LV2 "maximum");
    auto* unit = uri ("http://lv2plug.in/ns/extensions/units#unit");

    std::vector<Lv2Parameter> result;
    // The null object is a wildcard: this finds every node the plug-in declares as patch:writable,
    // one for each parameter.
    auto* parameters = lilv_world_find_nodes (world, plugin, writable, nullptr);

    LILV_FOREACH (nodes, i, parameters)
    {
        // Belongs to the collection and is not freed here, unlike the nodes lilv_world_get returns
        // below.
        const auto* node = lilv_nodes_get (parameters, i);
        Lv2Parameter parameter;
        parameter.uri = lilv_node_as_uri (node);
        parameter.id = parameter.uri.fromLastOccurrenceOf (":", false, false);

        if (auto* name = lilv_world_get (world, node, label, nullptr))
        {
            // The text belongs to the node; juce::String copies it, so the node can go right
            // after.
            parameter.name = lilv_node_as_string (name);
            lilv_node_free (name);
        }

        if (auto* unitNode = lilv_world_get (world, node, unit, nullptr))
        {
            parameter.unit = lilv_node_as_uri (unitNode);
            lilv_node_free (unitNode);
        }

        // Pairs each property with the field it fills, so a missing limit leaves that field at its
        // default.
        for (auto [property, target] : { std::pair { minimum, &parameter.minimum }, std::pair { maximum, &parameter.maximum } })
            if (auto* limit = lilv_world_get (world, node, property, nullptr))
            {
                *target = lilv_node_as_float (limit);
                lilv_node_free (limit);
            }

        // RDF sets no order among statements, so a point is identified by its label, not by its
        // place in this list.
        auto* points = lilv_world_find_nodes (world, node, scalePoint, nullptr);

        LILV_FOREACH (nodes, p, points)
        {
            const auto* point = lilv_nodes_get (points, p);
            auto* pointLabel = lilv_world_get (world, point, label, nullptr);
            auto* pointValue = lilv_world_get (world, point, value, nullptr);

            if (pointLabel != nullptr && pointValue != nullptr)
                parameter.scalePoints.push_back ({ lilv_node_as_string (pointLabel), lilv_node_as_float (pointValue) });

            // Either may be null when a point lacks a label or a value. lilv accepts null here, so
            // the one that was found is still freed.
            lilv_node_free (pointLabel);
            lilv_node_free (pointValue);
        }

        lilv_nodes_free (points);
        result.push_back (parameter);
    }

    lilv_nodes_free (parameters);

    for (auto* node : { bundle, plugin, writable, label, value, scalePoint, minimum, maximum, unit })
        lilv_node_free (node);

    // Comes last, because the nodes and collections above belong to this world. The result holds
    // its own copies and outlives it.
    lilv_world_free (world);
    return result;
}

// A fresh instance, ready to process, or null if loading failed. The block size here must hold the
// 256 samples that processOneBlock sends.
std::unique_ptr<juce::AudioPluginInstance> loadLv2()
{
    auto plugin = Lv2Host::load (48000.0, 256);

    if (plugin != nullptr)
    {
        plugin->setPlayConfigDetails (2, 2, 48000.0, 256);
        plugin->prepareToPlay (48000.0, 256);
    }

    return plugin;
}

// Carries pending parameter, program and state changes between host and plug-in; without it a test
// would look too early.
void processOneBlock (juce::AudioPluginInstance& plugin)
{
    juce::AudioBuffer<float> silence (2, 256);
    silence.clear();
    juce::MidiBuffer midi;
    plugin.processBlock (silence, midi);
}

/** A parameter's value as a state holds it. */
std::optional<float> valueIn (const juce::XmlElement& state, const juce::String& id)
{
    // Looks at direct children only. An empty result means there is no such parameter, which keeps
    // it apart from a stored 0.
    for (auto* child : state.getChildIterator())
        if (child->hasTagName ("PARAM") && child->getStringAttribute ("id") == id)
            return static_cast<float> (child->getDoubleAttribute ("value"));

    return std::nullopt;
}

/** The plug-in's own stored value of a parameter, read from the state the LV2 host saves: what
    the plug-in itself has selected, whatever the host believes. */
std::optional<float> storedValue (juce::AudioPluginInstance& plugin, const juce::String& id)
{
    juce::MemoryBlock hostState;
    plugin.getStateInformation (hostState);
    const auto text = hostState.toString();
    // Takes what stands between the first pair of quotes after the key: StateString> "12.AbCd"
    // gives 12.AbCd. If the key is missing, the result is empty and is turned away below.
    const auto afterKey = text.fromFirstOccurrenceOf ("StateString>", false, false);
    const auto encoded = afterKey.fromFirstOccurrenceOf ("\"", false, false).upToFirstOccurrenceOf ("\"", false, false);

    juce::MemoryBlock pluginState;

    if (encoded.isEmpty() || ! pluginState.fromBase64Encoding (encoded))
        return std::nullopt;

    // Null if the decoded bytes are not XML in JUCE's binary wrapping.
    const auto xml = juce::AudioProcessor::getXmlFromBinary (pluginState.getData(), static_cast<int> (pluginState.getSize()));

    if (xml == nullptr)
        return std::nullopt;

    return valueIn (*xml, id);
}

/** The programs a host offers, by name. */
int programIndexOf (juce::AudioPluginInstance& plugin, const juce::String& name)
{
    // The first match wins; -1 means the name is not offered. The index is the host's and need not
    // equal the one in the preset bank.
    for (int i = 0; i < plugin.getNumPrograms(); ++i)
        if (plugin.getProgramName (i) == name)
            return i;

    return -1;
}

/** Records the values the host side hears from the plug-in. */
struct HeardValues : juce::AudioProcessorParameter::Listener
{
    // Latest value by parameter index. A parameter reported several times still has one entry, so
    // counting entries counts parameters.
    std::map<int, float> values;

    void parameterValueChanged (int index, float value) override { values[index] = value; }
    void parameterGestureChanged (int, bool) override {}
};
} // namespace

TEST (Lv2Metadata, EveryDiscreteParameterNamesItsStepsAtThePlainValues)
{
    const auto parameters = readParametersFromBundle();
    // Stops here if the bundle could not be read, since the loop below would pass on an empty
    // list.
    ASSERT_EQ (parameters.size(), 36u);

    int withLabels = 0;

    for (const auto& parameter : parameters)
    {
        const auto expected = labelsByName().find (parameter.name);

        if (expected == labelsByName().end())
        {
            EXPECT_TRUE (parameter.scalePoints.empty()) << parameter.name;
            continue;
        }

        // Counted so that a name in the table that matches no parameter is noticed at the end.
        ++withLabels;
        const auto& labels = expected->second;
        EXPECT_EQ (parameter.minimum, 0.0f) << parameter.name;
        EXPECT_EQ (parameter.maximum, static_cast<float> (labels.size() - 1)) << parameter.name;
        ASSERT_EQ (parameter.scalePoints.size(), static_cast<size_t> (labels.size())) << parameter.name;

        // An unknown label gives index -1, which no value from 0 upwards equals. For "Filter
        // Type", "BPF" must have the value 3 in a range of 0 to 4.
        for (const auto& point : parameter.scalePoints)
            EXPECT_EQ (point.value, static_cast<float> (labels.indexOf (point.label))) << parameter.name << ": " << point.label;
    }

    EXPECT_EQ (withLabels, static_cast<int> (labelsByName().size()));
}

TEST (Lv2Metadata, EachScalePointSelectsItsLabelInThePlugin)
{
    // A host offers the scale points as a menu and sends the chosen point's value: the plug-in
    // must then hold the setting the label names.
    auto plugin = loadLv2();
    ASSERT_NE (plugin, nullptr);
    int parametersChecked = 0;

    for (const auto& parameter : readParametersFromBundle())
    {
        if (parameter.scalePoints.empty())
            continue;

        ++parametersChecked;

        auto* hosted = Lv2Host::findByName (*plugin, parameter.name);
        ASSERT_NE (hosted, nullptr) << parameter.name;
        // Throws if a parameter has scale points but no entry in the table.
        const auto& labels = labelsByName().at (parameter.name);

        // Backwards, so every step changes the value.
        for (auto point = parameter.scalePoints.rbegin(); point != parameter.scalePoints.rend(); ++point)
        {
            // Hosted parameters take normalised values: "BPF" becomes (3 - 0) / (4 - 0) = 0.75,
            // and the plug-in must then store 3.
            hosted->setValueNotifyingHost ((point->value - parameter.minimum) / (parameter.maximum - parameter.minimum));
            processOneBlock (*plugin);
            const auto stored = storedValue (*plugin, parameter.id);
            ASSERT_TRUE (stored.has_value()) << parameter.id;
            EXPECT_EQ (*stored, static_cast<float> (labels.indexOf (point->label))) << parameter.name << ": " << point->label;
        }
    }

    EXPECT_EQ (parametersChecked, static_cast<int> (labelsByName().size()));
}

TEST (Lv2Metadata, PluginReportsItsValuesToTheHost)
{
    // Hosts that show LV2 parameters learn their values only from the plug-in: after activation
    // every value is reported, including the ones that were never changed.
    auto plugin = loadLv2();
    ASSERT_NE (plugin, nullptr);
    // loadLv2 has already activated the plug-in. It is stopped so that the listeners are in place
    // before the next activation, whose reports are the ones under test.
    plugin->releaseResources();

    HeardValues heard;

    for (auto* parameter : plugin->getParameters())
        parameter->addListener (&heard);

    plugin->prepareToPlay (48000.0, 256);
    processOneBlock (*plugin);

    int reported = 0;

    for (auto* parameter : plugin->getParameters())
    {
        // The listener is declared after the plug-in and so destroyed before it; left registered,
        // it would dangle.
        parameter->removeListener (&heard);

        // The host's own bypass control stands for the LV2 "enabled" port, not a plug-in parameter.
        if (parameter != plugin->getBypassParameter())
            reported += heard.values.count (parameter->getParameterIndex()) > 0 ? 1 : 0;
    }

    EXPECT_EQ (reported, 36) << "of the plug-in's 36 parameters";

    // A restored state is reported too: a second instance shows the first one's values.
    auto* filterType = Lv2Host::findByName (*plugin, "Filter Type");
    auto* cutoff = Lv2Host::findByName (*plugin, "Filter Cutoff");
    ASSERT_NE (filterType, nullptr);
    ASSERT_NE (cutoff, nullptr);
    filterType->setValueNotifyingHost (0.75f); // "BPF" of 0 to 4
    cutoff->setValueNotifyingHost (0.5f);
    processOneBlock (*plugin);

    juce::MemoryBlock state;
    plugin->getStateInformation (state);
    auto restored = loadLv2();
    ASSERT_NE (restored, nullptr);
    restored->setStateInformation (state.getData(), static_cast<int> (state.getSize()));
    processOneBlock (*restored);

    // Step 3 of 0 to 4 must come back as exactly 0.75, while the continuous cutoff may differ by
    // about 0.00009.
    EXPECT_EQ (Lv2Host::findByName (*restored, "Filter Type")->getValue(), 0.75f);
    EXPECT_NEAR (Lv2Host::findByName (*restored, "Filter Cutoff")->getValue(), 0.5f, 1.0f / 10980.0f);
}

TEST (Lv2Metadata, EveryParameterWithAUnitCarriesIt)
{
    // Generic host controls show the unit beside the value; a parameter without one shows none.
    const std::map<juce::String, juce::String> unitsByName {
        { "Buffer Size", "ms" },
        { "Delay Time", "ms" },
        { "LFO1 Rate", "hz" },
        { "LFO2 Rate", "hz" },
        { "LFO3 Rate", "hz" },
        { "Filter Cutoff", "hz" },
        { "Amp", "db" },
        { "Buffer Size Mod", "pc" },
        { "Buffer Repeats Mod", "pc" },
        { "Buffer Speed Ratio Mod", "pc" },
        { "Filter Resonance", "pc" },
        { "Filter Cutoff Mod", "pc" },
        { "Delay Feed", "pc" },
        { "Delay Mix", "pc" },
        { "Delay Time Mod", "pc" },
        { "Dry/Wet", "pc" },
    };

    for (const auto& parameter : readParametersFromBundle())
    {
        const auto expected = unitsByName.find (parameter.name);
        // Names outside the table expect an empty unit, so a unit that appears unexpectedly fails
        // too. "Amp" expects the units URI ending in "#db".
        const auto expectedUri = expected == unitsByName.end() ? juce::String() : "http://lv2plug.in/ns/extensions/units#" + expected->second;
        EXPECT_EQ (parameter.unit, expectedUri) << parameter.name;
    }
}

TEST (Lv2Metadata, HostsFileThePluginAsADelay)
{
    auto* world = lilv_world_new();
    auto* bundle = lilv_new_file_uri (world, nullptr, (juce::File (QUAVENTA_LV2_PATH).getFullPathName() + "/").toRawUTF8());
    lilv_world_load_bundle (world, bundle);
    auto* plugin = lilv_new_uri (world, QUAVENTA_LV2_URI);
    lilv_world_load_resource (world, plugin);
    auto* type = lilv_new_uri (world, LILV_NS_RDF "type");
    auto* delayClass = lilv_new_uri (world, LILV_NS_LV2 "DelayPlugin");

    // Holds if the plug-in has this class among its types; further types do not matter.
    EXPECT_TRUE (lilv_world_ask (world, plugin, type, delayClass));

    for (auto* node : { bundle, plugin, type, delayClass })
        lilv_node_free (node);

    lilv_world_free (world);
}

TEST (Lv2Metadata, TheFactoryBankIsOfferedAsPresetsThatLoadAsTheEditorChoosesThem)
{
    auto plugin = loadLv2();
    ASSERT_NE (plugin, nullptr);
    // The reference side: the same processor without any hosting, whose bank loads presets
    // directly.
    quaventa::QuaventaAudioProcessor editorSide;
    const auto& bank = editorSide.getPresetBank();

    juce::StringArray offered;

    for (int i = 0; i < plugin->getNumPrograms(); ++i)
        offered.add (plugin->getProgramName (i));

    // A copy, so sorting leaves the bank's own order alone. Both lists are sorted by the same
    // case-sensitive rule, which makes the host's order irrelevant but still shows a missing or
    // doubled name.
    auto bankNames = bank.getFactoryNames();
    offered.sort (false);
    bankNames.sort (false);
    ASSERT_EQ (bankNames.size(), 100);
    EXPECT_EQ (offered, bankNames);

    for (const auto* name : { "AdditionalHarmonics", "BerlinDub", "LaserTerminal" })
    {
        SCOPED_TRACE (name);
        // Each side looks the preset up by name, because the host's index and the bank's may
        // differ.
        const auto hostIndex = programIndexOf (*plugin, name);
        ASSERT_GE (hostIndex, 0);
        plugin->setCurrentProgram (hostIndex);
        processOneBlock (*plugin);
        editorSide.getPresetBank().loadFactoryPreset (bank.indexOfFactoryPreset (name));
        const auto chosen = editorSide.getValueTreeState().copyState().createXml();

        for (const auto& declared : quaventa::parameterTable)
        {
            const auto stored = storedValue (*plugin, declared.id);
            ASSERT_TRUE (stored.has_value()) << declared.id;
            // Compares optionals: a parameter missing from the editor's state fails as well, since
            // the stored one is known to exist.
            EXPECT_EQ (stored, valueIn (*chosen, declared.id)) << declared.id;
        }
    }
}

#endif
