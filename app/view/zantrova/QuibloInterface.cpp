/*
 * Runs one machine at a time inside the button screen. setGame announces the id, takes off the
 * running machine through clearOldGameData, makes the next one with the factory registered for
 * that id, and calls addGame, which joins it to the panel, the socket holder and the event
 * listeners before init. The button screen owns the machine clip, while mGame and mButtons are
 * plain pointers that have to be cleared when the machine goes. mSound carries the mute state from
 * one machine to the next.
 */
#include "app/view/zantrova/QuibloInterface.h"

#include "app/GameEvent.h"
#include "app/view/zantrova/QuibloButtons.h"
#include "app/view/zantrova/QuibloSocket.h"
#include "app/view/zantrova/SlotsTrace.h"
#include "runtime/clip/ClipLibrary.h"
#include "runtime/core/EventLoop.h"
#include "runtime/core/Trace.h"
#include "runtime/sound/SoundMixer.h"

namespace app {

namespace {

// The fully transparent rectangle that clips the button screen.
std::shared_ptr<const rt::ArtSymbol> maskPicture() {
    auto s = std::make_shared<rt::ArtSymbol>();
    s->name = "QuibloGameMask";
    s->frames = 1;
    s->labelOn.assign(2, std::string());
    s->labelInForce.assign(2, std::string());
    s->stops.assign(2, true);
    s->bounds[1] = rt::ArtRect{0, 0, QuibloInterface::MASK_WIDTH, QuibloInterface::MASK_HEIGHT};
    return s;
}

}  // namespace

QuibloInterface::QuibloInterface(const SlotContext& context, std::function<void()> onSocketClose, QuibloSocket* socket)
    : rt::Clip("zantrova"),
      mContext(context),
      mCrypt([this] { this->onSocketClose(); }, socket),
      mOnSocketClose(std::move(onSocketClose)) {
    if (socket) mSocketListener = socket->getSocketListener();
    setSoundMixer(context.mixer);

    auto screenArt = context.library.symbol("QuibloButtonsScreen");
    if (!screenArt) rt::traceWarning(kSlotsTrace, "no art for the button screen; the panel will have no buttons");
    auto screen = std::make_unique<QuibloButtonsScreen>(screenArt, "buttonsScreen", context.mixer);
    screen->enterFirstFrame();
    // Only the children present now are hidden. The machine and its frame are added later and so
    // are not touched.
    for (rt::ClipNode* child : screen->children()) {
        child->setVisible(false);
        child->setAlpha(0);
    }
    mButtonsScreen = &add(std::move(screen));
    setVisible(false);
    auto mask = std::make_unique<rt::Clip>(maskPicture(), "gameMask");
    mask->setAlpha(0);
    mGameMask = &add(std::move(mask));
    setMask(mGameMask);
    mButtonsScreen->setGameMask(mGameMask);
}

QuibloInterface::~QuibloInterface() {
    // The application ends with a machine running: it still tears down first.
    if (mGame) {
        IZantrovaGame* g = mGame;
        // Cleared before the teardown call, so that code it sets off finds no running machine. The
        // local owner keeps the clip alive until that call has returned.
        mGame = nullptr;
        auto owned = mButtonsScreen->removeChild(g);
        g->removedFromDisplay();
    }
}

void QuibloInterface::addedToStage() {
    if (mStageGiven) return;
    mStageGiven = true;
    mCrypt.setStage(mContext.application);
}

void QuibloInterface::onSocketClose() {
    if (mOnSocketClose) mOnSocketClose();
}

bool QuibloInterface::isMute() const { return mButtons && mButtons->isMute(); }

void QuibloInterface::setGame(int id) {
    // Handlers of CHANGE_SLOT run inside the dispatch and may destroy this host, so the token is
    // tested before another member is touched.
    auto life = lifeToken();
    mCurretGameId = id;
    GameEvent change(GameEvent::CHANGE_SLOT, static_cast<int32_t>(id));
    dispatchEvent(change);
    if (life.expired()) return;
    // The teardown comes before the lookup, so an id without a factory still ends the running
    // machine and leaves none.
    clearOldGameData(id);
    auto it = mGameClasses.find(id);
    if (it == mGameClasses.end() || !it->second) return;
    std::unique_ptr<IZantrovaGame> made = it->second(mContext);
    if (!made) {
        rt::traceWarning(kSlotsTrace, "machine " + std::to_string(id) + " could not be made");
        return;
    }
    mGame = made.get();
    mButtonsScreen->addChildAt(std::move(made), 0);
    addGame();
}

void QuibloInterface::clearOldGameData(int newId) {
    if (newId == Choose) {
        setVisible(false);
        if (mContext.mixer) mContext.mixer->stopAll();
    }
    // The running machine goes before any other start, also a start of the same id: two
    // machines would share the one socket and panel.
    if (mGame) {
        // Read while mButtons is still set; addGame reverses the next panel's sound button when
        // this is true.
        if (mButtons) mSound = mButtons->isMute();
        mGameMask->setScaleX(1);
        mGameMask->setScaleY(1);
        IZantrovaGame* old = mGame;
        // The subscriptions end first, so these events no longer reach the host while the machine
        // is taken down.
        for (rt::Subscription* s : {&mLowCreditListener, &mSpinBeginListener, &mCreditAddedListener}) s->reset();
        // Off the display first, then the teardown; the object itself goes on the next turn,
        // since this may run inside one of the machine's own calls.
        std::shared_ptr<rt::ClipNode> owned = mButtonsScreen->removeChild(old);
        mGame = nullptr;
        old->removedFromDisplay();
        mContext.loop.destroyLater(std::move(owned));
        // The panel object stays in mQuibloButton for reuse. Until the next machine is set up,
        // isMute answers false.
        mButtons = nullptr;
        // The frame the panel drew for the machine; nothing else is taken off.
        if (mButtonsScreen->numChildren() > 0 && mQuibloButton &&
            mButtonsScreen->getChildAt(0) == mQuibloButton->frameImage()) {
            mButtonsScreen->removeChild(mButtonsScreen->getChildAt(0));
        }
    }
    mOldGame = newId;
    mGame = nullptr;
}

void QuibloInterface::addGame() {
    if (!mGame) return;
    IZantrovaGame* g = mGame;
    auto life = g->lifeToken();
    // One panel object serves machine after machine. It takes mButtonChangeListener only when it
    // is made, so the listener has to be set before the first start.
    if (!mQuibloButton) mQuibloButton = std::make_unique<QuibloButtons>(mButtonChangeListener, &mContext.loop);
    else mQuibloButton->reset();
    mButtons = mQuibloButton->createButtons(mButtonsScreen, g, &mPatterns);
    g->setButtons(mButtons);
    if (mSound) mButtons->reverse(QuibloButtons::SOUND);
    g->setCrypt(&mCrypt);
    mLowCreditListener = rt::listen(*g, IZantrovaGame::LOW_CREDIT_EVENT, [this](rt::Event&) { onLowCredit(); });
    mSpinBeginListener = rt::listen(*g, IZantrovaGame::SPIN_BEGIN_EVENT, [this](rt::Event&) { onSpinBegin(); });
    mCreditAddedListener = rt::listen(*g, IZantrovaGame::CREDIT_ADDED_EVENT, [this](rt::Event&) { onCreditAdded(); });
    g->init(&mGameParams);
    // init can run code that ends this machine or starts another. A replaced machine lives on
    // until destroyLater releases it, so the token alone is not enough and mGame is compared too.
    // The token comes first, because mGame may be gone along with the host.
    if (life.expired() || mGame != g) return;
    if (mButtons) mButtons->disable(QuibloButtons::FULLSCREEN);
}

void QuibloInterface::onLowCredit() { dispatchEventWith(IZantrovaGame::LOW_CREDIT_EVENT); }

void QuibloInterface::onSpinBegin() {
    rt::Clip* logo = mButtonsScreen->logo();
    // The button is disabled only while the logo is on frame 1; on another frame, or without a
    // logo, a spin leaves it as it is.
    if (mButtons && logo && logo->currentFrame() == 1) mButtons->disable(QuibloButtons::FULLSCREEN);
}

void QuibloInterface::onCreditAdded() {
    if (!mButtons) return;
    // With a socket listener, the buttons come back only in the main game; without one the state
    // is not tested. Autoplay holds them back only while the host is visible.
    if (mSocketListener && !(mSocketListener->getLastGameState() == SlotState::MAIN_GAME)) return;
    if (visible() && mButtons->isAutoPlay()) return;
    mButtons->enableAll();
}

}  // namespace app
