#pragma once

#include "session/SessionSurface.hpp"

// The session's view of the add-on's user interface: the one palette instance as its rows, and the
// add-on's menu items.
class PaletteSessionSurface : public krx::session::SessionSurface {
public:
    krx::session::SessionRows& openRows() override;
    void enableMenu() override;
    void disableMenu() override;
};
