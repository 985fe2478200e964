/*
 * Feeds an encoder from a stream of samples that arrive in pieces of unrelated length. Queue
 * converts each piece into converted_ and stores it in the FIFO; SendQueued cuts the FIFO into
 * frame_, stamps it and passes it to stream_. Open has to succeed before Append, and Finish comes
 * last because it puts the encoder into its draining state.
 */
#include "platform/video/audio_track.hpp"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/audio_fifo.h>
#include <libavutil/channel_layout.h>
#include <libavutil/frame.h>
#include <libswresample/swresample.h>
}

#include <algorithm>
#include <cstdlib>

#include "platform/video/ffmpeg_error.hpp"

namespace vuv {
namespace {

// Frames handed to encoders that take any length.
constexpr int VariableFrameSize = 1024;

// The input's rate when the encoder takes it, otherwise the nearest it does (48 kHz for AAC
// and Opus).
int ChooseRate(const AVCodec& codec, int wanted) {
    if (codec.supported_samplerates == nullptr) return wanted;
    int best = codec.supported_samplerates[0];
    // The list ends with 0, and a tie keeps the earlier entry. Wanting 44100 from 48000 and 24000
    // gives distances of 3900 and 20100, so 48000 stays.
    for (const int* r = codec.supported_samplerates; *r != 0; ++r) {
        if (std::abs(*r - wanted) < std::abs(best - wanted)) best = *r;
    }
    return best;
}

AVSampleFormat ChooseFormat(const AVCodec& codec, AVSampleFormat wanted) {
    if (codec.sample_fmts == nullptr) return wanted;
    for (const AVSampleFormat* f = codec.sample_fmts; *f != AV_SAMPLE_FMT_NONE; ++f) {
        if (*f == wanted) return wanted;
    }
    // Any listed format will do, since the resampler converts to whatever is chosen here.
    return codec.sample_fmts[0];
}

bool Failed(int status, std::string& error) {
    // FFmpeg returns counts and successes as zero or more, so sample counts pass through here as
    // well as plain statuses.
    if (status >= 0) return false;
    error = AvError(status);
    return true;
}

}  // namespace

AudioTrack::~AudioTrack() {
    // Also runs after an Open that stopped midway, when some of these pointers are still null.
    av_frame_free(&converted_);
    av_frame_free(&frame_);
    if (queue_ != nullptr) av_audio_fifo_free(queue_);
    swr_free(&resampler_);
}

bool AudioTrack::Open(MediaOutput& output, const CodecRecipe& recipe, AudioInput input, std::string& error) {
    if (!stream_.Create(output, recipe.AudioCodec, error)) return false;
    AVCodecContext& context = *stream_.Context();
    const AVCodec& codec = *stream_.Codec();
    context.sample_rate = ChooseRate(codec, input.SampleRate);
    context.sample_fmt = ChooseFormat(codec, AV_SAMPLE_FMT_S16);
    av_channel_layout_default(&context.ch_layout, input.Channels);
    // One tick is one sample, which lets next_ advance by plain sample counts.
    context.time_base = AVRational{1, context.sample_rate};
    if (recipe.AudioBitRate != 0) context.bit_rate = recipe.AudioBitRate;
    if (!stream_.Open(recipe.AudioOptions, error)) return false;
    // The priming length and the frame size are known only once the encoder is open, so both are
    // read after stream_.Open.
    if (recipe.AudioStartsAfterPriming) next_ = context.initial_padding;
    frameSize_ = (codec.capabilities & AV_CODEC_CAP_VARIABLE_FRAME_SIZE) != 0 ? VariableFrameSize : context.frame_size;

    AVChannelLayout inLayout;
    av_channel_layout_default(&inLayout, input.Channels);
    int status = swr_alloc_set_opts2(&resampler_, &context.ch_layout, context.sample_fmt, context.sample_rate,
                                     &inLayout, AV_SAMPLE_FMT_S16, input.SampleRate, 0, nullptr);
    if (status >= 0) status = swr_init(resampler_);
    if (Failed(status, error)) return false;

    queue_ = av_audio_fifo_alloc(context.sample_fmt, input.Channels, frameSize_);
    frame_ = av_frame_alloc();
    converted_ = av_frame_alloc();
    if (queue_ == nullptr || frame_ == nullptr || converted_ == nullptr) {
        error = "out of memory";
        return false;
    }
    frame_->format = context.sample_fmt;
    frame_->sample_rate = context.sample_rate;
    // The buffer is allocated once at full frame size; SendQueued later lowers nb_samples for a
    // short last frame.
    frame_->nb_samples = frameSize_;
    status = av_channel_layout_copy(&frame_->ch_layout, &context.ch_layout);
    if (status >= 0) status = av_frame_get_buffer(frame_, 0);
    return !Failed(status, error);
}

bool AudioTrack::Queue(const std::uint8_t* const* in, int frames, std::string& error) {
    // An upper bound that includes samples the resampler still holds from earlier calls, so it can
    // exceed what this input alone would give.
    const int room = swr_get_out_samples(resampler_, frames);
    if (Failed(room, error)) return false;
    // Here nb_samples is the buffer's capacity, not the amount last converted. After a call
    // needing 1100 samples, one needing 900 reuses the buffer, while 1200 replaces it.
    if (room > converted_->nb_samples) {
        av_frame_unref(converted_);
        converted_->format = frame_->format;
        converted_->nb_samples = room;
        int status = av_channel_layout_copy(&converted_->ch_layout, &frame_->ch_layout);
        if (status >= 0) status = av_frame_get_buffer(converted_, 0);
        if (Failed(status, error)) return false;
    }
    const int made = swr_convert(resampler_, converted_->data, room, const_cast<const std::uint8_t**>(in), frames);
    if (Failed(made, error)) return false;
    const int queued = av_audio_fifo_write(queue_, reinterpret_cast<void**>(converted_->data), made);
    return !Failed(queued, error);
}

bool AudioTrack::SendQueued(int atLeast, std::string& error) {
    while (av_audio_fifo_size(queue_) >= atLeast) {
        // The encoder may still hold a reference to the previous frame's samples; this gives
        // frame_ a fresh buffer in that case instead of overwriting them.
        if (Failed(av_frame_make_writable(frame_), error)) return false;
        // With 1500 samples queued, a frame size of 1024 and atLeast 1, the loop sends 1024 and
        // then 476. With atLeast 1024 the 476 stay queued.
        frame_->nb_samples = std::min(av_audio_fifo_size(queue_), frameSize_);
        const int read = av_audio_fifo_read(queue_, reinterpret_cast<void**>(frame_->data), frame_->nb_samples);
        if (Failed(read, error)) return false;
        frame_->pts = next_;
        next_ += read;
        if (!stream_.Encode(frame_, error)) return false;
    }
    return true;
}

bool AudioTrack::Append(const std::int16_t* samples, std::size_t frames, std::string& error) {
    const std::uint8_t* in[] = {reinterpret_cast<const std::uint8_t*>(samples)};
    return Queue(in, static_cast<int>(frames), error) && SendQueued(frameSize_, error);
}

bool AudioTrack::Finish(std::string& error) {
    // The order matters: null input releases the resampler's delayed tail into the queue, a
    // threshold of 1 empties the queue, and the null frame then drains the encoder.
    return Queue(nullptr, 0, error) && SendQueued(1, error) && stream_.Encode(nullptr, error);
}

}  // namespace vuv
