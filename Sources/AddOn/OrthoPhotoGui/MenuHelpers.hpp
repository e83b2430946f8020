#pragma once

#include "host/api/Types.hpp"

// The add-on's five menu items: enabled when the session becomes active, disabled (and unchecked,
// the palette emptied and hidden) when it ends, and their texts translated once at start-up.
void enableMenu();
void disableMenu();
void translateMenu();

// The flags (disabled, checked) of item 1 of a menu, read and written as they are; a refused request
// is logged, and a refused read gives 0 (enabled, unchecked).
GSFlags menuFlags(Int16 menuResID);
void setMenuFlags(Int16 menuResID, GSFlags flags);
// Sets or clears the check mark of item 1 of a menu, keeping its other flags.
void setMenuItemChecked(Int16 menuResID, bool checked);
