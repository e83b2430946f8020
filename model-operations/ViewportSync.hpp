#pragma once

#include "host/api/Geometry.hpp"
#include "host/api/Types.hpp"
#include "interchange/Geometry.hpp"

// Handler of KVIE: the current window follows Sorvane's camera. A projective camera sets the 3D
// window's perspective (eye at the camera, target at its view point, view angle from its field of
// view); an orthographic camera zooms a section or elevation window that looks the same way, or the
// floor plan when the camera looks straight down, to the camera's visible rectangle (one undo entry
// "ChangeView"). Every other combination leaves the view alone and succeeds. Main thread only.
GSErrCode Change_Viewport_CommandHandler(GSHandle paramHandle, GSPtr resultData, bool silentMode);

namespace krx {

// Reads the 16 float parameters prefix + "_" + row digit + column digit, row by row, into `matrix`.
// Stops at the first one missing or not a float, logs it and returns false; the elements read
// before are set, the others keep their values.
bool readMatrixFromParamList(GSHandle params, Matrix4d& matrix, const char* prefix);

// Whether a section line from c0 to c1 looks the way a camera with the world matrix `world` looks,
// to a tenth of a degree (both directions truncated toward zero). The two directions, in degrees,
// go to `lineDegrees` and `cameraDegrees`. A direction that is not a finite number never matches.
bool viewDirectionMatches(const API_Coord& c0, const API_Coord& c1, const Matrix4d& world,
                          double* lineDegrees, double* cameraDegrees);

}  // namespace krx
