#pragma once
#include <cstdint>
#include <deque>
#include <memory>
#include <string>

#include "runtime/core/Lifetime.h"

namespace rt {
class Clip;
class Random;
}  // namespace rt

namespace app {

// Drives a character clip through its labelled animations: plays a label, notices when the clip
// has come to rest, and plays the next one, from a queue in order or at random from a list,
// with pauses ("_wait_", "_wait_:N", "_wait_=N") between. A suffix picks a variant of every
// label. The owner calls update once a frame.
class myAnimation {
public:
    // The random source is the machine's (seeded in tests); null picks the first item always.
    myAnimation(rt::Clip* clip, rt::Random* random, const std::string& sequence = "", bool play = false,
                bool loop = false);

    myAnimation& setSequence(const std::string& list);
    myAnimation& setQuery(const std::string& list);
    myAnimation& addQuery(const std::string& list);
    myAnimation& clearQuery();
    myAnimation& setLooping(bool on);
    myAnimation& setSuffix(const std::string& text);
    const std::string& suffix() const { return m_suffix; }
    myAnimation& play();
    myAnimation& stop();
    myAnimation& reset(const std::string& list = "");
    // One label played once: no loop, nothing queued.
    myAnimation& playOnce(const std::string& label);
    // Labels drawn at random from the list, one after the other, for as long as nothing else is
    // asked for.
    myAnimation& playLooping(const std::string& list);
    // What was played has ended (or there is no clip to play it on).
    bool done() const { return animation() == nullptr || realEnd(); }
    myAnimation& update();
    bool end() const;
    bool wait() const { return m_delay > 0; }
    bool realEnd() const;
    rt::Clip* animation() const;
    void remove();

    // The pause an item asks for, in frames, with r in [0, 1); -1 for an item that is no pause.
    static int64_t pauseLength(const std::string& item, double r);

private:
    void next();
    void startItem(const std::string& item);
    double random() const;

    rt::Weak<rt::Clip> m_animation;
    rt::Random* m_random;
    std::string m_sequenceList;
    std::deque<std::string> m_query;
    std::string m_queryList;
    bool m_loop;
    bool m_play;
    std::string m_suffix;
    int64_t m_delay = 0;
    int m_prev = -1;
    int m_lastFrame = 1;
};

}  // namespace app
