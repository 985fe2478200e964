#pragma once
// The container being written, through FFmpeg's muxer onto a descriptor its owner opened and
// keeps open until after Commit: the owner decides where the bytes go and when they count.

#include <span>
#include <string>

#include "platform/video/codec_recipe.hpp"

struct AVFormatContext;
struct AVIOContext;
struct AVPacket;
struct AVStream;

namespace vuv {

class MediaOutput {
public:
    MediaOutput() = default;
    MediaOutput(const MediaOutput&) = delete;
    MediaOutput& operator=(const MediaOutput&) = delete;
    ~MediaOutput();

    // Sets up the muxer named (e.g. "mp4"); nothing is written yet.
    bool Create(const char* muxer, std::string& error);
    AVStream* AddStream(std::string& error);
    // Whether encoders must put their headers in the container rather than in the stream.
    bool WantsGlobalHeaders() const;
    // Writes the container's header to descriptor; the streams are complete. seekable says
    // whether the muxer may go back (and read back) on it, as on a regular file.
    bool Begin(int descriptor, bool seekable, std::span<const CodecOption> muxerOptions, std::string& error);
    // Writes a packet whose timestamps count in its stream's time base, in the muxer's order.
    bool Write(AVPacket* packet, std::string& error);
    // Writes the trailer and everything still buffered.
    bool Commit(std::string& error);

private:
    void Close();

    AVFormatContext* context_ = nullptr;
    AVIOContext* io_ = nullptr;
    int descriptor_ = -1;
};

}  // namespace vuv
