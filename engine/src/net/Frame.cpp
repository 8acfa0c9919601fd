#include "Frame.h"

namespace ZD::Net {

namespace {

void appendBigEndian(std::string& out, std::int32_t value) {
    const auto u = static_cast<std::uint32_t>(value);
    out.push_back(static_cast<char>((u >> 24) & 0xFF));
    out.push_back(static_cast<char>((u >> 16) & 0xFF));
    out.push_back(static_cast<char>((u >> 8) & 0xFF));
    out.push_back(static_cast<char>(u & 0xFF));
}

std::int32_t readBigEndian(const char* p) {
    // Going through unsigned char stops a byte of 0x80 or above from sign-extending over its
    // neighbours.
    const auto b = [p](int i) { return static_cast<std::uint32_t>(static_cast<unsigned char>(p[i])); };
    return static_cast<std::int32_t>((b(0) << 24) | (b(1) << 16) | (b(2) << 8) | b(3));
}

}  // namespace

// Checks no limit: next skips an empty body and fails on one above 10240 bytes.
std::string encodeFrame(int code, std::string_view body) {
    std::string out;
    out.reserve(kFrameHeaderSize + body.size());
    appendBigEndian(out, code);
    appendBigEndian(out, static_cast<std::int32_t>(body.size()));
    out.append(body);
    return out;
}

void FrameReader::append(const char* data, std::size_t n) {
    if (m_failed || n == 0) return;
    // Nothing taken yet: no frame lies in the buffer, so it grows in place. Otherwise the rest (a frame
    // in progress) starts a new buffer, so a buffer holds at most one frame in progress plus what the
    // latest read brought, and the frames taken from the old one stay valid for whoever holds it.
    if (!m_buffer || m_offset > 0) {
        auto fresh = std::make_shared<std::string>();
        const std::size_t rest = pendingBytes();
        fresh->reserve(rest + n);
        if (rest > 0) fresh->append(*m_buffer, m_offset, rest);
        m_buffer = std::move(fresh);
        m_offset = 0;
    }
    m_buffer->append(data, n);
}

FrameReader::Status FrameReader::next(Frame& out) {
    FrameView view;
    const Status status = next(view);
    if (status == Status::FrameReady) {
        out.code = view.code;
        out.body.assign(view.body);
    }
    return status;
}

FrameReader::Status FrameReader::next(FrameView& out) {
    while (!m_failed) {
        if (pendingBytes() < static_cast<std::size_t>(kFrameHeaderSize)) return Status::NeedMore;
        const char* header = m_buffer->data() + m_offset;
        const std::int32_t code = readBigEndian(header);
        const std::int32_t length = readBigEndian(header + 4);
        if (length > kMaxFrameBody) {
            m_failed = true;
            break;
        }
        const std::size_t bodySize = length > 0 ? static_cast<std::size_t>(length) : 0;
        if (pendingBytes() < kFrameHeaderSize + bodySize) return Status::NeedMore;
        const std::size_t bodyStart = m_offset + kFrameHeaderSize;
        m_offset = bodyStart + bodySize;
        if (code < 0 || bodySize == 0) continue;  // consumed, yields no packet
        out.code = code;
        out.body = std::string_view(*m_buffer).substr(bodyStart, bodySize);
        return Status::FrameReady;
    }
    return Status::InvalidLength;
}

}  // namespace ZD::Net
