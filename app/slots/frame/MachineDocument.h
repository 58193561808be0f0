#pragma once
#include <algorithm>
#include <cstddef>
#include <memory>
#include <string>

#include "app/slots/frame/FamilyShell.h"

namespace app {

// A name given as a template argument.
template <std::size_t N>
struct DocumentName {
    constexpr DocumentName(const char (&s)[N]) { std::copy_n(s, N, text); }
    char text[N];
};

// The document class of a built-in machine: the root of its display tree, made from the art of
// symbol `Symbol` on the machine's shell `Main`, with the version `Hundredths` / 100.
template <class Main, DocumentName Symbol, int Hundredths>
class MachineDocument : public Main {
public:
    static constexpr double VERSION = Hundredths / 100.0;
    static constexpr const char* SYMBOL = Symbol.text;

    MachineDocument(const SlotContext& context, std::shared_ptr<const rt::ArtSymbol> symbol, std::string name = SYMBOL)
        : Main(context, std::move(symbol), std::move(name)) {
        this->setVersion(VERSION);
    }
};

// The clip class a machine registers for its art: its document class, made on its first frame.
template <class Document>
class RegisteredMachine : public Document {
public:
    RegisteredMachine(const SlotContext& context, std::shared_ptr<const rt::ArtSymbol> symbol)
        : Document(context, std::move(symbol)) {}

    // Null (with a trace line) when the machine's art is not loaded.
    static std::unique_ptr<RegisteredMachine> make(const SlotContext& context) {
        return makeMachine<RegisteredMachine>(context);
    }
};

}  // namespace app
