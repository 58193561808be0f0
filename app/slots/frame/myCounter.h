#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace app {

class IGameShell;

// Moves an amount from a source to a destination in visible steps with a tick sound each: a
// taken win into the credit, a prize into the win. Accelerating, the steps start slowly, come
// faster and then grow; START and autoplay hurry them as the shell's fast-win setting says, and
// BET held moves the rest at once. The owner calls update once a frame and shows src and dst
// whenever it returns true.
class myCounter {
public:
    explicit myCounter(IGameShell* main) : m_main(main) {}

    void set(int64_t src, int64_t dst = 0);
    void reset() { set(0, 0); }
    void setMultiplier(uint32_t m) { m_mult = m; }
    void setAccelerate(bool on) { m_accelerate = on; }
    void setSounds(std::vector<std::string> labels) { m_sounds = std::move(labels); }
    template <class... Labels>
    void setSounds(const std::string& first, const Labels&... rest) {
        setSounds(std::vector<std::string>{first, rest...});
    }
    bool update();
    int64_t src() const { return m_src; }
    int64_t dst() const { return m_dst; }
    void remove();

private:
    IGameShell* m_main;
    int64_t m_src = 0;
    int64_t m_dst = 0;
    uint32_t m_mult = 1;
    bool m_accelerate = false;
    double m_time = 0;
    int64_t m_delta = 1;
    int64_t m_accel = 0;
    int m_cnt = 0;
    bool m_decCnt = false;
    bool m_start = false;
    bool m_finished = true;
    uint64_t m_incCounter = 0;
    std::vector<std::string> m_sounds;
};

}  // namespace app
