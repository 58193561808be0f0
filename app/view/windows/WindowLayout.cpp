/*
 * Each call looks the layout up anew and keeps no copy, so callers pass from the fallback numbers
 * to the real ones once a layout exists.
 */
#include "app/view/windows/WindowLayout.h"

#include "app/view/layouts/LayoutsManager.h"

namespace app {

namespace {
const ILayout* layout() {
    LayoutsManager& m = LayoutsManager::getInstance();
    return m.isInitLayout() ? &m.getLayout() : nullptr;
}
}  // namespace

double WindowLayout::width() { return layout() ? layout()->getWight() : 960; }
double WindowLayout::height() { return layout() ? layout()->getHeight() : 640; }
double WindowLayout::scale() { return layout() ? layout()->getScale() : 1; }

}  // namespace app
