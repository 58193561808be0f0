#pragma once
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace devserver {

class MachineRules;

// The slot mathematics of one machine: five reel strips, nine pay lines, a pay table, the bet
// limits and the bonus draw. Symbol 0 is the scatter: three or more anywhere in the window win
// the bonus game; symbols 1 to 8 pay for three, four and five in a row from the left reel.
struct SlotDesign {
    static constexpr int REELS = 5;
    static constexpr int ROWS = 3;
    static constexpr int LINES = 9;
    static constexpr int SYMBOLS = 9;
    static constexpr int SCATTER = 0;
    // The symbols a "ROTA" strip carries: more than the slowest reel passes (28).
    static constexpr int STRIP_SENT = 32;

    std::array<std::vector<int>, REELS> strips;
    std::array<std::array<int64_t, 3>, SYMBOLS> pays{};  // per bet unit, for 3, 4 and 5 in a row
    int64_t minBet = 1;
    int64_t maxBet = 25;
    int64_t maxWin = 250000;
    // The bonus game: one value per pick, in total bets; a pick loses (0) with the given chance
    // in percent. The values a game counts are those before the first 0 that the fuse does not
    // save; with every pick won (the fuse counting as one) the super game follows.
    int bonusPicks = 4;
    int64_t bonusPickMin = 2;
    int64_t bonusPickMax = 25;
    int bonusLosePercent = 25;
    // The super game's prize, in total bets: 0 with the given chance, else in the range.
    int superLosePercent = 40;
    int64_t superPrizeMin = 5;
    int64_t superPrizeMax = 25;
    // What the machine plays beyond the shared model (its own bonus exchanges, spin items); none
    // for a machine that plays the shared model only.
    std::shared_ptr<const MachineRules> rules;

    // The rows, counted from the top, of each line's cell on reels 1 to 5.
    static const std::array<std::array<int, REELS>, LINES>& payLines();
    // The design a game word plays.
    static const SlotDesign& forGame(const std::string& game);
    // The "HELP" reply's text: minimum bet, highest bet, highest win, then the pays of the
    // paying symbols 1 to 8, each for five, four and three in a row.
    std::string helpText() const;
};

// The account of one session as the math side keeps it.
struct SlotAccount {
    int64_t credit = 0;
    int64_t bet = 1;
    int64_t lines = 9;
    int64_t win = 0;  // won and held until "TAKE" (or lost in the risk game)
    int state = 0;    // 0 main game, 1 risk game, 2 bonus game, 3 super game
    bool bonusPending = false;
    bool superPending = false;
    int64_t fuse = 0;  // the saving token of the bonus game, as "GETF" tells it
    int dealer = 0;    // the risk game's open card, 0 to 51
    // The window of the last spin, [reel][row from the top].
    std::array<std::array<int, SlotDesign::ROWS>, SlotDesign::REELS> window{};
    // A machine's own state between exchanges (keys, lives, a drawn game), by names its rules
    // choose; the shared model never reads it.
    std::map<std::string, int64_t> counters;
    std::vector<int64_t> drawn;
};

// One spin's outcome.
struct SlotSpin {
    std::array<int, SlotDesign::REELS> stops{};  // strip index of each reel's bottom row
    std::array<std::array<int, SlotDesign::ROWS>, SlotDesign::REELS> window{};
    std::vector<std::string> items;  // "L:symbol:line:amount:mask", "B:0"
    int64_t lineWin = 0;
    bool bonus = false;
};

// Plays the main-game commands of a session on its account. Pure: no sockets, one random source.
class SlotMath {
public:
    using Random = std::mt19937_64;

    explicit SlotMath(const SlotDesign& design) : design_(design) {}

    // The reply line to a command, or none for a command that is not answered ("FING"). A
    // command that is none of the math's gives nullopt too; `handles` tells them apart.
    static bool handles(const std::string& command);
    std::optional<std::string> answer(SlotAccount& account, const std::string& command, const std::string& text,
                                      Random& random) const;
    // The shared model's answer, without the machine's own rules.
    std::optional<std::string> sharedAnswer(SlotAccount& account, const std::string& command,
                                            const std::vector<std::string>& words, Random& random) const;

    // The outcome of one spin at the given bet and lines, and the window it leaves.
    SlotSpin spin(int64_t bet, int64_t lines, Random& random) const;
    // The wins of a window at the given bet and lines.
    SlotSpin evaluate(const std::array<std::array<int, SlotDesign::ROWS>, SlotDesign::REELS>& window, int64_t bet,
                      int64_t lines) const;
    // A card's code: its suit (0 to 3) and rank (2 to 14, the ace high) as two hexadecimal
    // digits; card c is suit c / 13 and rank 2 + c % 13.
    static std::string cardCode(int card);
    static int cardRank(int card) { return 2 + card % 13; }
    // The bonus game's picks, in total bets.
    std::vector<int64_t> bonusPicks(Random& random) const;
    // What the bonus game counts of its picks, in total bets, and whether the super game follows.
    struct BonusOutcome {
        int64_t counted = 0;
        bool super = false;
    };
    BonusOutcome bonusOutcome(const std::vector<int64_t>& picks, bool fuse) const;
    // The super game's prize, in total bets.
    int64_t superPrize(Random& random) const;
    // The window placed from stops: reel r's bottom row at strip index stops[r].
    std::array<std::array<int, SlotDesign::ROWS>, SlotDesign::REELS> windowAt(
        const std::array<int, SlotDesign::REELS>& stops) const;
    // The "ROTA" strip of reel r: the symbols before its window and the window, bottom to top last.
    std::string stripText(int reel, int stop) const;
    // The "GTRE" text of a window: reels left to right, each from its bottom row up.
    static std::string windowText(const std::array<std::array<int, SlotDesign::ROWS>, SlotDesign::REELS>& window);
    // A window drawn at random, for a session that has not spun yet.
    std::array<std::array<int, SlotDesign::ROWS>, SlotDesign::REELS> randomWindow(Random& random) const;

    const SlotDesign& design() const { return design_; }

private:
    const SlotDesign& design_;
};

// One machine's rules beyond the shared model. A machine's rules answer the commands they
// handle in place of the shared model and may change a spin's outcome before it is played.
class MachineRules {
public:
    virtual ~MachineRules() = default;
    virtual bool handles(const std::string& command) const = 0;
    // The reply line, or none for a command that is not answered.
    virtual std::optional<std::string> answer(const SlotMath& math, SlotAccount& account, const std::string& command,
                                              const std::vector<std::string>& words,
                                              SlotMath::Random& random) const = 0;
    // Called with each spin's outcome before the account takes it: may add items, change the
    // win or the bonus flag.
    virtual void afterSpin(const SlotMath& /*math*/, SlotAccount& /*account*/, SlotSpin& /*spin*/,
                           SlotMath::Random& /*random*/) const {}
};

// Numbers and limits the machines' rules share with the shared model.
namespace math {
constexpr int kInvalidId = 1;
constexpr int kInvalidOperation = 2;
constexpr int kInvalidGame = 3;
constexpr int kInvalidValue = 5;
constexpr int kInvalidArgument = 6;
constexpr int kCreditLimit = 8;
// A whole number of at most 18 digits, nothing else.
std::optional<int64_t> whole(const std::string& s);
int64_t mulClamped(int64_t a, int64_t b);
std::string errorLine(const std::string& command, int code);
// The words of a request line, split at blanks (runs of blanks give no empty words).
std::vector<std::string> words(const std::string& text);
// How many total bets the held win may still grow by within the highest win.
int64_t roomInBets(const SlotDesign& design, const SlotAccount& account, int64_t totalBet);
// Picks in total bets cut, in pick order, so that together they pay at most `room` total bets:
// the pick that does not fit shrinks to what is left, and once nothing is left a pick loses (0).
// A client counts what the reply says, so the reply itself must fit the highest win.
void fitPicks(std::vector<int64_t>& picks, int64_t room);
}  // namespace math

}  // namespace devserver
