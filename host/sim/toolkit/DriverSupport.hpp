#pragma once

// What the driver's files share: how a window and an item are named in lastError(), and whether a
// modal dialog stands in front of everything else.

#include <string>

#include "host/sim/toolkit/PanelModel.hpp"

namespace krx::sim::toolkit::driver {

inline std::string panelName(const PanelModel& panel) {
    return "window " + std::to_string(panel.resourceId());
}

inline std::string itemName(const ItemModel& item) {
    return panelName(item.panel()) + " item " + std::to_string(item.number());
}

}  // namespace krx::sim::toolkit::driver
