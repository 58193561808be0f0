# Writes OUT, a C++ source whose function NAME (in namespace NS, declared in HEADER) returns the
# bytes of IN, so the program carries the file inside it. Run at build time.
file(READ ${IN} hex HEX)
string(LENGTH "${hex}" hexlen)
math(EXPR size "${hexlen} / 2")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
get_filename_component(from ${IN} NAME)
set(body "// Generated from ${from} by EmbedBytes.cmake.\n#include \"${HEADER}\"\n\nnamespace ${NS} {\n\n")
string(APPEND body "namespace {\nconst unsigned char kBytes[] = {${bytes}0x00};\n}  // namespace\n\n")
string(APPEND body "std::string_view ${NAME}() { return {reinterpret_cast<const char*>(kBytes), ${size}}; }\n\n")
string(APPEND body "}  // namespace ${NS}\n")
file(WRITE ${OUT}.tmp "${body}")
file(COPY_FILE ${OUT}.tmp ${OUT} ONLY_IF_DIFFERENT)
file(REMOVE ${OUT}.tmp)
