#pragma once
#include <cstdint>
#include <string>

namespace app {

// A machine's message strip: one scene at a time, with up to two numbers.
class IMsgBox {
public:
    static constexpr uint32_t NONE = 0;
    static constexpr uint32_t WAIT = 1;
    static constexpr uint32_t PLAY = 2;
    static constexpr uint32_t MOVE = 3;
    static constexpr uint32_t WIN = 4;
    static constexpr uint32_t TAKE_OR_RISK = 5;
    static constexpr uint32_t TAKE = 6;
    static constexpr uint32_t DOUBLE_TO = 7;
    static constexpr uint32_t DOUBLING = 8;

    virtual ~IMsgBox() = default;
    virtual void setScene(uint32_t scene, uint32_t a = 0, uint32_t b = 0) = 0;
    // The argument text of the "HELP" reply.
    virtual void setData(const std::string& text) = 0;
    virtual void update() = 0;
    virtual void remove() = 0;
};

}  // namespace app
