/*
 * Converts the "slots" list into slot records and moves the playable ones to the front. create
 * reads a single entry, and createList calls it before asking the caller's predicate, which
 * therefore sees the finished slot.
 */
#include "app/domain/SlotData.h"

#include <iterator>
#include <utility>

#include "app/domain/ResponseValues.h"

namespace app {

SlotData::SlotData(int32_t id_, std::string swfUrl_, std::string name_)
    : id(id_), swfUrl(std::move(swfUrl_)), name(std::move(name_)) {}

SlotData SlotData::create(const rt::Value& entry) {
    if (!ResponseValues::isPresent(entry)) return SlotData(0, "", "");
    std::string url = ResponseValues::toText(entry.get("swf_url"));
    // An empty address stays empty, so a slot without a module does not end up with a bare
    // "http:".
    if (!url.empty() && url.find("http") == std::string::npos) url = "http:" + url;
    return SlotData(ResponseValues::toInt(entry.get("id")), std::move(url), ResponseValues::toText(entry.get("name")));
}

std::optional<std::vector<SlotData>> SlotData::createList(const rt::Value& slots, const IsPlayable& isPlayable) {
    const auto* entries = slots.list();
    if (entries == nullptr) return std::nullopt;
    std::vector<SlotData> playable;
    std::vector<SlotData> others;
    for (const auto& entry : *entries) {
        // Only presence is tested: an "id" of "abc" passes and create reads it as 0.
        if (!ResponseValues::isPresent(entry.get("id"))) continue;
        SlotData slot = create(entry);
        // Calling an empty std::function would throw, so without a predicate all slots count as
        // not playable and keep the reply order.
        if (isPlayable && isPlayable(slot)) {
            playable.push_back(std::move(slot));
        } else {
            others.push_back(std::move(slot));
        }
    }
    // Ids 1, 2, 3 with only 2 playable come out as 2, 1, 3.
    playable.insert(playable.end(), std::make_move_iterator(others.begin()), std::make_move_iterator(others.end()));
    return playable;
}

}  // namespace app
