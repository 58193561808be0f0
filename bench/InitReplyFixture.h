#pragma once
#include <string>

namespace bench {

// The dev server's init reply with its slots, news and tournaments repeated (each copy under
// its own id) until the text is about 300 KB.
const std::string& initReplyFixture();

}  // namespace bench
