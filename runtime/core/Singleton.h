#pragma once
#include <memory>

#include "runtime/core/ProcessState.h"

namespace rt {

// The one object of T, made at the first getInstance(). T derives from Singleton<T>, keeps its
// constructors private and befriends Singleton<T>, so nothing else can make one: the compiler
// refuses it.
template <class T>
class Singleton {
public:
    static T& getInstance() {
        auto& made = slot();
        if (!made) {
            made.reset(new T());
            ProcessState::track(&made, [] { destroyInstance(); });
        }
        return *made;
    }
    static bool hasInstance() { return slot() != nullptr; }
    // Ends the object; the next getInstance makes a new one (tests, and the end of the client).
    static void destroyInstance() { slot().reset(); }

    Singleton(const Singleton&) = delete;
    Singleton& operator=(const Singleton&) = delete;

protected:
    Singleton() = default;
    ~Singleton() = default;

private:
    static std::unique_ptr<T>& slot() {
        static std::unique_ptr<T> made;
        return made;
    }
};

}  // namespace rt
