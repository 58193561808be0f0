#pragma once
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

namespace rt {

enum class ValueKind { Null, String, Int, UInt, Number, Boolean, Bytes, List, Map, Typed };

// A dynamic value as the platform's object model has it: null, text (UTF-8), signed and unsigned
// 32-bit integers, 64-bit reals, flags, and the containers list, map (text keys), byte block and
// typed object (an alias such as "Item" with named fields).
//
// Containers are shared by reference: copying a Value copies the reference, so a change made
// through one copy is seen through all. clone() makes an independent deep copy.
class Value {
public:
    using List = std::vector<Value>;
    using Map = std::map<std::string, Value, std::less<>>;
    using Bytes = std::vector<uint8_t>;
    struct Typed {
        std::string alias;
        Map fields;
    };

    Value() = default;
    Value(std::nullptr_t) {}
    Value(const char* text) : v_(std::string(text == nullptr ? "" : text)) {}
    Value(std::string text) : v_(std::move(text)) {}
    Value(std::string_view text) : v_(std::string(text)) {}
    Value(int32_t i) : v_(i) {}
    Value(uint32_t u) : v_(u) {}
    Value(double d) : v_(d) {}
    Value(bool b) : v_(b) {}
    // Other integer widths are ambiguous on purpose; use fromInteger.
    template <class T>
    requires(std::is_integral_v<T> && !std::is_same_v<T, bool> && !std::is_same_v<T, int32_t> &&
             !std::is_same_v<T, uint32_t>) Value(T)
    = delete;

    // int when it fits int32, else uint when it fits uint32, else Number (as JSON numbers read).
    static Value fromInteger(int64_t i);
    static Value fromInteger(uint64_t u);

    static Value makeList(std::initializer_list<Value> items = {});
    static Value makeList(List items);
    static Value makeMap();
    static Value makeMap(std::initializer_list<std::pair<const std::string, Value>> items);
    static Value makeBytes(Bytes bytes = {});
    static Value makeBytesFrom(std::string_view raw);
    static Value makeTyped(std::string alias);

    ValueKind kind() const { return static_cast<ValueKind>(v_.index()); }
    // "null", "String", "int", "uint", "Number", "Boolean", "ByteArray", "Array", "Object";
    // a typed object answers its alias.
    std::string kindName() const;
    static const char* kindName(ValueKind kind);

    bool isNull() const { return kind() == ValueKind::Null; }
    bool isString() const { return kind() == ValueKind::String; }
    bool isInt() const { return kind() == ValueKind::Int; }
    bool isUInt() const { return kind() == ValueKind::UInt; }
    // A 64-bit real (kind Number); isNumeric also accepts the integer kinds.
    bool isNumber() const { return kind() == ValueKind::Number; }
    bool isNumeric() const { return isInt() || isUInt() || isNumber(); }
    bool isBool() const { return kind() == ValueKind::Boolean; }
    bool isBytes() const { return kind() == ValueKind::Bytes; }
    bool isList() const { return kind() == ValueKind::List; }
    bool isMap() const { return kind() == ValueKind::Map; }
    bool isTyped() const { return kind() == ValueKind::Typed; }
    bool isTyped(std::string_view alias) const;

    // Scalars with a fallback for other kinds. Numeric conversions take any numeric kind;
    // a real is truncated toward zero and must be finite and in range, else the fallback.
    std::string asString(std::string fallback = {}) const;
    const std::string* stringPtr() const { return std::get_if<std::string>(&v_); }
    int32_t asInt(int32_t fallback = 0) const;
    uint32_t asUInt(uint32_t fallback = 0) const;
    double asNumber(double fallback = 0.0) const;
    bool asBool(bool fallback = false) const;
    // Integers saturate at the int32 bounds instead of falling back (counters from outside).
    int32_t asIntClamped(int32_t fallback = 0) const;

    // Lists: elements; maps and typed objects: fields; byte blocks: bytes. 0 for scalars.
    size_t size() const;
    // List element, or a null value when out of range or not a list.
    const Value& at(size_t index) const;
    // Map or typed-object field, or a null value when absent.
    const Value& get(std::string_view key) const;
    bool has(std::string_view key) const;
    // In place on the shared container (so also through a const handle); false (and nothing
    // done) for another kind.
    bool set(std::string key, Value value) const;
    bool erase(std::string_view key) const;
    bool push(Value value) const;
    bool setAt(size_t index, Value value) const;

    // The shared containers themselves; null for another kind.
    List* list() const;
    Map* map() const;  // a map's entries, or a typed object's fields
    Bytes* bytes() const;
    Typed* typed() const;
    std::string alias() const;  // typed objects; empty otherwise

    // The store's "unchanged" rule: null equals null, numbers by numeric value (any numeric
    // kind), texts and flags by value, containers by identity.
    bool sameAs(const Value& other) const;
    // Structural equality: containers compared by content (kinds must match exactly).
    bool deepEquals(const Value& other) const;
    friend bool operator==(const Value& a, const Value& b) { return a.deepEquals(b); }

    // Independent copy of the whole tree (fails on a cycle: returns null).
    Value clone() const;

    // JSON. Numbers read as int when they fit int32, else uint when they fit uint32, else
    // Number; integral reals in JSON text ("5.0") read as integers too. Writing: byte blocks
    // become lists of byte numbers, typed objects their fields, non-finite reals null, invalid
    // UTF-8 is replaced. Writing fails (nullopt) only for a cyclic or too deeply nested value.
    // The reader's rules are in JsonText.h.
    static std::optional<Value> fromJsonText(std::string_view text, std::string* error = nullptr);
    std::optional<std::string> toJsonText() const;

    // Short text for traces and test output (containers abbreviated, never fails).
    std::string debugString() const;

    static constexpr int kMaxDepth = 128;

private:
    using Storage = std::variant<std::monostate, std::string, int32_t, uint32_t, double, bool, std::shared_ptr<Bytes>,
                                 std::shared_ptr<List>, std::shared_ptr<Map>, std::shared_ptr<Typed>>;
    Storage v_;
};

void PrintTo(const Value& value, std::ostream* os);

}  // namespace rt
