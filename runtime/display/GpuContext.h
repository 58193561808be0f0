#pragma once
#include <memory>
#include <vector>

#include "runtime/core/Events.h"

namespace rt {

class Texture;

// The stand-in for the GPU drawing context. It is created (valid), may be lost (the system took
// it, e.g. in the background) and created again. Each creation raises "context3DCreate" after the
// textures made on it were restored: a texture from a file reads its file again, a texture with an
// on-restore callback runs it, any other texture comes back empty.
//
// The first context made is the current one; textures are made against it. Without any context
// textures can still be made (tests, tools) and nothing is restored.
class GpuContext : public EventDispatcher {
public:
    static constexpr const char* CONTEXT3D_CREATE = "context3DCreate";
    static constexpr int kDefaultMaxTextureSize = 4096;

    GpuContext();
    ~GpuContext() override;

    static GpuContext* current();

    bool valid() const { return valid_; }
    // Creates the context: at the first call simply valid, after a loss the textures are restored
    // first. Raises "context3DCreate" each time.
    void create();
    // The context is gone: every texture loses its content until the next create().
    void lose();
    int creations() const { return creations_; }

    int maxTextureSize() const { return maxTextureSize_; }
    void setMaxTextureSize(int size) { maxTextureSize_ = size > 0 ? size : 1; }

    void track(const std::shared_ptr<Texture>& texture);
    // Live, undisposed textures made on this context.
    size_t textureCount() const;

private:
    std::vector<std::shared_ptr<Texture>> liveTextures() const;

    bool valid_ = false;
    int creations_ = 0;
    int maxTextureSize_ = kDefaultMaxTextureSize;
    mutable std::vector<std::weak_ptr<Texture>> textures_;
};

}  // namespace rt
