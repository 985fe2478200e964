#pragma once
// The container being written: created under a temporary name beside the final one and
// renamed only once the trailer is written, so a failed run leaves no partial file.

#include <span>
#include <string>

#include "platform/video/codec_recipe.hpp"

struct AVFormatContext;
struct AVPacket;
struct AVStream;

namespace vuv {

class MediaOutput {
public:
    MediaOutput() = default;
    MediaOutput(const MediaOutput&) = delete;
    MediaOutput& operator=(const MediaOutput&) = delete;
    // Without a successful Commit the temporary file is removed.
    ~MediaOutput();

    // Sets up the muxer named (e.g. "mp4") for path; no file exists yet.
    bool Create(const std::string& path, const char* muxer, std::string& error);
    AVStream* AddStream(std::string& error);
    // Whether encoders must put their headers in the container rather than in the stream.
    bool WantsGlobalHeaders() const;
    // Creates the temporary file and writes the container's header; the streams are complete.
    bool Begin(std::span<const CodecOption> muxerOptions, std::string& error);
    // Writes a packet whose timestamps count in its stream's time base, in the muxer's order.
    bool Write(AVPacket* packet, std::string& error);
    // Writes the trailer, closes the file and gives it its name.
    bool Commit(std::string& error);

private:
    void Close();

    AVFormatContext* context_ = nullptr;
    std::string path_;
    std::string temporaryPath_;
    bool fileCreated_ = false;
    bool committed_ = false;
};

}  // namespace vuv
