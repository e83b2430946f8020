#pragma once

#include <string>

#include "host/api/Elements.hpp"

// The section tag: a cut plane or elevation made for a section carries the section's UUID in its
// element user data, written on this platform ('mm'). The duplicate check and the deletion find the
// elements of a section by it.

// Stores `uuid` as a NUL-terminated string in the element's user data, as one undo entry. True when
// the host stored it.
bool injectUuidIntoElement(API_Elem_Head& head, const std::string& uuid);

namespace krx {

// The element's tag: the user data's content up to its first NUL, when the host returns user data
// written with the 'mm' signature; empty when the element has none. The host's data handle is
// released on every path. `mask` as ACAPI_Element_GetUserData takes it: APIElemMask_FloorPlan reads
// a floor-plan element whatever database is current.
std::string readSectionTag(const API_Elem_Head& head, UInt32 mask = 0);

}  // namespace krx
