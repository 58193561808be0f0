/*
 * Feeds JSON art descriptions to rt::ArtParser and checks both its refusals and what it builds.
 * Small helpers wrap a fragment into a whole description, so that a table row shows little more
 * than its fault. Refusals are checked by a piece of the message, and a refused description must
 * give no symbols. The accepting tests follow the values into the symbols, children, shapes and
 * sounds, and the last test damages a sample file in many ways to show that parsing survives it.
 */
#include "runtime/clip/ArtParser.h"

#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "tests/runtime/clip/ClipWorld.h"

namespace {

using rt::ArtParser;

// Pastes the body unparsed into the "symbols" list. It may therefore hold several symbols
// separated by commas, or something that is no symbol at all.
std::string oneSymbol(const std::string& body) { return R"({"symbols": [)" + body + "]}"; }

// One refused description: what names the case in the test's output, and message is a piece of
// text to be found in the reported errors.
struct Bad {
    const char* what;
    std::string description;
    const char* message;
};

// Puts the child into a three-frame symbol S and adds Leaf, so that a reference to "Leaf" resolves
// and only the intended fault is left. extra lands among the fields of S right after "frames", so
// it has to begin with a comma.
std::string withChild(const std::string& child, const std::string& extra = "") {
    return oneSymbol(R"({"name": "S", "frames": 3)" + extra + R"(, "children": [)" + child +
                     R"(]}, {"name": "Leaf", "frames": 1})");
}

std::string shapes(const std::string& list) {
    // "{}" stands for the list itself being an object, not for one empty shape inside a list.
    if (list == "{}") return oneSymbol(R"({"name": "S", "frames": 1, "shapes": {}})");
    return oneSymbol(R"({"name": "S", "frames": 1, "shapes": [)" + list + "]}");
}

TEST(ArtParser, FaultyDescriptionsAreReportedNotLoaded) {
    // Frame numbers count from 1 and spans include both ends. In the three-frame S, labels on 0
    // and 4 are therefore out of range, and so is the span [2, 5]. The spans [1, 2] and [2, 3]
    // share frame 2, which is where the duplicate instance name is reported. A cycle is reported
    // with its whole path, even when it is a single symbol containing itself.
    const std::vector<Bad> cases = {
        {"not JSON", "{", "not valid JSON"},
        {"not an object", "[]", "must be a JSON object"},
        {"no symbols", "{}", "missing field 'symbols'"},
        {"symbols not a list", R"({"symbols": {}})", "'symbols' must be a list"},
        {"unknown format", R"({"format": 2, "symbols": []})", "unsupported 'format'"},
        {"unknown top field", R"({"symbol": [], "symbols": []})", "unknown field 'symbol'"},
        {"symbol without name", oneSymbol(R"({"frames": 1})"), "missing field 'name'"},
        {"symbol not an object", oneSymbol("3"), "must be an object"},
        {"symbol without frames", oneSymbol(R"({"name": "S"})"), "missing field 'frames'"},
        {"zero frames", oneSymbol(R"({"name": "S", "frames": 0})"), "'frames' must be"},
        {"frames as text", oneSymbol(R"({"name": "S", "frames": "3"})"), "'frames' must be"},
        {"too many frames", oneSymbol(R"({"name": "S", "frames": 100001})"), "'frames' must be"},
        {"unknown symbol field", oneSymbol(R"({"name": "S", "frames": 3, "stop": [1]})"), "unknown field 'stop'"},
        {"label past the end", oneSymbol(R"({"name": "S", "frames": 3, "labels": {"a": 4}})"),
         "label 'a' on frame 4 out of range 1..3"},
        {"label on frame 0", oneSymbol(R"({"name": "S", "frames": 3, "labels": {"a": 0}})"), "out of range"},
        {"label without frame", oneSymbol(R"({"name": "S", "frames": 3, "labels": {"a": "x"}})"),
         "needs a frame number"},
        {"two labels on one frame", oneSymbol(R"({"name": "S", "frames": 3, "labels": {"a": 2, "b": 2}})"),
         "on the same frame 2"},
        {"stop mark past the end", oneSymbol(R"({"name": "S", "frames": 3, "stops": [1, 9]})"),
         "stop mark on frame 9 out of range"},
        {"stops neither list nor all", oneSymbol(R"({"name": "S", "frames": 3, "stops": "some"})"), "'stops' must be"},
        {"unknown symbol reference", withChild(R"({"name": "a", "symbol": "Ghost"})"), "unknown symbol 'Ghost'"},
        {"child span past the end", withChild(R"({"name": "a", "symbol": "Leaf", "frames": [2, 5]})"),
         "frames 2..5 out of range 1..3"},
        {"child span reversed", withChild(R"({"name": "a", "symbol": "Leaf", "frames": [3, 2]})"), "out of range"},
        {"child span malformed", withChild(R"({"name": "a", "symbol": "Leaf", "frames": [1]})"),
         "'frames' must be [first, last]"},
        {"duplicate instance name", withChild(R"({"name": "a", "symbol": "Leaf", "frames": [1, 2]},
                                               {"name": "a", "symbol": "Leaf", "frames": [2, 3]})"),
         "duplicate instance name 'a' on frame 2"},
        {"child without name", withChild(R"({"symbol": "Leaf"})"), "missing field 'name'"},
        {"child with a dotted name", withChild(R"({"name": "a.b", "symbol": "Leaf"})"), "'name' must be"},
        {"child both clip and text", withChild(R"({"name": "a", "symbol": "Leaf", "text": "x"})"), "needs exactly one"},
        {"child neither clip nor text", withChild(R"({"name": "a"})"), "needs exactly one"},
        {"child not an object", withChild("7"), "must be an object"},
        {"children not a list", oneSymbol(R"({"name": "S", "frames": 1, "children": {}})"),
         "'children' must be a list"},
        {"key outside the span",
         withChild(R"({"name": "a", "symbol": "Leaf", "frames": [1, 2], "keys": {"3": {"x": 1}}})"),
         "key on frame 3 outside"},
        {"key not a frame", withChild(R"({"name": "a", "symbol": "Leaf", "keys": {"x": {"x": 1}}})"),
         "is not a frame number"},
        {"unknown key field", withChild(R"({"name": "a", "symbol": "Leaf", "keys": {"2": {"skew": 1}}})"),
         "unknown field 'skew'"},
        {"alpha above 1", withChild(R"({"name": "a", "symbol": "Leaf", "alpha": 2})"), "'alpha' must lie between"},
        {"x as text", withChild(R"({"name": "a", "symbol": "Leaf", "x": "left"})"), "'x' must be a number"},
        {"visible as number", withChild(R"({"name": "a", "symbol": "Leaf", "visible": 1})"),
         "'visible' must be true or false"},
        {"text field property on a clip", withChild(R"({"name": "a", "symbol": "Leaf", "size": 3})"),
         "unknown field 'size'"},
        {"bad alignment", withChild(R"({"name": "t", "text": "x", "align": "middle"})"), "'align' must be"},
        {"bad colour", withChild(R"({"name": "t", "text": "x", "color": "#12345"})"), "'color' must be"},
        {"text not a string", withChild(R"({"name": "t", "text": 5})"), "'text' must be a string"},
        {"unknown sound", oneSymbol(R"({"name": "S", "frames": 3, "sounds": {"2": "boom"}})"), "unknown sound 'boom'"},
        {"sound frame past the end",
         R"({"sounds": [{"name": "boom"}], "symbols": [{"name": "S", "frames": 3, "sounds": {"7": "boom"}}]})",
         "sound frame '7' out of range"},
        {"sound frame without a name",
         R"({"sounds": [{"name": "boom"}], "symbols": [{"name": "S", "frames": 3, "sounds": {"2": 5}}]})",
         "must name a sound"},
        {"mask that is no child", withChild(R"({"name": "a", "symbol": "Leaf"})", R"(, "mask": "m")"),
         "mask 'm' is not a child"},
        {"symbol containing itself",
         oneSymbol(R"({"name": "A", "frames": 1, "children": [{"name": "a", "symbol": "A"}]})"),
         "nesting cycle A -> A"},
        {"two symbols containing each other",
         oneSymbol(R"({"name": "A", "frames": 1, "children": [{"name": "b", "symbol": "B"}]},
                     {"name": "B", "frames": 1, "children": [{"name": "a", "symbol": "A"}]})"),
         "nesting cycle A -> B -> A"},
        {"symbol defined twice", oneSymbol(R"({"name": "A", "frames": 1}, {"name": "A", "frames": 2})"),
         "defined twice"},
        {"sound file outside the art", R"({"sounds": [{"name": "s", "file": "../x.wav"}], "symbols": []})",
         "'file' must be a relative path"},
        {"absolute sound file", R"({"sounds": [{"name": "s", "file": "/etc/passwd"}], "symbols": []})",
         "'file' must be a relative path"},
        {"sound declared twice", R"({"sounds": [{"name": "s"}, {"name": "s"}], "symbols": []})", "duplicate sound"},
        {"negative sound length", R"({"sounds": [{"name": "s", "durationMs": -1}], "symbols": []})",
         "'durationMs' must be"},
        {"bounds frame past the end",
         oneSymbol(R"({"name": "S", "frames": 2, "frameBounds": {"3": {"width": 1, "height": 1}}})"),
         "bounds frame '3' out of range"},
        {"bounds without width", oneSymbol(R"({"name": "S", "frames": 1, "bounds": {"height": 1}})"),
         "missing field 'width'"},
        {"negative bounds", oneSymbol(R"({"name": "S", "frames": 1, "bounds": {"width": -1, "height": 1}})"),
         "at least 0"},
        {"text in an unknown font", withChild(R"({"name": "t", "text": "x", "font": "Comic"})"), "'font' must be"},
        {"shapes not a list", shapes("{}"), "'shapes' must be a list"},
        {"shape without type", shapes(R"({"width": 1, "height": 1, "fill": "#000000"})"), "missing 'type'"},
        {"unknown shape type", shapes(R"({"type": "star", "fill": "#000000"})"), "unknown type 'star'"},
        {"rect without size", shapes(R"({"type": "rect", "fill": "#000000"})"), "needs 'width' and 'height'"},
        {"rect neither filled nor stroked", shapes(R"({"type": "rect", "width": 4, "height": 4})"),
         "needs a 'fill', a 'stroke' or both"},
        {"negative radius", shapes(R"({"type": "rect", "width": 4, "height": 4, "radius": -1, "fill": "#000000"})"),
         "'radius' must be a number"},
        {"radius on an ellipse",
         shapes(R"({"type": "ellipse", "width": 4, "height": 4, "radius": 1, "fill": "#000000"})"),
         "unknown field 'radius'"},
        {"huge coordinate", shapes(R"({"type": "rect", "x": 1e9, "width": 4, "height": 4, "fill": "#000000"})"),
         "'x' must be a number"},
        {"polygon of two points", shapes(R"({"type": "polygon", "points": [[0, 0], [1, 1]], "fill": "#000000"})"),
         "'points' must be a list of 3"},
        {"point not a pair", shapes(R"({"type": "polygon", "points": [[0, 0], [1, 1], [2]], "fill": "#000000"})"),
         "a point must be"},
        {"polyline without stroke", shapes(R"({"type": "polyline", "points": [[0, 0], [1, 1]]})"),
         "a polyline needs a 'stroke'"},
        {"filled polyline", shapes(R"({"type": "polyline", "points": [[0, 0], [1, 1]], "fill": "#000000",
                                       "stroke": {"color": "#000000"}})"),
         "unknown field 'fill'"},
        {"bad fill colour", shapes(R"({"type": "rect", "width": 4, "height": 4, "fill": "red"})"), "'fill' must be"},
        {"fill with colour and gradient",
         shapes(R"({"type": "rect", "width": 4, "height": 4, "fill": {"color": "#000000", "gradient": []}})"),
         "exactly one of 'color' and 'gradient'"},
        {"gradient of one stop",
         shapes(R"({"type": "rect", "width": 4, "height": 4, "fill": {"gradient": [{"at": 0, "color": "#000000"}]}})"),
         "2 to 16 stops"},
        {"gradient stops falling", shapes(R"({"type": "rect", "width": 4, "height": 4, "fill": {"gradient": [
             {"at": 0.8, "color": "#000000"}, {"at": 0.2, "color": "#FFFFFF"}]}})"),
         "stops must rise"},
        {"gradient stop past 1", shapes(R"({"type": "rect", "width": 4, "height": 4, "fill": {"gradient": [
             {"at": 0, "color": "#000000"}, {"at": 2, "color": "#FFFFFF"}]}})"),
         "'at' must be a number from 0 to 1"},
        {"angle on a flat fill",
         shapes(R"({"type": "rect", "width": 4, "height": 4, "fill": {"color": "#000000", "angle": 9}})"),
         "'angle' belongs to a gradient"},
        {"stroke without colour", shapes(R"({"type": "rect", "width": 4, "height": 4, "stroke": {"width": 2}})"),
         "missing field 'color'"},
        {"stroke of no width",
         shapes(R"({"type": "rect", "width": 4, "height": 4, "stroke": {"color": "#000000", "width": 0}})"),
         "'width' must be above 0"},
        {"image nobody holds", shapes(R"({"type": "image", "image": "nowhere"})"), "unknown image 'nowhere'"},
        {"image without a name", shapes(R"({"type": "image", "x": 3})"), "'image' must name an atlas region"},
        {"shape alpha above 1", shapes(R"({"type": "ellipse", "width": 4, "height": 4, "fill": "#000000",
                                          "alpha": 3})"),
         "'alpha' must lie between"},
    };
    for (const Bad& c : cases) {
        SCOPED_TRACE(c.what);
        const auto r = ArtParser::parseText(c.description, "bad.json");
        EXPECT_FALSE(r.ok);
        // Nothing is handed out in part: the sound symbol Leaf in the withChild cases must not
        // appear either.
        EXPECT_TRUE(r.symbols.empty());
        bool found = false;
        // A match in any of the errors will do, since one fault may lead to more than one message.
        for (const auto& e : r.errors) found = found || e.find(c.message) != std::string::npos;
        EXPECT_TRUE(found) << "wanted '" << c.message << "', got: " << (r.errors.empty() ? "nothing" : r.errors[0]);
        // rfind with position 0 can match only at the start, so this checks that each error begins
        // with the name of its source.
        for (const auto& e : r.errors) EXPECT_EQ(e.rfind("bad.json: ", 0), 0u) << e;
    }
}

TEST(ArtParser, EveryFaultOfOneDescriptionIsListed) {
    // Three independent faults in one symbol: a label past the last frame, a stop mark on frame 0
    // and a child whose symbol does not exist.
    const auto r = ArtParser::parseText(oneSymbol(R"({"name": "S", "frames": 3, "labels": {"a": 9}, "stops": [0],
                      "children": [{"name": "x", "symbol": "Nope"}]})"),
                                        "two.json");
    EXPECT_FALSE(r.ok);
    // Exactly three errors, in the order labels, stops, children. Parsing has to go on after a
    // fault, and one fault must not cause further messages.
    ASSERT_EQ(r.errors.size(), 3u);
    EXPECT_NE(r.errors[0].find("label 'a'"), std::string::npos);
    EXPECT_NE(r.errors[1].find("stop mark"), std::string::npos);
    EXPECT_NE(r.errors[2].find("unknown symbol 'Nope'"), std::string::npos);
}

TEST(ArtParser, NestingThatMultipliesOutOrRunsTooDeepIsRefused) {
    // Seven levels of ten children each: ten million objects for one instance.
    nlohmann::json wide = {{"symbols", nlohmann::json::array()}};
    // W0 holds ten W1, each of those ten W2, and so on down to W6. Counting each symbol itself, W5
    // comes to 11 objects, W1 to 111111 and W0 to 1111111, so only W0 passes the limit of 200000.
    // With just seven levels, the depth limit plays no part here.
    for (int i = 0; i < 7; ++i) {
        nlohmann::json s = {{"name", "W" + std::to_string(i)}, {"frames", 1}};
        // The last symbol gets no children, so that no reference points at a W7 that does not
        // exist.
        if (i < 6) {
            s["children"] = nlohmann::json::array();
            for (int k = 0; k < 10; ++k)
                s["children"].push_back({{"name", "c" + std::to_string(k)}, {"symbol", "W" + std::to_string(i + 1)}});
        }
        wide["symbols"].push_back(s);
    }
    auto r = ArtParser::parse(wide, "wide.json");
    EXPECT_FALSE(r.ok);
    ASSERT_FALSE(r.errors.empty());
    EXPECT_NE(r.errors[0].find("more than 200000 objects"), std::string::npos);

    // A long chain, ordered so that a recursive walk would go as deep as the chain is long.
    nlohmann::json chain = {{"symbols", nlohmann::json::array()}};
    const int n = 5000;
    for (int i = 0; i < n; ++i) {
        nlohmann::json s = {{"name", "C" + std::to_string(i)}, {"frames", 1}};
        // Each symbol refers to the one defined after it, so following C0 leads through all 5000.
        // The outer braces make a list with one object in it, as "children" requires. The chain
        // has only 5000 objects, so it is the depth and not the count that gets it refused.
        if (i + 1 < n) s["children"] = {{{"name", "next"}, {"symbol", "C" + std::to_string(i + 1)}}};
        chain["symbols"].push_back(s);
    }
    r = ArtParser::parse(chain, "chain.json");
    EXPECT_FALSE(r.ok);
    ASSERT_FALSE(r.errors.empty());
    // The refusal has to come as an ordinary error. A parser that recursed along the chain could
    // run out of stack before it reported anything.
    EXPECT_NE(r.errors[0].find("nested deeper than 64"), std::string::npos);
}

TEST(ArtParser, WholeNumbersAndRealsAreTakenAsWritten) {
    // Frame numbers and numbered colours are whole numbers as written: 2.0 and 1e0 are reals.
    const std::vector<Bad> refused = {
        {"frames as a real", oneSymbol(R"({"name": "S", "frames": 2.0})"), "'frames' must be a whole number"},
        {"frames with an exponent", oneSymbol(R"({"name": "S", "frames": 1e0})"), "'frames' must be a whole number"},
        {"frames beyond 32 bits", oneSymbol(R"({"name": "S", "frames": 5000000000})"),
         "'frames' must be a whole number"},
        {"label on a real frame", oneSymbol(R"({"name": "S", "frames": 3, "labels": {"a": 2.0}})"),
         "label 'a' needs a frame number"},
        {"stop on a real frame", oneSymbol(R"({"name": "S", "frames": 3, "stops": [2.5]})"),
         "a stop mark must be a frame number"},
        {"child span of reals", withChild(R"({"name": "a", "symbol": "Leaf", "frames": [1.0, 2]})"),
         "'frames' must be [first, last]"},
        {"sound played a real number of times",
         R"({"sounds": [{"name": "b"}], "symbols": [{"name": "S", "frames": 3, "sounds": {"2": {"sound": "b",
            "times": 2.0}}}]})",
         "'times' must be 0 to 1000"},
        {"colour as a real", withChild(R"({"name": "t", "text": "x", "color": 255.0})"), "'color' must be"},
        {"negative colour", withChild(R"({"name": "t", "text": "x", "color": -1})"), "'color' must be"},
        {"colour of minus zero", withChild(R"({"name": "t", "text": "x", "color": -0})"), "'color' must be"},
        {"colour past 24 bits", withChild(R"({"name": "t", "text": "x", "color": 16777216})"), "'color' must be"},
        {"fill colour beyond 32 bits", shapes(R"({"type": "rect", "width": 4, "height": 4, "fill": 4294967296})"),
         "'fill' must be"},
    };
    // The large numbers must not wrap into range: 4294967296 is 2^32, and cut to 32 bits it would
    // read as 0, a valid colour. 16777216 is 0x1000000, one past the largest 24-bit colour;
    // 16777215 is accepted further down. Minus zero is refused as a colour, while a coordinate may
    // be written that way.
    for (const Bad& c : refused) {
        SCOPED_TRACE(c.what);
        const auto r = ArtParser::parseText(c.description, "num.json");
        EXPECT_FALSE(r.ok);
        ASSERT_FALSE(r.errors.empty());
        // Looks at the first error only, unlike the table test above, so the number itself has to
        // be what is reported first.
        EXPECT_NE(r.errors[0].find(c.message), std::string::npos) << r.errors[0];
    }
    // Where any number will do, whole and real alike are taken.
    const auto good = ArtParser::parseText(
        R"({"format": 1.0, "symbols": [{"name": "S", "frames": 2, "children": [{"name": "t", "text": "x",
            "x": 3, "y": 2.5, "alpha": 1, "size": 12.0, "color": 16777215, "keys": {"2": {"x": -0}}}]}]})",
        "num.json");
    ASSERT_TRUE(good.ok) << good.errors[0];
    // A reference into the parsed symbol, which good keeps alive for the checks below.
    const rt::ArtChild& t = good.symbols[0]->children[0];
    EXPECT_DOUBLE_EQ(t.placementOn(1).x, 3);
    EXPECT_DOUBLE_EQ(t.placementOn(1).y, 2.5);
    // The key on frame 2 sets x to minus zero, which compares equal to 0. It shows that the key
    // was taken: without it, x would still be 3.
    EXPECT_DOUBLE_EQ(t.placementOn(2).x, 0);
    EXPECT_DOUBLE_EQ(t.text->size, 12);
    // 16777215 written as a plain number is the same colour as "#FFFFFF".
    EXPECT_EQ(t.text->color, 0xFFFFFFu);
}

TEST(ArtParser, BrokenTextSaysWhereAndOverDeepTextIsRefused) {
    // The comma after the 1 makes the parser expect another key, but a closing brace follows.
    auto r = ArtParser::parseText("{\"symbols\": [\n  {\"name\": \"S\", \"frames\": 1,}]}", "where.json");
    EXPECT_FALSE(r.ok);
    // A syntax error is reported alone. No field can be checked, so no message about missing
    // fields may come with it.
    ASSERT_EQ(r.errors.size(), 1u);
    // Lines and columns count from 1, and the position is that of the unexpected character: the
    // brace after the comma is the 29th character of the second line.
    EXPECT_EQ(r.errors[0].rfind("where.json: not valid JSON (at line 2, column 29: expected a key", 0), 0u)
        << r.errors[0];
    // Even in a comment, nesting past what values hold is refused, not read.
    std::string deep = "{\"comment\": ";
    // All 200 lists are closed again, so the text is well-formed and its depth is the only fault.
    // A "comment" field is otherwise accepted and ignored, as the next test shows.
    for (int i = 0; i < 200; ++i) deep += "[";
    for (int i = 0; i < 200; ++i) deep += "]";
    r = ArtParser::parseText(deep + ", \"symbols\": []}", "deep.json");
    EXPECT_FALSE(r.ok);
    ASSERT_EQ(r.errors.size(), 1u);
    EXPECT_NE(r.errors[0].find("nested too deeply"), std::string::npos) << r.errors[0];
}

TEST(ArtParser, AGoodDescriptionReadsIntoItsSymbols) {
    // Uses nearly every kind of field once. The values differ from one another, so that a field
    // read into the wrong place shows up in the checks.
    const auto r = ArtParser::parseText(R"({
      "format": 1,
      "comment": "ignored",
      "sounds": [{"name": "ding", "file": "s/ding.wav", "durationMs": 120}],
      "symbols": [
        {"name": "Leaf", "frames": 2, "stops": "all", "bounds": {"width": 5, "height": 6}},
        {"name": "Tree", "frames": 8, "labels": {"grow": 2, "bloom": 5}, "stops": [4, 8],
         "sounds": {"5": {"sound": "ding", "times": 2}},
         "shape": {"x": 1, "y": 2, "width": 30, "height": 40, "color": "#0a0B0c"},
         "frameBounds": {"6": {"width": 50, "height": 60}},
         "mask": "leaf",
         "children": [
           {"name": "leaf", "symbol": "Leaf", "frames": [2, 6], "x": 3, "keys": {"4": {"x": 7, "visible": false}}},
           {"name": "sign", "text": "Hi\nthere", "width": 40, "height": 20, "size": 9, "align": "right",
            "color": 16711680, "font": "serif", "bold": true, "multiline": true}
         ]}
      ]})",
                                        "good.json");
    ASSERT_TRUE(r.ok) << (r.errors.empty() ? "" : r.errors[0]);
    ASSERT_EQ(r.symbols.size(), 2u);
    ASSERT_EQ(r.sounds.size(), 1u);
    EXPECT_EQ(r.sounds[0].file, "s/ding.wav");
    EXPECT_DOUBLE_EQ(r.sounds[0].durationMs, 120);
    const rt::ArtSymbol& t = *r.symbols[1];
    EXPECT_EQ(t.frames, 8);
    EXPECT_EQ(t.frameOfLabel("bloom"), 5);
    // labelInForce is indexed by frame number and holds the last label at or before that frame.
    // "grow" is on 2 and "bloom" on 5, so frame 1 has none, frame 4 still has "grow", and frame 8
    // has "bloom".
    EXPECT_EQ(t.labelInForce[1], "");
    EXPECT_EQ(t.labelInForce[4], "grow");
    EXPECT_EQ(t.labelInForce[8], "bloom");
    // Also indexed by frame number: the list [4, 8] marks those frames and leaves 5 unmarked.
    EXPECT_TRUE(t.stops[4]);
    EXPECT_FALSE(t.stops[5]);
    EXPECT_EQ(t.sounds.at(5).sound, "ding");
    EXPECT_EQ(t.sounds.at(5).timesToPlay, 2);
    // The single "shape" object is read as a list of one rectangle, with its "color" as the fill.
    ASSERT_EQ(t.shapes.size(), 1u);
    EXPECT_EQ(t.shapes[0].type, rt::ArtShape::Type::Rect);
    // Hex digits are accepted in either case, here mixed within one colour.
    EXPECT_EQ(t.shapes[0].fill->color, 0x0A0B0Cu);
    // Tree gives no "bounds" of its own, so frames without an entry in "frameBounds" take the
    // rectangle of the shape. Frame 6 has an entry, and its x and y, left out in the description,
    // default to 0.
    EXPECT_EQ(t.boundsOn(5), (rt::ArtRect{1, 2, 30, 40}));
    EXPECT_EQ(t.boundsOn(6), (rt::ArtRect{0, 0, 50, 60}));
    EXPECT_EQ(t.mask, "leaf");
    // Counts the symbol itself and everything below it: Tree, its leaf and its sign. The depth of
    // 2 is Tree and the level of its children.
    EXPECT_EQ(t.nodeCount, 3u);
    EXPECT_EQ(t.depth, 2);
    ASSERT_EQ(t.children.size(), 2u);
    const rt::ArtChild& leaf = t.children[0];
    // The reference is resolved to the very symbol in the result, not to a copy with the same
    // content.
    EXPECT_EQ(leaf.symbol, r.symbols[0]);
    EXPECT_EQ(leaf.first, 2);
    EXPECT_EQ(leaf.last, 6);
    // Frames 2 and 3 keep the child's own x of 3. The key on frame 4 sets x to 7 and hides the
    // child, and with no later key both still hold on frame 6, the last of its span.
    EXPECT_DOUBLE_EQ(leaf.placementOn(3).x, 3);
    EXPECT_DOUBLE_EQ(leaf.placementOn(4).x, 7);
    EXPECT_FALSE(leaf.placementOn(6).visible);
    const rt::ArtChild& sign = t.children[1];
    ASSERT_TRUE(sign.text.has_value());
    EXPECT_EQ(sign.text->text, "Hi\nthere");
    EXPECT_EQ(sign.text->align, rt::ArtAlign::Right);
    // 16711680 is 0xFF0000, so the plain number reads as the same 24-bit red, green and blue as a
    // "#" colour.
    EXPECT_EQ(sign.text->color, 0xFF0000u);
    EXPECT_TRUE(sign.text->multiline);
    EXPECT_EQ(sign.text->font, "serif");
    EXPECT_TRUE(sign.text->bold);
    // A child without "frames" is present for the whole length of its symbol, here 1 to 8.
    EXPECT_EQ(sign.first, 1);
    EXPECT_EQ(sign.last, 8);
}

TEST(ArtParser, ShapesAndImagesReadInOrderWithTheirDefaults) {
    auto atlasTexture = rt::Texture::fromColor(64, 32, 0xFF00FF00, "atlas");
    // The region is 40 by 30 and its atlas 64 by 32, so the size checked further down shows which
    // of the two the parser used.
    auto region = rt::Texture::fromTexture(atlasTexture, rt::Rect(0, 0, 40, 30), std::nullopt, false, "slots/logo");
    // The last argument looks up image names. It returns null for a name it does not hold; the
    // table of faulty descriptions has such an image, which is refused as unknown.
    const auto r = ArtParser::parseText(oneSymbol(R"({"name": "S", "frames": 1, "shapes": [
            {"type": "rect", "x": 1, "y": 2, "width": 30, "height": 10, "radius": 4,
             "fill": {"gradient": [{"at": 0, "color": "#FF0000"}, {"at": 1, "color": "#0000FF", "alpha": 0.5}],
                      "angle": 90},
             "stroke": {"color": "#FFFFFF", "width": 2}},
            {"type": "image", "image": "slots/logo", "x": 5},
            {"type": "polyline", "points": [[0, 50], [100, 50]], "stroke": {"color": "#FFFF00", "width": 4}},
            {"type": "ellipse", "x": 200, "y": 0, "width": 20, "height": 10, "fill": "#00FF00", "alpha": 0.5}
        ]})"),
                                        "shapes.json", {}, {},
                                        [&](std::string_view n) { return n == "slots/logo" ? region : nullptr; });
    ASSERT_TRUE(r.ok) << (r.errors.empty() ? "" : r.errors[0]);
    const auto& sh = r.symbols[0]->shapes;
    ASSERT_EQ(sh.size(), 4u);
    EXPECT_EQ(sh[0].type, rt::ArtShape::Type::Rect);
    EXPECT_DOUBLE_EQ(sh[0].radius, 4);
    // Checked before the gradient is read below, since the fill is optional and might also be a
    // flat colour.
    ASSERT_TRUE(sh[0].fill && sh[0].fill->isGradient());
    EXPECT_DOUBLE_EQ(sh[0].fill->angle, 90);
    // The alpha belongs to a single stop of the gradient, so only the second one is half
    // transparent.
    EXPECT_DOUBLE_EQ(sh[0].fill->gradient[1].alpha, 0.5);
    EXPECT_DOUBLE_EQ(sh[0].stroke->width, 2);
    // An image takes its region's size unless the description gives one.
    EXPECT_EQ(sh[1].texture, region);
    EXPECT_EQ(sh[1].rect, (rt::ArtRect{5, 0, 40, 30}));
    // The stroke of 4 reaches 2 to either side, so the line from (0, 50) to (100, 50) covers x
    // from -2 to 102 and y from 48 to 52. That gives the left edge of -2 and the bottom of 52
    // expected below. The ellipse ends at x = 220, making the width 222, and the image and the
    // ellipse both start at y = 0, the top.
    EXPECT_EQ(sh[2].type, rt::ArtShape::Type::Polyline);
    EXPECT_DOUBLE_EQ(sh[3].alpha, 0.5);
    // The own rectangle is what the shapes cover, strokes included.
    EXPECT_EQ(r.symbols[0]->boundsOn(1), (rt::ArtRect{-2, 0, 222, 52}));
    // Hits land on the drawing, not on the empty room of the rectangle around it.
    EXPECT_TRUE(r.symbols[0]->hitOn(1, 50, 51));
    // Inside the bounds, but past the end of the polyline at 102 and before the ellipse at 200.
    // The hit just before, at (50, 51), lies within the stroke, which covers y from 48 to 52.
    EXPECT_FALSE(r.symbols[0]->hitOn(1, 150, 30));
    EXPECT_TRUE(r.symbols[0]->hitOn(1, 210, 5));
    // The ellipse has its centre at (210, 5) and radii of 10 and 5. For (201, 1) the sum is 0.9
    // squared plus 0.8 squared, or 0.81 + 0.64 = 1.45, which is above 1 and so outside.
    EXPECT_FALSE(r.symbols[0]->hitOn(1, 201, 1));  // outside the ellipse, inside its box
}

TEST(ArtParser, MangledCopiesOfTheSampleNeverCrash) {
    std::ifstream in(cliptest::dataDir() / "sample.json");
    std::stringstream buf;
    buf << in.rdbuf();
    const std::string sample = buf.str();
    // A file that cannot be opened also ends up as empty text here. Stopping now keeps the loops
    // below from passing without testing anything.
    ASSERT_FALSE(sample.empty());
    // The undamaged sample has to parse, so that the refusals counted below come from the damage.
    ASSERT_TRUE(ArtParser::parseText(sample, "sample.json").ok);
    size_t refused = 0;
    // Cuts the sample short every 37 characters, starting with the empty text, so the text breaks
    // off inside strings, numbers and nested lists alike.
    for (size_t cut = 0; cut < sample.size(); cut += 37) {
        if (!ArtParser::parseText(sample.substr(0, cut), "cut").ok) ++refused;
    }
    // Swap digits and quotes for other characters: frame numbers, names and types go wrong.
    const std::string swaps = "0-9\"x{[,";
    // The steps of 11 share no factor with the eight characters of swaps, so successive positions
    // go through all eight: first '0', then '"', then '['. The '-' is a character of its own, not
    // a range.
    for (size_t at = 0; at < sample.size(); at += 11) {
        std::string m = sample;
        // The change goes into a fresh copy each time, so every text differs from the sample in at
        // most one character.
        m[at] = swaps[at % swaps.size()];
        (void)ArtParser::parseText(m, "mangled");
    }
    // Only the cut texts are counted. A swapped character may leave the description valid, so for
    // those texts the check is merely that parsing returns.
    EXPECT_GT(refused, 0u);
}

}  // namespace
