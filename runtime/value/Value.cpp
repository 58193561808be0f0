/*
 * Builds, reads, changes, compares and copies Value, a variant that holds scalars directly and
 * lists, maps, byte blocks and typed objects through shared_ptr. Methods that change a container
 * are const because they alter what the pointer leads to and not the variant. Access by the wrong
 * kind yields a fallback, a null pointer, false or a shared null value. Walks over nested values
 * carry a depth and stop at a limit, which is also how they end on a cycle.
 */
#include "runtime/value/Value.h"

#include <cmath>
#include <cstdio>
#include <limits>
#include <ostream>

#include "runtime/value/JsonText.h"

namespace rt {
namespace {

// Gives at and get something to refer to when there is no entry, so they can return a reference
// without creating one.
const Value& nullValue() {
    static const Value v;
    return v;
}

// Exactly representable bounds for truncating a real into a 32-bit integer.
std::optional<int64_t> truncatedInteger(double d) {
    if (!std::isfinite(d)) return std::nullopt;
    double t = std::trunc(d);
    // The bound lies just under 2^63, so the cast below is defined. Results wider than 32 bits are
    // let through on purpose of the callers' own checks: asInt refuses them and asIntClamped
    // limits them.
    if (t < -9.2e18 || t > 9.2e18) return std::nullopt;
    return static_cast<int64_t>(t);
}

// Widens to int64, which holds every int and uint, so callers can check ranges and compare signs
// without wrap-around. Kinds that are not numeric, text such as "5" included, give nullopt.
std::optional<int64_t> integerOf(const Value& v) {
    switch (v.kind()) {
        case ValueKind::Int: return static_cast<int64_t>(v.asInt());
        case ValueKind::UInt: return static_cast<int64_t>(v.asUInt());
        case ValueKind::Number: return truncatedInteger(v.asNumber());
        default: return std::nullopt;
    }
}

bool deepEqualsImpl(const Value& a, const Value& b, int depth);

bool mapsEqual(const Value::Map& a, const Value::Map& b, int depth) {
    // Equal sizes let the loop below test only one iterator. Walking in step also relies on both
    // maps listing equal keys in the same order.
    if (a.size() != b.size()) return false;
    for (auto ia = a.begin(), ib = b.begin(); ia != a.end(); ++ia, ++ib) {
        if (ia->first != ib->first || !deepEqualsImpl(ia->second, ib->second, depth + 1)) return false;
    }
    return true;
}

bool deepEqualsImpl(const Value& a, const Value& b, int depth) {
    // Two separate cyclic values therefore compare as unequal once the limit is reached, where
    // they would otherwise recurse without end.
    if (depth > Value::kMaxDepth) return false;
    // Kinds must match exactly: int 1 and the real 1.0 differ here, while sameAs treats them as
    // equal.
    if (a.kind() != b.kind()) return false;
    switch (a.kind()) {
        case ValueKind::Null: return true;
        case ValueKind::String: return *a.stringPtr() == *b.stringPtr();
        case ValueKind::Int: return a.asInt() == b.asInt();
        case ValueKind::UInt: return a.asUInt() == b.asUInt();
        case ValueKind::Number: {
            double x = a.asNumber(), y = b.asNumber();
            // NaN equals NaN here, so a value holding one can equal its own clone; 0.0 and -0.0
            // are equal as well.
            return x == y || (std::isnan(x) && std::isnan(y));
        }
        case ValueKind::Boolean: return a.asBool() == b.asBool();
        case ValueKind::Bytes: return a.bytes() == b.bytes() || *a.bytes() == *b.bytes();
        case ValueKind::List: {
            // The same container needs no walk, which also answers true at once for a cyclic list
            // compared with itself.
            if (a.list() == b.list()) return true;
            const auto& la = *a.list();
            const auto& lb = *b.list();
            if (la.size() != lb.size()) return false;
            for (size_t i = 0; i < la.size(); ++i) {
                if (!deepEqualsImpl(la[i], lb[i], depth + 1)) return false;
            }
            return true;
        }
        case ValueKind::Map: return a.map() == b.map() || mapsEqual(*a.map(), *b.map(), depth);
        case ValueKind::Typed:
            return a.typed() == b.typed() ||
                   (a.typed()->alias == b.typed()->alias && mapsEqual(a.typed()->fields, b.typed()->fields, depth));
    }
    return false;
}

// Copies containers at every level, so that changes to the copy do not reach the source. A
// container that occurs twice is copied twice, and nesting beyond the limit, cycles included,
// gives nullopt for the whole clone.
std::optional<Value> cloneImpl(const Value& v, int depth) {
    if (depth > Value::kMaxDepth) return std::nullopt;
    switch (v.kind()) {
        case ValueKind::Bytes: return Value::makeBytes(*v.bytes());
        case ValueKind::List: {
            Value out = Value::makeList();
            for (const auto& item : *v.list()) {
                auto c = cloneImpl(item, depth + 1);
                if (!c) return std::nullopt;
                out.push(std::move(*c));
            }
            return out;
        }
        case ValueKind::Map:
        case ValueKind::Typed: {
            // Keeps a typed object typed: its alias is carried over here, and the loop fills the
            // fields through map(), which serves both kinds.
            Value out = v.isMap() ? Value::makeMap() : Value::makeTyped(v.alias());
            for (const auto& [k, item] : *v.map()) {
                auto c = cloneImpl(item, depth + 1);
                if (!c) return std::nullopt;
                out.set(k, std::move(*c));
            }
            return out;
        }
        // The remaining kinds have no container behind them, so there is nothing deeper to copy.
        default: return v;
    }
}

void debugImpl(const Value& v, std::string& out, int depth) {
    // A much lower limit than elsewhere, which keeps the output short and ends the walk on a
    // cyclic value.
    if (depth > 4) {
        out += "...";
        return;
    }
    switch (v.kind()) {
        case ValueKind::Null: out += "null"; break;
        // The text goes in without escaping, so the result is for people to read and not for
        // parsing.
        case ValueKind::String: out += "\"" + *v.stringPtr() + "\""; break;
        case ValueKind::Int: out += std::to_string(v.asInt()); break;
        // The suffix tells a uint from an int with the same digits.
        case ValueKind::UInt: out += std::to_string(v.asUInt()) + "u"; break;
        case ValueKind::Number: {
            char buf[40];
            // Seventeen significant digits are enough to tell any two different doubles apart, and
            // the longest result fits the buffer.
            std::snprintf(buf, sizeof buf, "%.17g", v.asNumber());
            out += buf;
            break;
        }
        case ValueKind::Boolean: out += v.asBool() ? "true" : "false"; break;
        case ValueKind::Bytes: out += "ByteArray(" + std::to_string(v.bytes()->size()) + ")"; break;
        case ValueKind::List: {
            out += "[";
            size_t i = 0;
            for (const auto& item : *v.list()) {
                if (i++ > 0) out += ",";
                // i has already been advanced, so it counts this item: sixteen are shown, and a
                // seventeenth is replaced by dots.
                if (i > 16) {
                    out += "...";
                    break;
                }
                debugImpl(item, out, depth + 1);
            }
            out += "]";
            break;
        }
        case ValueKind::Map:
        case ValueKind::Typed: {
            if (v.isTyped()) out += v.alias();
            out += "{";
            size_t i = 0;
            for (const auto& [k, item] : *v.map()) {
                if (i++ > 0) out += ",";
                if (i > 16) {
                    out += "...";
                    break;
                }
                out += k + ":";
                debugImpl(item, out, depth + 1);
            }
            out += "}";
            break;
        }
    }
}

}  // namespace

// Picks the narrowest kind in the order int, uint, real: 5 is an int and 3000000000 a uint, while
// -3000000000 becomes a real because uint holds no negatives.
Value Value::fromInteger(int64_t i) {
    if (i >= std::numeric_limits<int32_t>::min() && i <= std::numeric_limits<int32_t>::max()) {
        return Value(static_cast<int32_t>(i));
    }
    if (i > 0 && i <= static_cast<int64_t>(std::numeric_limits<uint32_t>::max())) {
        return Value(static_cast<uint32_t>(i));
    }
    // Beyond 2^53 the conversion to double may round.
    return Value(static_cast<double>(i));
}

// An overload of its own, because values above the int64 maximum would turn negative if passed
// through the signed one.
Value Value::fromInteger(uint64_t u) {
    if (u <= static_cast<uint64_t>(std::numeric_limits<int32_t>::max())) return Value(static_cast<int32_t>(u));
    if (u <= std::numeric_limits<uint32_t>::max()) return Value(static_cast<uint32_t>(u));
    return Value(static_cast<double>(u));
}

Value Value::makeList(std::initializer_list<Value> items) {
    Value v;
    v.v_ = std::make_shared<List>(items);
    return v;
}

// Takes the list by value and moves it in, so a caller that passes a temporary pays for no copy of
// the items.
Value Value::makeList(List items) {
    Value v;
    v.v_ = std::make_shared<List>(std::move(items));
    return v;
}

Value Value::makeMap() {
    Value v;
    v.v_ = std::make_shared<Map>();
    return v;
}

Value Value::makeMap(std::initializer_list<std::pair<const std::string, Value>> items) {
    Value v;
    v.v_ = std::make_shared<Map>(items);
    return v;
}

Value Value::makeBytes(Bytes bytes) {
    Value v;
    v.v_ = std::make_shared<Bytes>(std::move(bytes));
    return v;
}

// Copies the characters as raw bytes, with no decoding and no check of their encoding.
Value Value::makeBytesFrom(std::string_view raw) { return makeBytes(Bytes(raw.begin(), raw.end())); }

Value Value::makeTyped(std::string alias) {
    Value v;
    v.v_ = std::make_shared<Typed>(Typed{std::move(alias), {}});
    return v;
}

const char* Value::kindName(ValueKind kind) {
    switch (kind) {
        case ValueKind::Null: return "null";
        case ValueKind::String: return "String";
        case ValueKind::Int: return "int";
        case ValueKind::UInt: return "uint";
        case ValueKind::Number: return "Number";
        case ValueKind::Boolean: return "Boolean";
        case ValueKind::Bytes: return "ByteArray";
        case ValueKind::List: return "Array";
        case ValueKind::Map: return "Object";
        case ValueKind::Typed: return "Object";
    }
    return "null";
}

std::string Value::kindName() const {
    // A typed object reports its alias; with an empty alias it falls back to "Object", the same as
    // a plain map.
    if (const auto* t = typed(); t != nullptr && !t->alias.empty()) return t->alias;
    return kindName(kind());
}

// False for anything that is not a typed object, even when the name asked for is empty.
bool Value::isTyped(std::string_view a) const {
    const auto* t = typed();
    return t != nullptr && t->alias == a;
}

// Does not convert: a number or a boolean gives the fallback and not its text.
std::string Value::asString(std::string fallback) const {
    if (const auto* s = stringPtr()) return *s;
    return fallback;
}

int32_t Value::asInt(int32_t fallback) const {
    if (const auto* i = std::get_if<int32_t>(&v_)) return *i;
    // A real loses its fraction towards zero, so 3.9 gives 3 and -3.9 gives -3. A result outside
    // int32 gives the fallback and does not wrap.
    auto n = integerOf(*this);
    if (n && *n >= std::numeric_limits<int32_t>::min() && *n <= std::numeric_limits<int32_t>::max()) {
        return static_cast<int32_t>(*n);
    }
    return fallback;
}

uint32_t Value::asUInt(uint32_t fallback) const {
    if (const auto* u = std::get_if<uint32_t>(&v_)) return *u;
    auto n = integerOf(*this);
    // The sign is tested after truncation, so -0.5 counts as 0 and is accepted, while -1 gives the
    // fallback.
    if (n && *n >= 0 && *n <= static_cast<int64_t>(std::numeric_limits<uint32_t>::max())) {
        return static_cast<uint32_t>(*n);
    }
    return fallback;
}

int32_t Value::asIntClamped(int32_t fallback) const {
    auto n = integerOf(*this);
    if (!n) {
        // integerOf also gives up on finite reals beyond about 9.2e18. Their sign still decides
        // the limit, so 1e30 gives the int32 maximum; NaN, the infinities and kinds that are not
        // numeric give the fallback.
        if (isNumber() && std::isfinite(asNumber())) {
            return asNumber() < 0 ? std::numeric_limits<int32_t>::min() : std::numeric_limits<int32_t>::max();
        }
        return fallback;
    }
    if (*n < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
    if (*n > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(*n);
}

double Value::asNumber(double fallback) const {
    switch (kind()) {
        case ValueKind::Int: return static_cast<double>(std::get<int32_t>(v_));
        case ValueKind::UInt: return static_cast<double>(std::get<uint32_t>(v_));
        case ValueKind::Number: return std::get<double>(v_);
        default: return fallback;
    }
}

bool Value::asBool(bool fallback) const {
    if (const auto* b = std::get_if<bool>(&v_)) return *b;
    return fallback;
}

// A typed object counts its fields through map(). Text and other scalars have size 0.
size_t Value::size() const {
    if (auto* l = list()) return l->size();
    if (auto* m = map()) return m->size();
    if (auto* b = bytes()) return b->size();
    return 0;
}

// An index past the end, or a value that is no list, gives the shared null. Otherwise the result
// refers to the item inside the list, not to a copy.
const Value& Value::at(size_t index) const {
    auto* l = list();
    if (l == nullptr || index >= l->size()) return nullValue();
    return (*l)[index];
}

// A missing key and a key that stores null look the same here; has tells them apart.
const Value& Value::get(std::string_view key) const {
    auto* m = map();
    if (m == nullptr) return nullValue();
    auto it = m->find(key);
    return it == m->end() ? nullValue() : it->second;
}

bool Value::has(std::string_view key) const {
    auto* m = map();
    return m != nullptr && m->find(key) != m->end();
}

// Adds the key or replaces its value; false means that this value has no map and nothing was
// stored.
bool Value::set(std::string key, Value value) const {
    auto* m = map();
    if (m == nullptr) return false;
    (*m)[std::move(key)] = std::move(value);
    return true;
}

// True only when an entry was really removed.
bool Value::erase(std::string_view key) const {
    auto* m = map();
    if (m == nullptr) return false;
    auto it = m->find(key);
    if (it == m->end()) return false;
    m->erase(it);
    return true;
}

bool Value::push(Value value) const {
    auto* l = list();
    if (l == nullptr) return false;
    l->push_back(std::move(value));
    return true;
}

bool Value::setAt(size_t index, Value value) const {
    auto* l = list();
    if (l == nullptr) return false;
    // Fills the gap with nulls: setAt(4, x) on a list of two makes it five long, with nulls at 2
    // and 3.
    if (index >= l->size()) l->resize(index + 1);
    (*l)[index] = std::move(value);
    return true;
}

// The pointer does not own the list; it holds only as long as some Value still keeps that list.
Value::List* Value::list() const {
    const auto* p = std::get_if<std::shared_ptr<List>>(&v_);
    return p ? p->get() : nullptr;
}

Value::Map* Value::map() const {
    if (const auto* p = std::get_if<std::shared_ptr<Map>>(&v_)) return p->get();
    // A typed object answers with its fields, which is why get, set, has, erase and size work on
    // it without a case of their own. Code that must tell it from a plain map has to look at the
    // kind.
    if (const auto* t = std::get_if<std::shared_ptr<Typed>>(&v_)) return &(*t)->fields;
    return nullptr;
}

Value::Bytes* Value::bytes() const {
    const auto* p = std::get_if<std::shared_ptr<Bytes>>(&v_);
    return p ? p->get() : nullptr;
}

Value::Typed* Value::typed() const {
    const auto* p = std::get_if<std::shared_ptr<Typed>>(&v_);
    return p ? p->get() : nullptr;
}

std::string Value::alias() const {
    const auto* t = typed();
    return t ? t->alias : std::string();
}

// Identity as opposed to content: containers are equal only when they are the same object, while
// text and booleans compare by value. deepEquals is the one that looks inside containers.
bool Value::sameAs(const Value& other) const {
    if (isNumeric() && other.isNumeric()) {
        // Every 32-bit integer is exact as a double, so mixed comparisons lose nothing. A NaN is
        // not equal even to itself here.
        if (isNumber() || other.isNumber()) return asNumber() == other.asNumber();
        // Compares in 64 bits, so int -1 and uint 4294967295 stay different although their bits
        // agree.
        return integerOf(*this) == integerOf(other);
    }
    if (kind() != other.kind()) return false;
    switch (kind()) {
        case ValueKind::Null: return true;
        case ValueKind::String: return *stringPtr() == *other.stringPtr();
        case ValueKind::Boolean: return asBool() == other.asBool();
        case ValueKind::Bytes: return bytes() == other.bytes();
        case ValueKind::List: return list() == other.list();
        case ValueKind::Map: return map() == other.map();
        case ValueKind::Typed: return typed() == other.typed();
        default: return false;
    }
}

bool Value::deepEquals(const Value& other) const { return deepEqualsImpl(*this, other, 0); }

Value Value::clone() const {
    auto c = cloneImpl(*this, 0);
    // A value too deep to copy, or a cyclic one, becomes null and not a partial copy, so a null
    // result from a container means that cloning failed.
    return c ? std::move(*c) : Value();
}

std::optional<Value> Value::fromJsonText(std::string_view text, std::string* error) { return json::parse(text, error); }

std::optional<std::string> Value::toJsonText() const { return json::write(*this); }

std::string Value::debugString() const {
    std::string out;
    debugImpl(*this, out, 0);
    return out;
}

void PrintTo(const Value& value, std::ostream* os) { *os << value.debugString(); }

}  // namespace rt
