/*
 * Checks the built module from a host's side and compares it with a QuaventaAudioProcessor
 * constructed in the test itself. Most tests load an instance through Vst3Host, give both sides
 * the same parameters, seed or audio, and expect equal results. Two go below JUCE's hosting: one
 * calls the VST3 process function with small host-side objects that collect what the module
 * reports, the other opens the binary and reads its edit controller. parameterTable links the
 * sides, since an index into it is also used as the index into the hosted instance's parameter
 * list.
 */
#include "../processor/QuaventaAudioProcessor.h"
#include "../tools/render/AudioComparison.h"
#include "TestSignals.h"
#include "Vst3AudioProcessor.h"
#include "Vst3Host.h"
#include <cstring>
#include <gtest/gtest.h>
#include <map>
#include <optional>
#include <random>
#include <tuple>
#include <vector>

// With the macro set, the header brings in only the SDK's declarations. Without it the SDK's
// source files would be compiled into this translation unit as well.
#define JUCE_VST3HEADERS_INCLUDE_HEADERS_ONLY 1
#include <juce_audio_processors/format_types/juce_VST3Headers.h>
#undef JUCE_VST3HEADERS_INCLUDE_HEADERS_ONLY

using namespace quaventa;

namespace
{
// One generator fills the channels in turn and carries on from call to call, so the channels
// differ and so do successive blocks, while a fixed seed repeats the whole run.
void fillNoise (juce::AudioBuffer<float>& buffer, std::mt19937& generator)
{
    for (int c = 0; c < buffer.getNumChannels(); ++c)
        TestSignals::fillWithNoise (buffer.getWritePointer (c), buffer.getNumSamples(), generator, 0.7f);
}
} // namespace

// The identity is read twice: from the description a host gets when it scans the module, and from
// a loaded instance, which alone can answer for MIDI, programs and the editor.
TEST (Vst3Module, HostSeesTheIdentity)
{
    const auto description = Vst3Host::describe();
    // The optional is dereferenced from here on, so an empty description has to end the test.
    ASSERT_TRUE (description.has_value());
    EXPECT_EQ (description->name, "Quaventa");
    EXPECT_EQ (description->manufacturerName, "Orbistane");
    EXPECT_EQ (description->version, "1.4.0");
    EXPECT_EQ (description->category, "Fx");
    EXPECT_FALSE (description->isInstrument);
    EXPECT_EQ (description->numInputChannels, 2);
    EXPECT_EQ (description->numOutputChannels, 2);
    EXPECT_EQ (description->pluginFormatName, "VST3");

    const auto plugin = Vst3Host::load();
    ASSERT_NE (plugin, nullptr);
    EXPECT_EQ (plugin->getName(), "Quaventa");
    EXPECT_TRUE (plugin->acceptsMidi());
    EXPECT_FALSE (plugin->producesMidi());
    EXPECT_LE (plugin->getNumPrograms(), 1) << "no program list beyond the host's implicit one";
    EXPECT_TRUE (plugin->hasEditor());
}

TEST (Vst3Module, HostSeesTheParametersWithTheirDefaultsAndTexts)
{
    const auto plugin = Vst3Host::load();
    ASSERT_NE (plugin, nullptr);
    QuaventaAudioProcessor reference;

    const auto& hosted = plugin->getParameters();
    // The table's parameters plus at least one more, the bypass. Further ones are allowed, but
    // fewer must stop the test because the loop indexes hosted by table position.
    ASSERT_GE (hosted.size(), numParameters + 1);

    for (int i = 0; i < numParameters; ++i)
    {
        // The reference looks its parameter up by ID and the module by position, so a module that
        // lists its parameters in another order fails on the names.
        auto* expected = reference.getValueTreeState().getParameter (parameterTable[static_cast<size_t> (i)].id);
        auto* seen = hosted[i];
        EXPECT_EQ (seen->getName (100), expected->getName (100));
        // Values cross the VST3 interface as normalised doubles and come back as floats, so a
        // small tolerance is allowed. The texts below must match exactly.
        EXPECT_NEAR (seen->getDefaultValue(), expected->getDefaultValue(), 1.0e-6) << expected->paramID;
        EXPECT_NEAR (seen->getValue(), expected->getValue(), 1.0e-6) << expected->paramID;
        EXPECT_EQ (seen->getText (seen->getValue(), 100), expected->getText (expected->getValue(), 100)) << expected->paramID;
        EXPECT_EQ (seen->getLabel(), expected->getLabel()) << expected->paramID;
    }

    auto* bypass = plugin->getBypassParameter();
    ASSERT_NE (bypass, nullptr);
    EXPECT_EQ (bypass->getName (100), "Bypass");
}

TEST (Vst3Module, AcceptsOnlyStereoInAndOut)
{
    using Set = juce::AudioChannelSet;
    const auto plugin = Vst3Host::load();
    ASSERT_NE (plugin, nullptr);

    // Builds a layout with exactly one input and one output bus. Asking whether it is supported
    // leaves the instance's current layout as it is.
    const auto layout = [] (Set input, Set output)
    {
        juce::AudioProcessor::BusesLayout result;
        result.inputBuses.add (input);
        result.outputBuses.add (output);
        return result;
    };

    EXPECT_FALSE (plugin->checkBusesLayoutSupported (layout (Set::mono(), Set::mono())));
    EXPECT_FALSE (plugin->checkBusesLayoutSupported (layout (Set::mono(), Set::stereo())));
    EXPECT_TRUE (plugin->checkBusesLayoutSupported (layout (Set::stereo(), Set::stereo())));
}

// Both sides get the same settings and the same noise, and each output sample must be equal,
// without any tolerance. Oscillators, filter and delay carry state from block to block, so a
// difference in one block would tend to show in later ones too.
TEST (Vst3Module, ProcessesExactlyAsTheInProcessProcessor)
{
    const auto plugin = Vst3Host::load();
    ASSERT_NE (plugin, nullptr);
    QuaventaAudioProcessor reference;

    // A position in parameterTable, and a value in the parameter's own units rather than the 0 to
    // 1 a host sends.
    struct Setting
    {
        int index;
        float plain;
    };

    const Setting settings[] = { { bufferSize, 35.0f }, { bufferRepeats, 5.0f }, { bufferSpeedRatio, -0.7f }, { bufferSizeMod, 40.0f }, { lfo1Wave, 4.0f }, { lfo1Rate, 3.0f }, { filterType, 1.0f }, { filterCutoff, 1800.0f }, { filterResonance, 70.0f }, { filterCutoffMod, 60.0f }, { lfo2Sync, 1.0f }, { lfo2SyncedRate, 9.0f }, { delayTime, 120.0f }, { delayFeedback, 60.0f }, { delayTimeMod, 20.0f }, { lfo3Wave, 2.0f }, { amp, 3.0f }, { dryWet, 85.0f }, { chainOrder, 4.0f } };

    for (const auto& s : settings)
    {
        auto* own = reference.getValueTreeState().getParameter (parameterTable[static_cast<size_t> (s.index)].id);
        // The reference's own range does the conversion and both sides receive the same normalised
        // number, so a rounding difference in the conversion cannot set them apart.
        const auto normalised = own->convertTo0to1 (s.plain);
        own->setValueNotifyingHost (normalised);
        plugin->getParameters()[s.index]->setValueNotifyingHost (normalised);
    }

    // 480 samples at 48 kHz are 10 ms, so the 100 blocks below run for one second, or 48000
    // samples in each channel.
    constexpr double sampleRate = 48000.0;
    constexpr int blockSize = 480;
    plugin->setPlayConfigDetails (2, 2, sampleRate, blockSize);
    // The settings are already in place when both sides are prepared, so both start from the same
    // parameters.
    plugin->prepareToPlay (sampleRate, blockSize);
    reference.setPlayConfigDetails (2, 2, sampleRate, blockSize);
    reference.prepareToPlay (sampleRate, blockSize);

    std::mt19937 generator (21);
    juce::MidiBuffer midi;

    for (int block = 0; block < 100; ++block)
    {
        juce::AudioBuffer<float> hostedBuffer (2, blockSize);
        fillNoise (hostedBuffer, generator);
        // processBlock overwrites its buffer, so the copy must be taken before either side runs.
        juce::AudioBuffer<float> ownBuffer (hostedBuffer);

        plugin->processBlock (hostedBuffer, midi);
        reference.processBlock (ownBuffer, midi);

        // ASSERT ends the test at the first differing sample. With EXPECT a single fault could
        // print up to 960 failures for each block.
        for (int c = 0; c < 2; ++c)
            for (int n = 0; n < blockSize; ++n)
                ASSERT_EQ (hostedBuffer.getSample (c, n), ownBuffer.getSample (c, n)) << "block " << block << ", sample " << n;
    }

    plugin->releaseResources();
}

TEST (Vst3Module, Controller85MidBlockRandomisesThatVeryBlock)
{
    // The randomise takes effect in the block that carries the controller, wherever in the block
    // it sits. The in-process processor, seeded alike, says what the block must be.
    constexpr juce::int64 seed = 4242;
    constexpr double sampleRate = 48000.0;
    constexpr int blockSize = 512;

    // The module reads its seed while the instance is being created, so the seed has to be given
    // at loading. The reference can be seeded after construction, as long as nothing has been
    // drawn yet.
    const auto plugin = Vst3Host::loadSeeded (seed, sampleRate, blockSize);
    ASSERT_NE (plugin, nullptr);
    QuaventaAudioProcessor reference, unrandomised;
    reference.setRandomSeed (seed);

    // The casts give the three pointers one common type, which the braced list needs for its
    // element type to be deduced.
    for (juce::AudioProcessor* instance : { static_cast<juce::AudioProcessor*> (plugin.get()), static_cast<juce::AudioProcessor*> (&reference),
                                            static_cast<juce::AudioProcessor*> (&unrandomised) })
    {
        instance->setPlayConfigDetails (2, 2, sampleRate, blockSize);
        instance->prepareToPlay (sampleRate, blockSize);
    }

    std::mt19937 generator (85);
    juce::AudioBuffer<float> hosted (2, blockSize);
    fillNoise (hosted, generator);
    juce::AudioBuffer<float> own (hosted), plain (hosted);

    juce::MidiBuffer midi, none;
    // Channel 1, controller 85, value 100, at sample 300 of 512, so well inside the block and not
    // at its edge.
    midi.addEvent (juce::MidiMessage::controllerEvent (1, 85, 100), 300);
    // processBlock takes the MIDI by non-const reference and may change it, so the reference gets
    // a copy made before the module runs.
    auto ownMidi = midi;
    plugin->processBlock (hosted, midi);
    reference.processBlock (own, ownMidi);
    unrandomised.processBlock (plain, none);

    // The whole block is compared, including samples 0 to 299 that come before the controller.
    EXPECT_EQ (quaventa::render::largestDifference (hosted, own).largest, 0.0) << "the block sounds as the in-process one randomised at its start";
    // Guards the check above, which would also hold if both sides ignored the controller. The
    // third instance had the same noise but no MIDI, so the randomise must set the outputs apart.
    EXPECT_GT (quaventa::render::largestDifference (hosted, plain).largest, 1.0e-3) << "the randomise was heard in that very block";
}

namespace
{
/** The host's side of a process call made straight to the module's VST3 interfaces. JUCE 7's
    hosting hands a module's output parameter changes only to the module's edit controller, so a
    test of what the module reports to the host makes the call itself. Owned by the test, so the
    reference counts do nothing. */
struct StackOwned
{
    // Refuses every interface request. The out pointer is cleared as well, as the COM-style
    // contract expects of a failed query, so that a caller is not left with a stale address.
    Steinberg::tresult queryInterfaceOf (void** object)
    {
        *object = nullptr;
        return Steinberg::kNoInterface;
    }
};

// The input events of a process call. The test fills the vector directly, and the module reads it
// through getEventCount and getEvent. The object must outlive the call, because addRef does not
// keep it alive.
class EventList : public Steinberg::Vst::IEventList, private StackOwned
{
public:
    std::vector<Steinberg::Vst::Event> events;

    Steinberg::int32 PLUGIN_API getEventCount() override { return static_cast<Steinberg::int32> (events.size()); }

    Steinberg::tresult PLUGIN_API getEvent (Steinberg::int32 index, Steinberg::Vst::Event& event) override
    {
        // Rejects negative indices as well as those past the end, which makes the cast to size_t
        // below valid. The caller's event is left untouched on failure.
        if (! juce::isPositiveAndBelow (index, static_cast<Steinberg::int32> (events.size())))
            return Steinberg::kResultFalse;

        event = events[static_cast<size_t> (index)];
        return Steinberg::kResultTrue;
    }

    Steinberg::tresult PLUGIN_API addEvent (Steinberg::Vst::Event& event) override
    {
        events.push_back (event);
        return Steinberg::kResultTrue;
    }

    Steinberg::tresult PLUGIN_API queryInterface (const Steinberg::TUID, void** object) override { return queryInterfaceOf (object); }
    Steinberg::uint32 PLUGIN_API addRef() override { return 1; }
    Steinberg::uint32 PLUGIN_API release() override { return 1; }
};

// The changes of one parameter within a block, as pairs of sample offset and normalised value.
// Points stay in the order they were added and are not sorted by offset.
class ValueQueue : public Steinberg::Vst::IParamValueQueue, private StackOwned
{
public:
    explicit ValueQueue (Steinberg::Vst::ParamID idToUse)
        : id (idToUse) {}

    Steinberg::Vst::ParamID PLUGIN_API getParameterId() override { return id; }
    Steinberg::int32 PLUGIN_API getPointCount() override { return static_cast<Steinberg::int32> (points.size()); }

    Steinberg::tresult PLUGIN_API getPoint (Steinberg::int32 index, Steinberg::int32& sampleOffset, Steinberg::Vst::ParamValue& value) override
    {
        if (! juce::isPositiveAndBelow (index, getPointCount()))
            return Steinberg::kResultFalse;

        // Assigns both out parameters from the stored pair in one step.
        std::tie (sampleOffset, value) = points[static_cast<size_t> (index)];
        return Steinberg::kResultTrue;
    }

    Steinberg::tresult PLUGIN_API addPoint (Steinberg::int32 sampleOffset, Steinberg::Vst::ParamValue value, Steinberg::int32& index) override
    {
        // Taken before the append, so it is the position of the new point: 0 for the first one, 1
        // for the second.
        index = getPointCount();
        points.emplace_back (sampleOffset, value);
        return Steinberg::kResultTrue;
    }

    Steinberg::tresult PLUGIN_API queryInterface (const Steinberg::TUID, void** object) override { return queryInterfaceOf (object); }
    Steinberg::uint32 PLUGIN_API addRef() override { return 1; }
    Steinberg::uint32 PLUGIN_API release() override { return 1; }

    const Steinberg::Vst::ParamID id;
    std::vector<std::pair<Steinberg::int32, Steinberg::Vst::ParamValue>> points;
};

// Serves both directions of a process call: left empty it tells the module that no parameter
// changed, and as the output it collects what the module reports, for lastValueOf to look up
// afterwards.
class ParameterChanges : public Steinberg::Vst::IParameterChanges, private StackOwned
{
public:
    Steinberg::int32 PLUGIN_API getParameterCount() override { return static_cast<Steinberg::int32> (queues.size()); }

    Steinberg::Vst::IParamValueQueue* PLUGIN_API getParameterData (Steinberg::int32 index) override
    {
        // A bad index gives a null pointer, since this method has no result code to return.
        return juce::isPositiveAndBelow (index, getParameterCount()) ? queues[static_cast<size_t> (index)].get() : nullptr;
    }

    Steinberg::Vst::IParamValueQueue* PLUGIN_API addParameterData (const Steinberg::Vst::ParamID& id, Steinberg::int32& index) override
    {
        // As in addPoint, the size before the append is the index of the new queue. Each call
        // opens a new queue, which stays owned by this object; the module only borrows the
        // pointer.
        index = getParameterCount();
        queues.push_back (std::make_unique<ValueQueue> (id));
        return queues.back().get();
    }

    /** The last value reported for a parameter, if any. */
    std::optional<double> lastValueOf (Steinberg::Vst::ParamID id) const
    {
        // A queue that was opened but never given a point is passed over, so it does not count as
        // a report.
        for (const auto& queue : queues)
            if (queue->id == id && ! queue->points.empty())
                return queue->points.back().second;

        return std::nullopt;
    }

    Steinberg::tresult PLUGIN_API queryInterface (const Steinberg::TUID, void** object) override { return queryInterfaceOf (object); }
    Steinberg::uint32 PLUGIN_API addRef() override { return 1; }
    Steinberg::uint32 PLUGIN_API release() override { return 1; }

    // Held by pointer so that the addresses handed to the module stay valid when the vector grows
    // and moves its elements.
    std::vector<std::unique_ptr<ValueQueue>> queues;
};
} // namespace

// Sends the controller straight into the module's process function, then replays the seeded
// generator beside the parameter table to work out which value should have been reported for each
// entry.
TEST (Vst3Module, Controller85IsReportedToTheHostAsParameterChanges)
{
    // A host learns of the randomise from the module's output parameter changes: every randomised
    // parameter with the value drawn for it, and neither the amp nor the dry/wet nor the parameters
    // added after the chain order.
    constexpr juce::int64 seed = 4242;
    constexpr int blockSize = 512;

    const auto plugin = Vst3Host::loadSeeded (seed, 48000.0, blockSize);
    ASSERT_NE (plugin, nullptr);
    plugin->setPlayConfigDetails (2, 2, 48000.0, blockSize);
    // Has to come before the direct process call below, which relies on the hosting having set the
    // module up for this rate and block size.
    plugin->prepareToPlay (48000.0, blockSize);

    // The module's processing interface, reached past the JUCE instance that still owns the
    // module. The reference held here is given back with release() after the call.
    auto* audio = audioProcessorOf (*plugin);
    ASSERT_NE (audio, nullptr);

    // Any input would do, because the test looks only at the reported parameters. The output
    // buffers are there because the module needs somewhere to write.
    std::vector<float> left (blockSize, 0.1f), right (blockSize, -0.1f);
    float* inputs[] = { left.data(), right.data() };
    std::vector<float> outLeft (blockSize), outRight (blockSize);
    float* outputs[] = { outLeft.data(), outRight.data() };
    Steinberg::Vst::AudioBusBuffers inputBus, outputBus;
    inputBus.numChannels = outputBus.numChannels = 2;
    // The 32-bit channel pointers have to agree with kSample32 in the process data, since the bus
    // keeps 32-bit and 64-bit pointers in one union.
    inputBus.channelBuffers32 = inputs;
    outputBus.channelBuffers32 = outputs;

    EventList events;
    // The braces zero the fields not set below, among them the MIDI channel.
    Steinberg::Vst::Event controller {};
    controller.sampleOffset = 300;
    // The controller travels as an event in the list and not as a parameter change, which is why
    // the input parameter changes can stay empty.
    controller.type = Steinberg::Vst::Event::kLegacyMIDICCOutEvent;
    controller.midiCCOut.controlNumber = 85;
    controller.midiCCOut.value = 100;
    events.events.push_back (controller);
    ParameterChanges none, reported;

    Steinberg::Vst::ProcessData data;
    data.processMode = Steinberg::Vst::kRealtime;
    data.symbolicSampleSize = Steinberg::Vst::kSample32;
    data.numSamples = blockSize;
    // Counts buses, not channels: one bus each way, with two channels in it.
    data.numInputs = data.numOutputs = 1;
    data.inputs = &inputBus;
    data.outputs = &outputBus;
    data.inputEvents = &events;
    data.inputParameterChanges = &none;
    data.outputParameterChanges = &reported;
    EXPECT_EQ (audio->process (data), Steinberg::kResultOk);
    audio->release();

    // The instance's generator, seeded alike: one draw per randomised parameter, in table order.
    juce::Random draws (seed);

    for (int i = 0; i < numParameters; ++i)
    {
        auto* hosted = dynamic_cast<juce::HostedAudioProcessorParameter*> (plugin->getParameters()[i]);
        ASSERT_NE (hosted, nullptr);
        // The hosting gives the VST3 parameter ID as a decimal string. ParamID is an unsigned
        // 32-bit number, so it is parsed as a 64-bit integer: an ID above 2147483647 would not fit
        // a signed 32-bit one.
        const auto id = static_cast<Steinberg::Vst::ParamID> (hosted->getParameterID().getLargeIntValue());
        const auto value = reported.lastValueOf (id);
        const auto* name = parameterTable[static_cast<size_t> (i)].id;

        // These entries take nothing from draws. Drawing for them as well would shift the
        // sequence, and the entries after them would be compared with the wrong value.
        if (i == amp || i == dryWet || i > chainOrder)
        {
            EXPECT_FALSE (value.has_value()) << name << " is never randomised";
        }
        else
        {
            // The module reports each draw as it was made; the host's steps snap it as the
            // plug-in's own do.
            const auto drawn = draws.nextFloat();
            ASSERT_TRUE (value.has_value()) << name << " was not reported";
            // The draw is a float and the report a double, so the comparison leaves room for
            // rounding only.
            EXPECT_NEAR (*value, drawn, 1.0e-7) << name;
        }
    }

    plugin->releaseResources();
}

// No block is processed here, so the tail has to follow the parameter values as soon as they are
// set.
TEST (Vst3Module, ReportsATailThatFollowsTheSettings)
{
    constexpr double sampleRate = 48000.0;
    const auto plugin = Vst3Host::load (sampleRate, 512);
    ASSERT_NE (plugin, nullptr);
    plugin->setPlayConfigDetails (2, 2, sampleRate, 512);
    plugin->prepareToPlay (sampleRate, 512);
    QuaventaAudioProcessor reference;

    // The reference only lends its ranges for the conversion; its own parameters keep their
    // defaults.
    const auto set = [&] (int index, float plain)
    {
        const auto normalised = reference.getValueTreeState().getParameter (parameterTable[static_cast<size_t> (index)].id)->convertTo0to1 (plain);
        plugin->getParameters()[index]->setValueNotifyingHost (normalised);
    };

    // A stutter passing the input through, and echoes of 2 s at the highest feed: 340 of them.
    set (bufferRepeats, 1.0f);
    set (delayTime, 1000.0f);
    set (delayTimeMod, 100.0f);
    set (delayFeedback, 100.0f);
    // 340 echoes of 2 s make 680 s, which is 32640000 samples at 48 kHz. VST3 reports the tail as
    // a whole number of samples, so the tolerance is one sample period.
    EXPECT_NEAR (plugin->getTailLengthSeconds(), 680.0, 1.0 / sampleRate);

    // A stopped slice sounds for ever.
    set (bufferRepeats, 4.0f);
    // The repeats were raised just before, so the slice is now heard, and a speed of zero holds it
    // still.
    set (bufferSpeedRatio, 0.0f);
    // VST3 keeps a special sample count for an endless tail, which the hosting turns into
    // infinity.
    EXPECT_TRUE (std::isinf (plugin->getTailLengthSeconds()));

    plugin->releaseResources();
}

namespace
{
/** The module's parameters as the VST3 edit controller describes them to a host: title and flags,
    read through the module's own factory, component and controller. */
std::map<juce::String, Steinberg::int32> parameterFlagsFromModule()
{
    using namespace Steinberg;
    // Keyed by title, so two parameters with one title would share an entry. An empty map means
    // that the module could not be read, which the caller has to check.
    std::map<juce::String, int32> flags;

    // Closes the binary when the function returns, so objects that come from the module must be
    // released before that.
    juce::DynamicLibrary library;
#if JUCE_WINDOWS
    // moduleFile() is the bundle, a directory; the loadable binary lies in a folder named after
    // the platform.
    const auto binary = Vst3Host::moduleFile().getChildFile ("Contents/x86_64-win/Quaventa.vst3");
#else
    const auto binary = Vst3Host::moduleFile().getChildFile ("Contents/x86_64-linux/Quaventa.so");
#endif

    if (! library.open (binary.getFullPathName()))
        return flags;

#if JUCE_WINDOWS
    auto* initDll = reinterpret_cast<bool (*)()> (library.getFunction ("InitDll"));
    auto* moduleExit = reinterpret_cast<bool (*)()> (library.getFunction ("ExitDll"));
    const auto entered = initDll != nullptr && initDll();
#else
    auto* moduleEntry = reinterpret_cast<bool (*) (void*)> (library.getFunction ("ModuleEntry"));
    auto* moduleExit = reinterpret_cast<bool (*)()> (library.getFunction ("ModuleExit"));
    // On Linux the entry function takes the handle of the loaded library, while the Windows one
    // takes no argument. Either must succeed before the factory is asked for.
    const auto entered = moduleEntry != nullptr && moduleEntry (library.getNativeHandle());
#endif
    auto* getFactory = reinterpret_cast<IPluginFactory* (*) ()> (library.getFunction ("GetPluginFactory"));

    if (! entered || moduleExit == nullptr || getFactory == nullptr)
        return flags;

    if (auto* factory = getFactory())
    {
        // The component and the controller are separate classes of the factory, each with its own
        // class ID, and the loop tells them apart by category.
        TUID componentClass {}, controllerClass {};

        for (int32 i = 0; i < factory->countClasses(); ++i)
        {
            PClassInfo info;
            factory->getClassInfo (i, &info);

            // The category is a character array, so it is wrapped in a String to compare the text
            // and not the addresses.
            if (juce::String (info.category) == kVstAudioEffectClass)
                std::memcpy (componentClass, info.cid, sizeof (TUID));
            else if (juce::String (info.category) == kVstComponentControllerClass)
                std::memcpy (controllerClass, info.cid, sizeof (TUID));
        }

        Vst::IComponent* component = nullptr;
        Vst::IEditController* controller = nullptr;
        // The result codes are not looked at; the pointers start as null, and the check below
        // tells whether both instances exist.
        factory->createInstance (componentClass, Vst::IComponent::iid, reinterpret_cast<void**> (&component));
        factory->createInstance (controllerClass, Vst::IEditController::iid, reinterpret_cast<void**> (&controller));

        if (component != nullptr && controller != nullptr)
        {
            // Initialised without a host context. This must come before the two are connected, and
            // each call is matched by a terminate() further down.
            component->initialize (nullptr);
            controller->initialize (nullptr);

            // The controller learns the parameters from the component it is connected to.
            Vst::IConnectionPoint* componentPoint = nullptr;
            Vst::IConnectionPoint* controllerPoint = nullptr;
            // A successful query adds a reference to the object, which is why the two connection
            // points are released separately from the instances.
            component->queryInterface (Vst::IConnectionPoint::iid, reinterpret_cast<void**> (&componentPoint));
            controller->queryInterface (Vst::IConnectionPoint::iid, reinterpret_cast<void**> (&controllerPoint));

            if (componentPoint != nullptr && controllerPoint != nullptr)
            {
                // Connected both ways, so that either side can send messages to the other. The
                // parameters are read while this connection stands.
                componentPoint->connect (controllerPoint);
                controllerPoint->connect (componentPoint);

                for (int32 i = 0; i < controller->getParameterCount(); ++i)
                {
                    Vst::ParameterInfo info {};
                    controller->getParameterInfo (i, info);
                    // VST3 titles are null-terminated UTF-16, reinterpreted here as the character
                    // type JUCE uses for it. The String makes its own copy, so the key stays valid
                    // after the module is gone.
                    flags[juce::String (juce::CharPointer_UTF16 (reinterpret_cast<const juce::CharPointer_UTF16::CharType*> (info.title)))] = info.flags;
                }

                // Undone before terminate() and release(), so that neither side keeps a peer that
                // is being shut down.
                componentPoint->disconnect (controllerPoint);
                controllerPoint->disconnect (componentPoint);
            }

            // Placed outside the check for both, so that a point is released even when the other
            // query failed.
            for (auto* point : { componentPoint, controllerPoint })
                if (point != nullptr)
                    point->release();

            controller->terminate();
            component->terminate();
        }

        // Also runs if only one of the instances was created. The list type is spelled out because
        // the two pointers have different types and share only the FUnknown base.
        for (FUnknown* instance : std::initializer_list<FUnknown*> { component, controller })
            if (instance != nullptr)
                instance->release();

        factory->release();
    }

    // The last call into the module: the instances and the factory are released by now, and the
    // map holds nothing that belongs to it.
    moduleExit();
    return flags;
}
} // namespace

TEST (Vst3Module, ChoiceParametersAreListsForTheHost)
{
    // Hosts show a list parameter as a menu of its value strings instead of a slider.
    const juce::StringArray lists { "LFO1 Wave", "LFO1 Synced Rate", "Filter Type", "LFO2 Wave", "LFO2 Synced Rate",
                                    "LFO3 Wave", "LFO3 Synced Rate", "Chain Order", "Buffer Synced Size", "Delay Synced Time",
                                    "Oversampling", "Render Oversampling" };
    const juce::StringArray others { "Buffer Size", "Buffer Repeats", "Buffer Speed Ratio", "Filter Cutoff", "LFO1 Sync",
                                     "LFO2 Sync", "LFO3 Sync", "LFO1 Rate", "Delay Feed", "Amp", "Dry/Wet", "Follow Song",
                                     "Buffer Sync", "Delay Sync", "Bypass" };
    const auto flags = parameterFlagsFromModule();
    // A failed read gives an empty map, so it is reported here once instead of once for each name.
    // The two lists hold 27 titles, and the module has others besides.
    ASSERT_GE (flags.size(), 30u) << "the module's parameters could not be read";

    for (const auto& name : lists)
    {
        // Must be an ASSERT, because at() throws for a title that is missing.
        ASSERT_EQ (flags.count (name), 1u) << name;
        EXPECT_NE (flags.at (name) & Steinberg::Vst::ParameterInfo::kIsList, 0) << name;
        EXPECT_NE (flags.at (name) & Steinberg::Vst::ParameterInfo::kCanAutomate, 0) << name;
    }

    int listsSeen = 0;

    // Goes through every title the module gave, including those in neither list above, so an
    // unexpected list parameter makes the count differ from 12.
    for (const auto& [name, bits] : flags)
        listsSeen += (bits & Steinberg::Vst::ParameterInfo::kIsList) != 0 ? 1 : 0;

    EXPECT_EQ (listsSeen, lists.size()) << "only the choice parameters are lists";

    // On/off switches such as "LFO1 Sync" belong here too: having few values does not make a
    // parameter a list.
    for (const auto& name : others)
    {
        ASSERT_EQ (flags.count (name), 1u) << name;
        EXPECT_EQ (flags.at (name) & Steinberg::Vst::ParameterInfo::kIsList, 0) << name;
    }
}
