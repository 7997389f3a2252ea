#include "AllocationCounter.h"
#include <cstdlib>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <juce_audio_basics/juce_audio_basics.h>

namespace
{
// Through a volatile pointer, so the compiler cannot pair the allocation with its release and
// leave both out.
void* (*volatile mallocFunction) (std::size_t) = std::malloc;
void* (*volatile callocFunction) (std::size_t, std::size_t) = std::calloc;
void* (*volatile reallocFunction) (void*, std::size_t) = std::realloc;
void (*volatile freeFunction) (void*) = std::free;

// Where allocations are shown to the outside world, so that they cannot be left out either.
void* volatile escaped = nullptr;
} // namespace

TEST (AllocationCounter, SeesEveryWayToTheHeap)
{
    struct Case
    {
        const char* name;
        std::function<void()> allocate;
    };

    const Case cases[] = {
        { "malloc", []
          { freeFunction (mallocFunction (64)); } },
        { "calloc", []
          { freeFunction (callocFunction (8, 8)); } },
        { "realloc", []
          { freeFunction (reallocFunction (nullptr, 64)); } },
        // As a plug-in module's allocations would be: made inside another shared library.
        { "malloc inside the C library", []
          { freeFunction (strdup ("copied by the C library")); } },
        { "new", []
          {
              auto* block = new juce::MemoryBlock (16);
              escaped = block;
              delete block;
          } },
        { "aligned new", []
          {
              struct alignas (64) Wide
              {
                  float values[16];
              };
              auto* wide = new Wide();
              escaped = wide;
              delete wide;
          } },
        { "juce::HeapBlock", []
          {
              juce::HeapBlock<float> block (256);
              escaped = block.get();
          } },
        { "juce::AudioBuffer::setSize", []
          {
              juce::AudioBuffer<float> buffer;
              buffer.setSize (2, 512);
          } },
    };

    for (const auto& c : cases)
    {
        AllocationCounter counter;
        c.allocate();
        EXPECT_GE (counter.getCount(), 1u) << c.name;
    }
}
