/*
 * Builds the event and copies its text into data; without a text, data is left alone.
 */
#include "app/purchase/PurchaseEvent.h"

#include <utility>

namespace app {

PurchaseEvent::PurchaseEvent(std::string eventType, std::optional<std::string> textData, bool bubbling)
    : rt::Event(std::move(eventType), bubbling), mTextData(std::move(textData)) {
    if (mTextData) data = *mTextData;
}

}  // namespace app
