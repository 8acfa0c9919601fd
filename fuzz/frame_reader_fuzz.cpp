// The frame reader fed arbitrary bytes in a few chunkings.
//
// Input: the byte stream a peer sends. It is read three times: whole, in two halves, and one byte at a
// time through its first 40 bytes and the second frame's header (every split of the first headers and
// of a short first body, where a reader keeps state between appends) with each stretch between them
// whole. Each reading
// must yield the same frames, fail alike and end with the same bytes pending; every frame must be one
// the link allows (code not negative, body 1..10240 bytes) whose body is the bytes it was read from, and
// the first frame must be exactly what the frame encoder writes for it.
#include <algorithm>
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
    std::vector<std::size_t> frameEnds;  // where each frame read ends in the stream
    bool failed = false;
    std::size_t pending = 0;
};

// Takes every whole frame the reader holds after `fed` bytes of `stream`, checking each.
void drain(FrameReader& reader, std::string_view stream, std::size_t fed, Frame& frame, Outcome& out,
           bool reencode) {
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
        // The frame is the bytes just before those the reader still holds.
        const std::size_t end = fed - reader.pendingBytes();
        const std::size_t length = ZD::Net::kFrameHeaderSize + frame.body.size();
        require(end >= length);
        require(stream.substr(end - length + ZD::Net::kFrameHeaderSize, frame.body.size()) == frame.body);
        if (reencode && out.frameEnds.empty()) {
            require(ZD::Net::encodeFrame(frame.code, frame.body) == stream.substr(end - length, length));
        }
        out.frameEnds.push_back(end);
    }
}

// Reads `stream` with a new reader, appending pieces of the sizes `piece(offset)` gives.
template <class Piece>
void read(std::string_view stream, Piece piece, Outcome& out, bool reencode = false) {
    static Frame frame;  // keeps its body's capacity from input to input
    out.frameEnds.clear();
    out.failed = false;
    FrameReader reader;
    std::size_t fed = 0;
    while (fed < stream.size() && !out.failed) {
        const std::size_t n = std::min(piece(fed), stream.size() - fed);
        reader.append(stream.data() + fed, n);
        fed += n;
        drain(reader, stream, fed, frame, out, reencode);
    }
    out.pending = reader.pendingBytes();
}

void requireSame(const Outcome& a, const Outcome& b) {
    require(a.failed == b.failed);
    require(a.frameEnds == b.frameEnds);
    if (!a.failed) require(a.pending == b.pending);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view stream(reinterpret_cast<const char*>(data), size);
    static Outcome whole, halves, bytewise;

    read(stream, [&](std::size_t) { return stream.size(); }, whole, true);
    if (!whole.failed) {
        require(whole.pending < static_cast<std::size_t>(ZD::Net::kFrameHeaderSize + ZD::Net::kMaxFrameBody));
        require(whole.pending <= size - (whole.frameEnds.empty() ? 0 : whole.frameEnds.back()));
    }
    read(stream, [&](std::size_t) { return std::max<std::size_t>(1, stream.size() / 2); }, halves);
    requireSame(whole, halves);
    // Where the second frame's header starts, as the whole reading found it (none: after the stream).
    const std::size_t second = whole.frameEnds.empty() ? size : whole.frameEnds.front();
    constexpr std::size_t header = ZD::Net::kFrameHeaderSize;
    constexpr std::size_t bytewisePrefix = 40;
    read(stream, [&](std::size_t at) -> std::size_t {
        if (at < bytewisePrefix || (at >= second && at < second + header)) return 1;
        return at < second ? second - at : stream.size();
    }, bytewise);
    requireSame(whole, bytewise);
    return 0;
}
