#pragma once
#include <cstdint>
#include <string>

namespace app {

class QuibloButtons;
struct SlotContext;

// What a machine's screens and shared widgets use of its shell: the socket, the panel, the
// score board, sounds and the switch between screens. Every machine's shell offers it, so a
// screen written against it runs in any of them.
class IGameShell {
public:
    // Screens, as setGame takes them.
    static constexpr int MAIN = 0;
    static constexpr int RISK = 1;
    static constexpr int BONUS = 2;
    static constexpr int SUPER = 3;
    static constexpr int HELP = -1;
    static constexpr int MSG = -2;
    static constexpr int GAME = 4;

    virtual ~IGameShell() = default;

    // The line with "\n" appended goes to the math socket; dropped while not connected.
    virtual void send(const std::string& line) = 0;
    virtual void setGame(int screen) = 0;
    virtual void setMsgBox(uint32_t scene, uint32_t a = 0, uint32_t b = 0) = 0;
    // Nothing while the panel's SOUND toggle is on.
    virtual void playSound(const std::string& label, double volume = 1) = 0;
    virtual void stopAllSounds() = 0;
    virtual QuibloButtons* buttons() const = 0;
    // The AUTOPLAY toggle as it was at the end of the last frame.
    virtual bool autoPlay() const = 0;

    virtual int64_t getWin() const = 0;
    virtual void setWin(int64_t value) = 0;
    virtual void setWin(const std::string& value) = 0;
    virtual int64_t getCredit() const = 0;
    virtual void setCredit(int64_t value) = 0;
    virtual int64_t getBet() const = 0;
    virtual void setBet(int64_t value) = 0;
    virtual int64_t getLines() const = 0;
    virtual void setLines(int64_t value) = 0;
    virtual int64_t getTotalBet() const = 0;
    // The risk game's stake in the total-bet field; nothing is stored.
    virtual void setInputWin(int64_t value) = 0;
    virtual uint64_t getFuse() const = 0;
    virtual bool secondBonus() const = 0;
    virtual void setSecondBonus(bool flag) = 0;
    virtual int64_t fastWin() const = 0;
    virtual int64_t fastPlay() const = 0;
    virtual bool needShowGame() const = 0;
    // Leaves the play for the message screen and resets the session.
    virtual void error(const std::string& text) = 0;
    // Raises a named event on the shell for the host's listeners.
    virtual void dispatchEvent(const std::string& type) = 0;
    // The loop, frame pulse, art and sound the machine runs on.
    virtual const SlotContext& context() const = 0;
};

}  // namespace app
