#include "app/slots/frame/BonusPicks.h"

#include "app/slots/frame/MathLine.h"
#include "runtime/clip/Clip.h"

namespace app {

std::optional<std::vector<int64_t>> BonusPicks::readValues(const std::string& text) {
    if (text.empty()) return std::nullopt;
    std::vector<int64_t> out;
    for (const std::string& f : MathLine::fields(text)) {
        if (f.empty() || f.size() > 9 || !MathLine::isDecimalInteger(f) || f[0] == '-') return std::nullopt;
        out.push_back(MathLine::toWhole(f));
    }
    return out;
}

int64_t BonusPicks::valueAt(const std::vector<int64_t>& values, int step) {
    return step >= 0 && static_cast<size_t>(step) < values.size() ? values[static_cast<size_t>(step)] : 0;
}

void BonusPicks::listen(const std::vector<rt::Clip*>& clips, std::function<void(int)> onClick) {
    remove();
    for (size_t i = 0; i < clips.size(); ++i) {
        rt::Clip* c = clips[i];
        if (!c) continue;
        const int index = static_cast<int>(i);
        const rt::ListenerId id = c->addEventListener(rt::ClipNode::CLICK, [onClick, index](rt::Event&) { onClick(index); });
        m_listened.push_back({c, c->lifeToken(), id});
    }
}

void BonusPicks::remove() {
    for (auto& l : m_listened) {
        if (!l.life.expired()) l.clip->removeEventListener(l.id);
    }
    m_listened.clear();
}

}  // namespace app
