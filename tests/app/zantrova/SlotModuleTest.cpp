/*
 * These tests feed packed archives to SlotModule::read and check that it returns either a complete
 * module or an error text. The helpers build a good descriptor and good art and sign them, and
 * each fault case alters a piece before packing or damages the packed bytes. Most faulty archives
 * carry a valid signature, so the refusal has to come from the checks on their content. The last
 * test is separate and compares the two module keys in the development settings.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "app/view/zantrova/SlotModule.h"
#include "runtime/crypto/SignedArchive.h"

namespace {

using app::SlotModule;
using rt::Ed25519;
using rt::SignedArchive;

// A fixed signing key whose byte i is i * 7 + 1: 1, 8, 15, 22 and so on. It differs from
// otherSecret, which signs the badly signed case.
const Ed25519::Key kModuleKey = [] {
    Ed25519::Key k{};
    for (size_t i = 0; i < k.size(); ++i) k[i] = static_cast<uint8_t>(i * 7 + 1);
    return k;
}();
// Has to stay below kModuleKey: globals of one file are initialized in the order they are written,
// and this one is computed from the key.
const Ed25519::Key kPublic = *Ed25519::publicKeyOf(kModuleKey);

// The smallest useful art: one symbol named "game". The name matters, since art with only a symbol
// called "other" is refused.
const char* kArt =
    R"({"format": 1, "symbols": [{"name": "game", "frames": 2, "shape": {"width": 10, "height": 10, "color": "#112233"}}]})";

// Builds the descriptor text around a family and an id, the two fields the cases vary most.
// Neither is escaped or checked, so values that are wrong on purpose pass through.
std::string descriptor(const std::string& family = "PD", int id = 5) {
    return R"({"format": 1, "id": )" + std::to_string(id) + R"(, "name": "Pellidor", "family": ")" + family +
           R"(", "params": {"lines": 9}})";
}

// A descriptor whose params hold lists nested to reach that depth of the whole text.
std::string nested(int depth) {
    // For a depth of 5 this gives 3 lists, "[[[]]]", inside the two outer objects. The depth must
    // be at least 2, because a negative difference would turn into a huge size_t.
    const size_t lists = static_cast<size_t>(depth - 2);  // the descriptor and params are two levels
    return R"({"format": 1, "id": 5, "name": "P", "family": "PD", "params": {"x": )" + std::string(lists, '[') +
           std::string(lists, ']') + "}}";
}

// Packs and signs whatever entries it gets, well formed or not. The result is dereferenced without
// a check, so it suits only entries that pack() accepts.
std::string module(std::vector<SignedArchive::Entry> entries, const Ed25519::Key& key = kModuleKey) {
    return *SignedArchive::pack(entries, key);
}

// The reference case: the fault cases below start from the same descriptor and art, so if this one
// fails their refusals prove little.
TEST(SlotModuleTest, ValidModuleIsRead) {
    auto r = SlotModule::read(module({{"machine.json", descriptor()}, {"art.json", kArt}}), kPublic, 5);
    ASSERT_TRUE(r.module) << r.error;
    EXPECT_EQ(r.module->id, 5);
    EXPECT_EQ(r.module->name, "Pellidor");
    EXPECT_EQ(r.module->family, "PD");
    EXPECT_EQ(r.module->params.get("lines"), rt::Value(9));
    ASSERT_TRUE(r.module->symbol("game"));
    EXPECT_EQ(r.module->symbol("game")->frames, 2);
}

// Each case needs both no module and an error text, so a refusal without a reason fails too.
TEST(SlotModuleTest, EveryFaultIsRefused) {
    Ed25519::Key otherSecret{};
    otherSecret[0] = 9;
    std::string good = module({{"machine.json", descriptor()}, {"art.json", kArt}});
    std::string corrupt = good;
    // Flips one bit in the middle of the file and keeps its length, so only the contents can give
    // it away.
    corrupt[corrupt.size() / 2] ^= 0x20;
    // The padding is spaces after the JSON, which leaves the art valid. The art entry alone is
    // already longer than the cap, so the whole file exceeds it.
    std::string huge = module(
        {{"machine.json", descriptor()}, {"art.json", std::string(kArt) + std::string(SlotModule::kMaxFileSize, ' ')}});
    // The expected id is the one the caller asks for: a descriptor for 6 is refused when 5 is
    // wanted. In the extra entry case the "\x7f" literal is kept apart from "ELF" because E is a
    // hex digit and would be read as part of the escape.
    struct Case {
        const char* what;
        std::string file;
        int expectedId;
    } cases[] = {
        {"corrupt", corrupt, 5},
        {"badly signed", module({{"machine.json", descriptor()}, {"art.json", kArt}}, otherSecret), 5},
        {"too large", huge, 5},
        {"unknown family", module({{"machine.json", descriptor("XX")}, {"art.json", kArt}}), 5},
        {"lower-case family", module({{"machine.json", descriptor("pd")}, {"art.json", kArt}}), 5},
        {"another machine's id", module({{"machine.json", descriptor("PD", 6)}, {"art.json", kArt}}), 5},
        {"id out of range", module({{"machine.json", descriptor("PD", 16)}, {"art.json", kArt}}), -1},
        {"missing art", module({{"machine.json", descriptor()}}), 5},
        {"extra entry",
         module({{"machine.json", descriptor()},
                 {"art.json", kArt},
                 {"code.so",
                  "\x7f"
                  "ELF"}}),
         5},
        {"descriptor not JSON", module({{"machine.json", "{"}, {"art.json", kArt}}), 5},
        {"unknown descriptor field",
         module({{"machine.json", R"({"format":1,"id":5,"name":"P","family":"PD","library":"x.so"})"},
                 {"art.json", kArt}}),
         5},
        {"wrong format",
         module({{"machine.json", R"({"format":2,"id":5,"name":"P","family":"PD"})"}, {"art.json", kArt}}), 5},
        {"empty name", module({{"machine.json", R"({"format":1,"id":5,"name":"","family":"PD"})"}, {"art.json", kArt}}),
         5},
        {"control character in name",
         module({{"machine.json", R"({"format":1,"id":5,"name":"a\u0001","family":"PD"})"}, {"art.json", kArt}}), 5},
        {"params not an object",
         module({{"machine.json", R"({"format":1,"id":5,"name":"P","family":"PD","params":[1]})"}, {"art.json", kArt}}),
         5},
        {"bad art", module({{"machine.json", descriptor()}, {"art.json", R"({"symbols":[{"name":"game"}]})"}}), 5},
        {"empty art", module({{"machine.json", descriptor()}, {"art.json", R"({"symbols":[]})"}}), 5},
        {"own sounds",
         module({{"machine.json", descriptor()},
                 {"art.json",
                  R"({"sounds":[{"name":"s","file":"sounds/s.wav"}],"symbols":[{"name":"game","frames":1}]})"}}),
         5},
        {"no machine symbol",
         module({{"machine.json", descriptor()}, {"art.json", R"({"symbols":[{"name":"other","frames":1}]})"}}), 5},
        {"empty file", "", 5},
        {"id written as a real",
         module({{"machine.json", R"({"format":1,"id":5.0,"name":"P","family":"PD"})"}, {"art.json", kArt}}), 5},
        {"params nested too deeply",
         module({{"machine.json", nested(SlotModule::kMaxDescriptorDepth + 1)}, {"art.json", kArt}}), 5},
        {"params nested far too deeply", module({{"machine.json", nested(30000)}, {"art.json", kArt}}), 5},
    };
    for (const auto& c : cases) {
        auto r = SlotModule::read(c.file, kPublic, c.expectedId);
        EXPECT_FALSE(r.module) << c.what;
        EXPECT_FALSE(r.error.empty()) << c.what;
    }
    // The loop accepts any error text, so the size and depth limits are checked here by their
    // exact message.
    EXPECT_EQ(SlotModule::read(huge, kPublic, 5).error, "too large");
    // One level past the bound and a depth of 30000 must give the same message, so very deep input
    // ends in an ordinary refusal and not in an exhausted stack.
    for (const int depth : {SlotModule::kMaxDescriptorDepth + 1, 30000}) {
        SCOPED_TRACE(depth);
        EXPECT_EQ(SlotModule::read(module({{"machine.json", nested(depth)}, {"art.json", kArt}}), kPublic, 5).error,
                  "descriptor nested too deeply");
    }
    // At the bound it is still read.
    auto kept = SlotModule::read(
        module({{"machine.json", nested(SlotModule::kMaxDescriptorDepth)}, {"art.json", kArt}}), kPublic, 5);
    ASSERT_TRUE(kept.module) << kept.error;
    // The nested lists must arrive in params as a list, which shows that text at the limit is
    // parsed and not dropped.
    EXPECT_TRUE(kept.module->params.get("x").isList());
}

// The art places a child "Common" that it does not define. The same file is refused without a
// lookup and accepted with one, so the lookup alone makes the difference.
TEST(SlotModuleTest, ArtMayUseKnownSymbolsOnlyWhenGiven) {
    const char* art =
        R"({"symbols": [{"name": "game", "frames": 1, "children": [{"symbol": "Common", "name": "c"}]}]})";
    std::string file = module({{"machine.json", descriptor()}, {"art.json", art}});
    EXPECT_FALSE(SlotModule::read(file, kPublic, 5).module);
    auto common = std::make_shared<rt::ArtSymbol>();
    common->name = "Common";
    SlotModule::Known known;
    // Returns null for a name it does not know. It holds common by reference, so known must not be
    // used after this test's locals are gone.
    known.symbol = [&](std::string_view n) -> std::shared_ptr<const rt::ArtSymbol> {
        return n == "Common" ? common : nullptr;
    };
    auto r = SlotModule::read(file, kPublic, 5, known);
    EXPECT_TRUE(r.module) << r.error;
}

}  // namespace

namespace {

// The development settings: the client's public key must be the dev server's private key's half.
TEST(SlotModuleTest, DevelopmentKeyPairMatches) {
    // The path starts at the art directory set by the build and climbs two levels to config, so
    // the test depends on the source tree and not on the working directory.
    std::ifstream in(std::string(TOLVANE_ART_DIR) + "/../../config/dev.json");
    ASSERT_TRUE(in);
    const std::string text{std::istreambuf_iterator<char>(in), {}};
    const auto settings = rt::Value::fromJsonText(text);
    ASSERT_TRUE(settings && settings->isMap());
    auto priv = Ed25519::keyFromHex(settings->get("modules").get("private_key").asString());
    auto pub = Ed25519::keyFromHex(settings->get("modules").get("public_key").asString());
    // Both texts must parse as keys before the comparison, which dereferences priv.
    ASSERT_TRUE(priv && pub);
    // With mismatched halves, a development client would reject each module its own server signs.
    EXPECT_EQ(Ed25519::publicKeyOf(*priv), pub);
}

}  // namespace
