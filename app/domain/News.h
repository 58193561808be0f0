#pragma once
#include <optional>
#include <string>
#include <vector>

#include "app/localisation/LinkAction.h"
#include "runtime/value/Value.h"

namespace app {

// One news message of the init reply, shown once per device in a news window.
class News {
public:
    News(std::string id, LinkAction action, std::string buttonLabel, std::string image, std::string text,
         std::string title, rt::Value entry);

    // A news item from one "news" entry: none when the entry lacks one of "id", "action",
    // "button", "image", "text" and "title", or fails isValidate.
    static std::optional<News> create(const rt::Value& entry);
    // Every item that create accepts, in reply order; none for a value that is not a list.
    static std::vector<News> createList(const rt::Value& news);

    const std::string& getId() const { return mId; }
    const LinkAction& getAction() const { return mAction; }
    const std::string& getButtonLabel() const { return mButtonLabel; }
    const std::string& getImageUrl() const { return mImage; }
    const std::string& getText() const { return mText; }
    const std::string& getTitle() const { return mTitle; }
    const rt::Value& getObject() const { return mObject; }

    // The action's argument: the entry's "link" for "follow_link", its "slot_id" as decimal
    // text for "slot"; "" otherwise and when the member is missing.
    std::string getValue() const;
    // A social-connect item is shown only when its "social_id" list names a known network
    // ("cm", "vk" or "fb"); every other item is.
    bool isValidate() const;

private:
    std::string mId;
    LinkAction mAction;
    std::string mButtonLabel;
    std::string mImage;
    std::string mText;
    std::string mTitle;
    rt::Value mObject;
};

}  // namespace app
