#pragma once

#include "host/api/Types.hpp"

// Handler of KOBJ: one height point from Sorvane becomes an object of the model at the point's x and
// y, with its z as the height above the current story (above the project zero in the 3D window). The
// object is placed on the floor plan whatever window is open; that window's database is current
// again afterwards. Parameters "origoPosX", "origoPosY", "origoPosZ" (floats); one undo entry
// "CreateObject". Main thread only.
GSErrCode Create_Object_CommandHandler(GSHandle paramHandle, GSPtr resultData, bool silentMode);
