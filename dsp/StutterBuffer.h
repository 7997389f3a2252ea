#pragma once

#include <vector>

namespace quaventa
{
/** Captures a slice of the input and replays it a number of times at a speed ratio
    (negative plays backwards) before capturing the next slice. */
class StutterBuffer
{
public:
    void prepare (float sampleRate);

    void setParameters (float sizeMs, float speedRatio, int repeats,
                        float sizeModDepth, float repeatsModDepth, float speedModDepth) noexcept;

    /** One sample of this channel; lfo is the modulation value in [-1, 1]. */
    float process (float sample, float lfo) noexcept;

    int sliceLengthFor (float lfo) const noexcept;
    int effectiveRepeatsFor (float lfo) const noexcept;

private:
    float size = 1.0f;
    float speedRatio = 1.0f;
    int repeats = 2;
    float sizeModDepth = 0.0f;
    float repeatsModDepth = 0.0f;
    float speedModDepth = 0.0f;

    double sampleRate = 44100.0;
    std::vector<float> buffer;
    int writeCount = 0;
    float readPosition = 0.0f;
    int repeatCount = 0;
    bool recording = true;
};
} // namespace quaventa
