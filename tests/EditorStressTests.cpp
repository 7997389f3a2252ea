#include "../processor/QuaventaAudioProcessor.h"
#include "MessageLoop.h"
#include <atomic>
#include <gtest/gtest.h>
#include <thread>

using namespace quaventa;

// Hosts open, resize and close editors while their audio thread runs and automation arrives
// from yet another thread; none of it may crash, hang or leak. Every fourth block carries a storm
// of controller 85, which randomises from the audio thread and so notifies the editor's
// attachments there while the editor is built, resized and torn down.
TEST (EditorStress, OpenResizeCloseWhileAudioAutomationAndRandomisingRun)
{
    QuaventaAudioProcessor processor;
    processor.setRandomSeed (85);
    processor.setPlayConfigDetails (2, 2, 48000.0, 256);
    processor.prepareToPlay (48000.0, 256);

    std::atomic<bool> running { true };
    std::atomic<int> blocks { 0 };

    std::thread audio ([&]
                       {
        juce::AudioBuffer<float> buffer (2, 256);
        juce::MidiBuffer storm, none;
        juce::Random random (1);

        for (int event = 0; event < 20; ++event)
            storm.addEvent (juce::MidiMessage::controllerEvent (1 + event % 16, 85, 127), event * 12);

        while (running)
        {
            for (int c = 0; c < 2; ++c)
                for (int n = 0; n < 256; ++n)
                    buffer.setSample (c, n, random.nextFloat() - 0.5f);

            processor.processBlock (buffer, blocks % 4 == 0 ? storm : none);
            ++blocks;
        } });

    std::thread automation ([&]
                            {
        juce::Random random (2);

        while (running)
        {
            auto* parameter = processor.getParameters()[random.nextInt (quaventa::numParameters)];
            parameter->setValueNotifyingHost (random.nextFloat());
            std::this_thread::sleep_for (std::chrono::microseconds (200));
        } });

    // Each size stays until the audio thread has run blocks against it, however slowly a sanitized
    // build runs; a stalled audio thread fails the test (after the threads are stopped).
    juce::String stalledAt;

    for (int round = 0; round < 12 && stalledAt.isEmpty(); ++round)
    {
        std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditorIfNeeded());
        ASSERT_NE (editor, nullptr);

        for (const auto width : { 720, 1000, 400, 1620, 720 })
        {
            editor->setSize (width, width * 4 / 9);
            const auto blocksBefore = blocks.load();

            if (! MessageLoop::waitFor ([&]
                                        { return blocks.load() >= blocksBefore + 8; },
                                        30000))
                stalledAt = "round " + juce::String (round) + ", width " + juce::String (width);
        }

        editor.reset();
        MessageLoop::run (5);
    }

    running = false;
    audio.join();
    automation.join();

    EXPECT_TRUE (stalledAt.isEmpty()) << "the audio thread stalled at " << stalledAt;
    EXPECT_EQ (processor.getActiveEditor(), nullptr);
}
