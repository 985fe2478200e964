// A missing encoder is named and leaves no file behind.

#include "platform/video/encoded_stream.hpp"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/video/media_output.hpp"
#include "support/process_runner.hpp"

namespace vuv {
namespace {

namespace fs = std::filesystem;
using test::ScratchDir;

TEST(EncodedStream, AMissingEncoderIsNamedAndLeavesNoFile) {
    const ScratchDir scratch;
    std::string error;
    {
        MediaOutput output;
        ASSERT_TRUE(output.Create((scratch / "a.mkv").string(), "matroska", error)) << error;
        EncodedStream stream;
        EXPECT_FALSE(stream.Create(output, "no-such-encoder", error));
    }
    EXPECT_EQ(error, "this FFmpeg has no no-such-encoder encoder");
    EXPECT_TRUE(fs::is_empty(scratch.path()));
}

}  // namespace
}  // namespace vuv
