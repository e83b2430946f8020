#pragma once

#include <string>

#include "interchange/HPoint.hpp"
#include "interchange/Section.hpp"
#include "interchange/Viewport.hpp"

// The module commands the listener posts to the add-on itself, one per element. Each builds the
// command's parameter list, posts it, and on any failure logs, releases the list (and a section
// copy made for it) and returns false: the element is then dropped. Safe from any thread; they
// touch nothing but parameter lists and the post.
namespace krx::session {

// KOBJ with "origoPosX", "origoPosY", "origoPosZ".
bool postHeightPoint(const HPoint& point);
// KLYO with "section", a heap copy of the section that the handler owns once the post succeeded.
bool postNewRow(const Section& section);
// KREM with "sectionUUID".
bool postRowRemoval(const std::string& uuid);
// KVIE with the world matrix (World_00 to World_33, row by row), "isPerspectiveCam", the view
// point, the visible rectangle and "fieldOfView". A matrix entry that cannot be added leaves the
// rest of the matrix out, but the camera is still posted.
bool postViewport(const Viewport& viewport);

}  // namespace krx::session
