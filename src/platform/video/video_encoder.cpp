/*
 * Drives a recording from start to end by passing pictures and sound to their tracks, which share
 * one container output. Open builds the tracks, AddFrame and AddAudio feed them, and Finish drains
 * them before the trailer is written. The tracks pointer doubles as the state: it is null before
 * Open, after a failure and after Finish, and the adding calls then do nothing. The error text
 * outlives the tracks, so the reason can still be read.
 */
#include "platform/video/video_encoder.hpp"

extern "C" {
#include <libavutil/log.h>
}

#include "platform/video/audio_track.hpp"
#include "platform/video/media_output.hpp"
#include "platform/video/picture_track.hpp"

namespace vuv {

struct VideoEncoder::Tracks {
    explicit Tracks(VideoSize size) : Picture(size) {}
    // Declared first, so the encoders are gone before the file is closed.
    MediaOutput Output;
    PictureTrack Picture;
    AudioTrack Audio;
};

// Defined here, where Tracks is complete, because destroying the unique_ptr needs the full type.
VideoEncoder::VideoEncoder() = default;
VideoEncoder::~VideoEncoder() = default;

bool VideoEncoder::Open(int descriptor, bool seekable, const VideoSettings& settings) {
    // Failures come back as return codes and are reported in one line; the libraries' own
    // chatter on stderr would only bury it.
    av_log_set_level(AV_LOG_QUIET);
    const CodecRecipe& recipe = RecipeFor(settings.Format);
    tracks_ = std::make_unique<Tracks>(settings.Size);
    const FrameRate rate{settings.FramesPerSecondNumerator, settings.FramesPerSecondDenominator};
    const AudioInput audio{settings.SampleRate, settings.Channels};
    // The order matters: the container must exist before the tracks add their streams, and both
    // streams must be there before Begin writes the header. The chain stops at the first failure,
    // leaving that step's message in error_.
    const bool ok =
        tracks_->Output.Create(recipe.Muxer, error_) && tracks_->Picture.Open(tracks_->Output, recipe, rate, error_) &&
        tracks_->Audio.Open(tracks_->Output, recipe, audio, error_) &&
        tracks_->Output.Begin(descriptor, seekable, seekable ? recipe.MuxerOptions : recipe.StreamMuxerOptions, error_);
    if (!ok) tracks_.reset();
    return ok;
}

void VideoEncoder::AddFrame(const Screen& screen, const ColourTable& palette) {
    if (tracks_ && !tracks_->Picture.Add(screen, palette, error_)) tracks_.reset();
}

void VideoEncoder::AddAudio(const std::int16_t* samples, std::size_t frames) {
    if (tracks_ && !tracks_->Audio.Append(samples, frames, error_)) tracks_.reset();
}

bool VideoEncoder::Finish() {
    if (!tracks_) {
        // After an earlier failure the message already there is kept, as it names the real cause.
        if (error_.empty()) error_ = "the video was never opened";
        return false;
    }
    const bool ok = tracks_->Picture.Finish(error_) && tracks_->Audio.Finish(error_) && tracks_->Output.Commit(error_);
    tracks_.reset();
    return ok;
}

}  // namespace vuv
