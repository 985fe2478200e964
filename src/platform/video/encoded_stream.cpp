/*
 * Drives one FFmpeg encoder and passes its packets to a MediaOutput that other streams may share.
 * Create comes first, then the caller's settings, then Open, which copies the encoder's parameters
 * to the container stream. Encode must wait until the output's Begin has written the header, since
 * it rescales timestamps to the stream's final time base.
 */
#include "platform/video/encoded_stream.hpp"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include "platform/video/ffmpeg_error.hpp"
#include "platform/video/media_output.hpp"

namespace vuv {

EncodedStream::~EncodedStream() {
    av_packet_free(&packet_);
    avcodec_free_context(&context_);
}

bool EncodedStream::Create(MediaOutput& output, const char* codecName, std::string& error) {
    output_ = &output;
    codec_ = avcodec_find_encoder_by_name(codecName);
    if (codec_ == nullptr) {
        error = "this FFmpeg has no " + std::string(codecName) + " encoder";
        return false;
    }
    context_ = avcodec_alloc_context3(codec_);
    packet_ = av_packet_alloc();
    stream_ = output.AddStream(error);
    if (context_ == nullptr || packet_ == nullptr) error = "out of memory";
    if (stream_ == nullptr || context_ == nullptr || packet_ == nullptr) return false;
    // Must be set before avcodec_open2: it puts the codec headers in the context's extradata,
    // where the container expects them.
    if (output.WantsGlobalHeaders()) context_->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    return true;
}

bool EncodedStream::Open(std::span<const CodecOption> options, std::string& error) {
    AVDictionary* dictionary = OptionDictionary(options);
    int status = avcodec_open2(context_, codec_, &dictionary);
    av_dict_free(&dictionary);
    if (status >= 0) status = avcodec_parameters_from_context(stream_->codecpar, context_);
    if (status < 0) {
        error = std::string(codec_->name) + ": " + AvError(status);
        return false;
    }
    stream_->time_base = context_->time_base;
    stream_->avg_frame_rate = context_->framerate;
    return true;
}

bool EncodedStream::Encode(const AVFrame* frame, std::string& error) {
    int status = avcodec_send_frame(context_, frame);
    while (status >= 0) {
        status = avcodec_receive_packet(context_, packet_);
        // One frame may yield no packet or several. EAGAIN means the encoder wants more input and
        // EOF that it is drained; both end the call successfully.
        if (status == AVERROR(EAGAIN) || status == AVERROR_EOF) return true;
        if (status < 0) break;
        // Not every video encoder says how long a frame lasts; the last one's length is the
        // file's end.
        if (packet_->duration == 0 && context_->codec_type == AVMEDIA_TYPE_VIDEO) {
            // One frame's length in encoder ticks: at 25 frames a second and a time base of
            // 1/1000, this is 40.
            packet_->duration = av_rescale_q(1, av_inv_q(context_->framerate), context_->time_base);
        }
        // The muxer may have chosen its own time base in Begin.
        av_packet_rescale_ts(packet_, context_->time_base, stream_->time_base);
        packet_->stream_index = stream_->index;
        // Write takes over the packet's data and leaves packet_ blank for the next receive.
        if (!output_->Write(packet_, error)) return false;
    }
    error = std::string(codec_->name) + ": " + AvError(status);
    return false;
}

}  // namespace vuv
