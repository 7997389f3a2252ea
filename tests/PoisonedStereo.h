#pragma once

#include <algorithm>
#include <array>
#include <utility>
#include <vector>

/** Stereo noise with NaN and infinities at a few places of each channel, beside the same noise
    with silence in those places. A unit that keeps non-finite input out of its state must sound
    the same on both, on each channel, except at the places themselves. */
struct PoisonedStereo
{
    explicit PoisonedStereo (int length);

    /** Runs a unit's stereo block process on each signal, in blocks of 64 samples. */
    template <typename Process>
    void run (Process&& poisonedUnit, Process&& cleanUnit)
    {
        for (auto& [unitProcess, channels] : { std::pair { &poisonedUnit, &poisoned }, std::pair { &cleanUnit, &clean } })
            for (size_t offset = 0; offset < (*channels)[0].size(); offset += 64)
            {
                const auto length = static_cast<int> (std::min<size_t> (64, (*channels)[0].size() - offset));
                float* pointers[] = { (*channels)[0].data() + offset, (*channels)[1].data() + offset };
                (*unitProcess) (pointers, length, offset);
            }
    }

    /** The largest difference between the two outputs away from the poisoned places. */
    double largestDifference() const;

    std::array<std::vector<float>, 2> clean, poisoned, input;
};
