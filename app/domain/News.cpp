/*
 * Filters the reply's news entries into self-contained items. createList hands each entry to
 * create, which demands the full set of members, builds the item and then lets isValidate reject
 * it. The item keeps a copy of its entry, because getValue and isValidate read action-specific
 * members from it later.
 */
#include "app/domain/News.h"

#include <utility>

#include "app/domain/ResponseValues.h"

namespace app {

namespace {

constexpr const char* kMembers[] = {"id", "action", "button", "image", "text", "title"};

}  // namespace

News::News(std::string id, LinkAction action, std::string buttonLabel, std::string image, std::string text,
           std::string title, rt::Value entry)
    : mId(std::move(id)),
      mAction(std::move(action)),
      mButtonLabel(std::move(buttonLabel)),
      mImage(std::move(image)),
      mText(std::move(text)),
      mTitle(std::move(title)),
      mObject(std::move(entry)) {}

std::optional<News> News::create(const rt::Value& entry) {
    if (!entry.isMap()) return std::nullopt;
    for (const char* member : kMembers) {
        // Only the member's presence counts here; its value is converted to text below whatever
        // its kind.
        if (!entry.has(member)) return std::nullopt;
    }
    using RV = ResponseValues;
    // A private copy: the reply is shared, the record must not change with it.
    News news(RV::toText(entry.get("id")), LinkAction(RV::toText(entry.get("action"))), RV::toText(entry.get("button")),
              RV::toText(entry.get("image")), RV::toText(entry.get("text")), RV::toText(entry.get("title")),
              entry.clone());
    // The check runs on the finished item since it needs the parsed action and the copied entry.
    if (!news.isValidate()) return std::nullopt;
    return news;
}

std::vector<News> News::createList(const rt::Value& news) {
    std::vector<News> out;
    if (const auto* entries = news.list()) {
        for (const auto& entry : *entries) {
            if (auto item = create(entry)) out.push_back(std::move(*item));
        }
    }
    return out;
}

std::string News::getValue() const {
    // The argument is looked up on each call, so an entry without "link" is still accepted and
    // simply yields an empty text.
    if (mAction.getId() == LinkAction::FOLLOW_LINK) return ResponseValues::toText(mObject.get("link"));
    if (mAction.getId() == LinkAction::SLOT) return ResponseValues::toText(mObject.get("slot_id"));
    return "";
}

bool News::isValidate() const {
    if (mAction.getId() != LinkAction::SOCIAL_CONNECT) return true;
    const auto* ids = mObject.get("social_id").list();
    if (ids == nullptr) return false;
    for (const auto& id : *ids) {
        // One known network is enough. Elements that are not strings are passed over, and an empty
        // list ends in false.
        if (const auto* s = id.stringPtr(); s != nullptr && (*s == "cm" || *s == "vk" || *s == "fb")) return true;
    }
    return false;
}

}  // namespace app
