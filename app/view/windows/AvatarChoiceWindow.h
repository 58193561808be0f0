#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/domain/CustomUserAvatarData.h"
#include "app/view/elements/AvatarLoader.h"
#include "app/view/elements/buttons/DispatchButton.h"
#include "app/view/windows/AbstractWindow.h"

namespace app {

class CrossButton;
class DarkBlueButton;
class GameController;
class GreenButton;
class IDataChangedView;
class SimpleStaticTextField;

// The choice among the server's avatars: a row of at most seven small pictures with a frame
// over the selected one, the selection large between two arrows that page round the row, and
// the choose and reset buttons. The window only hands the choice to the lobby view (which asks
// the server and shows the answer) and closes at once; the lobby refreshes it whenever its list
// changes.
class AvatarChoiceWindow : public AbstractWindow {
public:
    static constexpr size_t MAX_AVATARS_COUNT = 7;

    AvatarChoiceWindow(std::shared_ptr<rt::DisplayObjectContainer> layer, CloseFunction close, rt::EventLoop* loop,
                       IDataChangedView& view, GameController& controller);
    ~AvatarChoiceWindow() override;
    const char* getClassName() const override { return "AvatarChoiceWindow"; }

    // Fills the window again from the lobby's current list.
    void refresh();

    // The addresses the row shows, in position order (the list last laid out).
    std::vector<std::string> shownUrls() const;
    // The selected position, -1 for none.
    int32_t getSelectIndex() const { return mCurrentSelectId; }
    // What the big frame is asked to show (none before a selection).
    std::optional<std::string> bigAvatarUrl() const;
    // Small avatars made so far, shown or hidden.
    size_t madeAvatars() const { return mAvatars.size(); }
    // The address list of the lobby's list: the non-empty addresses in order, at most seven.
    static std::vector<std::string> getUrls(const std::optional<std::vector<CustomUserAvatarData>>& avatars);

private:
    // An avatar picture with neither a loading nor an error picture, always drawn in its box.
    class ChoiceAvatarLoader : public AvatarLoader {
    public:
        ChoiceAvatarLoader(double width, double height);
        const char* kind() const override { return "ChoiceAvatarLoader"; }
    };

    // One small avatar: a transparent press area of the frame's size with the picture inside.
    class SmallAvatar : public DispatchButton {
    public:
        SmallAvatar(int32_t id, const rt::Rect& frame, const std::string& url);
        const char* kind() const override { return "SmallAvatar"; }
        int32_t getId() const { return mId; }
        void setUrl(const std::string& url);
        const std::string& getUrl() const { return mUrl; }

    private:
        int32_t mId;
        std::string mUrl;
        std::shared_ptr<ChoiceAvatarLoader> mPicture;
    };

    void setAvatarUrls();
    void layoutAvatars(const std::vector<std::string>& urls);
    void setSelectIndex(int32_t position);
    void onTap(rt::DisplayObject* target);
    // Shown small avatars: the ones of the list last laid out.
    size_t shownCount() const { return mUrls ? mUrls->size() : 0; }

    IDataChangedView& mDataChangeView;
    GameController& mGameController;
    std::vector<std::shared_ptr<SmallAvatar>> mAvatars;
    std::optional<std::string> mAvatarsHash;
    std::optional<std::vector<std::string>> mUrls;
    int32_t mCurrentSelectId = -1;

    std::shared_ptr<rt::Image> mBackground;
    std::shared_ptr<SimpleStaticTextField> mTitle;
    std::shared_ptr<rt::Sprite> mRow;
    std::shared_ptr<rt::Image> mSmallFrame;
    std::shared_ptr<ChoiceAvatarLoader> mBigAvatar;
    std::shared_ptr<rt::Image> mBigFrame;
    std::shared_ptr<DispatchButton> mLeftButton;
    std::shared_ptr<DispatchButton> mRightButton;
    std::shared_ptr<GreenButton> mSelectButton;
    std::shared_ptr<DarkBlueButton> mResetButton;
    std::shared_ptr<CrossButton> mCrossButton;
};

}  // namespace app
