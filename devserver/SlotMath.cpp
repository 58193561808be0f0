/*
 * Plays a session's slot commands on its account and builds the reply lines. `answer` splits the
 * text into words and offers the command to the machine's own rules first; what they do not claim
 * goes to `sharedAnswer`. There "ROTA" takes the bet, spins, and holds the win; three scatters
 * lead to state 2, "BONS", and perhaps state 3, "SBNS". From state 0 a held win can be risked with
 * "RISK" and "OPCA" or moved to the credit by "TAKE". State, held win and the two pending flags
 * together decide which commands are allowed, and the held win is kept within the design's highest
 * win throughout.
 */
#include "devserver/SlotMath.h"

#include "devserver/MachineDesigns.h"

#include <algorithm>
#include <charconv>
#include <map>

namespace devserver {

namespace math {

std::optional<int64_t> whole(const std::string& s) {
    // Eighteen digits fit in int64_t, so the size check already rules out overflow. A minus sign
    // is accepted and uses up one place, which leaves range checks to the caller.
    if (s.empty() || s.size() > 18) return std::nullopt;
    int64_t v = 0;
    auto r = std::from_chars(s.data(), s.data() + s.size(), v);
    // The end pointer must reach the end of the text, or "12x" would pass as 12.
    if (r.ec != std::errc() || r.ptr != s.data() + s.size()) return std::nullopt;
    return v;
}

// Takes factors that are not negative: an overflow gives INT64_MAX whatever the sign of the true
// product. `evaluate` then brings that down to the highest win with std::min.
int64_t mulClamped(int64_t a, int64_t b) {
    int64_t r = 0;
    if (__builtin_mul_overflow(a, b, &r)) return INT64_MAX;
    return r;
}

std::string errorLine(const std::string& command, int code) { return "ERRO " + command + " " + std::to_string(code); }

std::vector<std::string> words(const std::string& text) {
    std::vector<std::string> out;
    size_t i = 0;
    while (i < text.size()) {
        const size_t blank = text.find(' ', i);
        const size_t end = blank == std::string::npos ? text.size() : blank;
        if (end > i) out.push_back(text.substr(i, end - i));
        // Steps over the blank; with no blank left this goes past the end and stops the loop.
        i = end + 1;
    }
    return out;
}

int64_t roomInBets(const SlotDesign& design, const SlotAccount& account, int64_t totalBet) {
    // No total bet means no room, which also keeps the division below from dividing by zero.
    if (totalBet <= 0) return 0;
    // Rounds down, so a whole number of bets still fits: with 100 left under the highest win and a
    // total bet of 45 the room is 2.
    return std::max<int64_t>(0, design.maxWin - account.win) / totalBet;
}

void fitPicks(std::vector<int64_t>& picks, int64_t room) {
    for (int64_t& v : picks) {
        if (v <= 0) continue;
        // With room for 12, the picks 5 0 10 20 become 5 0 7 0. The last pick now counts as lost,
        // which can also cost the player the super game.
        v = std::min(v, room);
        room -= v;
    }
}

}  // namespace math

namespace {

using math::errorLine;
using math::fitPicks;
using math::kCreditLimit;
using math::kInvalidArgument;
using math::kInvalidOperation;
using math::kInvalidValue;
using math::mulClamped;
using math::roomInBets;
using math::whole;
using math::words;

}  // namespace

// Three scatters per reel never share a window: one per 32-symbol strip. The pays put the
// return near 95 %: about 74 % from the lines and 21 % from the bonus.
SlotDesign ostravinDesign() {
    // Only strips and pays are set. Bet limits, the bonus game's numbers and the empty rules
    // pointer keep their defaults, so every command goes to the shared model.
    SlotDesign d;
    d.strips = {{
        {7, 2, 4, 2, 7, 1, 2, 5, 0, 3, 2, 3, 5, 5, 5, 3, 6, 6, 1, 3, 6, 4, 2, 1, 4, 1, 1, 8, 3, 1, 8, 4},
        {3, 1, 2, 3, 5, 3, 8, 3, 0, 4, 5, 2, 2, 7, 4, 1, 5, 1, 5, 6, 4, 8, 7, 6, 3, 2, 1, 6, 4, 1, 2, 1},
        {8, 3, 5, 1, 0, 4, 1, 4, 6, 6, 1, 2, 3, 1, 5, 4, 3, 2, 3, 3, 8, 4, 1, 7, 5, 5, 1, 6, 2, 2, 2, 7},
        {4, 6, 3, 8, 1, 3, 1, 7, 3, 2, 0, 1, 2, 1, 7, 4, 5, 2, 1, 8, 6, 2, 5, 1, 3, 6, 4, 3, 4, 2, 5, 5},
        {7, 2, 4, 0, 5, 8, 2, 3, 6, 1, 6, 1, 1, 2, 5, 4, 4, 5, 3, 1, 8, 4, 6, 3, 1, 1, 3, 7, 3, 2, 5, 2},
    }};
    // One row per symbol, starting with the scatter, which pays nothing by line. Five of symbol 8
    // at a bet of 25 per line pay 1800 * 25 = 45000.
    d.pays = {{{0, 0, 0},
               {20, 45, 100},
               {20, 50, 150},
               {25, 75, 200},
               {35, 90, 250},
               {45, 125, 350},
               {55, 175, 500},
               {90, 275, 900},
               {135, 450, 1800}}};
    return d;
}

const std::array<std::array<int, SlotDesign::REELS>, SlotDesign::LINES>& SlotDesign::payLines() {
    // Each entry gives the row for one reel: {0, 1, 2, 1, 0} runs from the top left down to the
    // bottom of the middle reel and back up.
    static const std::array<std::array<int, REELS>, LINES> l = {{
        {1, 1, 1, 1, 1},
        {0, 0, 0, 0, 0},
        {2, 2, 2, 2, 2},
        {0, 1, 2, 1, 0},
        {2, 1, 0, 1, 2},
        {0, 0, 1, 2, 2},
        {2, 2, 1, 0, 0},
        {1, 2, 2, 2, 1},
        {1, 0, 0, 0, 1},
    }};
    return l;
}

SlotDesign reorderedOstravin(uint64_t seed) {
    SlotDesign d = ostravinDesign();
    std::mt19937_64 order(seed);
    // Shuffling within a strip keeps its symbol counts, so the chance of each symbol in a cell
    // stays the same, and the single scatter still cannot show twice on a reel. The order for a
    // seed depends on the standard library's std::shuffle.
    for (auto& strip : d.strips) std::shuffle(strip.begin(), strip.end(), order);
    return d;
}

const SlotDesign& SlotDesign::forGame(const std::string& game) {
    // Both statics live until the program ends, which matters because SlotMath keeps only a
    // reference to its design. An unknown game word gets this design, not an error.
    static const SlotDesign ot = ostravinDesign();
    static const std::map<std::string, SlotDesign> others = {{"PELLIDOR", pellidorDesign()},
                                                             {"BRAMBLO", brambloDesign()},
                                                             {"VORRICK", vorrickDesign()},
                                                             {"TAZZELI", tazzeliDesign()}};
    const auto it = others.find(game);
    return it == others.end() ? ot : it->second;
}

std::string SlotDesign::helpText() const {
    std::string s = std::to_string(minBet) + " " + std::to_string(maxBet) + " " + std::to_string(maxWin);
    for (int symbol = 1; symbol < SYMBOLS; ++symbol) {
        const auto& p = pays[static_cast<size_t>(symbol)];
        // Runs are stored for three, four, five and sent the other way round: symbol 1 of
        // ostravinDesign gives "100 45 20".
        for (int run = 2; run >= 0; --run) s += " " + std::to_string(p[static_cast<size_t>(run)]);
    }
    return s;
}

bool SlotMath::handles(const std::string& command) {
    // Must list every command that `sharedAnswer` knows, since this is how a caller tells the
    // silent "FING" from an unknown word. The machine-specific words are here too and get an error
    // line from the shared model.
    static const std::vector<std::string> c = {"ROTA", "GALL", "SETL", "NBET", "GETB", "SETB", "SMXB",
                                               "TAKE", "GETC", "GETL", "FING", "RISK", "OPCA", "ENDR",
                                               "GETW", "BONS", "SBNS", "GETK", "BNSL", "BNSO"};
    return std::find(c.begin(), c.end(), command) != c.end();
}

std::string SlotMath::cardCode(int card) {
    static const char* hex = "0123456789ABCDEF";
    // Card 51 has suit 3 and rank 14, so its code is "3E"; card 0 gives "02".
    const int suit = (card / 13) % 4;
    std::string code;
    code += hex[suit];
    code += hex[cardRank(card)];
    return code;
}

std::array<std::array<int, SlotDesign::ROWS>, SlotDesign::REELS> SlotMath::windowAt(
    const std::array<int, SlotDesign::REELS>& stops) const {
    std::array<std::array<int, SlotDesign::ROWS>, SlotDesign::REELS> w{};
    for (int r = 0; r < SlotDesign::REELS; ++r) {
        const auto& strip = design_.strips[static_cast<size_t>(r)];
        // The strip is a ring: a stop of 31 on 32 symbols puts index 31 in the bottom row, 0 in
        // the middle and 1 at the top.
        const int n = static_cast<int>(strip.size());
        // Bottom row at the stop, the middle and top rows after it: the order they enter from above.
        for (int k = 0; k < SlotDesign::ROWS; ++k)
            w[static_cast<size_t>(r)][static_cast<size_t>(2 - k)] =
                strip[static_cast<size_t>((stops[static_cast<size_t>(r)] + k) % n)];
    }
    return w;
}

std::string SlotMath::stripText(int reel, int stop) const {
    const auto& strip = design_.strips[static_cast<size_t>(reel)];
    const int n = static_cast<int>(strip.size());
    std::string s;
    // Places the window in the last three symbols sent. For stop 0 this is -29, so the text covers
    // -29 to 2 and ends with indices 0, 1 and 2.
    const int first = stop + SlotDesign::ROWS - SlotDesign::STRIP_SENT;
    for (int i = 0; i < SlotDesign::STRIP_SENT; ++i) {
        if (i) s += ':';
        // The remainder of a negative number is negative in C++, so n is added before the second
        // remainder: -29 becomes index 3 on a strip of 32.
        s += std::to_string(strip[static_cast<size_t>(((first + i) % n + n) % n)]);
    }
    return s;
}

std::string SlotMath::windowText(const std::array<std::array<int, SlotDesign::ROWS>, SlotDesign::REELS>& window) {
    std::string s;
    for (const auto& reel : window) {
        for (int k = SlotDesign::ROWS - 1; k >= 0; --k) {
            if (!s.empty()) s += ' ';
            s += std::to_string(reel[static_cast<size_t>(k)]);
        }
    }
    return s;
}

std::array<std::array<int, SlotDesign::ROWS>, SlotDesign::REELS> SlotMath::randomWindow(Random& random) const {
    std::array<int, SlotDesign::REELS> stops{};
    for (int r = 0; r < SlotDesign::REELS; ++r) {
        std::uniform_int_distribution<int> at(0, static_cast<int>(design_.strips[static_cast<size_t>(r)].size()) - 1);
        stops[static_cast<size_t>(r)] = at(random);
    }
    // Only the window is returned, so scatters or line wins that happen to show in it pay nothing
    // and open no bonus.
    return windowAt(stops);
}

std::vector<int64_t> SlotMath::bonusPicks(Random& random) const {
    std::uniform_int_distribution<int64_t> pick(design_.bonusPickMin, design_.bonusPickMax);
    std::uniform_int_distribution<int> percent(0, 99);
    std::vector<int64_t> out;
    for (int i = 0; i < design_.bonusPicks; ++i) {
        const bool lose = percent(random) < design_.bonusLosePercent;
        // Drawn for a losing pick as well, so each pick takes both draws in the same order.
        const int64_t v = pick(random);
        out.push_back(lose ? 0 : v);
    }
    return out;
}

SlotMath::BonusOutcome SlotMath::bonusOutcome(const std::vector<int64_t>& picks, bool fuse) const {
    BonusOutcome out;
    bool saved = fuse;
    int64_t won = 0;
    for (const int64_t v : picks) {
        if (v > 0) {
            out.counted += v;
            continue;
        }
        // The fuse forgives one lost pick. With it, 4 0 6 3 counts 13, while 4 0 0 3 stops at the
        // second 0 and counts 4.
        if (!saved) break;
        saved = false;
    }
    // Wins are counted over all picks, even after the stop. With four picks, 4 0 6 3 reaches three
    // wins plus the fuse, enough for the super game; without the fuse it falls one short.
    for (const int64_t v : picks) won += v > 0;
    out.super = won + (fuse ? 1 : 0) >= design_.bonusPicks;
    return out;
}

int64_t SlotMath::superPrize(Random& random) const {
    std::uniform_int_distribution<int> percent(0, 99);
    std::uniform_int_distribution<int64_t> prize(design_.superPrizeMin, design_.superPrizeMax);
    const bool lose = percent(random) < design_.superLosePercent;
    const int64_t v = prize(random);
    return lose ? 0 : v;
}

SlotSpin SlotMath::spin(int64_t bet, int64_t lines, Random& random) const {
    std::array<int, SlotDesign::REELS> stops{};
    for (int r = 0; r < SlotDesign::REELS; ++r) {
        std::uniform_int_distribution<int> at(0, static_cast<int>(design_.strips[static_cast<size_t>(r)].size()) - 1);
        stops[static_cast<size_t>(r)] = at(random);
    }
    SlotSpin out = evaluate(windowAt(stops), bet, lines);
    // `evaluate` sees only the window and leaves the stops at zero, so they are filled in here;
    // "ROTA" needs them to build its strips.
    out.stops = stops;
    return out;
}

SlotSpin SlotMath::evaluate(const std::array<std::array<int, SlotDesign::ROWS>, SlotDesign::REELS>& window, int64_t bet,
                            int64_t lines) const {
    SlotSpin out;
    out.window = window;
    const auto& paylines = SlotDesign::payLines();
    for (int64_t line = 0; line < lines && line < SlotDesign::LINES; ++line) {
        const auto& rows = paylines[static_cast<size_t>(line)];
        const int first = out.window[0][static_cast<size_t>(rows[0])];
        // Scatters do not pay by line; they are counted over the whole window further down.
        if (first == SlotDesign::SCATTER) continue;
        int run = 1;
        while (run < SlotDesign::REELS &&
               out.window[static_cast<size_t>(run)][static_cast<size_t>(rows[static_cast<size_t>(run)])] == first)
            ++run;
        if (run < 3) continue;
        const int64_t pay = design_.pays[static_cast<size_t>(first)][static_cast<size_t>(run - 3)];
        // The items the reply lists are what a client adds up: they stop at the highest win.
        const int64_t amount = std::min(mulClamped(pay, bet), design_.maxWin - out.lineWin);
        // Once earlier lines have used up the highest win, later ones are left out of the items,
        // so the listed amounts add up to lineWin.
        if (amount <= 0) continue;
        std::string mask;
        for (int r = 0; r < SlotDesign::REELS; ++r)
            mask += r < run ? static_cast<char>('0' + rows[static_cast<size_t>(r)]) : '-';
        out.items.push_back("L:" + std::to_string(first) + ":" + std::to_string(line + 1) + ":" +
                            std::to_string(amount) + ":" + mask);
        out.lineWin += amount;
    }
    // Counts all rows of all reels, so the bonus can come on a spin with a single line played.
    int scatters = 0;
    for (const auto& reel : out.window)
        scatters += static_cast<int>(std::count(reel.begin(), reel.end(), SlotDesign::SCATTER));
    if (scatters >= 3) {
        out.bonus = true;
        out.items.push_back("B:0");
    }
    out.lineWin = std::min(out.lineWin, design_.maxWin);
    return out;
}

std::optional<std::string> SlotMath::answer(SlotAccount& a, const std::string& command, const std::string& text,
                                            Random& random) const {
    const auto w = words(text);
    // The machine's rules come first, so they can replace a shared command such as "BONS" or
    // "GETW" as well as add new ones.
    if (design_.rules && design_.rules->handles(command)) return design_.rules->answer(*this, a, command, w, random);
    return sharedAnswer(a, command, w, random);
}

std::optional<std::string> SlotMath::sharedAnswer(SlotAccount& a, const std::string& command,
                                                  const std::vector<std::string>& w, Random& random) const {
    auto error = [&](int code) { return errorLine(command, code); };
    // While a win is held or a game is open, neither the bet nor the lines can change here. The
    // total bet that multiplies a bonus prize is therefore still the one the spin was paid with.
    const bool idle = a.state == 0 && a.win == 0 && !a.bonusPending && !a.superPending;
    const int64_t total = mulClamped(a.bet, a.lines);
    if (command == "GALL") {
        return "GALL " + std::to_string(a.state) + " " + std::to_string(a.credit) + " " + std::to_string(a.win) + " " +
               std::to_string(a.bet) + " " + std::to_string(a.lines);
    }
    if (command == "GETC") return "GETC " + std::to_string(a.credit);
    if (command == "GETB") return "GETB " + std::to_string(a.bet);
    if (command == "GETL") return "GETL " + std::to_string(a.lines);
    if (command == "GETW") return "GETW " + std::to_string(a.win);
    if (command == "FING") return std::nullopt;
    if (command == "ROTA") {
        if (!idle) return error(kInvalidOperation);
        if (a.credit < total) return error(kCreditLimit);
        a.credit -= total;
        SlotSpin s = spin(a.bet, a.lines, random);
        // Runs before the account takes the outcome, so items, win and bonus flag changed by the
        // machine's rules reach both the account and the reply.
        if (design_.rules) design_.rules->afterSpin(*this, a, s, random);
        a.window = s.window;
        // Overwrites the held win without loss, because the idle check has already made sure it
        // was 0.
        a.win = s.lineWin;
        a.bonusPending = s.bonus;
        if (s.bonus) a.state = 2;
        std::string line = "ROTA";
        for (int r = 0; r < SlotDesign::REELS; ++r) line += " " + stripText(r, s.stops[static_cast<size_t>(r)]);
        for (const auto& item : s.items) line += " " + item;
        return line;
    }
    if (command == "SETL") {
        // The checks run from form to range to state, so a number out of range gets kInvalidValue
        // even while a game is open.
        const auto n = w.size() == 1 ? whole(w[0]) : std::nullopt;
        if (!n) return error(kInvalidArgument);
        if (*n < 1 || *n > SlotDesign::LINES) return error(kInvalidValue);
        if (!idle) return error(kInvalidOperation);
        a.lines = *n;
        return "SETL " + std::to_string(a.lines);
    }
    if (command == "NBET") {
        if (!idle) return error(kInvalidOperation);
        // Steps up by one and wraps: 24, 25, then 1 with the default limits. A bet below the
        // minimum is also set to the minimum.
        a.bet = a.bet >= design_.maxBet || a.bet < design_.minBet ? design_.minBet : a.bet + 1;
        return "NBET " + std::to_string(a.bet);
    }
    if (command == "SETB") {
        const auto n = w.size() == 1 ? whole(w[0]) : std::nullopt;
        if (!n) return error(kInvalidArgument);
        if (*n < design_.minBet || *n > design_.maxBet) return error(kInvalidValue);
        if (!idle) return error(kInvalidOperation);
        a.bet = *n;
        return "SETB " + std::to_string(a.bet);
    }
    if (command == "SMXB") {
        if (!idle) return error(kInvalidOperation);
        // The highest bet per line that the credit covers on the current lines.
        const int64_t lines = std::max<int64_t>(a.lines, 1);
        // A credit of 100 on 9 lines gives 11. A credit of 5 gives 0, which is below the minimum,
        // so the bet stays as it was and the reply is "SMXB 0".
        const int64_t best = std::min(design_.maxBet, a.credit / lines);
        if (best < design_.minBet) return std::string("SMXB 0");
        a.bet = best;
        return std::string("SMXB 1");
    }
    if (command == "TAKE") {
        // Does not ask for idle, since a held win is just what is taken here. With nothing held
        // the reply is "TAKE 0".
        if (a.state != 0 || a.bonusPending || a.superPending) return error(kInvalidOperation);
        const int64_t taken = a.win;
        // Compares before adding, because the sum itself could overflow; the credit stops at
        // INT64_MAX.
        a.credit = a.credit > INT64_MAX - taken ? INT64_MAX : a.credit + taken;
        a.win = 0;
        return "TAKE " + std::to_string(taken);
    }
    if (command == "BONS") {
        if (!a.bonusPending) return error(kInvalidOperation);
        std::string line = "BONS";
        auto picks = bonusPicks(random);
        // Picks are cut before they are scored, so the reply lists the same values the win is
        // built from.
        fitPicks(picks, roomInBets(design_, a, total));
        for (const int64_t p : picks) line += " " + std::to_string(p);
        const BonusOutcome o = bonusOutcome(picks, a.fuse > 0);
        // With a bet of 5 on 9 lines the total is 45, so a count of 13 adds 585 to the held win.
        a.win = std::min(design_.maxWin, a.win + mulClamped(o.counted, total));
        a.bonusPending = false;
        a.superPending = o.super;
        a.state = o.super ? 3 : 0;
        return line;
    }
    if (command == "SBNS") {
        if (!a.superPending) return error(kInvalidOperation);
        const int64_t prize = std::min(superPrize(random), roomInBets(design_, a, total));
        a.win = std::min(design_.maxWin, a.win + mulClamped(prize, total));
        a.superPending = false;
        a.state = 0;
        return "SBNS " + std::to_string(prize);
    }
    if (command == "RISK") {
        if (a.state != 0 || a.win <= 0 || a.bonusPending || a.superPending) return error(kInvalidOperation);
        std::uniform_int_distribution<int> card(0, 51);
        a.state = 1;
        a.dealer = card(random);
        return "RISK " + cardCode(a.dealer);
    }
    if (command == "OPCA") {
        const auto n = w.size() == 1 ? whole(w[0]) : std::nullopt;
        if (!n) return error(kInvalidArgument);
        if (*n < 1 || *n > 4) return error(kInvalidValue);
        if (a.state != 1) return error(kInvalidOperation);
        // The four cards and the next dealer's come from one shuffled deck without the
        // dealer's card: every card as likely as any other.
        std::vector<int> deck;
        // Leaves 51 cards, so neither the cards on offer nor the next dealer's card can repeat the
        // open one.
        for (int c = 0; c < 52; ++c)
            if (c != a.dealer) deck.push_back(c);
        std::shuffle(deck.begin(), deck.end(), random);
        const int chosen = deck[static_cast<size_t>(*n - 1)];
        const int ours = cardRank(chosen), theirs = cardRank(a.dealer);
        // Only ranks count: a king against a queen doubles 200 to 400, and equal ranks leave the
        // win as it is.
        if (ours > theirs) a.win = std::min(design_.maxWin, mulClamped(a.win, 2));
        else if (ours < theirs) a.win = 0;
        std::string line = "OPCA " + cardCode(chosen) + " " + cardCode(a.dealer);
        for (int k = 0; k < 4; ++k)
            if (k != *n - 1) line += " " + cardCode(deck[static_cast<size_t>(k)]);
        // The game goes on while the win can still double within the highest win.
        if (a.win > 0 && a.win <= design_.maxWin / 2) {
            // The fifth card of the deck, so it is none of the four just shown.
            a.dealer = deck[4];
            line += " " + cardCode(a.dealer);
        } else {
            // Ends the risk game after a loss, or when another doubling would pass the highest
            // win: at 250000, a win of 125000 plays on and 125001 stops. What is left waits for
            // "TAKE".
            a.state = 0;
        }
        return line;
    }
    if (command == "ENDR") {
        if (a.state != 1) return error(kInvalidOperation);
        // The win stays held, so it can be taken or risked again.
        a.state = 0;
        return std::string("ENDR");
    }
    // The exchanges of one machine's own games, asked of a machine that has none.
    if (command == "GETK" || command == "BNSL" || command == "BNSO") return error(kInvalidOperation);
    return std::nullopt;
}

}  // namespace devserver
