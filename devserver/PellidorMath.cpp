/*
 * Draws and settles Pellidor's two bonus games on a session's account. SlotMath::answer hands over
 * the commands that `handles` claims; the rest stay with the shared model. A spin that sets
 * bonusPending opens "BONS", whose trolleys are drawn, cut to the room under the highest win and
 * only then scored. The score decides whether superPending opens "SBNS" or the account returns to
 * state 0. Both prizes go into the held win, not the credit.
 */
#include "devserver/PellidorMath.h"

#include <algorithm>
#include <memory>

#include "devserver/MachineDesigns.h"

namespace devserver {

const std::vector<int64_t>& PellidorRules::trolleyValues() {
    // A value listed twice is drawn twice as often: 5 and 10 each fill two of the ten places, so
    // 20 % each.
    static const std::vector<int64_t> v = {2, 3, 5, 5, 10, 10, 15, 20, 25, 40};
    return v;
}

const std::vector<int64_t>& PellidorRules::superPrizes() {
    static const std::vector<int64_t> v = {5, 10, 15, 20, 30, 50};
    return v;
}

namespace {

int64_t drawFrom(const std::vector<int64_t>& table, SlotMath::Random& random) {
    std::uniform_int_distribution<size_t> at(0, table.size() - 1);
    return table[at(random)];
}

bool chance(int percent, SlotMath::Random& random) {
    std::uniform_int_distribution<int> p(0, 99);
    return p(random) < percent;
}

}  // namespace

std::vector<int64_t> PellidorRules::trolleys(SlotMath::Random& random) {
    std::vector<int64_t> out;
    for (int i = 0; i < TROLLEYS; ++i) {
        const bool mud = chance(MUD_PERCENT, random);
        // The value is drawn even when mud discards it, so both kinds of trolley take the same
        // draws from the random source.
        const int64_t v = drawFrom(trolleyValues(), random);
        out.push_back(mud ? 0 : v);
    }
    return out;
}

PellidorRules::Outcome PellidorRules::outcome(const std::vector<int64_t>& values, int64_t fuseFlag) {
    Outcome o;
    const bool fuse = fuseFlag == 1;
    bool saving = fuse;
    for (int i = 0; i < TROLLEYS; ++i) {
        // A missing trolley reads as mud, so a short list is never read past its end.
        const int64_t v = i < static_cast<int>(values.size()) ? values[static_cast<size_t>(i)] : 0;
        if (v > 0) {
            o.counted += v;
        } else if (saving) {
            saving = false;
        } else {
            break;
        }
    }
    // Gold is counted over the whole list, past the stop above. With the fuse, 5 0 10 20 3 counts
    // 38 and four gold plus the fuse make five; without it the count stops at 5 and no super game
    // follows.
    const auto gold = std::count_if(values.begin(), values.end(), [](int64_t v) { return v > 0; });
    o.super = gold + (fuse ? 1 : 0) >= TROLLEYS;
    return o;
}

int64_t PellidorRules::superPrize(SlotMath::Random& random) {
    const bool lose = chance(SUPER_LOSE_PERCENT, random);
    const int64_t v = drawFrom(superPrizes(), random);
    return lose ? 0 : v;
}

bool PellidorRules::handles(const std::string& command) const {
    return command == "BONS" || command == "SBNS" || command == "GETW";
}

std::optional<std::string> PellidorRules::answer(const SlotMath& math, SlotAccount& a, const std::string& command,
                                                 const std::vector<std::string>& /*words*/,
                                                 SlotMath::Random& random) const {
    const int64_t total = math::mulClamped(a.bet, a.lines);
    const int64_t maxWin = math.design().maxWin;
    auto add = [&](int64_t prize) { a.win = std::min(maxWin, a.win + math::mulClamped(prize, total)); };
    if (command == "GETW") return "GETW " + std::to_string(a.win);
    if (command == "BONS") {
        if (!a.bonusPending) return math::errorLine(command, math::kInvalidOperation);
        auto values = trolleys(random);
        // Cutting comes before scoring: a trolley cut to 0 is mud to `outcome`, so the reply, the
        // win and the super game rest on the same values.
        math::fitPicks(values, math::roomInBets(math.design(), a, total));
        const Outcome o = outcome(values, a.fuse);
        add(o.counted);
        a.drawn = values;
        a.bonusPending = false;
        a.superPending = o.super;
        a.state = o.super ? 3 : 0;
        std::string line = "BONS";
        for (const int64_t v : values) line += " " + std::to_string(v);
        return line;
    }
    // SBNS
    if (!a.superPending) return math::errorLine(command, math::kInvalidOperation);
    // With 450 left under the highest win and a total bet of 100 the room is 4, so a prize of 20
    // is paid and reported as 4.
    const int64_t prize = std::min(superPrize(random), math::roomInBets(math.design(), a, total));
    add(prize);
    a.superPending = false;
    a.state = 0;
    return "SBNS " + std::to_string(prize);
}

// One scatter per 32-symbol strip; the pays put the return near 95 %: about 75 % from the lines
// and 20 % from the trolleys and crates.
SlotDesign pellidorDesign() {
    SlotDesign d;
    d.strips = {{
        {2, 1, 5, 6, 7, 2, 6, 1, 3, 5, 4, 5, 1, 3, 1, 4, 7, 3, 2, 1, 8, 6, 2, 4, 3, 0, 4, 2, 8, 2, 3, 1},
        {2, 8, 2, 3, 4, 0, 4, 6, 6, 1, 2, 5, 7, 3, 4, 5, 5, 3, 2, 4, 1, 3, 7, 1, 6, 1, 2, 2, 1, 3, 8, 1},
        {7, 2, 4, 4, 7, 1, 3, 2, 1, 2, 6, 2, 4, 3, 8, 5, 4, 5, 5, 2, 3, 1, 1, 6, 0, 6, 3, 8, 1, 3, 1, 2},
        {1, 8, 2, 6, 1, 1, 5, 8, 7, 3, 5, 6, 1, 6, 4, 4, 1, 2, 2, 0, 3, 1, 5, 4, 2, 4, 2, 2, 7, 3, 3, 3},
        {6, 4, 8, 3, 0, 2, 7, 5, 1, 2, 1, 3, 2, 1, 2, 8, 4, 3, 6, 1, 7, 6, 2, 1, 2, 5, 4, 1, 4, 5, 3, 3},
    }};
    d.pays = {{{0, 0, 0},
               {18, 45, 110},
               {18, 50, 140},
               {22, 65, 180},
               {32, 105, 320},
               {50, 160, 520},
               {60, 210, 680},
               {100, 330, 1350},
               {170, 520, 2600}}};
    d.bonusPicks = PellidorRules::TROLLEYS;
    d.rules = std::make_shared<PellidorRules>();
    return d;
}

}  // namespace devserver
