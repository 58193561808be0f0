/*
 * Follows the context through creation, loss and re-creation, and passes each step on to its
 * textures. Textures are held weakly, so the list does not keep them alive. The first context
 * constructed is the current one; when it is destroyed, only a context constructed later can
 * become current.
 */
#include "runtime/display/GpuContext.h"

#include <algorithm>

#include "runtime/display/Texture.h"

namespace rt {

namespace {
GpuContext* currentContext = nullptr;
}

GpuContext::GpuContext() {
    if (currentContext == nullptr) currentContext = this;
}

GpuContext::~GpuContext() {
    if (currentContext == this) currentContext = nullptr;
}

GpuContext* GpuContext::current() { return currentContext; }

std::vector<std::shared_ptr<Texture>> GpuContext::liveTextures() const {
    std::vector<std::shared_ptr<Texture>> out;
    // Prunes dead entries even from const callers, which the mutable list allows. The returned
    // strong pointers let a callback add textures while the caller loops.
    std::erase_if(textures_, [](const std::weak_ptr<Texture>& w) {
        auto t = w.lock();
        return !t || t->disposed();
    });
    for (const auto& w : textures_) {
        if (auto t = w.lock()) out.push_back(std::move(t));
    }
    return out;
}

void GpuContext::create() {
    const bool restoring = creations_ > 0 && !valid_;
    if (valid_ && creations_ > 0) return;
    valid_ = true;
    ++creations_;
    if (restoring) {
        // Textures made by a restore callback join the list but need no restore of their own.
        for (const auto& t : liveTextures()) {
            // A restore may dispose a later texture or lose the context again, so both are tested
            // at each step.
            if (!t->disposed() && valid_) t->restore();
        }
    }
    if (valid_) dispatchEventWith(CONTEXT3D_CREATE);
}

void GpuContext::lose() {
    if (!valid_) return;
    valid_ = false;
    for (const auto& t : liveTextures()) t->contextLost();
}

void GpuContext::track(const std::shared_ptr<Texture>& texture) {
    if (texture) textures_.push_back(texture);
}

size_t GpuContext::textureCount() const { return liveTextures().size(); }

}  // namespace rt
