#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "app/slots/etc/QuibloTimer.h"
#include "app/slots/frame/IExtraGame.h"
#include "app/slots/frame/IGameShell.h"
#include "app/slots/frame/IHelpScreen.h"
#include "app/slots/frame/IMainGame.h"
#include "app/slots/frame/IMsgBox.h"
#include "app/slots/frame/ISlotScreen.h"
#include "app/slots/frame/MathLine.h"
#include "app/slots/frame/myText.h"
#include "app/view/zantrova/ISocketShell.h"
#include "app/view/zantrova/IZantrovaGame.h"
#include "app/view/zantrova/SlotContext.h"
#include "runtime/core/FramePulse.h"
#include "runtime/core/LineFramer.h"
#include "runtime/core/Random.h"

namespace rt {
class ClipText;
}

namespace app {

class QuibloButtons;
class QuibloSocket;

// The frame of a built-in machine, at the root of its display tree: it takes the panel and the
// math socket from the slot host, starts on the host's parameters, builds the machine's
// screens, shows the score board, runs the per-frame loop, switches screens, plays sounds,
// follows autoplay, and opens and keeps the math-server session. Every screen reaches the
// socket, the panel, the host and the other screens only through it (IGameShell).
//
// A machine derives from it, names its game word and builds its own screens into the screen
// table; a machine whose screens differ changes their rows.
class GameShell : public IZantrovaGame, public ISocketShell, public IGameShell {
public:
    // Error codes of an "ERRO" line.
    static constexpr int ok = 0;
    static constexpr int INVALID_ID = 1;
    static constexpr int INVALID_OPERATION = 2;
    static constexpr int INVALID_GAME = 3;
    static constexpr int INVALID_PT = 4;
    static constexpr int INVALID_VALUE = 5;
    static constexpr int INVALID_ARGUMENT = 6;
    static constexpr int NOT_IMPLEMENTED = 7;
    static constexpr int CREDIT_LIMIT = 8;
    static constexpr int WIN_LIMIT = 9;
    static constexpr int UNKNOWN = -1;

    static constexpr const char* DEMO_SERVER = "127.0.0.1";
    static constexpr int64_t DEMO_PORT = 3150;

    // Texts of the message screen.
    static constexpr const char* TEXT_CONNECTING_BEGIN = "Connecting to the server ";
    static constexpr const char* TEXT_CONNECTING_END = "...\n\nIf it takes a long time please call your support.";
    static constexpr const char* TEXT_HANDSHAKE = "Wait handshake..";
    static constexpr const char* TEXT_CLOSED = "Connection is closed!\n\nPlease reload your page.";
    static constexpr const char* TEXT_AUTH_FAILED = "Authorization failed!\n\nPlease call your support.";

    // Events raised on the shell besides the hosting contract's.
    static constexpr const char* BET_PLAYED_EVENT = "betPlayedEvent";
    static constexpr const char* SPIN_COMPLETE_EVENT = "spinCompleteEvent";

    using LineHandler = std::function<void(const std::string& command, const std::string& text)>;
    using ListenerId = uint64_t;

    // How the shell enters a screen and drives it: one row of the screen table.
    struct ScreenRule {
        std::vector<std::string> clips;  // shown while the screen is active
        std::string board;               // the score board's label once entered; empty: unchanged
        bool stripNone = false;          // the strip shows NONE once entered
        bool stepsStrip = false;         // the strip steps after the screen in each frame
        bool hearsLines = false;         // gets each received line after the shell's own handling
    };
    // How a member of the family fills its score board.
    enum class Board {
        Common,    // bet below 10 in the one-cell displays, from 10 in the half displays
        Pellidor,  // as Common, the total bet and a small stake one cell left; bet displays on main_game
        Bramblo,   // bet in two-cell displays whatever its size; the lines in their own display
    };
    struct BoardRules {
        Board board = Board::Common;
        uint32_t totalBetCells = 6;
        // The frame meter runs only for a start value that reads as a number above 0.
        bool fpsNeedsNumber = false;
    };
    static constexpr int FIRST_SCREEN = MSG;
    static constexpr int LAST_SCREEN = GAME;

    GameShell(const SlotContext& context, std::shared_ptr<const rt::ArtSymbol> symbol, std::string name);
    ~GameShell() override;

    // ---- the hosting contract
    void setButtons(QuibloButtons* panel) override { m_buttons = panel; }
    void setCrypt(CryptOpen* holder) override;
    void init(const GameParams* params) override { init(params, nullptr); }
    void init(const GameParams* params, rt::Clip* root);
    void playSound(const std::string& label, double volume = 1) override;
    void removedFromDisplay() override { remove(); }
    // The teardown; runs once.
    void remove();

    // ---- from the socket
    void onReconnect(const std::string& text) override;
    void onConnect(int state) override;
    void onDisconnect() override;
    void onSocketDataIn() override;
    uint32_t autoReconnect() override;

    // ---- what the screens call
    void send(const std::string& line) override;
    void setGame(int screen) override;
    void setMsgBox(uint32_t scene, uint32_t a = 0, uint32_t b = 0) override;
    // The message strip, null before the shell has made it.
    IMsgBox* msgBox() const { return m_msgbox.get(); }
    void stopAllSounds() override;
    QuibloButtons* buttons() const override { return m_buttons; }
    bool autoPlay() const override { return m_autoPlay; }
    int64_t getWin() const override;
    void setWin(int64_t value) override;
    void setWin(const std::string& value) override;
    int64_t getCredit() const override { return m_credit.value_or(0); }
    void setCredit(int64_t value) override;
    int64_t getBet() const override { return m_bet; }
    void setBet(int64_t value) override;
    int64_t getLines() const override { return m_lines; }
    void setLines(int64_t value) override;
    int64_t getTotalBet() const override;
    void setInputWin(int64_t value) override;
    // The total-bet display shows the value (with the blank the machine's board appends).
    void setTotalBet(int64_t value);
    uint64_t getFuse() const override;
    bool secondBonus() const override { return m_secondBonus; }
    void setSecondBonus(bool flag) override { m_secondBonus = flag; }
    int64_t fastWin() const override { return m_fastWin; }
    int64_t fastPlay() const override { return m_fastPlay; }
    bool needShowGame() const override { return m_game && m_game->needShow(); }
    // Leaves the play for the message screen and resets the session ("RESE", "GTRE").
    void error(const std::string& text) override;
    using rt::EventDispatcher::dispatchEvent;
    void dispatchEvent(const std::string& type) override { dispatchEventWith(type); }
    const SlotContext& context() const override { return m_context; }

    // ---- hooks for an embedding host
    // Installs the extra game as the GAME screen.
    void addGame(std::unique_ptr<IExtraGame> game);
    ListenerId addListener(LineHandler handler, std::vector<std::string> commands);
    void removeListener(ListenerId id);
    void setVersion(double value) { m_version = value; }
    // The parameters the machine's module was loaded with (read by init without parameters).
    void setModuleParameters(GameParams params) { m_moduleParams = std::move(params); }

    // ---- state
    int subgame() const { return m_subgame; }
    const std::string& clientId() const { return m_client; }
    const std::string& infoText() const;
    bool removed() const { return m_removed; }
    QuibloSocket* socket() const { return m_socket; }
    rt::Clip* rootClip() const { return m_main; }
    IMainGame* mainGame() const { return m_mainGame; }
    // The object of a screen; null for none.
    ISlotScreen* screen(int id) const;
    const myText* display(const std::string& name) const;
    std::string versionNumber() const;
    virtual std::string version() const;
    // The opening line as it goes out (without its "\n"); none when the client id or the
    // terminal cannot go into a wire line.
    std::optional<std::string> openingLine() const;

protected:
    // The machine's own part.
    virtual std::string gameWord() const = 0;
    virtual std::string versionPrefix() const = 0;
    // Builds the machine's screens from the root's clips, into the table (setScreen).
    virtual void createScreens() = 0;
    virtual std::unique_ptr<IMsgBox> createMsgBox(rt::Clip* root) = 0;
    // Whether the machine asks for the fuse ("GETF") and keeps it.
    virtual bool keepsFuse() const { return true; }
    // The start parameter "motion-blur", for the reels that take it.
    virtual void setMotionBlur(bool on) {
        if (m_mainGame) m_mainGame->setRailsMotionBlur(on);
    }

    void setBoardRules(const BoardRules& rules) { m_boardRules = rules; }

    rt::Clip* child(const char* name) const;

    // Puts the screen's object into its row of the table; the main game and the help pages
    // are also kept as what the shell itself calls on them.
    template <class S>
    S* setScreen(int id, std::unique_ptr<S> object) {
        S* raw = object.get();
        if (Screen* row = slot(id, true)) row->object = std::move(object);
        if constexpr (std::is_base_of_v<IMainGame, S>) {
            if (id == MAIN) m_mainGame = raw;
        }
        if constexpr (std::is_base_of_v<IHelpScreen, S>) {
            if (id == HELP) m_help = raw;
        }
        return raw;
    }
    // Changes how a screen is entered and driven; a machine without the screen drops it.
    void setScreenRule(int id, ScreenRule rule);
    void dropScreen(int id);

    SlotContext m_context;
    rt::Clip* m_main;
    IMainGame* m_mainGame = nullptr;
    IHelpScreen* m_help = nullptr;
    QuibloSocket* m_socket = nullptr;
    QuibloButtons* m_buttons = nullptr;
    IExtraGame* m_game = nullptr;
    // The screen the extra game is installed as.
    int m_gameScreen = GAME;
    uint32_t fps = 0;
    std::unique_ptr<QuibloTimer> fptTimer;
    bool m_autoPlay = false;
    int m_subgame = MAIN;
    std::optional<int64_t> m_credit;
    std::string m_win = "0";
    int64_t m_lines = 9;
    int64_t m_bet = 1;
    bool m_secondBonus = false;
    std::string m_fuse = "0";
    std::unique_ptr<myText> m_totalBetText, m_winText, m_creditText, m_betLText, m_betRText, m_betLHalfText,
        m_betRHalfText, m_lineText, m_fps;
    std::unique_ptr<IMsgBox> m_msgbox;
    std::string m_server = DEMO_SERVER;
    int64_t m_port = DEMO_PORT;
    std::string m_client = "demo";
    std::string m_terminal = "0";
    int m_showFps = 0;
    int64_t m_reconnect = 1;
    int64_t m_fastWin = 0;
    int64_t m_fastPlay = 0;
    double m_version = 0;
    std::vector<std::pair<ListenerId, LineHandler>> m_listner;
    std::vector<std::vector<std::string>> m_listnerCmdList;
    double m_sound = 1;

private:
    struct Screen {
        bool exists = false;
        ScreenRule rule;
        std::unique_ptr<ISlotScreen> object;
    };
    // The row of a screen; null when the machine has none (or, with create, when the id is
    // outside the table).
    Screen* slot(int id, bool create = false);
    const Screen* slot(int id) const;
    void enterMain(int previous);

    void readParams(const GameParams& params);
    void buildDisplays();
    void onFrame();
    void onFpsTick();
    void handleLine(std::string_view line);
    // The shell's own handling of a received line.
    void onMath(const std::string& command, const std::string& text);
    void onError(const std::string& text);
    void reopen();
    void sendOpening();
    void setInfo(const std::string& text);
    void tablo(const char* label);
    void showTotalBet();
    void hideScreens();

    // Indexed by screen id from FIRST_SCREEN.
    std::array<Screen, LAST_SCREEN - FIRST_SCREEN + 1> m_screens;
    GameParams m_moduleParams;
    rt::LineFramer m_reader{"math"};
    BoardRules m_boardRules;
    rt::Subscription m_frameHandler;
    bool m_initialised = false;
    uint64_t m_errors = 0;  // error recoveries begun
    bool m_removed = false;
    uint64_t m_listenersAdded = 0;  // line listener ids are handed out from this count
    std::unique_ptr<rt::Random> m_ownRandom;
};

}  // namespace app
