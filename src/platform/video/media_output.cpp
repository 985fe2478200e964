#include "platform/video/media_output.hpp"

extern "C" {
#include <libavformat/avformat.h>
}

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/video/ffmpeg_error.hpp"
#include "platform/video/video_encoder.hpp"

namespace vuv {

MediaOutput::~MediaOutput() {
    Close();
    if (fileCreated_ && !committed_) std::remove(temporaryPath_.c_str());
}

void MediaOutput::Close() {
    if (context_ == nullptr) return;
    if (context_->pb != nullptr) avio_closep(&context_->pb);
    avformat_free_context(context_);
    context_ = nullptr;
}

bool MediaOutput::Create(const std::string& path, const char* muxer, std::string& error) {
    path_ = path;
    temporaryPath_ = TemporaryVideoPath(path);
    const int status = avformat_alloc_output_context2(&context_, nullptr, muxer, temporaryPath_.c_str());
    if (status < 0) {
        error = "this FFmpeg cannot write " + std::string(muxer) + " files (" + AvError(status) + ")";
        return false;
    }
    return true;
}

AVStream* MediaOutput::AddStream(std::string& error) {
    AVStream* stream = avformat_new_stream(context_, nullptr);
    if (stream == nullptr) error = "out of memory";
    return stream;
}

bool MediaOutput::WantsGlobalHeaders() const { return (context_->oformat->flags & AVFMT_GLOBALHEADER) != 0; }

bool MediaOutput::Begin(std::span<const CodecOption> muxerOptions, std::string& error) {
    int status = avio_open(&context_->pb, temporaryPath_.c_str(), AVIO_FLAG_WRITE);
    if (status < 0) {
        error = AvError(status);
        return false;
    }
    fileCreated_ = true;
    AVDictionary* dictionary = OptionDictionary(muxerOptions);
    status = avformat_write_header(context_, &dictionary);
    av_dict_free(&dictionary);
    if (status < 0) {
        error = AvError(status);
        return false;
    }
    return true;
}

bool MediaOutput::Write(AVPacket* packet, std::string& error) {
    const int status = av_interleaved_write_frame(context_, packet);
    if (status < 0) {
        error = AvError(status);
        return false;
    }
    return true;
}

bool MediaOutput::Commit(std::string& error) {
    int status = av_write_trailer(context_);
    if (status >= 0) status = avio_closep(&context_->pb);
    if (status < 0) {
        error = AvError(status);
        return false;
    }
    if (std::rename(temporaryPath_.c_str(), path_.c_str()) != 0) {
        error = std::strerror(errno);
        return false;
    }
    committed_ = true;
    return true;
}

}  // namespace vuv
