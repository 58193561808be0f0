#pragma once
#include "runtime/kit/List.h"

namespace app {

// The paged list with its own current-page rule: a page becomes current only once the scroll
// position reaches its boundary, in both directions.
class MenuList : public rt::List {
public:
    const char* kind() const override { return "MenuList"; }

protected:
    void refreshPageIndices() override;
};

}  // namespace app
