/*
 * Plays labels on a clip one after another and inserts pauses counted in updates. next takes an
 * item from the queue if there is one, otherwise draws one from the sequence list, and startItem
 * turns it into a pause or a jump to a label. update counts the pause down, then compares the
 * clip's frame with the one it stored last time: an unchanged frame means the label has ended. The
 * stored frame is therefore only meaningful when update runs once per frame.
 */
#include "app/slots/frame/myAnimation.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <vector>

#include "runtime/clip/Clip.h"
#include "runtime/core/Random.h"

namespace app {

namespace {

std::string withoutBlanks(const std::string& s) {
    std::string out;
    for (char c : s) {
        if (!std::isspace(static_cast<unsigned char>(c))) out.push_back(c);
    }
    return out;
}

// An empty list gives no items, but an empty place between commas is kept as an empty item: "a,,b"
// gives three.
std::vector<std::string> items(const std::string& list) {
    std::vector<std::string> out;
    if (list.empty()) return out;
    size_t start = 0;
    for (;;) {
        const size_t comma = list.find(',', start);
        out.push_back(list.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    return out;
}

}  // namespace

myAnimation::myAnimation(rt::Clip* clip, rt::Random* random, const std::string& sequence, bool play, bool loop)
    : m_animation(clip), m_random(random), m_sequenceList(withoutBlanks(sequence)), m_loop(loop), m_play(play) {
    if (m_play) next();
}

rt::Clip* myAnimation::animation() const { return m_animation.get(); }

double myAnimation::random() const { return m_random ? m_random->nextDouble() : 0.0; }

// With r = 0.5, "_wait_" gives 30 + 150 = 180 frames, "_wait_:100" gives 10 + 50 = 60 and
// "_wait_=100" gives 100. A missing, negative or malformed number gives 0, which still counts as a
// pause, so the item is never played as a label.
int64_t myAnimation::pauseLength(const std::string& item, double r) {
    static const std::string wait = "_wait_";
    if (item.rfind(wait, 0) != 0) return -1;
    const char kind = item.size() > wait.size() ? item[wait.size()] : '\0';
    if (kind != ':' && kind != '=') return 30 + static_cast<int64_t>(std::floor(r * 300));
    const std::string number = item.substr(wait.size() + 1);
    int64_t n = 0;
    auto res = std::from_chars(number.data(), number.data() + number.size(), n);
    if (number.empty() || res.ec != std::errc() || res.ptr != number.data() + number.size() || n < 0) return 0;
    if (kind == '=') return n;
    return n / 10 + static_cast<int64_t>(std::floor(r * static_cast<double>(n)));
}

// Forgetting the previous index lets the first draw from the new list be any item. Nothing starts
// until next runs.
myAnimation& myAnimation::setSequence(const std::string& list) {
    m_sequenceList = withoutBlanks(list);
    m_delay = 0;
    m_prev = -1;
    return *this;
}

myAnimation& myAnimation::setQuery(const std::string& list) {
    const std::string l = withoutBlanks(list);
    // An empty list leaves the queue as it is; clearQuery is the way to empty it.
    if (l.empty()) return *this;
    m_query.clear();
    for (auto& i : items(l)) m_query.push_back(std::move(i));
    m_queryList = l;
    return *this;
}

myAnimation& myAnimation::addQuery(const std::string& list) {
    const std::string l = withoutBlanks(list);
    if (l.empty()) return *this;
    for (auto& i : items(l)) m_query.push_back(std::move(i));
    m_queryList = m_queryList.empty() ? l : m_queryList + "," + l;
    return *this;
}

myAnimation& myAnimation::clearQuery() {
    m_query.clear();
    m_queryList.clear();
    return *this;
}

myAnimation& myAnimation::setLooping(bool on) {
    m_loop = on;
    return *this;
}

myAnimation& myAnimation::setSuffix(const std::string& text) {
    m_suffix = text;
    return *this;
}

myAnimation& myAnimation::play() {
    m_play = true;
    next();
    return *this;
}

myAnimation& myAnimation::stop() {
    m_play = false;
    if (rt::Clip* c = animation()) c->stop();
    return *this;
}

// The queue is emptied so that play draws from the sequence; stop then holds the clip where that
// jump put it.
myAnimation& myAnimation::reset(const std::string& list) {
    m_loop = false;
    if (!list.empty()) setSequence(list);
    m_query.clear();
    play();
    stop();
    return *this;
}

myAnimation& myAnimation::playOnce(const std::string& label) {
    return setLooping(false).clearQuery().setSequence(label).play();
}

myAnimation& myAnimation::playLooping(const std::string& list) {
    return clearQuery().setSequence(list).setLooping(true).play();
}

bool myAnimation::end() const {
    rt::Clip* c = animation();
    return c && c->currentFrame() == m_lastFrame;
}

bool myAnimation::realEnd() const { return end() && (m_query.empty() || !m_play); }

myAnimation& myAnimation::update() {
    rt::Clip* c = animation();
    if (!c) return *this;
    // The clip is not examined during a pause: a delay of 3 uses up three updates, and the fourth
    // may move on.
    if (m_delay > 0) {
        --m_delay;
        return *this;
    }
    if (end() && m_play && (!m_query.empty() || m_loop)) next();
    // Stored after next, so the following update compares against the place the new label started
    // from.
    if ((c = animation())) m_lastFrame = c->currentFrame();
    return *this;
}

void myAnimation::next() {
    if (!m_query.empty()) {
        const std::string item = m_query.front();
        m_query.pop_front();
        // A looping queue is refilled from its list as its last item is taken, so "a,b" runs a, b,
        // a, b and never falls back to the sequence.
        if (m_query.empty() && m_loop) {
            for (auto& i : items(m_queryList)) m_query.push_back(std::move(i));
        }
        startItem(item);
        return;
    }
    const auto list = items(m_sequenceList);
    if (list.empty()) return;
    const int n = static_cast<int>(list.size());
    int index = 0;
    // Up to a bound: a broken random source must not hang the frame.
    for (int tries = 0; tries < 64; ++tries) {
        // The bound keeps the index inside the list even if the draw is 1.0.
        index = std::min(n - 1, static_cast<int>(std::floor(n * random())));
        if (n == 1 || index != m_prev) break;
        // When every draw repeats the previous item, its neighbour is taken. A source stuck at 0
        // thus gives 0, 1, 0, 1.
        if (tries == 63) index = (m_prev + 1) % n;
    }
    m_prev = index;
    startItem(list[static_cast<size_t>(index)]);
}

void myAnimation::startItem(const std::string& item) {
    m_delay = 0;
    // A random number is drawn for pause items alone, so plain labels do not shift a seeded
    // sequence.
    const int64_t pause = pauseLength(item, item.rfind("_wait_", 0) == 0 ? random() : 0.0);
    if (pause >= 0) {
        m_delay = pause;
        return;
    }
    if (rt::Clip* c = animation()) c->gotoAndPlay(item + m_suffix);
}

void myAnimation::remove() {
    m_animation.reset();
    m_query.clear();
}

}  // namespace app
