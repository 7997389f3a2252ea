/*
 * Two stress tests run one plug-in under a host's load, the first on the processor inside this
 * program, the second on the loaded VST3 module. HostThreads starts an audio and an automation
 * thread in its constructor, while the test's own thread works through a table of actions picked
 * by ActionDraw and runs the message loop after each one. The threads report back only through
 * atomic counters. Each test closes the editor, stops the threads and then reads the counters, so
 * that the final state comparison meets no more automation.
 */
#include "../presets/PresetBank.h"
#include "../processor/QuaventaAudioProcessor.h"
#include "GuiTestSupport.h"
#include "MessageLoop.h"
#include "ParameterAccess.h"
#include "TestHome.h"
#include "TestSignals.h"
#include "Vst3Host.h"
#include <atomic>
#include <gtest/gtest.h>
#include <random>
#include <thread>

using namespace quaventa;

// A DAW's threads at once: its audio thread processes without pause (with controller 85 now and
// then), another thread automates parameters, and the message thread does what hosts and users
// do, in an order drawn from a fixed seed. Built with ThreadSanitizer, any data race fails the run.
namespace
{
constexpr int blockSize = 256;
constexpr double sampleRate = 48000.0;

/** A block of seeded noise, with a controller-85 event in every sixteenth. */
struct BlockSource
{
    // Replaces what both buffers held, so the output of the previous block never feeds into the
    // next one.
    void next (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
    {
        for (int c = 0; c < buffer.getNumChannels(); ++c)
            TestSignals::fillWithNoise (buffer.getWritePointer (c), buffer.getNumSamples(), generator, 0.5f);

        midi.clear();

        // The count goes up before the test, so the first event comes in block 16, then 32, and so
        // on. It sits at sample 3 rather than 0, inside the block and not on its edge.
        if (++count % 16 == 0)
            midi.addEvent (juce::MidiMessage::controllerEvent (1, 85, 127), 3);
    }

    std::mt19937 generator { 1 };
    int count = 0;
};

/** The audio and automation threads of a host, running until destroyed. */
class HostThreads
{
public:
    // The threads start in the body, when every member they use is initialised. The parameters are
    // raw pointers owned by the processor, so the processor must be declared before this object
    // and outlive it.
    HostThreads (std::function<void (juce::AudioBuffer<float>&, juce::MidiBuffer&)> processToUse,
                 juce::Array<juce::AudioProcessorParameter*> parametersToAutomate)
        : process (std::move (processToUse))
        , parameters (std::move (parametersToAutomate))
    {
        audio = std::thread ([this]
                             {
            juce::AudioBuffer<float> buffer (2, blockSize);
            juce::MidiBuffer midi;
            BlockSource source;

            while (running)
            {
                source.next (buffer, midi);
                process (buffer, midi);

                // Channels are checked one by one, so a single block can add two to the count.
                for (int c = 0; c < 2; ++c)
                    if (! std::isfinite (buffer.getMagnitude (c, 0, blockSize)))
                        ++nonFiniteBlocks;

                ++blocks;
            } });

        automation = std::thread ([this]
                                  {
            std::mt19937 generator (2);
            std::uniform_real_distribution<float> unit (0.0f, 1.0f);

            while (running)
            {
                // The remainder is taken by the list's size, so the list must not be empty.
                auto* parameter = parameters[static_cast<int> (generator() % static_cast<unsigned> (parameters.size()))];
                parameter->beginChangeGesture();
                parameter->setValueNotifyingHost (unit (generator));
                parameter->endChangeGesture();
                ++automated;
                // Limits automation to roughly 3300 changes a second at most, while the audio loop
                // has no wait of its own.
                std::this_thread::sleep_for (std::chrono::microseconds (300));
            } });
    }

    // Joins before any member is destroyed, also when a test returns early. Destroying a thread
    // that is still joinable would end the program.
    ~HostThreads() { stop(); }

    // May be called more than once: after the first join the threads are no longer joinable, so
    // the destructor's later call does nothing.
    void stop()
    {
        running = false;

        // Once both joins return, the counters are final and nothing calls into the processor from
        // these threads.
        if (audio.joinable())
            audio.join();

        if (automation.joinable())
            automation.join();
    }

    std::atomic<int> blocks { 0 }, automated { 0 }, nonFiniteBlocks { 0 };

private:
    std::function<void (juce::AudioBuffer<float>&, juce::MidiBuffer&)> process;
    juce::Array<juce::AudioProcessorParameter*> parameters;
    std::atomic<bool> running { true };
    std::thread audio, automation;
};

/** The plug-in's parameters as a host sees them: the first 29, without JUCE's MIDI controller
    stand-ins or the bypass. */
juce::Array<juce::AudioProcessorParameter*> automatable (juce::AudioProcessor& processor)
{
    juce::Array<juce::AudioProcessorParameter*> parameters;

    // Relies on the plug-in's own parameters coming first in the processor's list; whatever
    // follows index numParameters - 1 is left out.
    for (int i = 0; i < quaventa::numParameters; ++i)
        parameters.add (processor.getParameters()[i]);

    return parameters;
}

/** Picks the message thread's next action. */
struct ActionDraw
{
    // Gives 0 to numActions - 1, so numActions must be above zero. Tests use it for the action and
    // also for its arguments, so adding an action or another draw changes the whole sequence that
    // follows.
    int next (int numActions) { return static_cast<int> (generator() % static_cast<unsigned> (numActions)); }
    std::mt19937 generator { 20261216 };
};
} // namespace

TEST (ConcurrentHost, InProcessUserAndHostActionsDuringAudioAndAutomation)
{
    QuaventaAudioProcessor processor;
    // Presets left by an earlier run would change what the preset actions find. The test itself
    // saves under three names only, "Stress 0" to "Stress 2".
    TestHome::makeEmpty (processor.getPresetBank().getUserFolder());
    processor.setRandomSeed (3);
    processor.setPlayConfigDetails (2, 2, sampleRate, blockSize);
    processor.prepareToPlay (sampleRate, blockSize);
    auto& presets = processor.getPresetBank();

    juce::MemoryBlock hostState;
    // Filled before the actions start, because restoring the state may be drawn before saving it.
    processor.getStateInformation (hostState);
    std::unique_ptr<juce::AudioProcessorEditor> editor;
    ActionDraw draw;
    juce::Random editorRandom (4);

    // As JUCE's wrappers call it: under the callback lock, silent while suspended.
    HostThreads host ([&processor] (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
                      {
                          // JUCE's suspendProcessing takes this same lock, so the suspended flag
                          // can't change between the check and the end of the block.
                          const juce::ScopedLock lock (processor.getCallbackLock());

                          if (processor.isSuspended())
                              buffer.clear();
                          else
                              processor.processBlock (buffer, midi); },
                      automatable (processor));

    const std::function<void()> actions[] = {
        [&]
        { processor.getStateInformation (hostState); },
        [&]
        { processor.setStateInformation (hostState.getData(), static_cast<int> (hostState.getSize())); },
        [&]
        { presets.loadFactoryPreset (draw.next (processor.getPresetBank().getNumFactoryPresets())); },
        [&]
        { processor.getPresetBank().saveToFile (presets.getUserPresetFile ("Stress " + juce::String (draw.next (3)))); },
        [&]
        { presets.loadUserPreset (presets.getUserPresetNames(), draw.next (3)); },
        [&]
        { presets.selectNextPreset(); },
        [&]
        { presets.selectPreviousPreset(); },
        [&]
        { presets.initialisePreset(); },
        [&]
        { processor.randomiseParameters (editorRandom); },
        [&]
        {
            // Opens and closes in turn, so editors are built and destroyed while audio and
            // automation run. The caller owns the editor that is returned.
            if (editor == nullptr)
                editor.reset (processor.createEditorIfNeeded());
            else
                editor.reset();
        },
        [&]
        {
            // Widths run from 400 to 1599 at a fixed height. With no editor open nothing is drawn,
            // so the step passes without using up a number.
            if (editor != nullptr)
                editor->setSize (400 + draw.next (1200), 320);
        },
    };

    for (int step = 0; step < 400; ++step)
    {
        actions[draw.next (static_cast<int> (std::size (actions)))]();
        MessageLoop::run (5);
    }

    // Closing comes before stopping, so an editor still open here is also torn down under load. It
    // must go before the processor it belongs to.
    editor.reset();
    host.stop();

    // Asks for more than one block and one automation change per step on average; otherwise the
    // actions would have met too little concurrent work to prove anything.
    EXPECT_GT (host.blocks.load(), 400);
    EXPECT_GT (host.automated.load(), 400);
    EXPECT_EQ (host.nonFiniteBlocks.load(), 0);

    // The state still round-trips once the storm is over.
    processor.getStateInformation (hostState);
    QuaventaAudioProcessor restored;
    restored.setStateInformation (hostState.getData(), static_cast<int> (hostState.getSize()));
    EXPECT_EQ (restored.getPresetName(), processor.getPresetName());

    // Compared without tolerance, which works only because the automation thread has been joined:
    // one more change after the state was taken would make the two differ.
    EXPECT_EQ (ParameterAccess::allPlainValues (restored), ParameterAccess::allPlainValues (processor));
}

TEST (ConcurrentHost, Vst3ModuleHostCallsAndEditorDuringAudioAndAutomation)
{
    auto plugin = Vst3Host::load (sampleRate, blockSize);
    // Ends the test here if the module didn't load, before any thread could use the null pointer.
    ASSERT_NE (plugin, nullptr);
    plugin->setPlayConfigDetails (2, 2, sampleRate, blockSize);
    plugin->prepareToPlay (sampleRate, blockSize);

    // A second processor in this program, never prepared or played; it only supplies factory
    // presets as XML.
    QuaventaAudioProcessor bank;
    juce::MemoryBlock emptyHostState, hostState;
    plugin->getStateInformation (emptyHostState);
    // The untouched first state stays in emptyHostState as the frame for presets, while hostState
    // is overwritten by later saves. Starting from a copy gives a restore something valid if it is
    // drawn first.
    hostState = emptyHostState;
    std::unique_ptr<juce::AudioProcessorEditor> editor;
    ActionDraw draw;

    // JUCE's hosting serialises its own calls into the module; the host's audio thread just calls.
    HostThreads host ([&plugin] (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
                      { plugin->processBlock (buffer, midi); },
                      automatable (*plugin));

    const std::function<void()> actions[] = {
        [&]
        { plugin->getStateInformation (hostState); },
        [&]
        { plugin->setStateInformation (hostState.getData(), static_cast<int> (hostState.getSize())); },
        [&]
        {
            // A factory preset arriving as a host state, as when a project is opened.
            juce::MemoryBlock presetState;
            // The XML is packed into JUCE's binary form first, then placed in the host's frame,
            // since the module's host expects the outer state and not the plug-in's part alone.
            juce::AudioProcessor::copyXmlToBinary (bank.getPresetBank().getFactoryPreset (draw.next (bank.getPresetBank().getNumFactoryPresets())), presetState);
            const auto state = Vst3Host::hostStateWith (emptyHostState, presetState);
            plugin->setStateInformation (state.getData(), static_cast<int> (state.getSize()));
        },
        [&]
        {
            if (editor == nullptr)
            {
                editor.reset (plugin->createEditorIfNeeded());

                // If no editor was made, the pointer stays null and the next draw of this action
                // tries again.
                if (editor != nullptr)
                {
                    // With no parent component, the editor needs a native window of its own to be
                    // shown.
                    editor->addToDesktop (0);
                    editor->setVisible (true);
                }
            }
            else
            {
                editor.reset();
            }
        },
        [&]
        {
            if (editor != nullptr)
                editor->setSize (400 + draw.next (1200), 200 + draw.next (500));
        },
    };

    for (int step = 0; step < 300; ++step)
    {
        actions[draw.next (static_cast<int> (std::size (actions)))]();
        MessageLoop::run (5);
    }

    editor.reset();
    host.stop();
    // Lets messages still queued by the threads and the closed editor be handled before the state
    // is set and read back.
    MessageLoop::run (50);

    EXPECT_GT (host.blocks.load(), 300);
    EXPECT_GT (host.automated.load(), 300);
    EXPECT_EQ (host.nonFiniteBlocks.load(), 0);

    // The module still takes and gives back a state.
    plugin->setStateInformation (hostState.getData(), static_cast<int> (hostState.getSize()));
    juce::MemoryBlock again;
    plugin->getStateInformation (again);
    // Only the plug-in's part is compared, not the host's frame around it. hostState holds the
    // last state an action saved, or the first one if none did.
    EXPECT_EQ (Vst3Host::pluginStateIn (again), Vst3Host::pluginStateIn (hostState));
}
