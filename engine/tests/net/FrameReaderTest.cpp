// The frame format and the pure frame reader, on one thread.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "NetTestSupport.h"
#include "net/Frame.h"

namespace ZD::Net {
namespace {

using test::header;

// What one run of feed() leaves behind: the frames in the order taken, the reader's final answer,
// and the bytes it still held then.
struct Fed {
    std::vector<Frame> frames;
    // Stays NeedMore when there are no chunks, since next() is then not called at all.
    FrameReader::Status last = FrameReader::Status::NeedMore;
    std::size_t pending = 0;
};

// Feeds the chunks one after another, taking every frame that becomes whole after each.
Fed feed(const std::vector<std::string>& chunks) {
    // One reader serves all chunks, so a header or body cut by a chunk's end has to be completed
    // from what the reader kept.
    FrameReader reader;
    Fed fed;
    for (const std::string& chunk : chunks) {
        reader.append(chunk.data(), chunk.size());
        // Drained until next() gives something other than FrameReady, so one chunk may yield
        // several frames or none. A failed status does not stop the outer loop: later chunks are
        // still appended, which oversizeStaysFailed relies on.
        Frame frame;
        while ((fed.last = reader.next(frame)) == FrameReader::Status::FrameReady) fed.frames.push_back(frame);
    }
    fed.pending = reader.pendingBytes();
    return fed;
}

// Cuts the bytes into strings of length one; the count-and-char constructor keeps zero bytes,
// which fill much of a header.
std::vector<std::string> bytewise(const std::string& bytes) {
    std::vector<std::string> chunks;
    for (char c : bytes) chunks.emplace_back(1, c);
    return chunks;
}

// One row of the table: the chunks to feed and what feed() must return. The name becomes part of
// the test's name, so it must be unique and hold only letters, digits or underscores.
struct ReaderCase {
    const char* name;
    std::vector<std::string> chunks;
    std::vector<std::pair<int, std::string>> frames;
    FrameReader::Status last;
    // Bytes left unconsumed, header included: truncatedBody cuts a 14-byte frame to 11, so all 11
    // remain.
    std::size_t pending;
};

const std::string kBody(kMaxFrameBody, 'x');
// 25 bytes: 8 + 7 for the first frame, 8 + 2 for the second. The split cases count on this: cuts
// at 10 and 19 fall inside the first body and the second header.
const std::string kTwo = encodeFrame(7, "{\"a\":1}") + encodeFrame(8, "[]");

class FrameReaderCases : public ::testing::TestWithParam<ReaderCase> {};

TEST_P(FrameReaderCases, YieldsWholeFramesInOrder) {
    const ReaderCase& c = GetParam();
    const Fed fed = feed(c.chunks);
    // Ends the test on a mismatch, so the indexing below stays in range.
    ASSERT_EQ(fed.frames.size(), c.frames.size());
    for (std::size_t i = 0; i < c.frames.size(); ++i) {
        EXPECT_EQ(fed.frames[i].code, c.frames[i].first) << i;
        EXPECT_EQ(fed.frames[i].body, c.frames[i].second) << i;
    }
    EXPECT_EQ(fed.last, c.last);
    EXPECT_EQ(fed.pending, c.pending);
}

using S = FrameReader::Status;
// A length of zero or less drops just the 8-byte header, while a negative code drops the body too.
// An oversize header is not consumed: after frame 1 is taken, its 8 bytes and the 9 behind it stay
// pending. Bytes appended once the reader has failed are not counted, hence 8 in the last case.
INSTANTIATE_TEST_SUITE_P(
    Cases, FrameReaderCases,
    ::testing::Values(
        ReaderCase{"empty", {}, {}, S::NeedMore, 0},
        ReaderCase{"emptyChunk", {""}, {}, S::NeedMore, 0},
        ReaderCase{"oneFrame", {encodeFrame(4097, "{}")}, {{4097, "{}"}}, S::NeedMore, 0},
        ReaderCase{"twoFramesInOneRead", {kTwo}, {{7, "{\"a\":1}"}, {8, "[]"}}, S::NeedMore, 0},
        ReaderCase{"splitInHeader", {kTwo.substr(0, 3), kTwo.substr(3)}, {{7, "{\"a\":1}"}, {8, "[]"}}, S::NeedMore, 0},
        ReaderCase{"splitInBody", {kTwo.substr(0, 10), kTwo.substr(10, 9), kTwo.substr(19)},
                   {{7, "{\"a\":1}"}, {8, "[]"}}, S::NeedMore, 0},
        ReaderCase{"oneByteAtATime", bytewise(kTwo), {{7, "{\"a\":1}"}, {8, "[]"}}, S::NeedMore, 0},
        ReaderCase{"zeroByteInBody", {encodeFrame(3, std::string("a\0b", 3))}, {{3, std::string("a\0b", 3)}},
                   S::NeedMore, 0},
        ReaderCase{"largestBody", {encodeFrame(9, kBody)}, {{9, kBody}}, S::NeedMore, 0},
        ReaderCase{"lengthZeroThenFrame", {header(5, 0) + encodeFrame(6, "y")}, {{6, "y"}}, S::NeedMore, 0},
        ReaderCase{"negativeLengthThenFrame", {header(5, -3) + encodeFrame(6, "y")}, {{6, "y"}}, S::NeedMore, 0},
        ReaderCase{"negativeCodeSkipsWholeFrame", {encodeFrame(-1, "zz") + encodeFrame(6, "y")}, {{6, "y"}},
                   S::NeedMore, 0},
        ReaderCase{"codeZeroIsAFrame", {encodeFrame(0, "q")}, {{0, "q"}}, S::NeedMore, 0},
        ReaderCase{"truncatedHeader", {kTwo.substr(0, 5)}, {}, S::NeedMore, 5},
        ReaderCase{"truncatedBody", {encodeFrame(2, "abcdef").substr(0, 11)}, {}, S::NeedMore, 11},
        ReaderCase{"oversizeAfterAFrame", {encodeFrame(1, "a") + header(2, kMaxFrameBody + 1) + encodeFrame(3, "c")},
                   {{1, "a"}}, S::InvalidLength, 8 + 9},
        ReaderCase{"oversizeStaysFailed", {header(2, 20000), encodeFrame(3, "c")}, {}, S::InvalidLength, 8}),
    [](const ::testing::TestParamInfo<ReaderCase>& param) { return std::string(param.param.name); });

// Frames are cut out of the reader's buffer, not copied: whoever holds the buffer keeps the bodies of
// the frames taken from it through later appends, and the frame in progress goes on in the next buffer.
TEST(FrameReaderTest, AHeldBufferKeepsItsFramesThroughLaterAppends) {
    FrameReader reader;
    const std::string bytes = encodeFrame(1, "first") + encodeFrame(2, "second");
    const std::string third = encodeFrame(3, std::string(300, 't'));
    reader.append(bytes.data(), bytes.size());
    reader.append(third.data(), 4);  // nothing taken yet: the same buffer grows
    FrameView one, two;
    ASSERT_EQ(reader.next(one), FrameReader::Status::FrameReady);
    ASSERT_EQ(reader.next(two), FrameReader::Status::FrameReady);
    // Must be taken before the next append: the views only point into this buffer, and this
    // reference keeps their bytes alive.
    const std::shared_ptr<const std::string> held = reader.buffer();
    EXPECT_EQ(one.body.data(), held->data() + 8);  // in the buffer itself
    // The 4 header bytes already in the held buffer must move along to the new one, or the third
    // frame could not be completed.
    reader.append(third.data() + 4, third.size() - 4);
    EXPECT_NE(reader.buffer(), held);
    EXPECT_EQ(one.body, "first");
    EXPECT_EQ(two.body, "second");
    FrameView three;
    ASSERT_EQ(reader.next(three), FrameReader::Status::FrameReady);
    EXPECT_EQ(three.code, 3);
    EXPECT_EQ(three.body, std::string(300, 't'));
    EXPECT_EQ(reader.pendingBytes(), 0u);
    EXPECT_EQ(reader.next(three), FrameReader::Status::NeedMore);
}

TEST(FrameTest, EncodesCodeAndLengthBigEndian) {
    const std::string frame = encodeFrame(4098, std::string(20, 'b'));
    // The explicit length is needed because the literal starts with a zero byte. 4098 is 0x1002
    // and 20 is 0x14.
    const std::string expected("\x00\x00\x10\x02\x00\x00\x00\x14", 8);
    EXPECT_EQ(frame.substr(0, 8), expected);
    EXPECT_EQ(frame.size(), 28u);
}

TEST(FrameTest, EncodedFrameReadsBack) {
    // 12 bytes of JSON, a zero byte and 4 more: a body handled as a C string would end at 12.
    const std::string body("{\"cmd\":4113}\0tail", 17);
    const Fed fed = feed({encodeFrame(4113, body)});
    ASSERT_EQ(fed.frames.size(), 1u);
    EXPECT_EQ(fed.frames[0].code, 4113);
    EXPECT_EQ(fed.frames[0].body, body);
}

}  // namespace
}  // namespace ZD::Net
