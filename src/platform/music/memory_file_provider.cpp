#include "platform/music/memory_file_provider.hpp"

#include <binstr.h>

namespace vuv {

binistream* MemoryFileProvider::open(std::string) const {
    // binisstream only reads, but its constructor takes a non-const pointer.
    auto* stream = new binisstream(const_cast<std::uint8_t*>(bytes_.data()), bytes_.size());
    stream->setFlag(binio::BigEndian, false);
    stream->setFlag(binio::FloatIEEE);
    return stream;
}

void MemoryFileProvider::close(binistream* stream) const { delete stream; }

}  // namespace vuv
