#include "runtime/tween/Animatable.h"

namespace rt {

void Animatable::setOwner(std::weak_ptr<bool> lifeToken) {
    // An empty pointer (never bound to a token) means no owner, unlike an expired one.
    const std::weak_ptr<bool> empty;
    hasOwner_ = lifeToken.owner_before(empty) || empty.owner_before(lifeToken);
    owner_ = std::move(lifeToken);
}

bool Animatable::ownerGone() const {
    if (!hasOwner_) return false;
    const std::shared_ptr<bool> alive = owner_.lock();
    return !alive || !*alive;
}

}  // namespace rt
