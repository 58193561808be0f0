/*
 * Builds the bar's items once, places them by the active layout's named anchors, and afterwards
 * only switches their visibility, texts and pictures. A new balance goes through the coin counter,
 * which rewrites its text field on a timer. An avatar address passes from authorized() or
 * setUserAvatar() to the fetch, and the bitmap that comes back is kept, composed into two button
 * pictures and put on the face button unless a slot is shown. The in-slot flag and the
 * bonus-animation flag decide which updates may touch the screen. Fetch and animation callbacks
 * are bound to mLife, which the destructor ends before anything else.
 */
#include "app/view/TopPanel.h"

#include <algorithm>
#include <charconv>

#include "app/Assets.h"
#include "app/domain/SocialUser.h"
#include "app/domain/UserAuth.h"
#include "app/localisation/LanguageManager.h"
#include "app/view/elements/ViewUtils.h"
#include "app/view/layouts/LayoutsManager.h"
#include "runtime/display/GpuContext.h"
#include "runtime/display/GpuRuntime.h"
#include "runtime/display/RenderTexture.h"
#include "runtime/display/Sprite.h"
#include "runtime/tween/Juggler.h"
#include "runtime/tween/Tween.h"

namespace app {

namespace {
// The juggler given to the panel wins over the current GPU runtime's. With neither the result is
// null, so callers test it before use.
rt::Juggler* jugglerOr(rt::Juggler* j) {
    if (j) return j;
    rt::GpuRuntime* r = rt::GpuRuntime::current();
    return r ? &r->juggler() : nullptr;
}
// Joins a getter and a setter of one display object into the pair of functions a tween reads and
// writes. The object is held by a plain pointer, so it must outlive the tween.
rt::TweenProperty prop(rt::DisplayObject* o, double (rt::DisplayObject::*get)() const,
                       void (rt::DisplayObject::*set)(double)) {
    return {[o, get] { return (o->*get)(); }, [o, set](double v) { (o->*set)(v); }};
}
}  // namespace

// ---- coin counter

int64_t TopPanel::ChangeCoinsManager::parse(const std::string& text) {
    // The result stays 0 when no number can be read, since from_chars leaves v alone on failure;
    // the placeholder " " therefore counts as 0. Leading spaces are skipped by hand because
    // from_chars does not skip them, and reading stops at the first character that is not a digit.
    int64_t v = 0;
    const char* b = text.data();
    while (b < text.data() + text.size() && *b == ' ') ++b;
    std::from_chars(b, text.data() + text.size(), v);
    return v;
}

// The first balance replaces the placeholder at once, without counting up from zero. Later ones
// are counted from what the field shows.
void TopPanel::ChangeCoinsManager::setValue(const std::string& text) {
    if (mField.text() == " ") {
        mField.setText(text);
        mTarget = text;
        return;
    }
    // The same target again leaves a running count undisturbed.
    if (text == mTarget) return;
    // A new target during a count first jumps to the old one, so the new difference is measured
    // from a real balance and not from a step in between.
    if (mIsRunning) {
        mTimer.cancel();
        mIsRunning = false;
        mField.setText(mTarget);
    }
    mTarget = text;
    mSteps = 0;
    // From 100 to 130 the difference is 30 and the step (30 + 14) / 15 = 2; a difference of 10
    // gives (10 + 14) / 15 = 1, so a small gain still moves. A difference of -20 gives -(20 / 15)
    // = -1.
    const int64_t diff = parse(mTarget) - parse(mField.text());
    // Rounded toward plus infinity.
    mDelta = diff >= 0 ? (diff + NUM_ITERATIONS - 1) / NUM_ITERATIONS : -((-diff) / NUM_ITERATIONS);
    mIsRunning = true;
    step();
}

// The first step runs directly from setValue(), the others from the timer. The call that finds the
// steps used up shows no further number but ends the count.
void TopPanel::ChangeCoinsManager::step() {
    if (mSteps >= NUM_ITERATIONS) {
        finish();
        return;
    }
    const int64_t shown = parse(mField.text()) + mDelta;
    mField.setText(std::to_string(shown));
    ++mSteps;
    const int64_t target = parse(mTarget);
    // Ends early when one more step would reach or pass the target. Counting from 100 to 130 by 2,
    // the field shows 128 after 14 steps, 128 + 2 reaches 130, and the next tick writes the target
    // itself.
    if (shown + mDelta >= target) {
        mSteps = NUM_ITERATIONS;
    }
    mTimer = rt::Timer::after(mLoop, DELAY_ITERATIONS, [this] { step(); });
}

// Writes the target text as it was given, not a number made from it, so rounding in the steps
// leaves no trace.
void TopPanel::ChangeCoinsManager::finish() {
    mIsRunning = false;
    mField.setText(mTarget);
}

// ---- panel

TopPanel::TopPanel(rt::DisplayObjectContainer& mainContainer, rt::EventLoop& loop, PictureFetch fetch,
                   rt::Juggler* juggler)
    : mMain(mainContainer), mFetch(std::move(fetch)), mLoop(loop), mJuggler(juggler) {
    Assets& a = Assets::getInstance();
    const auto texts = LanguageManager::getInstance().getTexts();
    const ILayout& layout = LayoutsManager::getInstance().getLayout();
    // The longer side of the layout is taken as the width, so the bar spans the screen whichever
    // side is horizontal.
    mBackground =
        std::make_shared<rt::Quad>(std::max(layout.getWight(), layout.getHeight()), layout.getTopPanelHeight());
    mBackground->setName("topPanelBackground");
    mBackground->setVertexColor(0, 0xFDC14C);
    mBackground->setVertexColor(1, 0xFDC14C);
    mBackground->setVertexColor(2, 0xF49B34);
    mBackground->setVertexColor(3, 0xF49B34);
    // Added before the other items, which are therefore drawn over it.
    mMain.addChild(mBackground);

    mBackButton = std::make_shared<IncreasedHitButton>(a.getBackUpStage(), "", a.getBackDownStage(), 1.5);
    mBackButton->setName("backButton");
    mFaceButton = std::make_shared<IncreasedHitButton>(a.getAvatarUpStage(), "", a.getAvatarDownStage(), 1.5);
    mFaceButton->setName("faceButton");
    mSocialButton =
        std::make_shared<IncreasedHitButton>(a.getSocialButtonUpTexture(), "", a.getSocialButtonDownTexture(), 1.5);
    mSocialButton->setName("socialButton");
    mSettingButton = std::make_shared<IncreasedHitButton>(a.getSettingUpStage(), "", a.getSettingDownStage(), 1.5);
    mSettingButton->setName("settingButton");
    mGameCenterButton = std::make_shared<rt::ImageButton>(a.getGameCenterUpStage(), "", a.getGameCenterDownStage());
    mGameCenterButton->setName("gameCenterButton");
    mShopButton = std::make_shared<RedButton>(texts->getShopButtonLabel());
    mShopButton->setName("shopButton");
    mSaleLabel = std::make_shared<rt::Image>(a.getShopSaleView(texts->getId()));
    mSaleLabel->setName("saleLabel");
    mSaleLabel->setTouchable(false);
    mBonusButton = std::make_shared<GreenButton>(texts->getBonusButtonLabel(), 26);
    mBonusButton->setName("bonusButton");
    mBonusAnimation = std::make_shared<rt::MovieClip>(a.getAnimationTextureBonus(), 24);
    mBonusAnimation->setName("bonusAnimation");
    mBonusAnimation->setTouchable(false);
    mBonusAnimation->setLoop(true);
    // The clip advances only while a juggler holds it; the destructor takes it off again.
    if (rt::Juggler* j = jugglerOr(mJuggler)) j->add(mBonusAnimation);
    mBonusBg = std::make_shared<rt::Image>(a.getBonusBg());
    mBonusBg->setName("bonusBackground");
    mTimerText = std::make_shared<rt::TextField>(150, 52, " ", a.getBitmapTimerFontName(), 36, 0xFFFFFF);
    mTimerText->setName("countdown");
    mTimerText->setHAlign(rt::HAlign::Left);
    // One line always: a long time shrinks to the field rather than wrap.
    mTimerText->setWordWrap(false);
    mTimerText->setAutoScale(true);
    mBonusValueText = std::make_shared<rt::TextField>(150, 68, " ", a.getBitmapCoinsFontName(), 36, 0xFFFF39);
    mBonusValueText->setName("bonusValue");
    mBonusValueText->setHAlign(rt::HAlign::Center);
    mBonusValueText->setVAlign(rt::VAlign::Bottom);
    mBonusValueText->setAutoScale(true);
    mCoinsBg = std::make_shared<rt::Image>(a.getCoinsBackgroundBitmap());
    mCoinsBg->setName("coinsBackground");
    // The field is 95 narrower than its background and is placed 75 to the right of it below,
    // which leaves 20 free at the right edge.
    mCoinText = std::make_shared<rt::TextField>(mCoinsBg->width() - 95, mCoinsBg->height(), " ",
                                                a.getBitmapCoinsFontName(), 36, 0xFFFFFF);
    mCoinText->setName("coins");
    mCoinText->setHAlign(rt::HAlign::Right);
    mCoinText->setVAlign(rt::VAlign::Center);
    mCoinText->setTouchable(false);
    // The counter takes the field's " " as the sign that no balance was shown yet, so the field
    // must be created with exactly that text.
    mCoins = std::make_unique<ChangeCoinsManager>(*mCoinText, mLoop);
    // A fully transparent square gives the console button a size to be tapped without showing a
    // picture.
    auto square = std::make_shared<rt::Quad>(mCoinsBg->height(), mCoinsBg->height(), 0xFFFFFF);
    square->setAlpha(0);
    mConsoleButton = std::make_shared<DefaultTextButton>(square, std::nullopt);
    mConsoleButton->setName("consoleButton");

    // Remembers where the settings button went, for a game-services button without a place of its
    // own. This works only if the layout lists the settings anchor first.
    std::optional<rt::Point> settingPoint;
    for (const ObjectData& anchor : layout.getTopPanelCoordinates()) {
        const std::string& n = anchor.getName();
        if (!anchor.getActive() || !anchor.getStartCoordinates()) {
            // Without its own anchor the game-services button shares the settings button's place
            // and starts hidden; setStatePanel() later swaps the two. If no settings point is
            // known yet, it is not added to the container.
            if (n == LayoutsManager::MENU_GAME_CENTER_BUTTON && settingPoint) {
                mGameCenterButton->setPosition(settingPoint->x, settingPoint->y);
                mGameCenterButton->setVisible(false);
                mMain.addChild(mGameCenterButton);
            }
            continue;
        }
        const rt::Point p = *anchor.getStartCoordinates();
        // Places an item relative to the current anchor and adds it on top of those already added,
        // so the order of the calls below is the drawing order.
        auto at = [&](const rt::DisplayObjectPtr& o, double dx = 0, double dy = 0) {
            o->setPosition(p.x + dx, p.y + dy);
            mMain.addChild(o);
        };
        // Back, face and social buttons share one place. The social button starts visible, until
        // authorized() or setStatePanel() chooses another.
        if (n == LayoutsManager::BACK_BUTTON) {
            at(mBackButton);
            mBackButton->setVisible(false);
            at(mFaceButton);
            mFaceButton->setVisible(false);
            at(mSocialButton);
        } else if (n == LayoutsManager::COINS_BG) {
            at(mCoinsBg);
            at(mCoinText, 75, 10);
            at(mConsoleButton);
        } else if (n == LayoutsManager::SHOP_BUTTON) {
            at(mShopButton);
            at(mSaleLabel, 123, 3);
        } else if (n == LayoutsManager::BONUS_BUTTON) {
            at(mBonusButton);
            at(mBonusAnimation, 5, 5);
            at(mBonusBg);
            mBonusBg->setVisible(false);
            at(mTimerText, 28, 20);
            mTimerText->setVisible(false);
            at(mBonusValueText, 28, 15);
            mBonusValueText->setVisible(false);
        } else if (n == LayoutsManager::SETTING_BUTTON) {
            at(mSettingButton);
            settingPoint = p;
        } else if (n == LayoutsManager::MENU_GAME_CENTER_BUTTON) {
            at(mGameCenterButton);
        }
    }
    // The avatar pictures are drawn at run time, so a new context needs them composed again from
    // the kept bitmap. In a slot they are only made; returning to the lobby puts them on.
    if (rt::GpuContext* c = rt::GpuContext::current()) {
        mContextListener = rt::listen(*c, rt::GpuContext::CONTEXT3D_CREATE, [this](rt::Event&) {
            if (mLoadedImage) {
                makeAvatarPictures();
                if (!mIsGameState) putAvatarPictures();
            }
        });
    }
}

// Ending mLife comes first, so a late fetch answer or tween step no longer reaches the panel. The
// juggler then drops the clip, the tweens of the value text and the delayed call filed under this
// panel.
TopPanel::~TopPanel() {
    mLife.end();
    if (rt::Juggler* j = jugglerOr(mJuggler)) {
        j->remove(mBonusAnimation.get());
        j->removeTweens(mBonusValueText.get());
        j->removeDelayedCalls(this);
    }
}

void TopPanel::setMoneyInPanel(const std::string& text) { mCoins->setValue(text); }

// Repeating the current state changes nothing. Entering a slot shows the back button in place of
// the face or social button; leaving it chooses between those two from the stored login.
void TopPanel::setStatePanel(bool inSlot) {
    if (inSlot == mIsGameState) return;
    mIsGameState = inSlot;
    // Equal x means the constructor put both buttons on the settings point, so only one of them
    // may be visible at a time.
    const bool shared = mSettingButton->x() == mGameCenterButton->x();
    if (inSlot) {
        mSocialButton->setVisible(false);
        mFaceButton->setVisible(false);
        mBackButton->setVisible(true);
        if (shared) {
            mSettingButton->setVisible(false);
            mGameCenterButton->setVisible(true);
        }
        return;
    }
    // A missing stored login counts as a guest and brings back the social button.
    const std::optional<UserAuth> login = UserAuth::load();
    const bool guest = !login || login->isGuest();
    mSocialButton->setVisible(guest);
    mFaceButton->setVisible(!guest);
    // An avatar that finished loading during the slot was kept aside and goes on the button now.
    if (!guest) putAvatarPictures();
    mBackButton->setVisible(false);
    if (shared) {
        mSettingButton->setVisible(true);
        mGameCenterButton->setVisible(false);
    }
}

// Ignored during the bonus animation, whose items it would hide. Zero or less means the bonus is
// ready. After the animation the next call restores the button or the countdown.
void TopPanel::setBonusTime(int32_t seconds) {
    if (mIsBonusAnimation) return;
    const bool ready = seconds <= 0;
    mBonusButton->setVisible(ready);
    mBonusAnimation->setVisible(ready);
    mBonusBg->setVisible(!ready);
    mTimerText->setVisible(!ready);
    if (!ready) mTimerText->setText(ViewUtils::formatCountdown(seconds));
}

void TopPanel::setBonusTimerView(bool visible) { mTimerText->setVisible(visible); }

// A second call during a running animation is dropped, together with its text and sound.
void TopPanel::showBonusAnimation(const std::string& text) {
    if (mIsBonusAnimation) return;
    mIsBonusAnimation = true;
    Assets::getInstance().playBonusSound();
    mBonusButton->setVisible(false);
    mTimerText->setVisible(false);
    mBonusBg->setVisible(true);
    rt::TextField* v = mBonusValueText.get();
    v->setScale(0.5);
    v->setAlpha(1);
    // In the 150 by 52 timer field this is 37.5 right and 8 down. At half scale the value's 150
    // wide box takes 75, so it starts centred across the field.
    v->setPosition(mTimerText->x() + mTimerText->boxWidth() / 4, mTimerText->y() + mTimerText->boxHeight() / 4 - 5);
    v->setText(text);
    v->setVisible(true);
    // The full box sizes are used because the text has reached scale 1 when it arrives here,
    // centred on the background.
    const double cx = mBonusBg->x() + (mBonusBg->width() - v->boxWidth()) / 2;
    const double cy = mBonusBg->y() + (mBonusBg->height() - v->boxHeight()) / 2;
    // The background's centre: while the scale falls to 0 the text's corner moves here, so it
    // seems to shrink into the middle.
    const double mx = mBonusBg->x() + mBonusBg->width() / 2, my = mBonusBg->y() + mBonusBg->height() / 2;
    rt::Juggler* j = jugglerOr(mJuggler);
    auto end = mLife.bind([this] {
        mIsBonusAnimation = false;
        mBonusValueText->setVisible(false);
    });
    // With no juggler nothing could ever finish the animation, so it ends at once and the flag
    // does not stay set.
    if (!j) {
        end();
        return;
    }
    // Three parts of half a second each: grow and move to the centre, rest, then shrink and fade.
    // Only the last part calls end, so the flag is held for about 1.5 seconds.
    auto& grow = *j->tween(v, 0.5);
    grow.animate("scaleX", prop(v, &rt::DisplayObject::scaleX, &rt::DisplayObject::setScaleX), 1)
        .animate("scaleY", prop(v, &rt::DisplayObject::scaleY, &rt::DisplayObject::setScaleY), 1)
        .animate("x", prop(v, &rt::DisplayObject::x, &rt::DisplayObject::setX), cx)
        .animate("y", prop(v, &rt::DisplayObject::y, &rt::DisplayObject::setY), cy)
        .onComplete(mLife.bind([this, j, v, mx, my, end] {
            // The delayed call is filed under this panel, the key by which the destructor removes
            // it.
            j->delayCall(mLife.bind([j, v, mx, my, end] {
                j->tween(v, 0.5)
                    ->animate("scaleX", prop(v, &rt::DisplayObject::scaleX, &rt::DisplayObject::setScaleX), 0)
                    .animate("scaleY", prop(v, &rt::DisplayObject::scaleY, &rt::DisplayObject::setScaleY), 0)
                    .animate("alpha", prop(v, &rt::DisplayObject::alpha, &rt::DisplayObject::setAlpha), 0)
                    .animate("x", prop(v, &rt::DisplayObject::x, &rt::DisplayObject::setX), mx)
                    .animate("y", prop(v, &rt::DisplayObject::y, &rt::DisplayObject::setY), my)
                    .onComplete(end);
            }),
                         0.5, this);
        }));
}

// Without a login the panel stays as it is. Otherwise the face or social button is chosen and a
// picture is sought: the custom address if there is one, else the network's small photo, else the
// default.
void TopPanel::authorized(const UserAuth* login, const SocialUser* socialUser,
                          const std::optional<std::string>& customAvatarUrl) {
    if (!login) return;
    const bool social = !login->isGuest();
    // The former player's pictures go first, so that putAvatarPictures() cannot show them before
    // the new ones are ready.
    mAvatarUp.reset();
    mAvatarDown.reset();
    if (!mIsGameState) {
        mFaceButton->setVisible(social);
        mSocialButton->setVisible(!social);
    }
    mSocialPhotoUrl.clear();
    if (social && socialUser) {
        // Noted even when a custom avatar is shown, so that setUserAvatar() can recognise a return
        // to the network's photo.
        if (SocialUser::isURLValid(socialUser->photoSmallUrl)) mSocialPhotoUrl = *socialUser->photoSmallUrl;
        const bool noCustom = !customAvatarUrl || customAvatarUrl->empty();
        if (noCustom && socialUser->photoSmallUrl && !socialUser->photoSmallUrl->empty() &&
            SocialUser::isURLValid(socialUser->photoSmallUrl)) {
            loadAvatar(*socialUser->photoSmallUrl, false);
        } else if (!noCustom) {
            loadAvatar(*customAvatarUrl, true);
        } else {
            setDefaultAvatar();
        }
        return;
    }
    setDefaultAvatar();
}

void TopPanel::setUserAvatar(const std::optional<std::string>& url) {
    const std::string u = url.value_or("");
    // The address already in use is not loaded again, and while the face button is hidden, as in a
    // slot or for a guest, the call has no effect.
    if (u == mAvatarUrl || !mFaceButton->visible()) return;
    if (!u.empty()) {
        mAvatarLoadCounter = 0;
        // A new address starts with its full number of attempts. The network's own photo is not
        // treated as custom and so keeps its rounded corners.
        loadAvatar(u, u != mSocialPhotoUrl);
    } else {
        // setDefaultAvatar() leaves the address alone, so it is recorded here; a repeated empty
        // address then returns at the check above.
        mAvatarUrl = u;
        setDefaultAvatar();
    }
}

// The kept bitmap goes too, otherwise the next context creation would bring the old photo back.
void TopPanel::setDefaultAvatar() {
    mLoadedImage.reset();
    mAvatarUp.reset();
    mAvatarDown.reset();
    Assets& a = Assets::getInstance();
    mFaceButton->setUpState(a.getAvatarUpStage());
    mFaceButton->setDownState(a.getAvatarDownStage());
}

// Counts each attempt, retries included. With no fetch it reports a failure, which
// onAvatarLoaded() does not retry because it tests mFetch as well.
void TopPanel::loadAvatar(const std::string& url, bool custom) {
    ++mAvatarLoadCounter;
    mAvatarUrl = url;
    mIsCustomAvatar = custom;
    if (!mFetch) {
        onAvatarLoaded(std::nullopt, true);
        return;
    }
    mFetch(url, mLife.bind([this](std::optional<rt::Bitmap> picture, bool loadFailed) {
        onAvatarLoaded(std::move(picture), loadFailed);
    }));
}

void TopPanel::onAvatarLoaded(std::optional<rt::Bitmap> picture, bool loadFailed) {
    if (loadFailed) {
        // The first load makes the counter 1, so failures at 1, 2 and 3 load again at once and the
        // fourth gives up with the default picture.
        if (mAvatarLoadCounter < MAX_AVATAR_ATTEMPTS && mFetch) {
            loadAvatar(mAvatarUrl, mIsCustomAvatar);
            return;
        }
        mAvatarLoadCounter = 0;
        setDefaultAvatar();
        return;
    }
    mAvatarLoadCounter = 0;
    // The fetch worked but brought no picture, so asking the same address again is not tried.
    if (!picture || picture->empty()) {
        setDefaultAvatar();
        return;
    }
    mAvatarLoadCounter = 0;
    mLoadedImage = std::move(picture);
    makeAvatarPictures();
    if (!mIsGameState) putAvatarPictures();
}

rt::Bitmap TopPanel::composeAvatar(const rt::Bitmap& image, int w, int h, bool rounded) {
    rt::Bitmap out(w, h, 0);
    const rt::Bitmap scaled = image.scaled(w, h);
    for (int y = 0; y < h; ++y) {
        // The picture is shifted by 2 and 5 pixels: output pixel (0, 0) shows scaled pixel (2, 5),
        // and the strips left of and above it fall away.
        for (int x = 0; x < w; ++x) out.setPixel(x, y, scaled.pixel(x + 2, y + 5));
    }
    if (!rounded) return out;
    // A rounded rectangle at (0, -5) of w - 5 by h - 2, corners of radius 15.
    const double rx = 15, ry = 15, left = 0, top = -5, right = w - 5, bottom = top + h - 2;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            // Pixels are tested at their centres. For 100 by 100, pixel (0, 0) gives the point
            // (0.5, 0.5) and the nearest corner centre (15, 10); (14.5 / 15)² + (9.5 / 15)² is
            // about 1.34, so it is cleared.
            const double px = x + 0.5, py = y + 0.5;
            bool in = px >= left && px < right && py >= top && py < bottom;
            const double cx = px < left + rx ? left + rx : (px > right - rx ? right - rx : px);
            const double cy = py < top + ry ? top + ry : (py > bottom - ry ? bottom - ry : py);
            // Between the corner centres the clamped point equals the pixel in one or both
            // directions, and such pixels inside the rectangle stay.
            if (in && (cx != px || cy != py)) {
                const double dx = (px - cx) / rx, dy = (py - cy) / ry;
                in = dx * dx + dy * dy <= 1;
            }
            if (!in) out.setPixel(x, y, 0);
        }
    }
    return out;
}

// Needs the kept bitmap and takes its size from the face button as it stands; with either lacking,
// the earlier pictures remain.
void TopPanel::makeAvatarPictures() {
    if (!mLoadedImage) return;
    Assets& a = Assets::getInstance();
    const int w = static_cast<int>(mFaceButton->width()), h = static_cast<int>(mFaceButton->height());
    if (w <= 0 || h <= 0) return;
    const rt::TexturePtr photo = rt::Texture::fromBitmap(composeAvatar(*mLoadedImage, w, h, !mIsCustomAvatar));
    // Draws the photo 3 pixels in from the corner and the frame over it into one texture. A failed
    // render texture gives null, which putAvatarPictures() takes as not ready.
    auto make = [&](const rt::TexturePtr& frame) -> rt::TexturePtr {
        auto rt_ = rt::RenderTexture::create(w, h);
        if (!rt_) return nullptr;
        auto s = std::make_shared<rt::Sprite>();
        auto p = std::make_shared<rt::Image>(photo);
        p->setPosition(3, 3);
        s->addChild(p);
        if (frame) s->addChild(std::make_shared<rt::Image>(frame));
        rt_->draw(*s);
        return rt_;
    };
    mAvatarUp = make(a.getPhotoFrameUp());
    mAvatarDown = make(a.getPhotoFrameDown());
}

void TopPanel::putAvatarPictures() {
    // Both states are needed, so the button does not mix a photo with a default picture.
    if (!mAvatarUp || !mAvatarDown) return;
    mFaceButton->setUpState(mAvatarUp);
    mFaceButton->setDownState(mAvatarDown);
}

}  // namespace app
