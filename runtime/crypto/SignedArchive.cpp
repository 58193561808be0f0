/*
 * Builds and opens signed archives. Packing writes header and entries into one string, signs that
 * string and appends the signature. Opening goes the other way: it checks the sizes and the
 * signature, then reads header and entries through a bounds-checked cursor. Both sides apply the
 * same limits on names, duplicates and entry count, so a packed archive opens again with the
 * matching public key and a large enough size cap.
 */
#include "runtime/crypto/SignedArchive.h"

#include <set>

namespace rt {
namespace {

// Writes the low byte first: 0x0102 in two bytes becomes 02 01. Higher bytes that do not fit are
// dropped silently, so callers must check the range beforehand.
void putLe(std::string& out, uint64_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
}

// A cursor over bytes it does not own. A failed read leaves the position where it was.
class Reader {
public:
    explicit Reader(std::span<const uint8_t> b) : m_b(b) {}
    bool le(size_t bytes, uint64_t& v) {
        // m_pos never passes the end, so this subtraction cannot wrap, whereas m_pos + bytes could
        // for a huge length.
        if (m_b.size() - m_pos < bytes) return false;
        v = 0;
        for (size_t i = 0; i < bytes; ++i) v |= static_cast<uint64_t>(m_b[m_pos + i]) << (8 * i);
        m_pos += bytes;
        return true;
    }
    bool take(size_t n, std::string& out) {
        if (m_b.size() - m_pos < n) return false;
        out.assign(reinterpret_cast<const char*>(m_b.data() + m_pos), n);
        m_pos += n;
        return true;
    }
    bool atEnd() const { return m_pos == m_b.size(); }

private:
    std::span<const uint8_t> m_b;
    size_t m_pos = 0;
};

}  // namespace

// The pointer leads into entries, so it is valid only while this Result lives and its entries stay
// unchanged.
const SignedArchive::Entry* SignedArchive::Result::find(std::string_view name) const {
    for (const auto& e : entries)
        if (e.name == name) return &e;
    return nullptr;
}

bool SignedArchive::validName(std::string_view name) {
    if (name.empty() || name.size() > kMaxNameLength || name.front() == '.') return false;
    for (char c : name) {
        bool ok = (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' || c == '_' || c == '-';
        if (!ok) return false;
    }
    return true;
}

std::optional<std::string> SignedArchive::pack(const std::vector<Entry>& entries, const Ed25519::Key& privateKey) {
    if (entries.size() > kMaxEntries) return std::nullopt;
    std::string out(kMagic);
    putLe(out, entries.size(), 4);
    std::set<std::string_view> seen;
    for (const auto& e : entries) {
        if (!validName(e.name) || !seen.insert(e.name).second || e.data.size() > UINT32_MAX) return std::nullopt;
        putLe(out, e.name.size(), 2);
        out += e.name;
        putLe(out, e.data.size(), 4);
        out += e.data;
    }
    auto sig = Ed25519::sign(privateKey, std::span(reinterpret_cast<const uint8_t*>(out.data()), out.size()));
    if (!sig) return std::nullopt;
    out.append(reinterpret_cast<const char*>(sig->data()), sig->size());
    return out;
}

SignedArchive::Result SignedArchive::open(std::span<const uint8_t> bytes, const Ed25519::Key& publicKey,
                                          size_t maxSize) {
    Result r;
    if (bytes.size() > maxSize) {
        r.error = "too large";
        return r;
    }
    // The smallest archive has no entries and takes 8 + 4 + 64 = 76 bytes. The first and last
    // calls below rely on this check.
    if (bytes.size() < kMagic.size() + 4 + Ed25519::kSignatureSize) {
        r.error = "truncated";
        return r;
    }
    auto body = bytes.first(bytes.size() - Ed25519::kSignatureSize);
    auto sig = bytes.last(Ed25519::kSignatureSize);
    if (!Ed25519::verify(publicKey, body, sig)) {
        r.error = "bad signature";
        return r;
    }
    Reader in(body);
    std::string magic;
    uint64_t count = 0;
    if (!in.take(kMagic.size(), magic) || magic != kMagic) {
        r.error = "not an archive";
        return r;
    }
    if (!in.le(4, count) || count > kMaxEntries) {
        r.error = "too many entries";
        return r;
    }
    // Holds copies of the names, because each entry is moved away at the end of its round and a
    // view into it could dangle.
    std::set<std::string> seen;
    // Collected apart from the result, so a failure halfway through leaves r.entries empty.
    std::vector<Entry> entries;
    for (uint64_t i = 0; i < count; ++i) {
        uint64_t nameLen = 0, dataLen = 0;
        Entry e;
        if (!in.le(2, nameLen) || !in.take(nameLen, e.name) || !in.le(4, dataLen) || !in.take(dataLen, e.data)) {
            r.error = "truncated entry";
            return r;
        }
        if (!validName(e.name)) {
            r.error = "bad entry name";
            return r;
        }
        if (!seen.insert(e.name).second) {
            r.error = "duplicate entry " + e.name;
            return r;
        }
        entries.push_back(std::move(e));
    }
    if (!in.atEnd()) {
        r.error = "trailing bytes";
        return r;
    }
    r.entries = std::move(entries);
    return r;
}

SignedArchive::Result SignedArchive::open(std::string_view bytes, const Ed25519::Key& publicKey, size_t maxSize) {
    return open(std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()), publicKey, maxSize);
}

}  // namespace rt
