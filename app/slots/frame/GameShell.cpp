/*
 * Connects a slot machine's socket, screen table, score board and sounds. init() builds the
 * screens and displays, shows the message screen, connects and then starts the frame listener.
 * Incoming lines go to the shell's own onMath(), then to registered handlers, then to the active
 * screen if its rule hears lines. A session is opened by a chain of replies, OPEN, CONF, HELP and
 * GTRE, the last of which leads to the main screen through setGame(). Screens and handlers may
 * tear the shell down inside a call, so the frame and line paths test lifeToken() and m_removed
 * before they go on.
 */
#include "app/slots/frame/GameShell.h"

#include <algorithm>
#include <charconv>
#include <limits>

#include "app/view/zantrova/CryptOpen.h"
#include "app/view/zantrova/QuibloButtons.h"
#include "app/view/zantrova/QuibloSocket.h"
#include "runtime/clip/ClipText.h"
#include "runtime/core/Trace.h"
#include "runtime/sound/SoundMixer.h"

namespace app {

namespace {

constexpr const char* kChannel = "math";

// One-blank opening lines of these lengths go out with two blanks before the terminal id.
bool twoBlankLength(size_t n) {
    if (n == 268) return true;
    // The lengths are 26, 42, 58 and so on up to 250. The next step would be 266, so 268 does not
    // belong to the series and has its own test.
    return n >= 26 && n <= 250 && (n - 26) % 16 == 0;
}

// The extra game as a screen of the table: shown by its own flag when entered.
class ExtraScreen : public ISlotScreen {
public:
    explicit ExtraScreen(std::unique_ptr<IExtraGame> game) : m_game(std::move(game)) {}
    void reset() override {
        // hideScreens() has just switched the game off, and its table row names no clip that
        // setGame() could show, so it is made visible here.
        m_game->setVisible(true);
        m_game->reset();
    }
    void update() override { m_game->update(); }
    void onMath(const std::string&, const std::string&) override {}
    void remove() override {}
    IExtraGame* game() const { return m_game.get(); }

private:
    // The game is owned here; the shell's m_game is a plain pointer to the same object and is good
    // only while this screen exists.
    std::unique_ptr<IExtraGame> m_game;
};

int64_t times(int64_t a, int64_t b) {
    int64_t r = 0;
    // On overflow the result sticks at the limit with the product's sign: two large positive
    // factors give the maximum, factors of opposite sign the minimum. A total bet therefore cannot
    // wrap round to the wrong sign.
    if (__builtin_mul_overflow(a, b, &r))
        return (a < 0) != (b < 0) ? std::numeric_limits<int64_t>::min() : std::numeric_limits<int64_t>::max();
    return r;
}

}  // namespace

GameShell::GameShell(const SlotContext& context, std::shared_ptr<const rt::ArtSymbol> symbol, std::string name)
    : IZantrovaGame(std::move(symbol), std::move(name), context.mixer), m_context(context), m_main(this) {
    // m_context is the shell's own copy, so the caller's context is not changed. A generator must
    // exist because the OPEN reply draws from it without a test.
    if (!m_context.random) {
        m_ownRandom = std::make_unique<rt::Random>();
        m_context.random = m_ownRandom.get();
    }
    // The empty board name leaves the board's frame alone: for MAIN, setGame() chooses "win" or
    // "line" from the current win instead.
    setScreenRule(MAIN, {{"main_game"}, "", false, true, true});
    setScreenRule(RISK, {{"risk_game"}, "risk", false, true, true});
    setScreenRule(BONUS, {{"bonus_game"}, "bonus", true, false, true});
    setScreenRule(SUPER, {{"super_game"}, "bonus", true, false, true});
    setScreenRule(HELP, {{"help_game"}, "hide", true, false, false});
    setScreenRule(MSG, {{"blue_screen"}, "hide", true, false, false});
    setScreenRule(GAME, {{}, "hide", true, false, false});
}

GameShell::~GameShell() { remove(); }

rt::Clip* GameShell::child(const char* name) const { return m_main ? m_main->childClip(name) : nullptr; }

// ---------------------------------------------------------------- screen table

GameShell::Screen* GameShell::slot(int id, bool create) {
    if (id < FIRST_SCREEN || id > LAST_SCREEN) return nullptr;
    Screen& row = m_screens[static_cast<size_t>(id - FIRST_SCREEN)];
    // Rows sit in a fixed array, and `exists` tells a known screen from an unused place. Setting a
    // rule brings a row into being; a plain lookup of an unused row gives null, as does a number
    // outside the range.
    if (create) row.exists = true;
    return row.exists ? &row : nullptr;
}

const GameShell::Screen* GameShell::slot(int id) const {
    if (id < FIRST_SCREEN || id > LAST_SCREEN) return nullptr;
    const Screen& row = m_screens[static_cast<size_t>(id - FIRST_SCREEN)];
    return row.exists ? &row : nullptr;
}

void GameShell::setScreenRule(int id, ScreenRule rule) {
    // An object already placed in the row stays; the rule alone is replaced.
    if (Screen* row = slot(id, true)) row->rule = std::move(rule);
}

void GameShell::dropScreen(int id) {
    Screen* row = slot(id);
    if (!row) return;
    if (row->object) row->object->remove();
    // m_mainGame and m_help may point at this row's object, so they are cleared before the row is
    // emptied and the object destroyed.
    if (m_mainGame == row->object.get()) m_mainGame = nullptr;
    if (m_help == row->object.get()) m_help = nullptr;
    *row = Screen{};
}

ISlotScreen* GameShell::screen(int id) const {
    const Screen* row = slot(id);
    return row ? row->object.get() : nullptr;
}

void GameShell::addGame(std::unique_ptr<IExtraGame> game) {
    if (m_removed || !game) return;
    auto extra = std::make_unique<ExtraScreen>(std::move(game));
    // The plain pointer is taken before `extra` is moved away. m_gameScreen must already hold its
    // final number here, or the game would be placed under the wrong screen.
    m_game = extra->game();
    setScreen(m_gameScreen, std::move(extra));
}

// Without a holder the socket is null: init() then traces a warning, and send() drops its lines
// silently.
void GameShell::setCrypt(CryptOpen* holder) { m_socket = holder ? holder->getCrypt() : nullptr; }

// ---------------------------------------------------------------- start-up

void GameShell::init(const GameParams* params, rt::Clip* root) {
    // A second init() does nothing, so the screens, the timer and the frame listener are not set
    // up twice.
    if (m_removed || m_initialised) return;
    m_initialised = true;
    if (root) m_main = root;
    createScreens();
    readParams(params ? *params : m_moduleParams);
    buildDisplays();
    m_msgbox = createMsgBox(m_main);
    // The screens, displays and strip must exist before this first switch, and it comes before the
    // connection so that the connection's messages have the blue screen behind them.
    setGame(MSG);
    if (m_showFps) {
        fps = 0;
        fptTimer = std::make_unique<QuibloTimer>(1000, 0, &m_context.loop);
        fptTimer->addEventListener(QuibloTimer::TIMER, [this](rt::Event&) { onFpsTick(); });
        fptTimer->start();
    }
    if (m_socket) m_socket->connectToServer(this, m_server, m_port);
    else rt::traceWarning(kChannel, "machine started without a math socket");
    // Frames are listened to last, so that none steps a machine still being built.
    m_frameHandler = m_context.pulse.listen(rt::FramePulse::Phase::Frame, [this](double) { onFrame(); });
}

void GameShell::readParams(const GameParams& params) {
    bool motionBlur = false;
    for (const auto& [key, value] : params) {
        // The buttons are offered every pair, including those the shell reads for itself below.
        if (m_buttons) m_buttons->setKeys(key, value);
        if (key == "server") m_server = value;
        else if (key == "port") m_port = MathLine::toWhole(value);
        else if (key == "client-id") m_client = value;
        else if (key == "terminal") m_terminal = value;
        else if (key == "fps") {
            // Where a number is needed, "0" turns the display off; otherwise any text turns it on,
            // even "0", and an empty value leaves the setting as it was.
            if (m_boardRules.fpsNeedsNumber) m_showFps = MathLine::toWhole(value) > 0 ? 1 : 0;
            else m_showFps = value.empty() ? m_showFps : 1;
        } else if (key == "reconnect") m_reconnect = MathLine::toWhole(value);
        else if (key == "motion-blur") motionBlur = value == "1";
        else if (key == "fast-win") m_fastWin = MathLine::toWhole(value);
        else if (key == "fast-play") m_fastPlay = MathLine::toWhole(value);
    }
    // Called even when the key is missing, which turns the blur off.
    setMotionBlur(motionBlur);
}

void GameShell::buildDisplays() {
    rt::Clip* board = child("tablo");
    if (!board) rt::traceWarning("slots", "machine without a score board");
    auto on = [&](rt::Clip* parent, const char* name) -> rt::Clip* {
        return parent ? parent->childClip(name) : nullptr;
    };
    // The art sizes the credit and win cells for the server's range; six where it names none.
    auto places = [](rt::Clip* display) -> uint32_t {
        // The cells num1, num2 and so on are counted up to the first gap: num1 to num8 give 8,
        // while num1 and num3 without num2 give 1.
        uint32_t n = 0;
        while (display && n < myText::MAX_PLACES && display->childClip("num" + std::to_string(n + 1))) ++n;
        return n == 0 ? 6 : n;
    };
    m_fps = std::make_unique<myText>(child("fpsText"), 3);
    m_totalBetText = std::make_unique<myText>(on(board, "totalBetText"), m_boardRules.totalBetCells);
    m_winText = std::make_unique<myText>(on(board, "winText"), places(on(board, "winText")));
    m_creditText = std::make_unique<myText>(on(board, "creditText"), places(on(board, "creditText")));
    if (m_boardRules.board == Board::Bramblo) {
        // m_lineText is made for this board alone. setWin() and setLines() test the pointer to
        // learn whether lines and win have separate displays or share one.
        m_lineText = std::make_unique<myText>(on(board, "lineText"), 6);
        m_betLText = std::make_unique<myText>(on(board, "bplLText"), 2, myText::LEFT);
        m_betRText = std::make_unique<myText>(on(board, "bplRText"), 2);
        return;
    }
    rt::Clip* bets = m_boardRules.board == Board::Pellidor ? child("main_game") : board;
    m_betLText = std::make_unique<myText>(on(bets, "bplLText"), 1, myText::LEFT);
    m_betRText = std::make_unique<myText>(on(bets, "bplRText"), 1);
    m_betLHalfText = std::make_unique<myText>(on(bets, "bplLHalfText"), 2, myText::LEFT);
    m_betRHalfText = std::make_unique<myText>(on(bets, "bplRHalfText"), 2);
}

// The display still belongs to the shell. Null is returned for an unknown name and for a display
// this board does not have.
const myText* GameShell::display(const std::string& name) const {
    if (name == "totalBetText") return m_totalBetText.get();
    if (name == "winText") return m_winText.get();
    if (name == "creditText") return m_creditText.get();
    if (name == "bplLText") return m_betLText.get();
    if (name == "bplRText") return m_betRText.get();
    if (name == "bplLHalfText") return m_betLHalfText.get();
    if (name == "bplRHalfText") return m_betRHalfText.get();
    if (name == "lineText") return m_lineText.get();
    if (name == "fpsText") return m_fps.get();
    return nullptr;
}

// ---------------------------------------------------------------- frame loop

void GameShell::onFrame() {
    if (m_removed) return;
    auto life = lifeToken();
    ++fps;
    if (const Screen* active = slot(m_subgame)) {
        // Copied beforehand because update() may drop the row or destroy the shell, after which
        // `active` must not be read.
        const bool stepsStrip = active->rule.stepsStrip;
        if (active->object) active->object->update();
        if (stepsStrip && !life.expired() && !m_removed && m_msgbox) m_msgbox->update();
    }
    if (life.expired() || m_removed || !m_buttons || m_buttons->buttonCount() <= QuibloButtons::SOUND) return;
    if (m_buttons->read(QuibloButtons::SOUND) && m_buttons->triggered(QuibloButtons::SOUND)) stopAllSounds();
    // Read after the screen's step, so a change of the autoplay button reaches the screens on the
    // next frame.
    m_autoPlay = m_buttons->triggered(QuibloButtons::AUTOPLAY);
}

void GameShell::onFpsTick() {
    if (m_fps) m_fps->setText(std::to_string(fps));
    fps = 0;
}

// ---------------------------------------------------------------- screens

void GameShell::hideScreens() {
    // All rows are hidden before the new one is shown, because rows can share a clip: "main_game"
    // may belong to both MAIN and SUPER.
    for (const Screen& row : m_screens) {
        for (const std::string& name : row.rule.clips)
            if (rt::Clip* c = child(name.c_str())) c->setVisible(false);
    }
    if (m_game) m_game->setVisible(false);
}

void GameShell::tablo(const char* label) {
    if (rt::Clip* board = child("tablo")) board->gotoAndStop(label);
}

void GameShell::setGame(int screen) {
    if (m_removed) return;
    const int previous = m_subgame;
    // Set before the screen's reset, because setWin() and setLines() look at m_subgame to choose
    // the board's frame. For a number without a row it is set too: everything is then hidden and
    // frames step no screen until the next switch.
    m_subgame = screen;
    hideScreens();
    const Screen* row = slot(screen);
    if (!row) {
        rt::traceWarning("slots", "no screen " + std::to_string(screen));
        return;
    }
    for (const std::string& name : row->rule.clips)
        if (rt::Clip* c = child(name.c_str())) c->setVisible(true);
    if (screen == MAIN) tablo(getWin() > 0 ? "win" : "line");
    if (row->object) row->object->reset();
    // The reset may have switched on, or torn the machine down.
    if (m_removed || m_subgame != screen) return;
    if (!row->rule.board.empty()) tablo(row->rule.board.c_str());
    if (row->rule.stripNone) setMsgBox(IMsgBox::NONE);
    if (screen == MAIN) enterMain(previous);
}

void GameShell::enterMain(int previous) {
    setBet(m_bet);
    if (getWin() > 0) {
        // With a win still standing, a return from help offers the take or the risk again, while
        // arrival from any other screen offers the take alone and resets the lines.
        if (previous == HELP) {
            setMsgBox(IMsgBox::TAKE_OR_RISK);
        } else {
            setMsgBox(IMsgBox::TAKE);
            if (m_mainGame) m_mainGame->resetLines();
        }
        return;
    }
    // Coming from MSG means a session start or a recovery, not a finished round, so neither FING
    // nor the spin event goes out.
    if (previous != MSG) {
        send("FING");
        dispatchEventWith(SPIN_COMPLETE_EVENT);
        // The event's listeners are outside code and may have removed the shell.
        if (m_removed) return;
    }
    setMsgBox(IMsgBox::WAIT);
    tablo("line");
    setLines(m_lines);
}

void GameShell::setMsgBox(uint32_t scene, uint32_t a, uint32_t b) {
    if (m_msgbox) m_msgbox->setScene(scene, a, b);
}

// ---------------------------------------------------------------- score board

int64_t GameShell::getWin() const { return MathLine::toWhole(m_win); }

void GameShell::setWin(int64_t value) { setWin(std::to_string(value)); }

void GameShell::setWin(const std::string& value) {
    // The text is stored as given and turned into a number by getWin() when asked.
    m_win = value;
    if (m_subgame == MAIN) tablo("win");
    if (m_winText) m_winText->setText(value);
    if (m_lineText) m_lineText->hide();
}

void GameShell::setCredit(int64_t value) {
    m_credit = value;
    if (m_creditText) m_creditText->setText(std::to_string(value));
}

void GameShell::showTotalBet() { setTotalBet(getTotalBet()); }

void GameShell::setTotalBet(int64_t value) {
    if (!m_totalBetText) return;
    m_totalBetText->setText(std::to_string(value) + (m_boardRules.board == Board::Pellidor ? " " : ""));
}

void GameShell::setBet(int64_t value) {
    m_bet = value;
    showTotalBet();
    const std::string text = std::to_string(value);
    if (m_boardRules.board == Board::Bramblo) {
        if (m_betLText) m_betLText->setText(text);
        if (m_betRText) m_betRText->setText(text);
        return;
    }
    // One-digit bets use the single-cell displays and larger ones the two-cell displays, with the
    // other pair blanked: 5 fills bplLText and bplRText, 25 fills bplLHalfText and bplRHalfText.
    const bool small = value < 10;
    if (m_betLText) m_betLText->setText(small ? text : "");
    if (m_betRText) m_betRText->setText(small ? text : "");
    if (m_betLHalfText) m_betLHalfText->setText(small ? "" : text);
    if (m_betRHalfText) m_betRHalfText->setText(small ? "" : text);
}

void GameShell::setLines(int64_t value) {
    m_lines = value;
    if (m_subgame == MAIN) tablo("line");
    // With a line display, showing the lines hides the win, as setWin() does the other way round.
    // Without one, the line count is written into the win display, followed by blanks.
    if (m_lineText) {
        m_lineText->setText(std::to_string(value));
        if (m_winText) m_winText->hide();
    } else if (m_winText) {
        m_winText->setText(std::to_string(value) + (m_boardRules.board == Board::Pellidor ? " " : "  "));
    }
    showTotalBet();
}

int64_t GameShell::getTotalBet() const { return times(m_bet, m_lines); }

void GameShell::setInputWin(int64_t value) {
    if (!m_totalBetText) return;
    // Up to 99999 the blank makes at most six characters; 100000 already has six digits and goes
    // without it. This writes over the total bet until showTotalBet() runs again.
    const bool blank = m_boardRules.board == Board::Pellidor && value < 100000;
    m_totalBetText->setText(std::to_string(value) + (blank ? " " : ""));
}

uint64_t GameShell::getFuse() const {
    const int64_t f = MathLine::toWhole(m_fuse);
    return f < 0 ? 0 : static_cast<uint64_t>(f);
}

// ---------------------------------------------------------------- sounds

void GameShell::playSound(const std::string& label, double volume) {
    if (m_removed) return;
    // The sound button being on means silence, so nothing is started; onFrame() stops whatever is
    // still playing when the button is switched.
    if (m_buttons && m_buttons->buttonCount() > QuibloButtons::SOUND && m_buttons->triggered(QuibloButtons::SOUND))
        return;
    rt::Clip* game = child("main_game");
    // Full volume and reduced volume have separate channel clips, so setting a volume does not
    // touch the sounds played at 1.
    rt::Clip* channel = game ? game->childClip(volume == 1 ? "sound" : "soundVolume") : nullptr;
    if (!channel) {
        rt::traceWarning("slots", "no sound channel for '" + label + "'");
        return;
    }
    if (volume != 1) {
        m_sound = volume;
        channel->setSoundVolume(m_sound);
    }
    // Going by way of "none" makes the label a change of frame even when the same sound was the
    // last one played.
    channel->gotoAndStop("none");
    channel->gotoAndStop(label);
}

void GameShell::stopAllSounds() {
    if (m_context.mixer) m_context.mixer->stopAll();
}

// ---------------------------------------------------------------- connection

void GameShell::setInfo(const std::string& text) {
    rt::ClipText* info = m_main ? m_main->childText("info") : nullptr;
    if (!info) return;
    info->setText(text);
    info->setVisible(!text.empty());
    // Centred on the blue screen after the text is set, since the height depends on it: a screen
    // at 0 with height 600 and a text of 40 give 280.
    if (rt::Clip* blue = child("blue_screen")) info->setY(blue->y() + blue->height() / 2 - info->textHeight() / 2);
}

const std::string& GameShell::infoText() const {
    // Static, so that the returned reference stays valid when there is no info text.
    static const std::string none;
    const rt::ClipText* info = m_main ? m_main->childText("info") : nullptr;
    return info ? info->text() : none;
}

void GameShell::onReconnect(const std::string& text) {
    setInfo(std::string(TEXT_CONNECTING_BEGIN) + text + TEXT_CONNECTING_END);
}

void GameShell::onConnect(int state) {
    if (m_removed) return;
    if (state == 0) {
        // Half a line left from an earlier connection would otherwise be joined to the first line
        // of this one.
        m_reader.clear();
        setInfo(TEXT_HANDSHAKE);
        return;
    }
    setInfo("");
    sendOpening();
}

std::string GameShell::versionNumber() const {
    char buf[32];
    // to_chars takes no notice of the locale, so a decimal comma cannot get into the opening line.
    auto r = std::to_chars(buf, buf + sizeof buf, m_version);
    return std::string(buf, r.ptr);
}

std::string GameShell::version() const { return versionPrefix() + versionNumber(); }

std::optional<std::string> GameShell::openingLine() const {
    if (!MathLine::isWireWord(m_client) || !MathLine::isDecimalInteger(m_terminal)) return std::nullopt;
    const std::string base = "OPEN " + gameWord() + " " + versionNumber();
    const std::string oneBlank = base + " " + m_client + " " + m_terminal;
    // The length tested is that of the one-blank form: a line of 26 characters goes out with 27.
    if (twoBlankLength(MathLine::characterCount(oneBlank))) return base + " " + m_client + "  " + m_terminal;
    return oneBlank;
}

void GameShell::sendOpening() {
    auto line = openingLine();
    if (!line) {
        // An id that is no single word of the line would change what the line says.
        rt::traceWarning(kChannel, "the client id or terminal cannot go into the opening line; not sent");
        setInfo(TEXT_AUTH_FAILED);
        setGame(MSG);
        return;
    }
    send(*line);
}

void GameShell::onDisconnect() {
    m_reader.clear();
    setInfo(TEXT_CLOSED);
    // Cleared while the old screen is still active, so that the next entry to MAIN does not find a
    // win from the lost session.
    setWin(0);
    setGame(MSG);
    if (m_buttons && m_buttons->buttonCount() > 0) m_buttons->disableAll();
    stopAllSounds();
}

uint32_t GameShell::autoReconnect() {
    // A value that no unsigned number holds asks for nothing.
    if (m_reconnect < 0 || m_reconnect > static_cast<int64_t>(UINT32_MAX)) return 0;
    return static_cast<uint32_t>(m_reconnect);
}

void GameShell::send(const std::string& line) {
    if (m_socket) m_socket->send(line + "\n");
}

// ---------------------------------------------------------------- session

void GameShell::onSocketDataIn() {
    if (m_removed || !m_socket) return;
    const std::string text = m_socket->read();
    auto life = lifeToken();
    // One read may bring several lines or only part of one; the reader keeps the unfinished rest
    // for the next call.
    m_reader.feed(text);
    while (const auto line = m_reader.next()) {
        handleLine(*line);
        if (life.expired() || m_removed) return;
    }
}

void GameShell::handleLine(std::string_view line) {
    if (line.empty()) return;
    const MathLine m = MathLine::cut(line);
    auto life = lifeToken();
    // The shell hears the line first, so handlers and screens find the credit, bet and lines
    // already updated.
    onMath(m.command, m.text);
    if (life.expired() || m_removed) return;
    // Copies: a handler may register or remove handlers.
    const auto handlers = m_listner;
    const auto commands = m_listnerCmdList;
    for (size_t i = 0; i < handlers.size(); ++i) {
        // Handlers and their command lists are matched by index. As both are copies, a handler
        // removed by an earlier one still hears this line.
        if (std::find(commands[i].begin(), commands[i].end(), m.command) == commands[i].end()) continue;
        handlers[i].second(m.command, m.text);
        if (life.expired() || m_removed) return;
    }
    // Looked up after the shell's own handling, so the line goes to the screen active now: GTRE
    // can reach the main screen it has just opened.
    const Screen* active = slot(m_subgame);
    if (active && active->rule.hearsLines && active->object) active->object->onMath(m.command, m.text);
}

void GameShell::reopen() {
    // A new or reset session starts with autoplay switched off, if the panel has that button.
    if (m_buttons && m_buttons->buttonCount() > QuibloButtons::AUTOPLAY &&
        m_buttons->triggered(QuibloButtons::AUTOPLAY))
        m_buttons->reverse(QuibloButtons::AUTOPLAY);
    if (m_game) m_game->init();
}

void GameShell::onMath(const std::string& command, const std::string& text) {
    const int64_t number = MathLine::toWhole(text);
    if (command == "PING") {
        send("PONG " + text);
        if (m_socket) m_socket->ping();
    } else if (command == "PONG") {
        if (m_socket) m_socket->pong(text);
    } else if (command == "OPEN") {
        std::string conf = "CONF";
        // Each of the 64 rounds adds a blank, a digit and a letter, such as " 3B", so the line is
        // 4 + 64 * 3 = 196 characters long.
        for (int i = 0; i < 64; ++i) {
            conf += ' ';
            conf += static_cast<char>('0' + m_context.random->nextInt(0, 9));
            conf += static_cast<char>('A' + m_context.random->nextInt(0, 5));
        }
        send(conf);
        reopen();
    } else if (command == "CONF") {
        send("HELP");
    } else if (command == "HELP") {
        if (m_help) m_help->setData(text);
        if (m_msgbox) m_msgbox->setData(text);
        if (m_mainGame) m_mainGame->onMath(command, text);
        if (m_removed) return;
        send("GTRE");
    } else if (command == "GTRE") {
        if (m_mainGame) {
            // setRails() can end in error(), which raises m_errors and shows MSG. Comparing the
            // count keeps setGame(MAIN) below from covering that recovery.
            const uint64_t errors = m_errors;
            m_mainGame->resetRails();
            m_mainGame->setRails(text);
            // A window the main game could not place has already reset the session.
            if (m_removed || m_errors != errors) return;
        }
        if (keepsFuse()) send("GETF");
        setGame(MAIN);
    } else if (command == "GETF") {
        if (keepsFuse()) m_fuse = text;
    } else if (command == "addc") {
        // The credit is stored before the event goes out, so its listeners read the new amount.
        setCredit(number);
        playSound("add_credit");
        send("CKHC");
        dispatchEventWith(CREDIT_ADDED_EVENT);
    } else if (command == "NBET") {
        if (keepsFuse()) send("GETF");
        setBet(number);
    } else if (command == "GETB" || command == "SETB") {
        setBet(number);
    } else if (command == "GETL") {
        setLines(number);
    } else if (command == "SETL") {
        // Nothing is stored for SETL; the line count changes with GETL.
        if (keepsFuse()) send("GETF");
    } else if (command == "GETC") {
        setCredit(number);
    } else if (command == "ROTA") {
        if (m_mainGame) m_mainGame->startRails(text);
        if (m_removed) return;
        dispatchEventWith(BET_PLAYED_EVENT);
    } else if (command == "TAKE") {
        // Written directly, not through setWin(), so the amount stays on the display and the board
        // keeps its frame.
        m_win = "0";
    } else if (command == "SMXB") {
        send("GETB");
        if (keepsFuse()) send("GETF");
    } else if (command == "ERRO") {
        onError(text);
    } else if (command == "RESE") {
        reopen();
    } else if (command == "CHID") {
        if (!MathLine::isWireWord(text)) {
            rt::traceWarning(kChannel, "a client id that cannot go into the opening line; CHID ignored");
            return;
        }
        // CHID prepares a reconnect under the new id: with m_reconnect at 1, a following TERM "2"
        // leaves it on, while any other TERM turns it off.
        m_reconnect = 1;
        m_client = text;
    } else if (command == "TERM") {
        // Settled before destroy(), since closing the connection may ask autoReconnect() for this
        // value.
        if (!(text == "2" && m_reconnect == 1)) m_reconnect = 0;
        if (m_socket) m_socket->destroy();
    }
}

void GameShell::onError(const std::string& text) {
    const auto f = MathLine::fields(text);
    // The credit limit is left to the main game and does not reset the session. A refused OPEN
    // stays on the message screen, and anything else goes through the full recovery in error().
    if (f.size() > 1 && MathLine::toWhole(f[1]) == CREDIT_LIMIT && !f[1].empty()) {
        if (m_mainGame) m_mainGame->creditLimit();
    } else if (!f.empty() && f[0] == "OPEN") {
        setInfo(TEXT_AUTH_FAILED);
        setGame(MSG);
    } else {
        error(text);
    }
}

void GameShell::error(const std::string& text) {
    if (m_removed) return;
    rt::traceInfo("slots", "machine reset after: " + text);
    // Counted before anything else changes, so a caller up the stack can tell that a recovery
    // began during its call.
    ++m_errors;
    setWin(0);
    stopAllSounds();
    if (m_buttons && m_buttons->buttonCount() > 0) m_buttons->disableAll();
    setGame(MSG);
    send("RESE");
    // The reply to this GTRE sets the rails again and leads back to MAIN; as the previous screen
    // is then MSG, no FING is sent for the broken round.
    send("GTRE");
}

// ---------------------------------------------------------------- embedding host

GameShell::ListenerId GameShell::addListener(LineHandler handler, std::vector<std::string> commands) {
    // The id is a running number, not a place in the list, so it still fits after other handlers
    // are removed.
    const ListenerId id = ++m_listenersAdded;
    m_listner.emplace_back(id, std::move(handler));
    m_listnerCmdList.push_back(std::move(commands));
    return id;
}

void GameShell::removeListener(ListenerId id) {
    for (size_t i = m_listner.size(); i-- > 0;) {
        if (m_listner[i].first == id) {
            m_listner.erase(m_listner.begin() + static_cast<std::ptrdiff_t>(i));
            // Both lists must lose the same index, or later handlers would answer to the wrong
            // commands.
            m_listnerCmdList.erase(m_listnerCmdList.begin() + static_cast<std::ptrdiff_t>(i));
            return;
        }
    }
}

// ---------------------------------------------------------------- teardown

void GameShell::remove() {
    if (m_removed) return;
    m_frameHandler.reset();
    // Zeroed before the socket is closed, so that the closing does not lead to a new connection.
    m_reconnect = 0;
    if (m_socket) {
        // An open session ends with this shell's own onDisconnect, while the screens still exist.
        m_socket->destroy();
        m_socket->detach(this);
    }
    // Set after the socket is closed, because setGame() does nothing once it is true and
    // onDisconnect() still needs it. From here on a nested remove() returns at once.
    m_removed = true;
    m_socket = nullptr;
    m_listner.clear();
    m_listnerCmdList.clear();
    for (auto* d :
         {&m_totalBetText, &m_winText, &m_creditText, &m_betLText, &m_betRText, &m_betLHalfText, &m_betRHalfText}) {
        if (*d) (*d)->remove();
        d->reset();
    }
    // The play screens as they were built, the strip, then the pages below them (help). The
    // objects stay until the shell goes: a teardown may run inside one of their own calls.
    for (int id = MAIN; id <= LAST_SCREEN; ++id)
        if (Screen* row = slot(id); row && row->object) row->object->remove();
    if (m_msgbox) m_msgbox->remove();
    for (int id = MAIN - 1; id >= FIRST_SCREEN; --id)
        if (Screen* row = slot(id); row && row->object) row->object->remove();
    if (m_fps) m_fps->remove();
    m_fps.reset();
    // The timer's handler holds this shell's pointer, so it is stopped before the timer is let go.
    if (fptTimer) fptTimer->stop();
    fptTimer.reset();
    if (m_buttons) {
        if (m_buttons->buttonCount() > 0) m_buttons->disableAll();
        m_buttons->remove();
        m_buttons = nullptr;
    }
    // Only the pointer is cleared; the game itself remains in its screen's row until the table is
    // destroyed.
    m_game = nullptr;
    m_sound = 1;
}

}  // namespace app
