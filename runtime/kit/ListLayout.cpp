/*
 * Raises the plain "change" that a List answers with a refresh.
 */
#include "runtime/kit/ListLayout.h"

#include "runtime/kit/KitEvents.h"

namespace rt {

void ListLayout::changed() { dispatchEventWith(KitEvents::CHANGE); }

}  // namespace rt
