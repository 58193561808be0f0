#pragma once
#include <string>

namespace devserver {

// What the dev server does with the next request of a method (or the next app-socket
// authentication) instead of, or on the way to, its own answer.
struct ScriptStep {
    enum class Kind {
        Answer,   // the server's own answer
        Reply,    // the given text with the given status (on the app socket: the given line)
        Silence,  // no answer at all; the connection stays open
        Close,    // close the connection without an answer
        Garbage,  // write bytes that are no answer, then close
    };

    Kind kind = Kind::Answer;
    int status = 200;
    std::string body;
    std::string contentType = "application/json; charset=utf-8";
    int delayMs = 0;  // real milliseconds before the step is carried out

    static ScriptStep answer() { return {}; }
    static ScriptStep reply(std::string body, int status = 200) {
        ScriptStep s;
        s.kind = Kind::Reply;
        s.body = std::move(body);
        s.status = status;
        return s;
    }
    static ScriptStep silence() {
        ScriptStep s;
        s.kind = Kind::Silence;
        return s;
    }
    static ScriptStep close() {
        ScriptStep s;
        s.kind = Kind::Close;
        return s;
    }
    // Empty bytes: a fixed piece of binary noise.
    static ScriptStep garbage(std::string bytes = {}) {
        ScriptStep s;
        s.kind = Kind::Garbage;
        s.body = std::move(bytes);
        return s;
    }
    ScriptStep after(int ms) const {
        ScriptStep s = *this;
        s.delayMs = ms < 0 ? 0 : ms;
        return s;
    }
    ScriptStep withContentType(std::string type) const {
        ScriptStep s = *this;
        s.contentType = std::move(type);
        return s;
    }

    static std::string noise() { return std::string("\x00\xff\x13garbage\r\n\x7f{]\x01", 16); }
};

}  // namespace devserver
