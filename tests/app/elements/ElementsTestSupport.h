#pragma once
#include <string>

#include "runtime/render/OutlineFont.h"
#include "runtime/render/OutlineFontRegistry.h"
#include "runtime/render/ResourceDefaults.h"

namespace elementstest {

// The outline fonts as the registry would register them, under a name of the tests' own.
const std::string& boldFont();

}  // namespace elementstest
