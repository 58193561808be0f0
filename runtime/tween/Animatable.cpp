/*
 * Ties an animation to the life token of its owner and reports when that token has died.
 */
#include "runtime/tween/Animatable.h"

namespace rt {

void Animatable::setOwner(std::weak_ptr<bool> lifeToken) { owner_ = LifeWatch(std::move(lifeToken)); }

bool Animatable::ownerGone() const { return owner_.ended(); }

}  // namespace rt
