#pragma once

#include "host/api/UniString.hpp"
#include "interchange/Section.hpp"

// Finding again what an import made for a section: cut planes and elevations by their UUID tag,
// worksheets by their reference ID (the section's name).

// True when a cut plane or elevation tagged with the section's UUID, or a worksheet whose reference
// ID is the section's name, exists. The current database is the same afterwards.
bool elementIsDuplicate(const krx::Section* section);

// Deletes the first cut plane or elevation tagged with the section's UUID, as one undo entry, with
// the floor plan window opened. True when the host deleted (or there is nothing to delete: layouts).
bool DeleteSection(const krx::Section* section);

// Deletes the first worksheet whose reference ID is `name` (an empty name matches none). False only
// when one was found and the host refused to delete it.
bool DeleteWorkSheet(const GS::UniString& name);
