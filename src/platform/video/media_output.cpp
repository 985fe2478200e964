/*
 * Writes a container through libavformat to a descriptor the caller supplies and keeps
 * responsibility for closing. Create picks the muxer, AddStream adds the tracks, Begin connects
 * the I/O callbacks and writes the header, Write takes packets and Commit finishes the file. The
 * callbacks hold the address of descriptor_, so the object must stay in place while the context is
 * in use.
 */
#include "platform/video/media_output.hpp"

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/mem.h>
}

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <new>

#include "platform/video/ffmpeg_error.hpp"

namespace vuv {
namespace {

constexpr int IoBufferBytes = 32768;  // as FFmpeg's own file protocol

int Descriptor(void* opaque) { return *static_cast<const int*>(opaque); }

int WritePacket(void* opaque, std::uint8_t* bytes, int count) {
    // A pipe or device may accept part of the bytes: if 20000 of 32768 go out, the next round asks
    // for the remaining 12768. A signal's interruption is retried.
    for (int done = 0; done < count;) {
        const ssize_t n = write(Descriptor(opaque), bytes + done, static_cast<std::size_t>(count - done));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return AVERROR(errno);
        done += static_cast<int>(n);
    }
    return count;
}

std::int64_t FileSize(int descriptor) {
    struct stat info {};
    return fstat(descriptor, &info) == 0 ? info.st_size : AVERROR(errno);
}

std::int64_t SeekDescriptor(void* opaque, std::int64_t offset, int whence) {
    // AVSEEK_SIZE asks for the length and must not move the position.
    if (whence == AVSEEK_SIZE) return FileSize(Descriptor(opaque));
    // AVSEEK_FORCE is FFmpeg's own flag bit, which lseek would not understand.
    const off_t at = lseek(Descriptor(opaque), offset, whence & ~AVSEEK_FORCE);
    return at < 0 ? AVERROR(errno) : at;
}

// The MP4 muxer moves its index to the front by reading the file back through a second
// context, which it opens by name: here it reads the same descriptor, wherever it points.
struct ReadBack {
    int Descriptor;
    std::int64_t Position = 0;
};

int ReadPacket(void* opaque, std::uint8_t* bytes, int count) {
    ReadBack& back = *static_cast<ReadBack*>(opaque);
    ssize_t n = 0;
    do {
        // pread leaves the descriptor's own offset alone, so reading back does not disturb where
        // the muxer writes next.
        n = pread(back.Descriptor, bytes, static_cast<std::size_t>(count), back.Position);
    } while (n < 0 && errno == EINTR);
    if (n < 0) return AVERROR(errno);
    // FFmpeg expects the end of the file as this code, not as a count of zero.
    if (n == 0) return AVERROR_EOF;
    back.Position += n;
    return static_cast<int>(n);
}

// Moves only this reader's Position. From the end of a 1000-byte file, an offset of -100 gives
// 900.
std::int64_t SeekReadBack(void* opaque, std::int64_t offset, int whence) {
    ReadBack& back = *static_cast<ReadBack*>(opaque);
    const std::int64_t size = FileSize(back.Descriptor);
    switch (whence & ~AVSEEK_FORCE) {
    case AVSEEK_SIZE:
        return size;
    case SEEK_SET:
        back.Position = offset;
        break;
    case SEEK_CUR:
        back.Position += offset;
        break;
    case SEEK_END:
        back.Position = size + offset;
        break;
    default:
        return AVERROR(EINVAL);
    }
    return back.Position;
}

AVIOContext* DescriptorContext(void* opaque, bool writing, bool seekable) {
    // FFmpeg may free or replace this buffer, so it has to come from av_malloc. The context takes
    // it over on success.
    auto* buffer = static_cast<unsigned char*>(av_malloc(IoBufferBytes));
    if (buffer == nullptr) return nullptr;
    // Without a seek callback FFmpeg treats the output as a stream that cannot go back.
    AVIOContext* io = writing ? avio_alloc_context(buffer, IoBufferBytes, 1, opaque, nullptr, WritePacket,
                                                   seekable ? SeekDescriptor : nullptr)
                              : avio_alloc_context(buffer, IoBufferBytes, 0, opaque, ReadPacket, nullptr, SeekReadBack);
    if (io == nullptr) av_free(buffer);
    return io;
}

void FreeContext(AVIOContext*& io) {
    if (io == nullptr) return;
    av_freep(&io->buffer);  // FFmpeg may have replaced the one given
    // Sets the caller's pointer to null, which lets Close run again in the destructor.
    avio_context_free(&io);
}

int OpenReadBack(AVFormatContext* format, AVIOContext** io, const char* /*url*/, int flags,
                 AVDictionary** /*options*/) {
    // The muxer may open extra contexts for reading only.
    if ((flags & AVIO_FLAG_WRITE) != 0) return AVERROR(EPERM);
    // Each reader starts at byte 0 and belongs to its context's opaque pointer until CloseReadBack
    // deletes it.
    auto* back = new (std::nothrow) ReadBack{Descriptor(format->opaque)};
    *io = back == nullptr ? nullptr : DescriptorContext(back, false, true);
    if (*io != nullptr) return 0;
    delete back;
    return AVERROR(ENOMEM);
}

int CloseReadBack(AVFormatContext* /*format*/, AVIOContext* io) {
    // Has to precede FreeContext, which destroys the io that holds the pointer.
    delete static_cast<ReadBack*>(io->opaque);
    FreeContext(io);
    return 0;
}

}  // namespace

MediaOutput::~MediaOutput() { Close(); }

void MediaOutput::Close() {
    // This does not free pb, so io_ is released separately below.
    if (context_ != nullptr) avformat_free_context(context_);
    context_ = nullptr;
    FreeContext(io_);
}

bool MediaOutput::Create(const char* muxer, std::string& error) {
    const int status = avformat_alloc_output_context2(&context_, nullptr, muxer, nullptr);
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

bool MediaOutput::Begin(int descriptor, bool seekable, std::span<const CodecOption> muxerOptions, std::string& error) {
    // Kept in a member because the callbacks use its address long after Begin returns.
    descriptor_ = descriptor;
    io_ = DescriptorContext(&descriptor_, true, seekable);
    if (io_ == nullptr) {
        error = "out of memory";
        return false;
    }
    context_->pb = io_;
    context_->flags |= AVFMT_FLAG_CUSTOM_IO;
    context_->opaque = &descriptor_;
    context_->io_open = OpenReadBack;
    context_->io_close2 = CloseReadBack;
    AVDictionary* dictionary = OptionDictionary(muxerOptions);
    const int status = avformat_write_header(context_, &dictionary);
    av_dict_free(&dictionary);
    if (status < 0) {
        error = AvError(status);
        return false;
    }
    return true;
}

bool MediaOutput::Write(AVPacket* packet, std::string& error) {
    // Packets may be held back until the other streams catch up, so that the file is interleaved
    // by time.
    const int status = av_interleaved_write_frame(context_, packet);
    if (status < 0) {
        error = AvError(status);
        return false;
    }
    return true;
}

bool MediaOutput::Commit(std::string& error) {
    int status = av_write_trailer(context_);
    if (status >= 0) {
        // The trailer's last bytes may still sit in the buffer. Flushing returns no status, so a
        // failed write, such as on a full disk, is read from io_->error.
        avio_flush(io_);
        status = io_->error;
    }
    if (status < 0) {
        error = AvError(status);
        return false;
    }
    return true;
}

}  // namespace vuv
