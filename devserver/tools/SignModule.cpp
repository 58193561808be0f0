// tolvane-sign-module: packs a machine descriptor and an art description into a slot module
// file signed with the development key "modules.private_key" of a settings file.
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "devserver/DevConfig.h"
#include "runtime/crypto/Ed25519.h"
#include "runtime/crypto/SignedArchive.h"

namespace {

// Binary mode keeps the bytes exactly as stored, since these are what gets signed. False means the
// file could not be opened; an empty file gives an empty string and true.
bool readFile(const std::string& path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::stringstream s;
    s << in.rdbuf();
    out = s.str();
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 5) {
        std::fprintf(stderr, "usage: tolvane-sign-module SETTINGS.json MACHINE.json ART.json OUT\n");
        return 2;
    }
    std::string error;
    auto config = devserver::DevConfig::load(argv[1], &error);
    if (!config) {
        std::fprintf(stderr, "tolvane-sign-module: %s\n", error.c_str());
        return 1;
    }
    auto key = rt::Ed25519::keyFromHex(config->modulesPrivateKey);
    if (!key) {
        std::fprintf(stderr, "tolvane-sign-module: no usable modules.private_key in %s\n", argv[1]);
        return 1;
    }
    std::string machine, art;
    if (!readFile(argv[2], machine) || !readFile(argv[3], art)) {
        std::fprintf(stderr, "tolvane-sign-module: cannot read the descriptor or the art\n");
        return 1;
    }
    // The entry names inside the archive are fixed, whatever the input files are called on the
    // command line.
    auto file = rt::SignedArchive::pack({{"machine.json", machine}, {"art.json", art}}, *key);
    if (!file) {
        std::fprintf(stderr, "tolvane-sign-module: the key was refused\n");
        return 1;
    }
    // Opened only once the key, both inputs and the packing have succeeded, because opening
    // truncates: an earlier failure leaves an existing output file untouched.
    std::ofstream out(argv[4], std::ios::binary | std::ios::trunc);
    out.write(file->data(), static_cast<std::streamsize>(file->size()));
    // A failed open puts the stream in a failed state in which write does nothing, so this one
    // test also catches a path that cannot be opened.
    if (!out) {
        std::fprintf(stderr, "tolvane-sign-module: cannot write %s\n", argv[4]);
        return 1;
    }
    return 0;
}
