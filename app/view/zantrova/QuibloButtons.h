#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/slots/etc/QuibloTimer.h"
#include "app/view/zantrova/QuibloButton.h"
#include "runtime/clip/Clip.h"
#include "runtime/core/Events.h"
#include "runtime/core/Lifetime.h"

namespace app {

class IZantrovaButtonChangeListener;
class QuibloButtonsScreen;
class QuibloPatterns;

// The button panel that the slot host hands to every machine. It holds the machine's buttons
// by id; the machine's screens poll it every frame (clicked, reallyClicked, read, triggered)
// and rename, enable and disable buttons; the lobby's button column presses and releases them
// by id and hears every change through IZantrovaButtonChangeListener. When it wraps a machine it
// also places and scales the machine clip and draws the frame around it.
//
// Operations on one button take an id below the number of buttons; another id does nothing
// (read, clicked, triggered and the like give false) with a trace line.
class QuibloButtons {
public:
    static constexpr uint32_t BUTTON_ID_LINE1 = 0;
    static constexpr uint32_t BUTTON_ID_LINE3 = 1;
    static constexpr uint32_t BUTTON_ID_LINE5 = 2;
    static constexpr uint32_t BUTTON_ID_LINE7 = 3;
    static constexpr uint32_t BUTTON_ID_LINE9 = 4;
    static constexpr uint32_t BUTTON_ID_HELP = 5;
    static constexpr uint32_t BUTTON_ID_MAXBET = 6;
    static constexpr uint32_t BUTTON_ID_BET = 7;
    static constexpr uint32_t BUTTON_ID_START = 8;
    static constexpr uint32_t BUTTON_ID_AUTOPLAY = 9;
    static constexpr uint32_t BUTTON_ID_SOUND = 10;
    static constexpr uint32_t BUTTON_ID_FULLSCREEN = 11;
    static constexpr uint32_t BUTTON_ID_EXIT = 12;
    // The same ids as the machines use them.
    static constexpr uint32_t LINE1 = BUTTON_ID_LINE1;
    static constexpr uint32_t LINE3 = BUTTON_ID_LINE3;
    static constexpr uint32_t LINE5 = BUTTON_ID_LINE5;
    static constexpr uint32_t LINE7 = BUTTON_ID_LINE7;
    static constexpr uint32_t LINE9 = BUTTON_ID_LINE9;
    static constexpr uint32_t HELP = BUTTON_ID_HELP;
    static constexpr uint32_t MAXBET = BUTTON_ID_MAXBET;
    static constexpr uint32_t BET = BUTTON_ID_BET;
    static constexpr uint32_t START = BUTTON_ID_START;
    static constexpr uint32_t AUTOPLAY = BUTTON_ID_AUTOPLAY;
    static constexpr uint32_t SOUND = BUTTON_ID_SOUND;
    static constexpr uint32_t FULLSCREEN = BUTTON_ID_FULLSCREEN;
    static constexpr uint32_t EXIT = BUTTON_ID_EXIT;

    static constexpr double LABEL_TIME_MS = 10000;
    // The button clips of the screen, by id.
    static const char* const CLIP_NAMES[13];

    explicit QuibloButtons(IZantrovaButtonChangeListener* listener, rt::EventLoop* loop);
    ~QuibloButtons();
    QuibloButtons(const QuibloButtons&) = delete;
    QuibloButtons& operator=(const QuibloButtons&) = delete;

    // Forgets all buttons and makes a new label timer; the first-show flag, the patterns and
    // the frame stay.
    void reset();
    // Wraps the screen's clips for a new machine, places and frames it; returns the panel. The
    // click sound plays through the game given (without one, through the screen's parent when
    // that is a machine).
    QuibloButtons* createButtons(QuibloButtonsScreen* screen, IZantrovaGame* game = nullptr,
                                 QuibloPatterns* patterns = nullptr);
    // Ends the wrapping: every button removed, screen and game forgotten.
    void remove();
    // One call per start parameter of the machine; nothing else.
    void setKeys(const std::string& key, const std::string& value);

    void setName(uint32_t id, const std::optional<std::string>& label, const std::optional<std::string>& number = "");
    void resetName(uint32_t id);
    void resetAllNames();
    void press(uint32_t id);
    void release(uint32_t id);
    bool read(uint32_t id);
    bool clicked(uint32_t id) const;
    bool reallyClicked(uint32_t id) const;
    void checkBox(uint32_t id);
    void autoCheckBox(uint32_t id);
    bool triggered(uint32_t id) const;
    void reverse(uint32_t id);
    bool isEnabled(uint32_t id) const;
    void enable(uint32_t id);
    void disable(uint32_t id);
    void enableAll();
    void disableAll();
    void disableAllExlude(uint32_t keep);
    bool isAutoPlay() const;
    bool isMute() const;
    void setAutoPlay(bool on);
    void setMute(bool on);

    size_t buttonCount() const { return m_buttons.size(); }
    const QuibloButton* button(uint32_t id) const;
    bool firstShow() const { return m_firstShow; }
    bool labelTimerRunning() const { return m_timerForLabel && m_timerForLabel->running(); }
    rt::Clip* gameClip() const;
    // The frame drawn around the machines, while it is in the screen.
    rt::Clip* frameImage() const;

    // The frame image is made once per run; tests start a run afresh.
    static void forgetFrameImageForTests();

private:
    struct FrameImage;

    QuibloButton* at(uint32_t id, const char* op) const;
    void addGameClip();
    void drawFrame();
    void labelTimer();
    void onCreditAdded();
    void showDemo();

    rt::EventLoop* m_loop;
    rt::Weak<QuibloButtonsScreen> m_parent;
    rt::Weak<rt::Clip> m_game;
    rt::Subscription m_gameListener;
    std::vector<std::unique_ptr<QuibloButton>> m_buttons;
    std::unique_ptr<QuibloTimer> m_timerForLabel;
    bool m_firstShow = true;
    QuibloPatterns* m_patterns = nullptr;
    IZantrovaButtonChangeListener* mButtonChangeListener;
    rt::Weak<rt::Clip> m_frameInScreen;

    static std::shared_ptr<FrameImage> m_frame_bitmap;
};

}  // namespace app
