// The local link's frame: a big-endian signed 32-bit code, a big-endian signed 32-bit body length
// (1..10240) and the body bytes, frames back to back with nothing between them.
//
// FrameReader is pure: bytes in, whole frames or an error out. Each connection owns one, so a peer that
// stops in the middle of a frame only leaves bytes in its own buffer. Frames are cut out of that buffer
// without a copy; whoever needs a frame's bytes past the reader's next append holds the buffer they lie
// in (buffer()), which the reader then leaves as it is. Not thread-safe; the bridge uses each reader on
// the network thread only (the buffers it holds are only read elsewhere).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace ZD::Net {

inline constexpr int kFrameHeaderSize = 8;
inline constexpr int kMaxFrameBody = 10240;
// The error text of a frame whose length is above kMaxFrameBody; its connection is dropped.
inline constexpr const char* kInvalidLength = "Invalid length";

struct Frame {
    int code = -1;
    std::string body;
};

// A frame as it lies in a reader's buffer: `body` is valid until the reader's next append, or for as
// long as the buffer is held (FrameReader::buffer).
struct FrameView {
    int code = -1;
    std::string_view body;
};

// The bytes of one frame: code, body length, body.
std::string encodeFrame(int code, std::string_view body);

class FrameReader {
public:
    enum class Status {
        FrameReady,     // `out` holds the next frame
        NeedMore,       // no whole frame buffered yet
        InvalidLength,  // a length above kMaxFrameBody: the stream cannot be trusted any more
    };

    // Adds bytes received from the peer. Once a frame has been taken from the buffer, the bytes not yet
    // taken move to a new buffer with the added ones, so the frames taken stay where they are.
    void append(const char* data, std::size_t n);
    // Takes the next whole frame. Frames that yield no packet are consumed and skipped on the way: a
    // length of 0 or below (the 8 header bytes only) and a negative code (header and body). Once
    // InvalidLength has been returned, every later call returns it again.
    Status next(Frame& out);
    // As next(Frame&), without copying the body out of the buffer.
    Status next(FrameView& out);
    // Bytes received but not yet part of a returned or skipped frame (a frame in progress).
    std::size_t pendingBytes() const { return m_buffer ? m_buffer->size() - m_offset : 0; }
    // The buffer the frames taken since the last append lie in (null before the first append). Holding
    // it keeps their bodies valid after the next append; to be taken only after a FrameReady.
    std::shared_ptr<const std::string> buffer() const { return m_buffer; }

private:
    std::shared_ptr<std::string> m_buffer;
    std::size_t m_offset = 0;  // start of the first byte not yet consumed
    bool m_failed = false;
};

}  // namespace ZD::Net
