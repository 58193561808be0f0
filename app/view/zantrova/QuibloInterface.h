#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "app/view/zantrova/IZantrovaGame.h"
#include "app/view/zantrova/QuibloButtonsScreen.h"
#include "app/view/zantrova/QuibloCrypt.h"
#include "app/view/zantrova/QuibloPatterns.h"
#include "app/view/zantrova/SlotContext.h"
#include "runtime/clip/Clip.h"
#include "runtime/core/Lifetime.h"

namespace app {

class ISocketChangeListener;
class IZantrovaButtonChangeListener;
class QuibloButtons;
class QuibloSocket;

// The slot host's display and its machine handling: the parameter table every machine gets,
// the socket holder, the button screen with the one panel, and at most one running machine.
// Starting by id creates the machine of the class registered for it, sets it up by the hosting
// contract and listens to its three events; the next start takes it off again.
//
// The lobby's math socket and the context's loop, library and mixer outlive the host.
class QuibloInterface : public rt::Clip {
public:
    static constexpr int Choose = -1;
    static constexpr int Bramblo = 0;
    static constexpr int Bramblo2 = 1;
    static constexpr int Tazzeli = 2;
    static constexpr int Tazzeli2 = 3;
    static constexpr int Vorrick = 4;
    static constexpr int Pellidor = 5;
    static constexpr int Quasmo = 6;
    static constexpr int Quasmo2 = 7;
    static constexpr int Doruvel = 8;
    static constexpr int Mirrowin = 9;
    static constexpr int Skarnel = 10;
    static constexpr int Skarnel2 = 11;
    static constexpr int Ostravin = 12;
    static constexpr int Zelpaton = 13;
    static constexpr int Cindravo = 14;
    static constexpr int Cindravo2 = 15;

    static constexpr double MASK_WIDTH = 650;
    static constexpr double MASK_HEIGHT = 480;

    QuibloInterface(const SlotContext& context, std::function<void()> onSocketClose, QuibloSocket* socket);
    ~QuibloInterface() override;

    // The display's notice that the host is on the stage: the first one hands the stage (the
    // application's error notices and the socket's close) to the holder.
    void addedToStage();

    // The class that starting id makes. The composition root registers the built-in machines,
    // so the host links none of them.
    void registerGame(int id, GameClass make) { mGameClasses[id] = std::move(make); }
    void setGame(int id);
    void setParam(const std::string& key, const std::string& value) { mGameParams[key] = value; }
    const GameParams& params() const { return mGameParams; }
    QuibloPatterns& getPatterns() { return mPatterns; }
    QuibloButtonsScreen& getButtonScreen() { return *mButtonsScreen; }
    bool isMute() const;
    int currentGameId() const { return mCurretGameId; }
    // The running machine, or null.
    IZantrovaGame* game() const { return mGame; }
    QuibloCrypt& crypt() { return mCrypt; }
    const SlotContext& context() const { return mContext; }

protected:
    virtual void clearOldGameData(int newId);
    virtual void addGame();
    bool hasGameClass(int id) const { return mGameClasses.count(id) != 0; }
    void onSocketClose();

    SlotContext mContext;
    GameParams mGameParams;
    QuibloCrypt mCrypt;
    QuibloButtons* mButtons = nullptr;
    IZantrovaGame* mGame = nullptr;
    int mOldGame = Choose;
    bool mSound = false;
    QuibloButtonsScreen* mButtonsScreen = nullptr;
    QuibloPatterns mPatterns;
    std::unique_ptr<QuibloButtons> mQuibloButton;
    std::function<void()> mOnSocketClose;
    int mCurretGameId = Choose;
    rt::Clip* mGameMask = nullptr;
    IZantrovaButtonChangeListener* mButtonChangeListener = nullptr;
    ISocketChangeListener* mSocketListener = nullptr;
    std::map<int, GameClass> mGameClasses;

private:
    void onLowCredit();
    void onSpinBegin();
    void onCreditAdded();

    bool mStageGiven = false;
    rt::Subscription mLowCreditListener;
    rt::Subscription mSpinBeginListener;
    rt::Subscription mCreditAddedListener;
};

}  // namespace app
