#pragma once
// Where the frame-clocked tune puts its samples as they are rendered: a WAV file, or anything
// else that takes 16-bit interleaved sample frames.

#include <cstddef>
#include <cstdint>

namespace vuv {

class AudioSink {
public:
    // Whole sample frames, in order; a sink that fails remembers it and reports at its end.
    virtual void Append(const std::int16_t* samples, std::size_t frames) = 0;

protected:
    ~AudioSink() = default;
};

}  // namespace vuv
