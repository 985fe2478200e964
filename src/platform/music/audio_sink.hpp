#pragma once
// Where the frame-clocked tune puts its samples as they are rendered: a WAV file, or anything
// else that takes 16-bit interleaved samples.

#include <cstddef>
#include <cstdint>

namespace vuv {

class AudioSink {
public:
    // Whole samples in order, one value per channel each; a sink that fails remembers it and
    // reports at its end.
    virtual void Append(const std::int16_t* values, std::size_t samples) = 0;

protected:
    ~AudioSink() = default;
};

}  // namespace vuv
