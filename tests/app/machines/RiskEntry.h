#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "app/slots/frame/GameShell.h"
#include "app/view/zantrova/QuibloButtons.h"
#include "devserver/ScriptStep.h"

namespace slottest {

// A machine's world that enters the risk game from the offer of a win.
template <class World>
struct RiskEntry : World {
    // Risked from the offer of a 100 win: the frame of BET's press enters the risk screen. With
    // a dealer the risk game's replies are scripted, and so is the take: a scripted dealer
    // leaves the server's model outside its risk game.
    void riskFromOffer(const char* dealer) {
        this->winAndOffer(100);
        if (dealer) {
            this->math.script("RISK", devserver::ScriptStep::reply(std::string("RISK ") + dealer));
            this->math.script("ENDR", devserver::ScriptStep::reply("ENDR"));
        }
        this->tap(app::QuibloButtons::BET);
        ASSERT_EQ(this->machine()->subgame(), app::GameShell::RISK);
    }
    // START takes the win: "ENDR", the main game holds the win and pays it ("TAKE") a frame later.
    void takeWin(int64_t win) {
        this->tap(app::QuibloButtons::START);
        EXPECT_EQ(this->sent().back(), "ENDR");
        EXPECT_EQ(this->machine()->subgame(), app::GameShell::MAIN);
        EXPECT_EQ(this->machine()->getWin(), win);
        this->frame();
        EXPECT_EQ(this->sentCount("TAKE"), 1u);
    }
};

}  // namespace slottest
