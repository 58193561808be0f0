/*
 * Turns a Value tree into a compact byte string and back. The bytes open with a fixed mark,
 * followed by one tagged value whose containers hold further tagged values. Writer and
 * BinaryReader mirror each other method by method, so a change to one needs the same change in the
 * other. Both recurse with a depth that is checked against one limit, and both report failure by
 * returning false up the call chain. Decoding is strict about the whole input, while salvaging
 * keeps the map entries that come before the first damage.
 */
#include "runtime/value/BinaryCodec.h"

#include <bit>
#include <cstring>

namespace rt {
namespace {

// Opens every encoded value; the reader refuses input that starts otherwise.
constexpr uint8_t kMagic[4] = {'T', 'V', 'B', '1'};

// These numbers are part of the encoded data, so renumbering them would make existing data
// unreadable. True and false have a tag each and need no payload.
enum Tag : uint8_t {
    TagNull = 0,
    TagString = 1,
    TagInt = 2,
    TagUInt = 3,
    TagNumber = 4,
    TagFalse = 5,
    TagTrue = 6,
    TagBytes = 7,
    TagList = 8,
    TagMap = 9,
    TagTyped = 10,
};

// Appends to out as it goes. A false return leaves a partial encoding there, which encode()
// discards.
class Writer {
public:
    std::vector<uint8_t> out;

    void byte(uint8_t b) { out.push_back(b); }
    void u32(uint32_t v) {
        // Highest byte first: 0x01020304 is written as 01 02 03 04.
        for (int s = 24; s >= 0; s -= 8) byte(static_cast<uint8_t>(v >> s));
    }
    void u64(uint64_t v) {
        for (int s = 56; s >= 0; s -= 8) byte(static_cast<uint8_t>(v >> s));
    }
    // Writes seven bits per byte, lowest group first, with the top bit set while more follow: 300
    // becomes AC 02. The loop body runs at least once, so 0 takes one byte. Callers check the size
    // beforehand, because the cast would cut off anything above 32 bits.
    void len(size_t n) {
        auto v = static_cast<uint32_t>(n);
        do {
            uint8_t b = v & 0x7f;
            v >>= 7;
            if (v != 0) b |= 0x80;
            byte(b);
        } while (v != 0);
    }
    bool text(const std::string& s) {
        if (s.size() > 0xffffffffu) return false;
        len(s.size());
        out.insert(out.end(), s.begin(), s.end());
        return true;
    }
    // Takes the depth of the container itself; the values inside are one level deeper.
    bool fields(const Value::Map& m, int depth) {
        if (m.size() > 0xffffffffu) return false;
        len(m.size());
        for (const auto& [k, v] : m) {
            if (!text(k) || !value(v, depth + 1)) return false;
        }
        return true;
    }
    bool value(const Value& v, int depth) {
        // Bounds the recursion, and matches the reader's limit so that whatever is written here is
        // not refused there for its depth.
        if (depth > Value::kMaxDepth) return false;
        switch (v.kind()) {
            case ValueKind::Null: byte(TagNull); return true;
            case ValueKind::String: byte(TagString); return text(*v.stringPtr());
            case ValueKind::Int:
                byte(TagInt);
                // The sign survives as two's complement: -1 is written as FF FF FF FF, and the
                // reader casts it back.
                u32(static_cast<uint32_t>(v.asInt()));
                return true;
            case ValueKind::UInt:
                byte(TagUInt);
                u32(v.asUInt());
                return true;
            case ValueKind::Number:
                byte(TagNumber);
                // The double travels as its bit pattern, so no decimal rounding comes in.
                u64(std::bit_cast<uint64_t>(v.asNumber()));
                return true;
            case ValueKind::Boolean: byte(v.asBool() ? TagTrue : TagFalse); return true;
            case ValueKind::Bytes: {
                const auto& b = *v.bytes();
                if (b.size() > 0xffffffffu) return false;
                byte(TagBytes);
                len(b.size());
                out.insert(out.end(), b.begin(), b.end());
                return true;
            }
            case ValueKind::List: {
                const auto& l = *v.list();
                if (l.size() > 0xffffffffu) return false;
                byte(TagList);
                len(l.size());
                for (const auto& item : l) {
                    if (!value(item, depth + 1)) return false;
                }
                return true;
            }
            case ValueKind::Map: byte(TagMap); return fields(*v.map(), depth);
            // The alias comes before the fields because the reader needs it to create the object
            // it fills.
            case ValueKind::Typed: byte(TagTyped); return text(v.typed()->alias) && fields(v.typed()->fields, depth);
        }
        // Reached only by a kind that has no case above, which makes the encoding fail.
        return false;
    }
};

// Each read checks the remaining length before it moves pos_, so pos_ never passes the end and the
// subtraction in remaining() cannot wrap. After a failure the position is not restored, so reading
// cannot simply resume.
class BinaryReader {
public:
    explicit BinaryReader(std::span<const uint8_t> in) : in_(in) {}

    std::string error;
    size_t remaining() const { return in_.size() - pos_; }
    bool atEnd() const { return pos_ == in_.size(); }

    bool fail(std::string why) {
        // Only the first failure is kept, with the position reached by then. The constant false
        // lets callers fail and return in one statement.
        if (error.empty()) error = std::move(why) + " at byte " + std::to_string(pos_);
        return false;
    }
    bool byte(uint8_t& b) {
        if (remaining() < 1) return fail("unexpected end");
        b = in_[pos_++];
        return true;
    }
    bool u32(uint32_t& v) {
        if (remaining() < 4) return fail("unexpected end");
        v = 0;
        for (int i = 0; i < 4; ++i) v = (v << 8) | in_[pos_++];
        return true;
    }
    bool u64(uint64_t& v) {
        if (remaining() < 8) return fail("unexpected end");
        v = 0;
        for (int i = 0; i < 8; ++i) v = (v << 8) | in_[pos_++];
        return true;
    }
    // Reverses the writer's groups: AC 02 gives 0x2C + (2 << 7) = 300. Five groups can hold 35
    // bits, hence the 64-bit sum and the range check after the last byte. A fifth byte that still
    // announces another one fails as too long.
    bool len(size_t& n) {
        uint64_t v = 0;
        for (int i = 0; i < 5; ++i) {
            uint8_t b = 0;
            if (!byte(b)) return false;
            v |= static_cast<uint64_t>(b & 0x7f) << (7 * i);
            if ((b & 0x80) == 0) {
                if (v > 0xffffffffu) return fail("length out of range");
                n = static_cast<size_t>(v);
                return true;
            }
        }
        return fail("length too long");
    }
    // A count of items that each take at least one byte.
    bool count(size_t& n) {
        if (!len(n)) return false;
        // Keeps a short input from causing a huge reservation: a count of 1000 with 20 bytes left
        // fails here, before a list reserves room.
        if (n > remaining()) return fail("count larger than the input");
        return true;
    }
    bool text(std::string& s) {
        size_t n;
        if (!len(n)) return false;
        // Compared with what remains rather than by adding to pos_, so the check itself cannot
        // overflow.
        if (n > remaining()) return fail("text longer than the input");
        s.assign(reinterpret_cast<const char*>(in_.data() + pos_), n);
        pos_ += n;
        return true;
    }
    bool fields(Value::Map& m, int depth) {
        size_t n;
        if (!count(n)) return false;
        for (size_t i = 0; i < n; ++i) {
            std::string k;
            Value v;
            if (!text(k) || !value(v, depth + 1)) return false;
            // A repeated key is an error, since emplace would otherwise silently keep the first
            // value and lose the second.
            if (!m.emplace(std::move(k), std::move(v)).second) return fail("duplicate key");
        }
        return true;
    }
    bool value(Value& out, int depth) {
        // Checked before the tag is read, so deeply nested input ends in an error instead of
        // exhausting the stack.
        if (depth > Value::kMaxDepth) return fail("nested too deeply");
        uint8_t tag = 0;
        if (!byte(tag)) return false;
        switch (tag) {
            case TagNull: out = Value(); return true;
            case TagString: {
                std::string s;
                if (!text(s)) return false;
                out = Value(std::move(s));
                return true;
            }
            case TagInt: {
                uint32_t u = 0;
                if (!u32(u)) return false;
                out = Value(static_cast<int32_t>(u));
                return true;
            }
            case TagUInt: {
                uint32_t u = 0;
                if (!u32(u)) return false;
                out = Value(u);
                return true;
            }
            case TagNumber: {
                uint64_t u = 0;
                if (!u64(u)) return false;
                out = Value(std::bit_cast<double>(u));
                return true;
            }
            case TagFalse: out = Value(false); return true;
            case TagTrue: out = Value(true); return true;
            case TagBytes: {
                size_t n;
                if (!len(n)) return false;
                if (n > remaining()) return fail("byte block longer than the input");
                out = Value::makeBytes(Value::Bytes(in_.begin() + static_cast<std::ptrdiff_t>(pos_),
                                                    in_.begin() + static_cast<std::ptrdiff_t>(pos_ + n)));
                pos_ += n;
                return true;
            }
            case TagList: {
                size_t n;
                if (!count(n)) return false;
                // Built in a local and moved out at the end, so a failure inside leaves out as it
                // was.
                Value l = Value::makeList();
                l.list()->reserve(n);
                for (size_t i = 0; i < n; ++i) {
                    Value item;
                    if (!value(item, depth + 1)) return false;
                    l.list()->push_back(std::move(item));
                }
                out = std::move(l);
                return true;
            }
            case TagMap: {
                Value m = Value::makeMap();
                if (!fields(*m.map(), depth)) return false;
                out = std::move(m);
                return true;
            }
            case TagTyped: {
                std::string alias;
                if (!text(alias)) return false;
                Value t = Value::makeTyped(std::move(alias));
                if (!fields(t.typed()->fields, depth)) return false;
                out = std::move(t);
                return true;
            }
            default: return fail("unknown tag " + std::to_string(tag));
        }
    }
    bool magic() {
        // The length is tested first, as memcmp would otherwise read past a short input.
        if (remaining() < sizeof kMagic || std::memcmp(in_.data() + pos_, kMagic, sizeof kMagic) != 0) {
            return fail("not a serialised object");
        }
        pos_ += sizeof kMagic;
        return true;
    }

private:
    std::span<const uint8_t> in_;
    size_t pos_ = 0;
};

}  // namespace

std::optional<std::vector<uint8_t>> BinaryCodec::encode(const Value& value) {
    Writer w;
    w.out.assign(std::begin(kMagic), std::end(kMagic));
    // The root counts as depth 0.
    if (!w.value(value, 0)) return std::nullopt;
    // out is a member of a local, which a plain return would copy.
    return std::move(w.out);
}

std::optional<Value> BinaryCodec::decode(std::span<const uint8_t> bytes, std::string* error) {
    BinaryReader r(bytes);
    Value v;
    // The chain stops at the first failure, so error names the earliest problem. Bytes left after
    // the value also fail the decoding.
    bool ok = r.magic() && r.value(v, 0) && (r.atEnd() || r.fail("trailing bytes"));
    if (!ok) {
        if (error) *error = r.error;
        return std::nullopt;
    }
    return v;
}

// Reads the top-level map entry by entry and returns what it has when one cannot be read. If five
// entries are declared and the third is cut off, the result holds two and complete is false.
// Without a readable mark, map tag and count there is no result at all.
std::optional<Value> BinaryCodec::salvageMap(std::span<const uint8_t> bytes, bool* complete) {
    if (complete) *complete = false;
    BinaryReader r(bytes);
    uint8_t tag = 0;
    size_t declared;
    // Uses len() rather than count(): a truncated input may have fewer bytes left than entries
    // declared, and should still yield its first ones. A huge count does no harm, since nothing is
    // reserved and the loop ends at the first failed read.
    if (!r.magic() || !r.byte(tag) || tag != TagMap || !r.len(declared)) return std::nullopt;
    Value out = Value::makeMap();
    for (size_t i = 0; i < declared; ++i) {
        std::string k;
        Value v;
        // Depth 1 is what fields() would pass for entries of a root map. A nested value that
        // breaks off is dropped whole, along with its key.
        if (!r.text(k) || !r.value(v, 1)) return out;
        if (out.has(k)) return out;
        out.set(std::move(k), std::move(v));
    }
    // Extra bytes after the last entry leave the map intact but make it count as incomplete.
    if (complete) *complete = r.atEnd();
    return out;
}

}  // namespace rt
