// Parsing a link body into a Json::Value: fast, and with exactly the result of the jsoncpp reader the
// link has always used (norr::JsonSyntax::Lenient): the same texts accepted, and every value of the
// same jsoncpp type with the same content.
//
// The fast road parses with simdjson and builds the Json::Value from its document. It declines, and
// the body then goes the reader's road, whenever its answer could differ from the reader's: text that
// is not strict JSON (comments, text after the document, a byte-order mark, leading zeros, ...),
// strings that are not UTF-8 (GBK bytes), numbers beyond 64-bit integers or doubles, nesting deeper
// than kFastMaxDepth, bodies longer than kFastMaxBody, and a double -0.0 (simdjson versions differ in
// whether "-0" is the integer 0, as for the reader, or the double -0.0). The one thing the fast road
// leaves out is jsoncpp's record of each value's offsets in the text (Value::getOffsetStart), which
// nothing reads.
//
// A thread's parsers are kept in its ThreadCache between calls, so a parse allocates nothing but the
// values; on a thread without one each call makes its own. Safe on any thread.
#pragma once

#include <json/reader.h>
#include <json/value.h>

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

namespace ZD::Net {

inline constexpr std::size_t kFastMaxBody = 10240;  // the longest body a frame carries
inline constexpr std::size_t kFastMaxDepth = 64;    // far below the reader's limit of 1000

class FastParser;

// One thread's parsers: simdjson's with the buffers of a parse, and the jsoncpp reader the link has
// always used. Used by one thread at a time.
class BodyParsers {
public:
    BodyParsers();
    ~BodyParsers();
    BodyParsers(const BodyParsers&) = delete;
    BodyParsers& operator=(const BodyParsers&) = delete;

    // As parseBodyFast, parseBodyWithReader and parseBody below.
    bool parseFast(std::string_view body, Json::Value& out);
    bool parseWithReader(std::string_view body, Json::Value& out);
    bool parse(std::string_view body, Json::Value& out);
    // The reader (norr::JsonSyntax::Lenient), for other texts of the link's kind (host commands).
    Json::CharReader& reader() { return *m_reader; }

private:
    std::unique_ptr<FastParser> m_fast;
    std::unique_ptr<Json::CharReader> m_reader;
};

// Whatever `out` holds when a parse starts is overwritten; its members are reused where the names
// match (a packet's value is parsed into the storage of an earlier one), and the result never depends
// on it.
//
// The fast road only: true with `out` set when it takes the text; false (`out` unspecified) when it
// declines, which says nothing about whether the text is JSON.
bool parseBodyFast(std::string_view body, Json::Value& out);
// The reader's road only. False when the body is not JSON (`out` unspecified).
bool parseBodyWithReader(std::string_view body, Json::Value& out);
// The fast road, or the reader's where the fast one declines. False when the body is not JSON.
bool parseBody(std::string_view body, Json::Value& out);

// Where two values differ in anything the reader's result is made of (jsoncpp type, the bits of a
// double, the bytes of a string or a member name, members, elements), as "at <path>: <what>"; empty
// when they are identical. For the checks that both roads agree (tests, fuzzing).
std::string jsonDifference(const Json::Value& a, const Json::Value& b);

}  // namespace ZD::Net
