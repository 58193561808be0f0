#include "app/controller/TextMatch.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace app {

namespace {

char32_t lower(char32_t c) {
    if (c >= U'A' && c <= U'Z') return c + 0x20;
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return c + 0x20;  // Latin-1 capitals
    if (c >= 0x410 && c <= 0x42F) return c + 0x20;             // А to Я
    if (c >= 0x400 && c <= 0x40F) return c + 0x50;             // Ѐ to Џ (Ё among them)
    return c;
}

// One code point from the front of the text; a byte that starts no valid sequence is taken
// alone.
char32_t next(std::string_view s, size_t& i) {
    const auto b = static_cast<uint8_t>(s[i]);
    int extra = 0;
    char32_t cp = b;
    if (b >= 0xC2 && b <= 0xDF) {
        extra = 1;
        cp = b & 0x1F;
    } else if (b >= 0xE0 && b <= 0xEF) {
        extra = 2;
        cp = b & 0x0F;
    } else if (b >= 0xF0 && b <= 0xF4) {
        extra = 3;
        cp = b & 0x07;
    }
    if (extra == 0 || i + static_cast<size_t>(extra) >= s.size()) {
        ++i;
        return b;
    }
    for (int k = 1; k <= extra; ++k) {
        const auto c = static_cast<uint8_t>(s[i + static_cast<size_t>(k)]);
        if ((c & 0xC0) != 0x80) {
            ++i;
            return b;
        }
        cp = (cp << 6) | (c & 0x3F);
    }
    i += static_cast<size_t>(extra) + 1;
    return cp;
}

std::vector<std::u32string> splitAtBlanks(const std::u32string& text) {
    std::vector<std::u32string> pieces(1);
    for (char32_t c : text) {
        if (c == U' ') pieces.emplace_back();
        else pieces.back() += c;
    }
    return pieces;
}

// Whether the pieces occur in text in this order, each after the end of the one before with
// no double quote in between; the first anywhere.
class Sequence {
public:
    Sequence(const std::u32string& text, const std::vector<std::u32string>& pieces)
        : mText(text), mPieces(pieces), mTried(pieces.size() * (text.size() + 1), false) {}

    bool found() {
        for (size_t start = 0; start <= mText.size(); ++start)
            if (at(0, start)) return true;
        return false;
    }

private:
    // Piece k placed exactly at pos, and the rest after it.
    bool at(size_t k, size_t pos) {
        const std::u32string& piece = mPieces[k];
        if (pos + piece.size() > mText.size() || mText.compare(pos, piece.size(), piece) != 0) return false;
        return after(k + 1, pos + piece.size());
    }
    // Pieces from k on, the first of them at from or later with no quote before it.
    bool after(size_t k, size_t from) {
        if (k == mPieces.size()) return true;
        const size_t slot = k * (mText.size() + 1) + from;
        if (mTried[slot]) return false;
        mTried[slot] = true;
        for (size_t pos = from; pos <= mText.size(); ++pos) {
            if (at(k, pos)) return true;
            if (pos < mText.size() && mText[pos] == U'"') break;
        }
        return false;
    }

    const std::u32string& mText;
    const std::vector<std::u32string>& mPieces;
    std::vector<bool> mTried;
};

}  // namespace

std::u32string TextMatch::lowerCase(std::string_view utf8) {
    std::u32string out;
    out.reserve(utf8.size());
    for (size_t i = 0; i < utf8.size();) out += lower(next(utf8, i));
    return out;
}

bool TextMatch::wordsInEitherOrder(std::string_view text, std::string_view query) {
    const std::u32string name = lowerCase(text);
    std::vector<std::u32string> pieces = splitAtBlanks(lowerCase(query));
    if (Sequence(name, pieces).found()) return true;
    std::reverse(pieces.begin(), pieces.end());
    return Sequence(name, pieces).found();
}

}  // namespace app
