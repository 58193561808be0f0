/*
 * Follows the running slot by listening to the math socket's text in both directions, and looks up
 * avatar and slot addresses in the stored lists. Each direction feeds its own line framer, so a
 * command is handled once its whole line has arrived. Incoming lines update the last win and line
 * count and report state changes to the one listener. Outgoing lines matter just for the line
 * count, which is held back until the server's own SETL line comes in.
 */
#include "app/controller/GameControllerData.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "app/controller/SlotsPanelController.h"
#include "app/log/Log.h"
#include "app/view/zantrova/IZantrovaApi.h"
#include "app/view/zantrova/QuibloSocket.h"
#include "runtime/core/Trace.h"

namespace app {

namespace {

// The text read as a number and cut to a whole number; 0 for a text that is not a number.
int32_t lineInt(const std::string& text) {
    size_t b = text.find_first_not_of(" \t\r");
    if (b == std::string::npos) return 0;
    size_t e = text.find_last_not_of(" \t\r");
    const std::string t = text.substr(b, e - b + 1);
    errno = 0;
    char* end = nullptr;
    const double d = std::strtod(t.c_str(), &end);
    // The whole trimmed text must be a number: "12.7" gives 12, while "12a" stops early and gives
    // 0.
    if (end != t.c_str() + t.size() || std::isnan(d)) return 0;
    const double cut = std::trunc(d);
    // Clamped before the cast, because converting a double outside the int32_t range is undefined;
    // "1e12" becomes 2147483647.
    if (cut >= static_cast<double>(std::numeric_limits<int32_t>::max())) return std::numeric_limits<int32_t>::max();
    if (cut <= static_cast<double>(std::numeric_limits<int32_t>::min())) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(cut);
}

// A line is a four-letter command, one separator and the argument: "SETL 9" splits into "SETL" and
// "9". Shorter lines give an empty argument.
std::string commandOf(const std::string& line) { return line.substr(0, 4); }
std::string argumentOf(const std::string& line) { return line.size() > 5 ? line.substr(5) : std::string(); }

}  // namespace

GameControllerData::GameControllerData(rt::EventLoop* loop) : mLoop(loop) {}

// Defined here because the header only forward-declares QuibloSocket, and destroying the
// unique_ptr needs the complete type.
GameControllerData::~GameControllerData() = default;

QuibloSocket& GameControllerData::getMathSocket() {
    // The loop is dereferenced here, so it must not be null by the first call.
    if (!mMathSocket) mMathSocket = std::make_unique<QuibloSocket>(*mLoop, this);
    return *mMathSocket;
}

void GameControllerData::parseSocketDataOut(const std::string& text) {
    Log::getInstance().addToLog(LogType::MATH_SERVER, "SocketDataOut = " + text);
    if (text.empty()) return;
    mLinesOut.feed(text);
    while (const auto line = mLinesOut.next()) {
        if (line->substr(0, 4) == "SETL") mTempLineCount = lineInt(argumentOf(std::string(*line)));
    }
}

void GameControllerData::onSocketConnect() {
    // Half a line left from the previous connection would otherwise be joined to the first line of
    // the new one.
    mLinesIn.clear();
    mLinesOut.clear();
}

void GameControllerData::parseSocketDataIn(const std::string& text) {
    Log::getInstance().addToLog(LogType::MATH_SERVER, "SocketDataIn = " + text);
    if (text.empty()) return;
    mLinesIn.feed(text);
    while (const auto line = mLinesIn.next()) onLineIn(std::string(*line));
}

void GameControllerData::onLineIn(const std::string& line) {
    const std::string command = commandOf(line);
    const std::string argument = argumentOf(line);
    if (command == "ENDR" || command == "TAKE" || command == "GTRE") {
        // Reported before the win is cleared, so a listener calling getSlotWin still reads the
        // finished round's win.
        reportState(SlotState::MAIN_GAME);
        mLastSlotWin = 0;
    } else if (command == "GETL") {
        mLastLineCount = lineInt(argument);
    } else if (command == "SETL") {
        // Takes over the count last sent; without a positive one the previous count stays.
        if (mTempLineCount > 0) mLastLineCount = mTempLineCount;
    } else if (command == "ERRO") {
        reportState(SlotState::MESSAGE);
    } else if (command == "RISK") {
        reportState(SlotState::RISK_GAME);
    } else if (command == "BONS") {
        reportState(SlotState::BONUS_GAME);
    } else if (command == "SBNS") {
        reportState(SlotState::SUPER_BONUS_GAME);
    } else if (command == "FGMS") {
        // A count of 0 leaves the state as it is.
        if (lineInt(argument) > 0) reportState(SlotState::FREE_SPINS);
    } else if (command == "BNSL") {
        reportState(SlotState::SECOND_BONUS_GAME);
    } else if (command == "BNSO") {
        if (argument == "0") {
            mLastSlotWin = 0;
            reportState(SlotState::MAIN_GAME);
        }
    } else if (command == "GALL") {
        std::vector<std::string> fields;
        size_t start = 0;
        // Splits at every blank and keeps empty fields, so there is at least one. "0 5 120 1 9"
        // gives win 120, line count 9 and the main game.
        while (true) {
            const size_t blank = argument.find(' ', start);
            fields.push_back(argument.substr(start, blank == std::string::npos ? std::string::npos : blank - start));
            if (blank == std::string::npos) break;
            start = blank + 1;
        }
        if (fields.size() == 5) {
            mLastSlotWin = lineInt(fields[2]);
            mLastLineCount = lineInt(fields[4]);
        }
        const std::string& kind = fields[0];
        if (kind == "0") reportState(SlotState::MAIN_GAME);
        else if (kind == "1") reportState(SlotState::RISK_GAME);
        else if (kind == "2") reportState(SlotState::BONUS_GAME);
        else if (kind == "3") reportState(SlotState::SUPER_BONUS_GAME);
    }
}

void GameControllerData::reportState(const SlotState& state) {
    // The listener runs before the new state is stored, so getLastGameState still returns the old
    // one during the call.
    if (mChangeSlotStateListener != nullptr) mChangeSlotStateListener->onChange(*mLastSlotState, state);
    // Keeps the address, not a copy: the state passed in must outlive this object, as the
    // SlotState constants do.
    mLastSlotState = &state;
}

bool GameControllerData::isNeedNotSleep(int32_t hostSlotId, const SlotState& state, const IZantrovaApi& slotHost) {
    (void)slotHost;  // the three host ids are the host interface's constants
    if (hostSlotId == IZantrovaApi::TAZZELI) return state == SlotState::BONUS_GAME;
    if (hostSlotId == IZantrovaApi::TAZZELI_2) return state == SlotState::BONUS_GAME || state == SlotState::FREE_SPINS;
    if (hostSlotId == IZantrovaApi::SKARNEL) return state == SlotState::BONUS_GAME;
    return false;
}

std::optional<std::string> GameControllerData::getUserCustomAvatarUrl() const {
    if (!mCustomAvatars) return std::nullopt;
    for (const auto& a : *mCustomAvatars)
        if (a.id == mUserCustomAvatarId) return a.url;
    return std::nullopt;
}

void GameControllerData::setCustomAvatarId(int32_t id) {
    // The avatar list must be filled first; without it even a valid id ends as -1.
    if (id > 0 && mCustomAvatars) {
        for (const auto& a : *mCustomAvatars) {
            if (a.id == id) {
                mUserCustomAvatarId = id;
                return;
            }
        }
    }
    mUserCustomAvatarId = -1;
}

std::string GameControllerData::getSlotsUrl(int32_t hostSlotId) const {
    // The result is "" both before the slots arrive and when none matches.
    if (!mSlots) return "";
    for (const auto& slot : *mSlots) {
        if (slot.name.empty()) continue;
        if (SlotsPanelController::convertSlotNameToZantrovaSlotId(&slot) == hostSlotId) return slot.swfUrl;
    }
    return "";
}

}  // namespace app
