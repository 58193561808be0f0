#pragma once
#include <array>
#include <memory>
#include <optional>
#include <string>

#include "app/domain/UserInRating.h"
#include "app/view/tournament/CurrentTournamentPage.h"
#include "runtime/display/TextField.h"

namespace app {

class AvatarLoader;
class UserInfoText;

// One of the three leaders: the name at the top, the photo under the medal frame of the view's
// position and the rating text beside it in the medal's colour. Views 0 and 1 end with a line.
class TopUserView : public rt::Sprite {
public:
    static constexpr double HEIGHT = 126;

    explicit TopUserView(int position);
    // Shows the player (hides the view for none, or for a view of no medal position).
    void setUser(const UserInRating* user);
    // A fresh photo control; the next player loads their photo again.
    void clean();

    const rt::TextField* getNameText() const { return mNameTextField.get(); }
    const AvatarLoader* getLoader() const { return mLoader.get(); }
    const UserInfoText* getValuesText() const { return mValuesTextField.get(); }
    const std::optional<std::string>& getUrlPhoto() const { return mUrlPhoto; }

private:
    int mPosition;
    bool mBuilt;
    std::shared_ptr<rt::TextField> mNameTextField;
    std::shared_ptr<AvatarLoader> mLoader;
    std::shared_ptr<UserInfoText> mValuesTextField;
    std::optional<std::string> mUrlPhoto;
};

// The three leaders of the running tournament.
class LeadersPage : public CurrentTournamentPage {
public:
    LeadersPage(TournamentPanel& panel, TournamentPanelController& controller, const rt::Clock& clock);
    void clearData() override;
    TopUserView* getView(size_t index) const { return index < 3 ? mUsers[index].get() : nullptr; }

protected:
    void createContent() override;
    void setData(const rt::Value& reply) override;
    void onClickNavigateButton() override;

private:
    std::array<std::shared_ptr<TopUserView>, 3> mUsers;
};

}  // namespace app
