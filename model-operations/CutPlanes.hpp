#pragma once

#include "interchange/Section.hpp"

// The section (cut plane) or elevation of a section, created along the section's line in the
// current database (the floor plan) as one undo entry and tagged with the section's UUID. Failures
// are logged; nothing is returned.

void Do_CreateCutPlane(const krx::Section* section, int layer);
void Do_CreateElevation(const krx::Section* section, int layer);
