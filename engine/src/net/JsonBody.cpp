#include "JsonBody.h"

#include <simdjson.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "JsonReader.h"
#include "ThreadCache.h"

namespace ZD::Net {

namespace dom = simdjson::dom;

// One thread's fast road: simdjson's parser and the buffers of a parse, kept from one parse to the next.
// Used by its own thread only.
class FastParser {
public:
    FastParser() : m_parser(kFastMaxBody), m_padded(kFastMaxBody + simdjson::SIMDJSON_PADDING) {
        m_ready = m_parser.allocate(kFastMaxBody, kFastMaxDepth) == simdjson::SUCCESS;
    }

    bool parse(std::string_view body, Json::Value& out) {
        if (!m_ready || body.empty() || body.size() > kFastMaxBody) return false;
        std::memcpy(m_padded.data(), body.data(), body.size());
        std::memset(m_padded.data() + body.size(), 0, simdjson::SIMDJSON_PADDING);
        dom::element root;
        if (m_parser.parse(m_padded.data(), body.size(), false).get(root) != simdjson::SUCCESS) return false;
        return build(root, out);
    }

private:
    // Sets `out` to `element` as the reader would have made it; false where the two could differ.
    // Whatever `out` held is overwritten, its members and elements reused where the names match, so a
    // body shaped like the last one allocates only its strings.
    bool build(dom::element element, Json::Value& out) {
        switch (element.type()) {
            case dom::element_type::OBJECT: {
                const dom::object members(element);
                switch (refill(members, out)) {
                    case Refill::Done: return true;
                    case Refill::Declined: return false;
                    case Refill::OtherNames: break;
                }
                out = Json::Value(Json::objectValue);
                for (const dom::key_value_pair member : members) {
                    // Through demand, so a name with a zero byte keeps its length; a name met twice
                    // gets the later value, as in the reader.
                    Json::Value* slot = out.demand(member.key.data(), member.key.data() + member.key.size());
                    if (!build(member.value, *slot)) return false;
                }
                return true;
            }
            case dom::element_type::ARRAY: {
                const dom::array items(element);
                if (out.isArray()) {
                    out.resize(static_cast<Json::ArrayIndex>(items.size()));
                } else {
                    out = Json::Value(Json::arrayValue);
                    out.resize(static_cast<Json::ArrayIndex>(items.size()));
                }
                Json::ArrayIndex index = 0;
                for (const dom::element item : items) {
                    if (!build(item, out[index++])) return false;
                }
                return true;
            }
            case dom::element_type::INT64:
                // The reader makes every integer within int64 an Int64 ("-0" the Int64 0).
                out = Json::Value(static_cast<Json::Int64>(std::int64_t(element)));
                return true;
            case dom::element_type::UINT64:
                // simdjson uses this only above INT64_MAX, where the reader makes a UInt64.
                out = Json::Value(static_cast<Json::UInt64>(std::uint64_t(element)));
                return true;
            case dom::element_type::DOUBLE: {
                const double number = double(element);
                // Some simdjson versions read "-0" as the double -0.0; the reader makes it the integer 0.
                if (number == 0 && std::signbit(number)) return false;
                out = Json::Value(number);
                return true;
            }
            case dom::element_type::STRING: {
                const std::string_view text = element;
                out = Json::Value(text.data(), text.data() + text.size());
                return true;
            }
            case dom::element_type::BOOL:
                out = Json::Value(bool(element));
                return true;
            case dom::element_type::NULL_VALUE:
                out = Json::Value();
                return true;
        }
        return false;
    }

    enum class Refill { Done, Declined, OtherNames };

    // Overwrites the members of `out` in place when it is an object with exactly the names of
    // `members`, each met once (nothing is written otherwise: OtherNames).
    Refill refill(const dom::object& members, Json::Value& out) {
        if (!out.isObject() || out.size() != members.size()) return Refill::OtherNames;
        // The slots go on a stack shared with the nested objects' refills, which push above them.
        const std::size_t base = m_slots.size();
        for (const dom::key_value_pair member : members) {
            // find is const only; `out` itself is not, so writing through the slot is sound.
            auto* slot = const_cast<Json::Value*>(out.find(member.key.data(), member.key.data() + member.key.size()));
            if (slot == nullptr) {
                m_slots.resize(base);
                return Refill::OtherNames;
            }
            m_slots.push_back(slot);
        }
        // As many names as members and all found: the same names, unless the text repeats a name (the
        // repeat then stands for a member of `out` that the text does not have).
        m_sorted.assign(m_slots.begin() + static_cast<std::ptrdiff_t>(base), m_slots.end());
        std::sort(m_sorted.begin(), m_sorted.end());
        const bool repeated = std::adjacent_find(m_sorted.begin(), m_sorted.end()) != m_sorted.end();
        Refill result = repeated ? Refill::OtherNames : Refill::Done;
        std::size_t at = base;
        for (const dom::key_value_pair member : members) {
            if (result != Refill::Done) break;
            if (!build(member.value, *m_slots[at++])) result = Refill::Declined;
        }
        m_slots.resize(base);
        return result;
    }

    std::vector<Json::Value*> m_slots;   // see refill
    std::vector<Json::Value*> m_sorted;  // refill's scratch for finding a repeated name
    dom::parser m_parser;
    // simdjson reads up to SIMDJSON_PADDING bytes past a text's end, so each text is copied here first
    // (a few hundred bytes; cheaper than simdjson allocating a padded copy of its own).
    std::vector<char> m_padded;
    bool m_ready = false;
};

namespace {

std::string differenceAt(const Json::Value& a, const Json::Value& b, const std::string& path) {
    const auto differ = [&path](const std::string& what) { return "at " + path + ": " + what; };
    if (a.type() != b.type()) return differ("types " + std::to_string(a.type()) + " and " + std::to_string(b.type()));
    switch (a.type()) {
        case Json::nullValue:
            return {};
        case Json::intValue:
            return a.asInt64() == b.asInt64() ? std::string() : differ(a.asString() + " and " + b.asString());
        case Json::uintValue:
            return a.asUInt64() == b.asUInt64() ? std::string() : differ(a.asString() + " and " + b.asString());
        case Json::realValue: {
            const double x = a.asDouble();
            const double y = b.asDouble();
            return std::memcmp(&x, &y, sizeof x) == 0 ? std::string() : differ(std::to_string(x) + " and " + std::to_string(y));
        }
        case Json::booleanValue:
            return a.asBool() == b.asBool() ? std::string() : differ("booleans");
        case Json::stringValue: {
            const auto bytes = [](const Json::Value& v) {
                const char* begin = nullptr;
                const char* end = nullptr;
                v.getString(&begin, &end);
                return std::string_view(begin, static_cast<std::size_t>(end - begin));
            };
            return bytes(a) == bytes(b) ? std::string() : differ("strings");
        }
        case Json::arrayValue:
            if (a.size() != b.size()) return differ("sizes " + std::to_string(a.size()) + " and " + std::to_string(b.size()));
            for (Json::ArrayIndex i = 0; i < a.size(); ++i) {
                std::string found = differenceAt(a[i], b[i], path + "[" + std::to_string(i) + "]");
                if (!found.empty()) return found;
            }
            return {};
        case Json::objectValue: {
            const Json::Value::Members names = a.getMemberNames();
            if (names != b.getMemberNames()) return differ("member names");
            for (const std::string& name : names) {
                const char* end = name.data() + name.size();
                std::string found = differenceAt(*a.find(name.data(), end), *b.find(name.data(), end), path + "." + name);
                if (!found.empty()) return found;
            }
            return {};
        }
    }
    return differ("unknown type");
}

}  // namespace

BodyParsers::BodyParsers()
    : m_fast(std::make_unique<FastParser>()), m_reader(norr::newJsonReader(norr::JsonSyntax::Lenient)) {}

BodyParsers::~BodyParsers() = default;

bool BodyParsers::parseFast(std::string_view body, Json::Value& out) { return m_fast->parse(body, out); }

bool BodyParsers::parseWithReader(std::string_view body, Json::Value& out) {
    return norr::readJson(*m_reader, body, out);
}

bool BodyParsers::parse(std::string_view body, Json::Value& out) {
    if (parseFast(body, out)) return true;
    out = Json::Value();
    return parseWithReader(body, out);
}

namespace {

// Calls `parse` with the calling thread's parsers, or with parsers made for this call.
template <class Parse>
bool withParsers(Parse&& parse) {
    if (ThreadCache* cache = ThreadCache::current()) return parse(cache->bodyParsers());
    BodyParsers own;
    return parse(own);
}

}  // namespace

bool parseBodyFast(std::string_view body, Json::Value& out) {
    return withParsers([&](BodyParsers& parsers) { return parsers.parseFast(body, out); });
}

bool parseBodyWithReader(std::string_view body, Json::Value& out) {
    return withParsers([&](BodyParsers& parsers) { return parsers.parseWithReader(body, out); });
}

bool parseBody(std::string_view body, Json::Value& out) {
    return withParsers([&](BodyParsers& parsers) { return parsers.parse(body, out); });
}

std::string jsonDifference(const Json::Value& a, const Json::Value& b) { return differenceAt(a, b, "$"); }

}  // namespace ZD::Net
