// The frame reader fed arbitrary bytes in arbitrary chunkings.
//
// Input: 4 bytes that seed the chunking, then the byte stream a peer sends. The stream is read twice,
// once whole and once in chunks of 1 byte up to 16 KiB; both must yield the same frames and end in the
// same state, and every frame must be one the link allows (code not negative, body 1..10240 bytes).
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "net/Frame.h"

namespace {

using ZD::Net::Frame;
using ZD::Net::FrameReader;

void require(bool condition) {
    if (!condition) std::abort();
}

struct Outcome {
    std::vector<Frame> frames;
    bool failed = false;
};

// Takes every whole frame the reader holds, checking each.
void drain(FrameReader& reader, Outcome& out) {
    Frame frame;
    for (;;) {
        const FrameReader::Status status = reader.next(frame);
        if (status == FrameReader::Status::NeedMore) return;
        if (status == FrameReader::Status::InvalidLength) {
            out.failed = true;
            require(reader.next(frame) == FrameReader::Status::InvalidLength);
            return;
        }
        require(frame.code >= 0);
        require(!frame.body.empty() && frame.body.size() <= static_cast<std::size_t>(ZD::Net::kMaxFrameBody));
        out.frames.push_back(frame);
    }
}

// The next chunk size: mostly small (headers split anywhere), sometimes one byte, sometimes large.
std::size_t nextChunk(std::uint32_t& state) {
    state = state * 1664525u + 1013904223u;
    const std::uint32_t r = state >> 8;
    switch (r % 4) {
        case 0: return 1;
        case 1: return 1 + r % 9;
        case 2: return 1 + r % 700;
        default: return 1 + r % 16384;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 4) return 0;
    std::uint32_t state = static_cast<std::uint32_t>(data[0]) | (static_cast<std::uint32_t>(data[1]) << 8) |
                          (static_cast<std::uint32_t>(data[2]) << 16) | (static_cast<std::uint32_t>(data[3]) << 24);
    const std::string_view stream(reinterpret_cast<const char*>(data) + 4, size - 4);

    FrameReader whole;
    Outcome wholeOut;
    whole.append(stream.data(), stream.size());
    drain(whole, wholeOut);

    FrameReader chunked;
    Outcome chunkedOut;
    for (std::size_t at = 0; at < stream.size() && !chunkedOut.failed;) {
        const std::size_t n = std::min(nextChunk(state), stream.size() - at);
        chunked.append(stream.data() + at, n);
        at += n;
        drain(chunked, chunkedOut);
    }

    require(wholeOut.failed == chunkedOut.failed);
    require(wholeOut.frames.size() == chunkedOut.frames.size());
    for (std::size_t i = 0; i < wholeOut.frames.size(); ++i) {
        require(wholeOut.frames[i].code == chunkedOut.frames[i].code);
        require(wholeOut.frames[i].body == chunkedOut.frames[i].body);
        // What was read re-encodes to a frame that reads back the same.
        FrameReader again;
        const std::string bytes = ZD::Net::encodeFrame(wholeOut.frames[i].code, wholeOut.frames[i].body);
        again.append(bytes.data(), bytes.size());
        Frame back;
        require(again.next(back) == FrameReader::Status::FrameReady && back.body == wholeOut.frames[i].body);
    }
    if (!wholeOut.failed) {
        require(whole.pendingBytes() == chunked.pendingBytes());
        require(whole.pendingBytes() < static_cast<std::size_t>(ZD::Net::kFrameHeaderSize + ZD::Net::kMaxFrameBody));
    }
    return 0;
}
