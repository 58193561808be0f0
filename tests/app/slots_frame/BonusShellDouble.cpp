/*
 * Stands in for the shell in tests of the bonus and super games: setters change plain fields, and
 * calls are noted in order for a test to compare.
 */
#include "tests/app/slots_frame/BonusShellDouble.h"

namespace slottest {

std::string glyphs(const rt::Clip* display, int places) {
    std::string out;
    for (int p = places; p >= 1; --p) {
        const int f = display->childClip("num" + std::to_string(p))->currentFrame();
        // Frames 1 to 10 are the digits 0 to 9, so frame 4 reads as 3; 11 is a blank.
        out += f <= 10 ? static_cast<char>('0' + f - 1) : f == 11 ? ' ' : '?';
    }
    return out;
}

void GameShellDouble::send(const std::string& line) {
    sent.push_back(line);
    // Kept in step with sent, so the same index gives a line and its win.
    winAtSend.push_back(win);
}

void GameShellDouble::setGame(int screen) { switched.push_back(screen); }

int64_t GameShellDouble::getWin() const { return win; }

void GameShellDouble::setWin(int64_t v) { win = v; }

void GameShellDouble::setWin(const std::string& v) {
    winTexts.push_back(v);
    win = app::MathLine::toWhole(v);
}

int64_t GameShellDouble::getTotalBet() const { return totalBet; }

uint64_t GameShellDouble::getFuse() const { return fuse; }

void GameShellDouble::error(const std::string& text) { errors.push_back(text); }

}  // namespace slottest
