#pragma once

#include <string>

#include "host/api/Array.hpp"
#include "host/api/Guid.hpp"
#include "interchange/Tile.hpp"

// Orthophoto tiles as picture elements of the current database, their group and its lock. Each
// operation is one undo entry; a failure is logged and gives the all-zero GUID (or false).

// Places the tile's image file, read whole once, stretched over its projected corners. The file's
// bytes are released right after the creation.
API_Guid Do_CreatePicture(const krx::Tile& tile, int layer);

API_Guid groupElements(const GS::Array<API_Guid>& elements);

// Locks the listed elements (element identifiers, not groups). An empty list locks nothing and asks
// the host nothing: it would lock the person's selection.
bool lockElements(const GS::Array<API_Guid>& elements);

namespace krx {

// The picture name of a tile path: after the last "/" and before the last "." of the path; with no
// "." after the last "/", everything after the last "/".
std::string pictureNameOf(const std::string& filePath);

}  // namespace krx
