#pragma once

// Everything the palette, the import and the row commands do to the model, in one include.
#include "model-operations/CommandParameters.hpp"
#include "model-operations/CutPlanes.hpp"
#include "model-operations/ObjectLibrary.hpp"
#include "model-operations/Pictures.hpp"
#include "model-operations/SectionLookup.hpp"
#include "model-operations/SectionTag.hpp"
#include "model-operations/UndoableCommand.hpp"
#include "model-operations/Worksheets.hpp"
