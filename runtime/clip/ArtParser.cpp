/*
 * Turns a JSON art description into linked symbols and a list of sounds, or into a list of faults
 * that name where each was found. Control runs one way: parseText reads the JSON, parse takes
 * sounds and then symbols, resolves children's symbol names to pointers, measures nesting and
 * applies the size limits. The read helpers share one Checker, report a fault and mostly carry on,
 * so one run lists many faults. A single fault anywhere leaves the result not ok and without
 * symbols. The order matters: sound cues need the sound names, placements need the frame count,
 * and nesting needs resolved links.
 */
#include "runtime/clip/ArtParser.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

#include "runtime/value/JsonText.h"
#include "runtime/value/Value.h"

namespace rt {

namespace {

// Collects faults into a vector owned by the caller, which must outlive the checker. It never
// throws or stops the reading; parse decides by testing whether that vector is empty.
class Checker {
public:
    Checker(std::vector<std::string>& errors, std::string_view source) : errors_(errors), source_(source) {}

    // An empty where is left out, so a fault of the whole document reads "source: what" and others
    // read "source: where: what".
    void error(const std::string& where, const std::string& what) {
        // A flood of faults from one broken file helps nobody; the first ones say enough.
        if (errors_.size() >= kMaxErrors) {
            // The closing note makes the list one longer than the limit, so this test holds once
            // and later faults add nothing. The list ends at 201 entries.
            if (errors_.size() == kMaxErrors) errors_.push_back(source_ + ": further faults not listed");
            return;
        }
        errors_.push_back(source_ + ": " + (where.empty() ? "" : where + ": ") + what);
    }
    // readShape compares two counts to learn whether faults came up in between. The count stands
    // still at 201, which does no harm to the outcome because the description is refused by then.
    size_t count() const { return errors_.size(); }

private:
    static constexpr size_t kMaxErrors = 200;
    std::vector<std::string>& errors_;
    std::string source_;
};

// Makes text from the file fit for a one-line message: control characters become '?', and text
// over 80 bytes is cut and marked with "...".
std::string inQuotes(std::string_view s) {
    std::string out = "'";
    for (char c : s.substr(0, 80)) out += (static_cast<unsigned char>(c) < 0x20) ? '?' : c;
    if (s.size() > 80) out += "...";
    return out + "'";
}

// Used for symbol, instance and sound names. The cast to unsigned keeps bytes of 0x80 and above,
// as in UTF-8 text, from counting as negative and being taken for control characters. The length
// limit is in bytes.
bool validName(std::string_view name) {
    if (name.empty() || name.size() > ArtParser::kMaxNameLength) return false;
    return std::none_of(name.begin(), name.end(), [](char c) {
        return static_cast<unsigned char>(c) < 0x20 || c == '.' || c == '/' || c == 0x7F;
    });
}

// A frame number as an object key: decimal digits only.
std::optional<int> frameKey(const std::string& key) {
    // Seven digits at most keep std::stoi from overflowing or throwing: the largest key is
    // 9999999. Leading zeros pass, so "007" gives 7. The caller still checks the range, since "0"
    // passes here too.
    if (key.empty() || key.size() > 7) return std::nullopt;
    if (!std::all_of(key.begin(), key.end(), [](char c) { return c >= '0' && c <= '9'; })) return std::nullopt;
    return std::stoi(key);
}

// The text of a value known to be a string.
const std::string& textOf(const Value& v) { return *v.stringPtr(); }

// Accepts a value of any kind, because the string test comes before textOf dereferences the
// pointer.
bool isText(const Value& v, std::string_view text) { return v.isString() && textOf(v) == text; }

// Whole numbers are those written without fraction or exponent (the text is read so); beyond
// 32 bits they read as reals, far past any frame count or colour.
bool isWhole(const Value& v) { return v.isInt() || v.isUInt(); }

// Reads a frame number without judging its range, but clamps it to -1..kCap so that it fits an
// int. Both ends lie outside 1..kMaxFrames, so a clamped number still fails the callers' range
// checks: -50 becomes -1, and 4000000000 becomes kCap. Messages then show the clamped number.
std::optional<int> frameValue(const Value& v) {
    if (!isWhole(v)) return std::nullopt;
    constexpr int kCap = ArtParser::kMaxFrames * 10;
    // The unsigned case is compared before the cast, as a value above the int range would not
    // survive it.
    if (v.isUInt()) return v.asUInt() > static_cast<uint32_t>(kCap) ? kCap : static_cast<int>(v.asUInt());
    const int32_t i = v.asInt();
    if (i < -1) return -1;
    return i > kCap ? kCap : i;
}

// Infinity and NaN are refused here, so the range comparisons in the callers need not think of
// them; a NaN would slip through tests such as *n < 0.
std::optional<double> numberValue(const Value& v) {
    if (!v.isNumeric()) return std::nullopt;
    const double d = v.asNumber();
    if (!std::isfinite(d)) return std::nullopt;
    return d;
}

// Takes a whole number from 0 to 0xFFFFFF or the text "#RRGGBB" with hex digits of either case.
// Nothing is reported here, so readFill can try a value as a colour first and then as an object.
std::optional<uint32_t> colorValue(const Value& v) {
    if (isWhole(v)) {
        const double d = v.asNumber();
        if (d < 0 || d > 0xFFFFFF) return std::nullopt;
        return static_cast<uint32_t>(d);
    }
    if (!v.isString()) return std::nullopt;
    const auto& s = textOf(v);
    if (s.size() != 7 || s[0] != '#') return std::nullopt;
    uint32_t c = 0;
    for (size_t i = 1; i < 7; ++i) {
        const char ch = s[i];
        uint32_t d = 0;
        if (ch >= '0' && ch <= '9') d = static_cast<uint32_t>(ch - '0');
        else if (ch >= 'a' && ch <= 'f') d = static_cast<uint32_t>(ch - 'a' + 10);
        else if (ch >= 'A' && ch <= 'F') d = static_cast<uint32_t>(ch - 'A' + 10);
        else return std::nullopt;
        // Each digit shifts the earlier ones up by four bits. For "#1A2B3C", c goes 1, then 1 * 16
        // + 10 = 26, and ends at 0x1A2B3C. Six digits cannot exceed 24 bits.
        c = c * 16 + d;
    }
    return c;
}

// A path below the art's folder: no absolute path, no way out of it.
bool safeRelativePath(std::string_view p) {
    // Backslash and colon are refused anywhere in the path, which rules out Windows separators,
    // drive letters and URL schemes on every platform.
    if (p.empty() || p.size() > 500 || p.front() == '/' || p.find('\\') != std::string_view::npos ||
        p.find(':') != std::string_view::npos)
        return false;
    size_t start = 0;
    // The bound is <= so that a trailing slash is seen: for "a/" the second round starts at 2, the
    // size, and finds an empty part, which is refused. "a//b" fails the same way, and "a/../b"
    // fails on its second part.
    while (start <= p.size()) {
        size_t end = p.find('/', start);
        if (end == std::string_view::npos) end = p.size();
        const std::string_view part = p.substr(start, end - start);
        if (part.empty() || part == "." || part == "..") return false;
        if (std::any_of(part.begin(), part.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20; }))
            return false;
        start = end + 1;
    }
    return true;
}

// Reports unknown keys but changes nothing, so the caller goes on with the fields it knows. The
// value must be a map, since the pointer is dereferenced untested. A "comment" key is accepted in
// each object checked this way.
void checkFields(Checker& ck, const std::string& where, const Value& obj,
                 std::initializer_list<std::string_view> allowed) {
    for (const auto& entry : *obj.map()) {
        const std::string& key = entry.first;
        if (key == "comment") continue;
        if (std::find(allowed.begin(), allowed.end(), key) == allowed.end())
            ck.error(where, "unknown field " + inQuotes(key));
    }
}

// Needs width and height, both at least 0, while x and y may be missing or negative. With
// allowColor, 'color' and 'alpha' are merely accepted as names; the caller reads their values
// itself.
std::optional<ArtRect> readRect(Checker& ck, const std::string& where, const Value& v, bool allowColor) {
    if (!v.isMap()) {
        ck.error(where, "must be an object with width and height");
        return std::nullopt;
    }
    if (allowColor) checkFields(ck, where, v, {"x", "y", "width", "height", "color", "alpha"});
    else checkFields(ck, where, v, {"x", "y", "width", "height"});
    ArtRect r;
    bool ok = true;
    // Each row ties a field name to the member it fills and says whether it is required. The loop
    // goes on after a fault, so a rectangle lacking both sizes gets two messages.
    for (auto [field, target, required] :
         {std::tuple{"x", &r.x, false}, std::tuple{"y", &r.y, false}, std::tuple{"width", &r.width, true},
          std::tuple{"height", &r.height, true}}) {
        if (!v.has(field)) {
            if (required) {
                ck.error(where, std::string("missing field '") + field + "'");
                ok = false;
            }
            continue;
        }
        auto n = numberValue(v.get(field));
        if (!n || (required && *n < 0)) {
            ck.error(where, std::string("'") + field + "' must be a " + (required ? "number of at least 0" : "number"));
            ok = false;
            continue;
        }
        *target = *n;
    }
    return ok ? std::optional<ArtRect>(r) : std::nullopt;
}

// The working state of one parse. The vector keeps the file's order and the map finds the same
// symbol objects by name, so a symbol must go into both. soundNames is filled before any symbol is
// read.
struct ParsedDoc {
    std::vector<std::shared_ptr<ArtSymbol>> symbols;
    std::map<std::string, std::shared_ptr<ArtSymbol>, std::less<>> byName;
    std::set<std::string, std::less<>> soundNames;
};

// Stores one checked field into a key whose members stay unset unless the file gives them. Callers
// filter with isPlacementField first, because an unknown key with a number would be dropped here
// without a fault.
void readPlacementField(Checker& ck, const std::string& where, const std::string& key, const Value& v,
                        ArtPlacementKey& out) {
    if (key == "visible") {
        if (!v.isBool()) ck.error(where, "'visible' must be true or false");
        else out.visible = v.asBool();
        return;
    }
    auto n = numberValue(v);
    if (!n) {
        ck.error(where, inQuotes(key) + " must be a number");
        return;
    }
    if (key == "alpha" && (*n < 0 || *n > 1)) {
        ck.error(where, "'alpha' must lie between 0 and 1");
        return;
    }
    if (key == "x") out.x = n;
    else if (key == "y") out.y = n;
    else if (key == "scaleX") out.scaleX = n;
    else if (key == "scaleY") out.scaleY = n;
    else if (key == "rotation") out.rotation = n;
    else if (key == "alpha") out.alpha = n;
}

// Must list the same names as readPlacementField handles. A name missing here would pass
// checkFields and then be ignored.
bool isPlacementField(const std::string& key) {
    return key == "x" || key == "y" || key == "scaleX" || key == "scaleY" || key == "rotation" || key == "alpha" ||
           key == "visible";
}

// Each field is checked by itself; a faulty one is reported and leaves the default in place. The
// caller has made sure that 'text' is present.
void readText(Checker& ck, const std::string& where, const Value& c, ArtText& t) {
    const auto& text = c.get("text");
    if (!text.isString()) ck.error(where, "'text' must be a string");
    else if (textOf(text).size() > ArtParser::kMaxTextLength) ck.error(where, "'text' too long");
    else t.text = text.asString();
    for (auto [field, target] : {std::pair{"width", &t.width}, std::pair{"height", &t.height}}) {
        if (!c.has(field)) continue;
        auto n = numberValue(c.get(field));
        if (!n || *n < 0) ck.error(where, std::string("'") + field + "' must be a number of at least 0");
        else *target = *n;
    }
    if (c.has("size")) {
        auto n = numberValue(c.get("size"));
        if (!n || *n <= 0) ck.error(where, "'size' must be a number above 0");
        else t.size = *n;
    }
    if (c.has("align")) {
        const auto& a = c.get("align");
        if (isText(a, "left")) t.align = ArtAlign::Left;
        else if (isText(a, "center")) t.align = ArtAlign::Center;
        else if (isText(a, "right")) t.align = ArtAlign::Right;
        else ck.error(where, "'align' must be \"left\", \"center\" or \"right\"");
    }
    if (c.has("color")) {
        auto col = colorValue(c.get("color"));
        if (!col) ck.error(where, "'color' must be \"#RRGGBB\" or a number up to 0xFFFFFF");
        else t.color = *col;
    }
    if (c.has("font")) {
        const auto& f = c.get("font");
        if (!isText(f, "sans") && !isText(f, "mono") && !isText(f, "serif"))
            ck.error(where, "'font' must be \"sans\", \"mono\" or \"serif\"");
        else t.font = f.asString();
    }
    if (c.has("bold")) {
        if (!c.get("bold").isBool()) ck.error(where, "'bold' must be true or false");
        else t.bold = c.get("bold").asBool();
    }
    if (c.has("multiline")) {
        if (!c.get("multiline").isBool()) ck.error(where, "'multiline' must be true or false");
        else t.multiline = c.get("multiline").asBool();
    }
}

// Appends one child to sym. It relies on sym.frames being set already, since the child's frames
// and its keys are checked against it.
void readChild(Checker& ck, const std::string& symWhere, const Value& c, size_t index, ArtSymbol& sym) {
    std::string where = symWhere + ": child #" + std::to_string(index + 1);
    if (!c.isMap()) {
        ck.error(where, "must be an object");
        return;
    }
    ArtChild child;
    if (!c.has("name")) {
        ck.error(where, "missing field 'name'");
    } else if (!c.get("name").isString() || !validName(textOf(c.get("name")))) {
        ck.error(where, "'name' must be a non-empty instance name without '.', '/' or control characters");
    } else {
        // From here on messages name the child instead of counting it. A child with a bad name is
        // still read further under its number, so its other faults show up as well.
        child.name = c.get("name").asString();
        where = symWhere + ": child " + inQuotes(child.name);
    }
    const bool hasSymbol = c.has("symbol");
    const bool hasText = c.has("text");
    // Equal flags mean both or neither was given. The child's kind is then unknown and so is its
    // list of allowed fields, so reading stops.
    if (hasSymbol == hasText) {
        ck.error(where, "needs exactly one of 'symbol' (a clip) and 'text' (a text field)");
        return;
    }
    if (hasSymbol) {
        checkFields(ck, where, c,
                    {"name", "symbol", "frames", "x", "y", "scaleX", "scaleY", "rotation", "alpha", "visible", "keys"});
        if (!c.get("symbol").isString() || textOf(c.get("symbol")).empty())
            ck.error(where, "'symbol' must be a symbol name");
        else child.symbolName = c.get("symbol").asString();
    } else {
        checkFields(ck, where, c,
                    {"name", "text", "frames", "x", "y", "scaleX", "scaleY", "alpha", "visible", "keys", "width",
                     "height", "size", "align", "color", "font", "bold", "multiline", "rotation"});
        child.text.emplace();
        readText(ck, where, c, *child.text);
    }

    // A child without 'frames' lives on all frames of its symbol. A faulty 'frames' leaves this
    // full range too, so the keys below are tested against 1..sym.frames.
    child.first = 1;
    child.last = sym.frames;
    if (c.has("frames")) {
        const auto& f = c.get("frames");
        std::optional<int> a, b;
        if (f.isList() && f.size() == 2) {
            a = frameValue(f.at(0));
            b = frameValue(f.at(1));
        } else if (isWhole(f)) {
            // A single number means one frame: 3 gives first = last = 3, as [3, 3] would.
            a = b = frameValue(f);
        }
        if (!a || !b) {
            // In a symbol of 10 frames, [2, 5] is accepted, while [0, 5], [5, 2] and [2, 11] are
            // out of range. After this test first <= last holds, which the overlap test in
            // readSymbol depends on.
            ck.error(where, "'frames' must be [first, last] or one frame number");
        } else if (*a < 1 || *b < *a || *b > sym.frames) {
            ck.error(where, "frames " + std::to_string(*a) + ".." + std::to_string(*b) + " out of range 1.." +
                                std::to_string(sym.frames));
        } else {
            child.first = *a;
            child.last = *b;
        }
    }

    // The child's own fields pass through the same reader as keyed ones, so both obey the same
    // rules. Fields not given stay unset and leave the defaults of child.placement untouched.
    ArtPlacementKey base;
    for (const auto& [key, value] : *c.map()) {
        if (isPlacementField(key)) readPlacementField(ck, where, key, value, base);
    }
    if (base.x) child.placement.x = *base.x;
    if (base.y) child.placement.y = *base.y;
    if (base.scaleX) child.placement.scaleX = *base.scaleX;
    if (base.scaleY) child.placement.scaleY = *base.scaleY;
    if (base.rotation) child.placement.rotation = *base.rotation;
    if (base.alpha) child.placement.alpha = *base.alpha;
    if (base.visible) child.placement.visible = *base.visible;

    if (c.has("keys")) {
        const auto& keys = c.get("keys");
        if (!keys.isMap()) {
            ck.error(where, "'keys' must be an object of frame -> placement");
        } else {
            for (const auto& [fk, kv] : *keys.map()) {
                auto frame = frameKey(fk);
                if (!frame) {
                    ck.error(where, "key " + inQuotes(fk) + " is not a frame number");
                    continue;
                }
                // Needs the final first and last, so 'frames' is handled before 'keys'. With
                // frames 3..6, a key "2" or "7" is refused.
                if (*frame < child.first || *frame > child.last) {
                    ck.error(where, "key on frame " + fk + " outside the child's frames " +
                                        std::to_string(child.first) + ".." + std::to_string(child.last));
                    continue;
                }
                if (!kv.isMap()) {
                    ck.error(where, "key on frame " + fk + " must be an object");
                    continue;
                }
                const std::string kwhere = where + ": key " + fk;
                checkFields(ck, kwhere, kv, {"x", "y", "scaleX", "scaleY", "rotation", "alpha", "visible"});
                ArtPlacementKey k;
                for (const auto& [pk, pv] : *kv.map()) {
                    // Other names were reported by checkFields just above, so they are passed over
                    // without a second message.
                    if (isPlacementField(pk)) readPlacementField(ck, kwhere, pk, pv, k);
                }
                child.setKey(*frame, k);
            }
        }
    }
    // A child with faults is added all the same. The description is refused anyway, and a mask
    // that names this child does not get a misleading second fault.
    sym.children.push_back(std::move(child));
}

// Fills two views that must agree: labelOn gives the label of a frame, labels gives the frame of a
// label. labelOn must already have frames + 1 entries. Unlike instance names, labels may contain
// '.' and '/'.
void readLabels(Checker& ck, const std::string& where, const Value& labels, ArtSymbol& sym) {
    if (!labels.isMap()) {
        ck.error(where, "'labels' must be an object of label -> frame");
        return;
    }
    for (const auto& [name, fv] : *labels.map()) {
        if (name.empty() || name.size() > ArtParser::kMaxNameLength) {
            ck.error(where, "label name " + inQuotes(name) + " is empty or too long");
            continue;
        }
        auto f = frameValue(fv);
        if (!f) {
            ck.error(where, "label " + inQuotes(name) + " needs a frame number");
            continue;
        }
        if (*f < 1 || *f > sym.frames) {
            ck.error(where, "label " + inQuotes(name) + " on frame " + std::to_string(*f) + " out of range 1.." +
                                std::to_string(sym.frames));
            continue;
        }
        const auto idx = static_cast<size_t>(*f);
        // A frame holds at most one label. The one met first stays, and the other goes into
        // neither view.
        if (!sym.labelOn[idx].empty()) {
            ck.error(where, "labels " + inQuotes(sym.labelOn[idx]) + " and " + inQuotes(name) + " on the same frame " +
                                std::to_string(*f));
            continue;
        }
        sym.labelOn[idx] = name;
        sym.labels[name] = *f;
    }
}

void readStops(Checker& ck, const std::string& where, const Value& stops, ArtSymbol& sym) {
    if (isText(stops, "all")) {
        // Starts at 1 because entry 0 stands for no frame and stays false. The vector has at least
        // two entries, since a symbol has at least one frame.
        std::fill(sym.stops.begin() + 1, sym.stops.end(), true);
        return;
    }
    if (!stops.isList()) {
        ck.error(where, "'stops' must be a list of frames or \"all\"");
        return;
    }
    for (const auto& s : *stops.list()) {
        auto f = frameValue(s);
        if (!f) {
            ck.error(where, "a stop mark must be a frame number");
        } else if (*f < 1 || *f > sym.frames) {
            ck.error(where,
                     "stop mark on frame " + std::to_string(*f) + " out of range 1.." + std::to_string(sym.frames));
        } else {
            // A frame listed twice just sets the same mark again; that is not a fault.
            sym.stops[static_cast<size_t>(*f)] = true;
        }
    }
}

// Attaches sounds to frames. A cue is either a plain sound name or an object with 'sound' and an
// optional 'times'; without 'times' the cue keeps its default count.
void readSoundFrames(Checker& ck, const std::string& where, const Value& sounds, ArtSymbol& sym, const ParsedDoc& doc,
                     const ArtParser::SoundLookup& knownSound) {
    if (!sounds.isMap()) {
        ck.error(where, "'sounds' must be an object of frame -> sound");
        return;
    }
    for (const auto& [fk, sv] : *sounds.map()) {
        auto f = frameKey(fk);
        if (!f || *f < 1 || *f > sym.frames) {
            ck.error(where, "sound frame " + inQuotes(fk) + " out of range 1.." + std::to_string(sym.frames));
            continue;
        }
        ArtSoundCue cue;
        if (sv.isString()) {
            cue.sound = sv.asString();
        } else if (sv.isMap() && sv.has("sound") && sv.get("sound").isString()) {
            checkFields(ck, where + ": sound frame " + fk, sv, {"sound", "times"});
            cue.sound = sv.get("sound").asString();
            if (sv.has("times")) {
                auto t = frameValue(sv.get("times"));
                // frameValue turns anything below -1 into -1, so each negative count lands in this
                // fault. Zero is accepted.
                if (!t || *t < 0 || *t > 1000) ck.error(where, "sound frame " + fk + ": 'times' must be 0 to 1000");
                else cue.timesToPlay = *t;
            }
        } else {
            ck.error(where, "sound frame " + fk + " must name a sound");
            continue;
        }
        // The description's own sounds are tried first, then the caller's lookup. An empty lookup
        // counts as knowing nothing, so it is tested before the call.
        const bool known = doc.soundNames.count(cue.sound) > 0 || (knownSound && knownSound(cue.sound));
        if (!known) {
            ck.error(where, "sound frame " + fk + ": unknown sound " + inQuotes(cue.sound));
            continue;
        }
        sym.sounds[*f] = std::move(cue);
    }
}

// Both limits are allowed values. They are printed without their fraction, so only whole limits
// give a truthful message. Callers test for the field first, which lets them treat a missing one
// as a default.
std::optional<double> boundedNumber(Checker& ck, const std::string& where, const Value& obj, const char* field,
                                    double lo, double hi) {
    auto n = numberValue(obj.get(field));
    if (!n || *n < lo || *n > hi) {
        ck.error(where, std::string("'") + field + "' must be a number from " +
                            std::to_string(static_cast<long long>(lo)) + " to " +
                            std::to_string(static_cast<long long>(hi)));
        return std::nullopt;
    }
    return n;
}

// A missing 'alpha' is 1, fully opaque. An empty return therefore means that a fault has been
// reported, and the caller need not report it again.
std::optional<double> readAlpha(Checker& ck, const std::string& where, const Value& obj) {
    if (!obj.has("alpha")) return 1.0;
    auto a = numberValue(obj.get("alpha"));
    if (!a || *a < 0 || *a > 1) {
        ck.error(where, "'alpha' must lie between 0 and 1");
        return std::nullopt;
    }
    return a;
}

// As with readAlpha, an empty return means a fault is already listed. A colour that is missing but
// not required reads as 0, black.
std::optional<uint32_t> readColor(Checker& ck, const std::string& where, const Value& obj, bool required) {
    if (!obj.has("color")) {
        if (required) ck.error(where, "missing field 'color'");
        return required ? std::nullopt : std::optional<uint32_t>(0);
    }
    auto c = colorValue(obj.get("color"));
    if (!c) ck.error(where, "'color' must be \"#RRGGBB\" or a number up to 0xFFFFFF");
    return c;
}

// Accepts a bare colour, an object with 'color', or an object with 'gradient'. A text that is no
// colour, such as "red", is no map either and ends in the fault below.
std::optional<ArtFill> readFill(Checker& ck, const std::string& where, const Value& v) {
    ArtFill fill;
    if (auto c = colorValue(v)) {
        fill.color = *c;
        return fill;
    }
    if (!v.isMap()) {
        ck.error(where, "'fill' must be a colour or an object with 'color' or 'gradient'");
        return std::nullopt;
    }
    checkFields(ck, where, v, {"color", "alpha", "gradient", "angle"});
    bool ok = true;
    if (v.has("gradient") == v.has("color")) {
        ck.error(where, "a fill needs exactly one of 'color' and 'gradient'");
        return std::nullopt;
    }
    if (auto a = readAlpha(ck, where, v)) fill.alpha = *a;
    else ok = false;
    if (v.has("color")) {
        if (auto c = readColor(ck, where, v, true)) fill.color = *c;
        else ok = false;
        // Leaves ok alone, yet the shape is still dropped: readShape sees that the fault count has
        // grown.
        if (v.has("angle")) ck.error(where, "'angle' belongs to a gradient");
        return ok ? std::optional<ArtFill>(fill) : std::nullopt;
    }
    if (v.has("angle")) {
        if (auto a = boundedNumber(ck, where, v, "angle", -360, 360)) fill.angle = *a;
        else ok = false;
    }
    const auto& stops = v.get("gradient");
    if (!stops.isList() || stops.size() < 2 || stops.size() > 16) {
        ck.error(where, "'gradient' must be a list of 2 to 16 stops");
        return std::nullopt;
    }
    // Stops must not fall, but may be equal, which puts a hard edge between two colours. Positions
    // 0, 0.5, 0.5, 1 pass; 0, 0.6, 0.4 get a fault at the third stop.
    double last = 0;
    for (size_t i = 0; i < stops.size(); ++i) {
        const std::string sw = where + ": gradient stop #" + std::to_string(i + 1);
        const auto& st = stops.at(i);
        if (!st.isMap()) {
            ck.error(sw, "must be an object with 'at' and 'color'");
            ok = false;
            continue;
        }
        checkFields(ck, sw, st, {"at", "color", "alpha"});
        ArtGradientStop g;
        if (!st.has("at")) {
            ck.error(sw, "missing field 'at'");
            ok = false;
        } else if (auto at = boundedNumber(ck, sw, st, "at", 0, 1)) {
            if (*at < last) {
                ck.error(sw, "stops must rise along the gradient");
                ok = false;
            }
            // last moves on even after a falling stop, so a single dip gives one fault: after 0.6,
            // 0.4, a next stop at 0.5 is compared with 0.4 and passes.
            g.at = last = *at;
        } else {
            ok = false;
        }
        if (auto c = readColor(ck, sw, st, true)) g.color = *c;
        else ok = false;
        if (auto a = readAlpha(ck, sw, st)) g.alpha = *a;
        else ok = false;
        // A faulty stop is stored too, but ok is false by then and the fill is never returned.
        fill.gradient.push_back(g);
    }
    return ok ? std::optional<ArtFill>(fill) : std::nullopt;
}

std::optional<ArtStroke> readStroke(Checker& ck, const std::string& where, const Value& v) {
    if (!v.isMap()) {
        ck.error(where, "'stroke' must be an object with 'color' and 'width'");
        return std::nullopt;
    }
    checkFields(ck, where, v, {"color", "alpha", "width"});
    ArtStroke st;
    bool ok = true;
    if (auto c = readColor(ck, where, v, true)) st.color = *c;
    else ok = false;
    if (auto a = readAlpha(ck, where, v)) st.alpha = *a;
    else ok = false;
    if (v.has("width")) {
        auto w = boundedNumber(ck, where, v, "width", 0, 1000);
        // boundedNumber allows 0, which a stroke may not have, so zero gets its own message here.
        // An empty w has been reported already. A missing 'width' keeps the default of ArtStroke.
        if (w && *w > 0) st.width = *w;
        else {
            if (w) ck.error(where, "a stroke's 'width' must be above 0");
            ok = false;
        }
    }
    return ok ? std::optional<ArtStroke>(st) : std::nullopt;
}

// Reads one entry of 'shapes'. The type comes first because it decides which fields are allowed;
// after that, faults are gathered to the end and the shape is returned if none were added.
std::optional<ArtShape> readShape(Checker& ck, const std::string& where, const Value& v,
                                  const ArtParser::ImageLookup& knownImage) {
    if (!v.isMap()) {
        ck.error(where, "must be an object");
        return std::nullopt;
    }
    if (!v.has("type") || !v.get("type").isString()) {
        ck.error(where, "missing 'type' (\"rect\", \"ellipse\", \"polygon\", \"polyline\" or \"image\")");
        return std::nullopt;
    }
    const std::string& type = textOf(v.get("type"));
    ArtShape sh;
    if (type == "rect") {
        sh.type = ArtShape::Type::Rect;
        checkFields(ck, where, v, {"type", "x", "y", "width", "height", "radius", "fill", "stroke", "alpha"});
    } else if (type == "ellipse") {
        sh.type = ArtShape::Type::Ellipse;
        checkFields(ck, where, v, {"type", "x", "y", "width", "height", "fill", "stroke", "alpha"});
    } else if (type == "polygon") {
        sh.type = ArtShape::Type::Polygon;
        checkFields(ck, where, v, {"type", "points", "fill", "stroke", "alpha"});
    } else if (type == "polyline") {
        sh.type = ArtShape::Type::Polyline;
        checkFields(ck, where, v, {"type", "points", "stroke", "alpha"});
    } else if (type == "image") {
        sh.type = ArtShape::Type::Image;
        checkFields(ck, where, v, {"type", "image", "x", "y", "width", "height", "alpha"});
    } else {
        ck.error(where, "unknown type " + inQuotes(type));
        return std::nullopt;
    }
    // Taken after checkFields, so an unknown field alone does not drop the shape here, though it
    // does refuse the whole description. Everything between this line and the comparison at the
    // end must report through ck to be noticed.
    const size_t before = ck.count();
    // Returns whether the field is present, not whether it is valid. A bad 'width' is thus
    // reported once, without a further message that the width is missing. Sizes start at 0,
    // positions may be negative.
    auto coordinate = [&](const char* field, double& out, bool size) {
        if (!v.has(field)) return false;
        if (auto n =
                boundedNumber(ck, where, v, field, size ? 0 : -ArtParser::kMaxCoordinate, ArtParser::kMaxCoordinate))
            out = *n;
        return true;
    };
    if (auto a = readAlpha(ck, where, v)) sh.alpha = *a;
    if (sh.type == ArtShape::Type::Polygon || sh.type == ArtShape::Type::Polyline) {
        // A polygon needs three points to enclose an area, a polyline two to make a line.
        const size_t least = sh.type == ArtShape::Type::Polygon ? 3 : 2;
        const Value& pts = v.get("points");
        if (!pts.isList() || pts.size() < least || pts.size() > ArtParser::kMaxPoints) {
            ck.error(where, "'points' must be a list of " + std::to_string(least) + " to " +
                                std::to_string(ArtParser::kMaxPoints) + " [x, y] pairs");
        } else {
            for (const auto& p : *pts.list()) {
                std::optional<double> px, py;
                if (p.isList() && p.size() == 2) {
                    px = numberValue(p.at(0));
                    py = numberValue(p.at(1));
                }
                if (!px || !py || std::abs(*px) > ArtParser::kMaxCoordinate ||
                    std::abs(*py) > ArtParser::kMaxCoordinate) {
                    ck.error(where, "a point must be [x, y] within " +
                                        std::to_string(static_cast<long long>(ArtParser::kMaxCoordinate)));
                    // One bad point ends the list, so a long list of malformed points gives one
                    // message instead of thousands.
                    break;
                }
                sh.points.push_back({*px, *py});
            }
        }
    } else {
        coordinate("x", sh.rect.x, false);
        coordinate("y", sh.rect.y, false);
        const bool w = coordinate("width", sh.rect.width, true);
        const bool h = coordinate("height", sh.rect.height, true);
        if (sh.type == ArtShape::Type::Image) {
            if (!v.has("image") || !v.get("image").isString() || textOf(v.get("image")).empty()) {
                ck.error(where, "'image' must name an atlas region");
            } else {
                sh.image = v.get("image").asString();
                // Without a lookup every image is unknown. The texture found is kept in the shape,
                // so it need not be looked up by name again.
                sh.texture = knownImage ? knownImage(sh.image) : nullptr;
                if (!sh.texture) {
                    ck.error(where, "unknown image " + inQuotes(sh.image));
                } else {
                    // Each missing size is taken from the texture by itself, without keeping the
                    // proportions: a 64 by 32 image with just 'width' 100 becomes 100 by 32.
                    if (!w) sh.rect.width = sh.texture->width();
                    if (!h) sh.rect.height = sh.texture->height();
                }
            }
        } else if (!w || !h) {
            ck.error(where, "needs 'width' and 'height'");
        }
    }
    // On other types 'radius' was reported as an unknown field, so it is not read there.
    if (sh.type == ArtShape::Type::Rect && v.has("radius")) {
        if (auto r = boundedNumber(ck, where, v, "radius", 0, ArtParser::kMaxCoordinate)) sh.radius = *r;
    }
    if (v.has("fill")) {
        if (auto f = readFill(ck, where + ": fill", v.get("fill"))) sh.fill = *f;
    }
    if (v.has("stroke")) {
        if (auto st = readStroke(ck, where + ": stroke", v.get("stroke"))) sh.stroke = *st;
    }
    // Images bring their own pixels and need neither. For a polyline 'fill' is not an allowed
    // field, so the message asks for a stroke alone.
    if (sh.type != ArtShape::Type::Image && !v.has("fill") && !v.has("stroke"))
        ck.error(where, sh.type == ArtShape::Type::Polyline ? "a polyline needs a 'stroke'"
                                                            : "needs a 'fill', a 'stroke' or both");
    if (ck.count() != before) return std::nullopt;
    return sh;
}

// Builds one symbol, leaving its children's links unresolved because the symbols they name may
// come later in the list. Returns null when there is no usable frame count; with other faults it
// returns the symbol, so that references to it are not reported as unknown.
std::shared_ptr<ArtSymbol> readSymbol(Checker& ck, const Value& s, size_t index, const ParsedDoc& doc,
                                      const ArtParser::SoundLookup& knownSound,
                                      const ArtParser::ImageLookup& knownImage) {
    std::string where = "symbol #" + std::to_string(index + 1);
    if (!s.isMap()) {
        ck.error(where, "must be an object");
        return nullptr;
    }
    auto sym = std::make_shared<ArtSymbol>();
    if (!s.has("name")) {
        ck.error(where, "missing field 'name'");
    } else if (!s.get("name").isString() || !validName(textOf(s.get("name")))) {
        ck.error(where, "'name' must be a non-empty name without '.', '/' or control characters");
    } else {
        sym->name = s.get("name").asString();
        where = "symbol " + inQuotes(sym->name);
    }
    checkFields(ck, where, s,
                {"name", "frames", "labels", "stops", "bounds", "frameBounds", "shape", "shapes", "mask", "sounds",
                 "children"});
    if (!s.has("frames")) {
        ck.error(where, "missing field 'frames'");
        return nullptr;
    }
    auto frames = frameValue(s.get("frames"));
    // Without a valid count the per-frame vectors cannot be sized nor frame numbers checked. The
    // upper limit also bounds the memory that one symbol's vectors take.
    if (!frames || *frames < 1 || *frames > ArtParser::kMaxFrames) {
        ck.error(where, "'frames' must be a whole number from 1 to " + std::to_string(ArtParser::kMaxFrames));
        return nullptr;
    }
    sym->frames = *frames;
    // One extra entry lets a frame number, counted from 1, serve directly as the index: 10 frames
    // give 11 entries, and entry 0 belongs to no frame.
    const auto slots = static_cast<size_t>(*frames) + 1;
    sym->labelOn.assign(slots, std::string());
    sym->labelInForce.assign(slots, std::string());
    sym->stops.assign(slots, false);

    if (s.has("labels")) readLabels(ck, where, s.get("labels"), *sym);
    // Carries each label forward until the next one. With "idle" on 1 and "run" on 5 of 8 frames,
    // frames 1 to 4 hold "idle" and 5 to 8 hold "run". Frames before the first label take the
    // empty text of entry 0. Must follow readLabels.
    for (size_t f = 1; f < slots; ++f) {
        sym->labelInForce[f] = sym->labelOn[f].empty() ? sym->labelInForce[f - 1] : sym->labelOn[f];
    }
    if (s.has("stops")) readStops(ck, where, s.get("stops"), *sym);
    if (s.has("bounds")) {
        // 'bounds' is stored as the rectangle of frame 1. An entry for frame 1 in 'frameBounds' is
        // read later and replaces it.
        if (auto r = readRect(ck, where + ": bounds", s.get("bounds"), false)) sym->bounds[1] = *r;
    }
    if (s.has("frameBounds")) {
        const auto& fb = s.get("frameBounds");
        if (!fb.isMap()) {
            ck.error(where, "'frameBounds' must be an object of frame -> rectangle");
        } else {
            for (const auto& [fk, rv] : *fb.map()) {
                auto f = frameKey(fk);
                if (!f || *f < 1 || *f > sym->frames) {
                    ck.error(where, "bounds frame " + inQuotes(fk) + " out of range 1.." + std::to_string(sym->frames));
                    continue;
                }
                if (auto r = readRect(ck, where + ": bounds of frame " + fk, rv, false)) sym->bounds[*f] = *r;
            }
        }
    }
    if (s.has("shape")) {
        // The short form: one filled rectangle.
        const auto& sh = s.get("shape");
        // Here 'alpha' goes to the fill, while in the 'shapes' list a shape's own 'alpha' goes to
        // the shape. This rectangle is placed before the entries of 'shapes' when both are given.
        if (auto r = readRect(ck, where + ": shape", sh, true)) {
            ArtShape shape;
            shape.rect = *r;
            ArtFill fill;
            if (sh.has("color")) {
                auto col = colorValue(sh.get("color"));
                if (!col) ck.error(where + ": shape", "'color' must be \"#RRGGBB\" or a number up to 0xFFFFFF");
                else fill.color = *col;
            }
            if (sh.has("alpha")) {
                auto a = numberValue(sh.get("alpha"));
                if (!a || *a < 0 || *a > 1) ck.error(where + ": shape", "'alpha' must lie between 0 and 1");
                else fill.alpha = *a;
            }
            shape.fill = fill;
            sym->shapes.push_back(std::move(shape));
        }
    }
    if (s.has("shapes")) {
        const auto& list = s.get("shapes");
        if (!list.isList()) {
            ck.error(where, "'shapes' must be a list");
        } else if (list.size() > ArtParser::kMaxShapes) {
            ck.error(where, "more than " + std::to_string(ArtParser::kMaxShapes) + " shapes");
        } else {
            for (size_t i = 0; i < list.size(); ++i) {
                if (auto sh = readShape(ck, where + ": shape #" + std::to_string(i + 1), list.at(i), knownImage))
                    sym->shapes.push_back(std::move(*sh));
            }
        }
    }
    if (s.has("sounds")) readSoundFrames(ck, where, s.get("sounds"), *sym, doc, knownSound);
    if (s.has("children")) {
        const auto& children = s.get("children");
        if (!children.isList()) {
            ck.error(where, "'children' must be a list");
        } else if (children.size() > ArtParser::kMaxChildren) {
            // A list over the limit is not read at all, which also bounds the work of the pairwise
            // comparison below.
            ck.error(where, "more than " + std::to_string(ArtParser::kMaxChildren) + " children");
        } else {
            for (size_t i = 0; i < children.size(); ++i) readChild(ck, where, children.at(i), i, *sym);
        }
    }
    // One instance name means one object on any frame.
    for (size_t i = 0; i < sym->children.size(); ++i) {
        for (size_t j = i + 1; j < sym->children.size(); ++j) {
            const auto& a = sym->children[i];
            const auto& b = sym->children[j];
            if (a.name.empty() || a.name != b.name) continue;
            // Two ranges overlap when each starts no later than the other ends; the later start is
            // the first shared frame. Ranges 1..5 and 5..9 clash on frame 5, while 1..4 and 5..9
            // may share a name.
            if (a.first <= b.last && b.first <= a.last) {
                ck.error(where, "duplicate instance name " + inQuotes(a.name) + " on frame " +
                                    std::to_string(std::max(a.first, b.first)));
            }
        }
    }
    if (s.has("mask")) {
        const auto& m = s.get("mask");
        if (!m.isString()) {
            ck.error(where, "'mask' must be the instance name of a child");
        } else {
            sym->mask = m.asString();
            // Looks through the finished list of children, so 'mask' must be handled after
            // 'children'.
            const bool found = std::any_of(sym->children.begin(), sym->children.end(),
                                           [&](const ArtChild& c) { return c.name == sym->mask; });
            if (!found) ck.error(where, "mask " + inQuotes(sym->mask) + " is not a child");
        }
    }
    return sym;
}

// Nesting must end and stay shallow: a symbol may not contain itself at any depth, and one
// instance may not multiply out into more objects than the limit. Walked without recursion so
// that a hostile chain of symbols cannot exhaust the stack.
void checkNesting(Checker& ck, const ParsedDoc& doc) {
    // None is not visited yet, Open is on the current path, Done has its nodeCount and depth
    // ready.
    enum class Mark { None, Open, Done };
    // Holds just this document's symbols. Those loaded earlier are not found in it and are not
    // walked; the counts they already carry are used.
    std::map<const ArtSymbol*, Mark> marks;
    for (const auto& s : doc.symbols) marks[s.get()] = Mark::None;
    // One level of the walk: a symbol and the index of the child to look at next. This takes the
    // place of a recursive call's local state.
    struct Step {
        ArtSymbol* sym;
        size_t next;
    };
    for (const auto& root : doc.symbols) {
        if (marks[root.get()] != Mark::None) continue;
        std::vector<Step> stack{{root.get(), 0}};
        marks[root.get()] = Mark::Open;
        while (!stack.empty()) {
            // This reference dies when push_back below moves the stack's storage, so the loop
            // restarts right after the push without touching it again.
            Step& top = stack.back();
            if (top.next < top.sym->children.size()) {
                // The index advances before the child is examined, so the walk goes on with the
                // next child when it comes back to this symbol.
                const ArtChild& c = top.sym->children[top.next++];
                if (!c.symbol) continue;
                auto it = marks.find(c.symbol.get());
                if (it == marks.end() || it->second == Mark::Done) continue;  // checked already
                // An Open child is its own ancestor. The message spells the path from its place on
                // the stack: if A holds B and B holds A, it reads "A -> B -> A". The walk then
                // continues, so further cycles are found too. The counts of such symbols mean
                // nothing, but parse stops on the fault before reading them.
                if (it->second == Mark::Open) {
                    std::string cycle;
                    auto from = std::find_if(stack.begin(), stack.end(),
                                             [&](const Step& s) { return s.sym == c.symbol.get(); });
                    for (auto p = from; p != stack.end(); ++p) cycle += p->sym->name + " -> ";
                    ck.error("symbol " + inQuotes(top.sym->name), "nesting cycle " + cycle + c.symbol->name);
                    continue;
                }
                it->second = Mark::Open;
                // The lookup cannot miss: a child found in marks is one of this document's
                // symbols, and each of those stands in byName under its own name.
                ArtSymbol* child = doc.byName.find(c.symbol->name)->second.get();
                stack.push_back({child, 0});
                continue;
            }
            // Reached once all children have been walked, so their counts are ready to be added
            // up.
            ArtSymbol* sym = top.sym;
            size_t nodes = 1;
            int depth = 1;
            for (const auto& c : sym->children) {
                // A text field is one object, a clip is as many as its symbol makes. A symbol with
                // two text fields has 3 nodes; one holding four of those has 1 + 4 * 3 = 13.
                // Children count whether or not they share frames.
                const size_t sub = c.symbol ? c.symbol->nodeCount : 1;
                // Both the addend and the sum stop at the limit plus one, so repeated
                // multiplication through nested symbols cannot overflow, and "too many" stays
                // distinguishable from "exactly the limit".
                nodes = std::min(nodes + std::min(sub, ArtParser::kMaxNodesPerInstance + 1),
                                 ArtParser::kMaxNodesPerInstance + 1);
                // Text fields add no level. A symbol without clips has depth 1, and one that holds
                // it has depth 2.
                if (c.symbol) depth = std::max(depth, c.symbol->depth + 1);
            }
            sym->nodeCount = nodes;
            sym->depth = depth;
            marks[sym] = Mark::Done;
            stack.pop_back();
        }
    }
}

}  // namespace

// The stages run in a fixed order, and a failed one keeps the later ones from working on broken
// links. result.sounds is filled along the way and may hold entries even when the result is
// refused, so ok has to be tested first.
ArtParser::Result ArtParser::parse(const Value& d, std::string_view source, const SymbolLookup& knownSymbol,
                                   const SoundLookup& knownSound, const ImageLookup& knownImage) {
    Result result;
    Checker ck(result.errors, source);
    if (!d.isMap()) {
        ck.error("", "an art description must be a JSON object");
        return result;
    }
    checkFields(ck, "", d, {"format", "sounds", "symbols"});
    const Value& format = d.get("format");
    // A missing 'format' is accepted. The comparison is numeric, so 1.0 passes as well as 1.
    if (d.has("format") && !(format.isNumeric() && format.asNumber() == 1))
        ck.error("", "unsupported 'format' (this reader knows 1)");

    ParsedDoc doc;
    if (d.has("sounds")) {
        const auto& sounds = d.get("sounds");
        if (!sounds.isList()) {
            ck.error("", "'sounds' must be a list");
        } else {
            for (size_t i = 0; i < sounds.size(); ++i) {
                const auto& sv = sounds.at(i);
                const std::string where = "sound #" + std::to_string(i + 1);
                if (!sv.isMap() || !sv.has("name") || !sv.get("name").isString() ||
                    !validName(textOf(sv.get("name")))) {
                    ck.error(where, "needs a 'name'");
                    continue;
                }
                Sound snd;
                snd.name = sv.get("name").asString();
                checkFields(ck, where, sv, {"name", "file", "durationMs"});
                if (sv.has("file")) {
                    // A bad 'file' or 'durationMs' is reported, but the sound is still registered,
                    // so cues that name it do not bring up "unknown sound" faults on top.
                    if (!sv.get("file").isString() || !safeRelativePath(textOf(sv.get("file"))))
                        ck.error(where, "'file' must be a relative path inside the art folder");
                    else snd.file = sv.get("file").asString();
                }
                if (sv.has("durationMs")) {
                    auto n = numberValue(sv.get("durationMs"));
                    if (!n || *n < 0) ck.error(where, "'durationMs' must be a number of at least 0");
                    else snd.durationMs = *n;
                }
                // The set both detects a repeated name and is what readSoundFrames later consults.
                // The first sound of a name is kept.
                if (!doc.soundNames.insert(snd.name).second) {
                    ck.error(where, "duplicate sound " + inQuotes(snd.name));
                    continue;
                }
                result.sounds.push_back(std::move(snd));
            }
        }
    }

    if (!d.has("symbols")) {
        ck.error("", "missing field 'symbols'");
        return result;
    }
    const auto& symbols = d.get("symbols");
    if (!symbols.isList()) {
        ck.error("", "'symbols' must be a list");
        return result;
    }
    for (size_t i = 0; i < symbols.size(); ++i) {
        auto sym = readSymbol(ck, symbols.at(i), i, doc, knownSound, knownImage);
        if (!sym) continue;
        if (doc.byName.count(sym->name) > 0) {
            ck.error("symbol " + inQuotes(sym->name), "defined twice");
            continue;
        }
        // Names must be unique across all descriptions known to the caller. Otherwise a child's
        // reference could mean either of two symbols.
        if (knownSymbol && knownSymbol(sym->name)) {
            ck.error("symbol " + inQuotes(sym->name), "already loaded from another description");
            continue;
        }
        doc.byName[sym->name] = sym;
        doc.symbols.push_back(sym);
    }

    // A refused description may hold references in a cycle; they are cut so that it is freed.
    struct CutLinks {
        ParsedDoc& d;
        // Symbols that hold each other through shared pointers would never reach a count of zero.
        // Resetting the links of this document's symbols breaks such rings; symbols loaded earlier
        // are merely let go, and their own children are not touched.
        ~CutLinks() {
            for (const auto& [name, sym] : d.byName) {
                for (auto& c : sym->children) c.symbol.reset();
            }
        }
    };
    // References: this file's symbols first, then those loaded before.
    for (const auto& sym : doc.symbols) {
        for (auto& c : sym->children) {
            // Text fields have no symbol name, nor do children whose 'symbol' was faulty and
            // already reported.
            if (c.symbolName.empty()) continue;
            // All symbols have been read by now, so a child may name one that stands later in the
            // list, or even its own symbol, which checkNesting then reports.
            auto it = doc.byName.find(c.symbolName);
            if (it != doc.byName.end()) {
                c.symbol = it->second;
            } else if (auto known = knownSymbol ? knownSymbol(c.symbolName) : nullptr) {
                c.symbol = known;
            } else {
                ck.error("symbol " + inQuotes(sym->name) + ": child " + inQuotes(c.name),
                         "unknown symbol " + inQuotes(c.symbolName));
            }
        }
    }
    if (!result.errors.empty()) {
        // The links are cut when cut goes out of scope at the return, so each refusal after
        // linking has to create one.
        CutLinks cut{doc};
        return result;
    }
    checkNesting(ck, doc);
    if (!result.errors.empty()) {
        CutLinks cut{doc};
        return result;
    }
    for (const auto& sym : doc.symbols) {
        // nodeCount stops at the limit plus one, so this test is exact though the true number may
        // be far larger; hence the wording "more than". The else below gives one fault per symbol.
        if (sym->nodeCount > kMaxNodesPerInstance) {
            ck.error("symbol " + inQuotes(sym->name),
                     "one instance would make more than " + std::to_string(kMaxNodesPerInstance) + " objects");
        } else if (sym->depth > kMaxDepth) {
            ck.error("symbol " + inQuotes(sym->name), "nested deeper than " + std::to_string(kMaxDepth) + " levels");
        }
    }
    if (!result.errors.empty()) {
        CutLinks cut{doc};
        return result;
    }
    // Each symbol now carries its resolved links, its nodeCount and its depth. The name index is
    // dropped with doc, while the shared pointers keep the linked symbols alive.
    result.symbols = std::move(doc.symbols);
    result.ok = true;
    return result;
}

ArtParser::Result ArtParser::parseText(std::string_view text, std::string_view source, const SymbolLookup& knownSymbol,
                                       const SoundLookup& knownSound, const ImageLookup& knownImage) {
    json::ParseError error;
    // AsWritten keeps 1 and 1.0 apart, which isWhole relies on to tell frame numbers from reals.
    // The depth limit ends the parsing of overly nested JSON before any of the checks above see
    // it.
    const auto d = json::parse(text, error, Value::kMaxDepth, json::Numbers::AsWritten);
    if (!d) {
        // Text that is not valid JSON gives a single fault in the same "source: message" form, and
        // ok stays unset because parse is never reached.
        Result r;
        r.errors.push_back(std::string(source) + ": " + error.message);
        return r;
    }
    return parse(*d, source, knownSymbol, knownSound, knownImage);
}

}  // namespace rt
