#pragma once

#include "host/api/Types.hpp"

// The module commands that change the palette's rows on the main thread, posted by the listener
// thread: KLYO adds a row for a section ("section": a heap copy of a krx::Section, which the
// handler owns and deletes), KREM removes the rows of a section UUID ("sectionUUID") and, as the
// settings say, deletes the section and its worksheet from the project. Both rebuild the list and
// return 0, or APIERR_BADPARS when their parameter cannot be read.
GSErrCode Create_NewRow_CommandHandler(GSHandle paramHandle, GSPtr resultData, bool silentMode);
GSErrCode Remove_Row_CommandHandler(GSHandle paramHandle, GSPtr resultData, bool silentMode);
