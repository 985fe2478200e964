// A missing encoder is named.

#include "platform/video/encoded_stream.hpp"

#include <gtest/gtest.h>

#include "platform/video/media_output.hpp"

namespace vuv {
namespace {

// The Matroska output has to be created first, so that the only step left to fail is the lookup of
// the encoder by its name.
TEST(EncodedStream, AMissingEncoderIsNamed) {
    std::string error;
    MediaOutput output;
    ASSERT_TRUE(output.Create("matroska", error)) << error;
    EncodedStream stream;
    EXPECT_FALSE(stream.Create(output, "no-such-encoder", error));
    EXPECT_EQ(error, "this FFmpeg has no no-such-encoder encoder");
}

}  // namespace
}  // namespace vuv
