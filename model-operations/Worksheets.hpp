#pragma once

#include "host/api/Databases.hpp"
#include "host/api/UniString.hpp"
#include "interchange/Section.hpp"

// An independent worksheet for one sheet of a section: named `name`, with the section's name as its
// reference ID (both cut to 255 characters), its window opened and current. Returns the new
// database's identifier, or the all-zero identifier when it could not be created or opened.
API_DatabaseUnId createNewWorksheet(const krx::Section* section, const GS::UniString& name);

// Shows `shownDatabase` as a ghost (trace reference) behind `inDatabase`; returns the host's code.
GSErrCode Do_CreateGhostRecord(API_DatabaseUnId inDatabase, API_DatabaseUnId shownDatabase);

namespace krx {

// The reference ID a worksheet made for `sectionName` carries: the name as a host string, cut as
// the database record's field cuts it. The lookups compare against this, so that a section with a
// long name still finds its worksheet.
GS::UniString worksheetReferenceId(const GS::UniString& sectionName);

}  // namespace krx
