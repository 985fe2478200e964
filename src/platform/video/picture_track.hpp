#pragma once
// The video stream: each screen scaled to the frame size, in the encoder's pixel format, one
// frame per display refresh.

#include <optional>
#include <string>

#include "display/palette.hpp"
#include "display/screen.hpp"
#include "platform/video/codec_recipe.hpp"
#include "platform/video/encoded_stream.hpp"
#include "platform/video/scaled_picture.hpp"

struct AVFrame;

namespace vuv {

struct FrameRate {
    int Numerator;  // frames per Denominator seconds
    int Denominator;
};

class PictureTrack {
public:
    explicit PictureTrack(VideoSize size);
    PictureTrack(const PictureTrack&) = delete;
    PictureTrack& operator=(const PictureTrack&) = delete;
    ~PictureTrack();

    bool Open(MediaOutput& output, const CodecRecipe& recipe, FrameRate rate, std::string& error);
    // Frame n (from 0) is shown from n / rate seconds.
    bool Add(const Screen& screen, const ColourTable& palette, std::string& error);
    bool Finish(std::string& error);

private:
    bool Paint(const Screen& screen, const ColourTable& palette, std::string& error);

    VideoSize size_;
    ScaledPicture picture_;
    EncodedStream stream_;
    AVFrame* frame_ = nullptr;
    std::int64_t next_ = 0;
    // The converted palette and the table it came from, kept until the palette changes.
    std::optional<YuvPalette> yuv_;
    ColourTable yuvSource_{};
};

}  // namespace vuv
