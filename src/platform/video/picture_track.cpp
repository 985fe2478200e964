/*
 * Turns screens into encoded video. Open sets up the encoder and allocates a single frame, which
 * Add repaints, timestamps and passes to the stream for each screen; Finish then drains the
 * encoder. The recipe's pixel format picks the painting path: BGR0 takes the palette's colours
 * directly, while other formats go through a converted palette cached between frames. Open has to
 * succeed before Add, because painting writes into the frame Open allocated.
 */
#include "platform/video/picture_track.hpp"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/frame.h>
}

#include "platform/video/ffmpeg_error.hpp"
#include "platform/video/yuv_palette.hpp"

namespace vuv {
namespace {

// What the pixels mean, written into the stream so players need not guess.
void TagColours(AVCodecContext& context) {
    context.color_primaries = AVCOL_PRI_BT709;
    context.color_trc = AVCOL_TRC_BT709;
    // BGR0 carries RGB at full range, with no matrix applied. The other branch has to agree with
    // the limited-range BT.709 values ConvertPalette produces, or players would show shifted
    // colours.
    if (context.pix_fmt == AV_PIX_FMT_BGR0) {
        context.colorspace = AVCOL_SPC_RGB;
        context.color_range = AVCOL_RANGE_JPEG;
    } else {
        context.colorspace = AVCOL_SPC_BT709;
        context.color_range = AVCOL_RANGE_MPEG;
    }
}

}  // namespace

PictureTrack::PictureTrack(VideoSize size) : size_(size), picture_(size) {}

PictureTrack::~PictureTrack() { av_frame_free(&frame_); }

bool PictureTrack::Open(MediaOutput& output, const CodecRecipe& recipe, FrameRate rate, std::string& error) {
    if (!stream_.Create(output, recipe.VideoCodec, error)) return false;
    AVCodecContext& context = *stream_.Context();
    context.width = size_.Width;
    context.height = size_.Height;
    context.pix_fmt = recipe.PixelFormat;
    context.framerate = AVRational{rate.Numerator, rate.Denominator};
    // The inverse of the frame rate, so one timestamp step is one frame: at 30/1 the time base is
    // 1/30 and frame 45 is shown at 1.5 seconds.
    context.time_base = AVRational{rate.Denominator, rate.Numerator};
    context.sample_aspect_ratio = AVRational{1, 1};
    context.thread_count = 0;  // as many as there are cores to run on
    TagColours(context);

    if (!stream_.Open(recipe.VideoOptions, error)) return false;

    frame_ = av_frame_alloc();
    if (frame_ == nullptr) {
        error = "out of memory";
        return false;
    }
    frame_->format = context.pix_fmt;
    frame_->width = context.width;
    frame_->height = context.height;
    // Alignment 0 lets FFmpeg choose the padding, so a row's linesize may exceed its visible
    // bytes; Paint therefore passes linesize as the stride.
    const int status = av_frame_get_buffer(frame_, 0);
    if (status < 0) {
        error = AvError(status);
        return false;
    }
    return true;
}

bool PictureTrack::Paint(const Screen& screen, const ColourTable& palette, std::string& error) {
    // The encoder may still hold the last frame's buffer.
    const int status = av_frame_make_writable(frame_);
    if (status < 0) {
        error = AvError(status);
        return false;
    }
    if (frame_->format == AV_PIX_FMT_BGR0) {
        picture_.PaintBgr0(screen, palette, {frame_->data[0], frame_->linesize[0]});
        return true;
    }
    // Tables are compared by content, so an unchanged palette costs no conversion. After a failed
    // conversion yuv_ stays empty and the next call tries again.
    if (!yuv_ || yuvSource_ != palette) {
        yuv_ = ConvertPalette(palette);
        yuvSource_ = palette;
        if (!yuv_) {
            error = "libswscale cannot convert RGB to YUV";
            return false;
        }
    }
    picture_.PaintYuv420(screen, *yuv_, {frame_->data[0], frame_->linesize[0]}, {frame_->data[1], frame_->linesize[1]},
                         {frame_->data[2], frame_->linesize[2]});
    return true;
}

bool PictureTrack::Add(const Screen& screen, const ColourTable& palette, std::string& error) {
    if (!Paint(screen, palette, error)) return false;
    frame_->pts = next_++;
    return stream_.Encode(frame_, error);
}

// A null frame tells the encoder that no more pictures come, so it gives up those it still holds.
bool PictureTrack::Finish(std::string& error) { return stream_.Encode(nullptr, error); }

}  // namespace vuv
