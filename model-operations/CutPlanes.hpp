#pragma once

#include "interchange/Section.hpp"

// The section (cut plane) or elevation of a section, created along the section's line in the
// current database (the floor plan) as one undo entry and tagged with the section's UUID. Failures
// are logged; false when the element was not created (a failed tag leaves it created).

bool Do_CreateCutPlane(const krx::Section* section, int layer);
bool Do_CreateElevation(const krx::Section* section, int layer);
