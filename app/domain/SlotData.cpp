#include "app/domain/SlotData.h"

#include <utility>

#include "app/domain/ResponseValues.h"

namespace app {

SlotData::SlotData(int32_t id_, std::string swfUrl_, std::string name_)
    : id(id_), swfUrl(std::move(swfUrl_)), name(std::move(name_)) {}

SlotData SlotData::create(const rt::Value& entry) {
    if (!ResponseValues::isPresent(entry)) return SlotData(0, "", "");
    std::string url = ResponseValues::toText(entry.get("swf_url"));
    if (!url.empty() && url.find("http") == std::string::npos) url = "http:" + url;
    return SlotData(ResponseValues::toInt(entry.get("id")), std::move(url), ResponseValues::toText(entry.get("name")));
}

}  // namespace app
