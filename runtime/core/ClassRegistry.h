#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace rt {

// Classes made by their registered name, as the platform makes an application's main class
// once its content has loaded. One registry per product type and constructor arguments; a
// class registers itself from its own file.
template <class Product, class... Args>
class ClassRegistry {
public:
    using Factory = std::function<std::unique_ptr<Product>(Args...)>;

    // Registers (or replaces) the factory under the name; true, so that a file can register at
    // its static initialisation.
    static bool define(const std::string& name, Factory factory) {
        table()[name] = std::move(factory);
        return true;
    }
    // The factory under the name; empty when none is registered.
    static Factory getDefinitionByName(std::string_view name) {
        const auto it = table().find(std::string(name));
        return it == table().end() ? Factory() : it->second;
    }

private:
    static std::map<std::string, Factory>& table() {
        static std::map<std::string, Factory> classes;
        return classes;
    }
};

}  // namespace rt
