/*
 * Counts requests for product details and traces only the first, leaving the callback uncalled.
 */
#include "app/controller/MinimalShopController.h"

#include "runtime/core/Trace.h"

namespace app {

void MinimalShopController::getItemsInfo(std::function<void()>) {
    if (mItemsInfoRequests++ == 0) rt::traceInfo("shop", "no store purchases yet: product details are not asked for");
}

}  // namespace app
