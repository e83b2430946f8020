/*
 * Builds the simulated project and answers lookups on it. fresh() sets up a starting project: two
 * stories, one layer, the floor plan and 3D databases with the floor plan window current, an
 * axonometric view, and default elements. newGuid and newDatabaseId both draw on one guidCounter
 * and differ only in their prefix, so no two minted ids share a counter value. Lookups by guid or
 * database id return a pointer into the project's maps, or null when the key is absent. The maps
 * are ordered by key rather than by creation, so the listing methods sort by each record's seq to
 * give creation order.
 */
#include "host/sim/Project.hpp"

#include <algorithm>

namespace krx::sim {
namespace {

// Writes the counter big-endian into the six node bytes, last byte lowest: counter 0x0102 gives
// node 00 00 00 00 01 02. Counter bits above the low 48 are shifted out and lost. The fixed
// time_hi_and_version and clock_seq values set the version and variant fields.
API_Guid guidFromCounter(UInt32 prefix, UInt64 counter) {
    API_Guid guid = APINULLGuid;
    guid.time_low = prefix;
    guid.time_mid = 0;
    guid.time_hi_and_version = 0x4000;
    guid.clock_seq_hi_and_reserved = 0x80;
    for (int i = 5; i >= 0; --i) {
        guid.node[i] = static_cast<UInt8>(counter & 0xFF);
        counter >>= 8;
    }
    return guid;
}

}  // namespace

// With ref "A-1" and name "North" the title is "A-1 North". If either part is empty, the other is
// returned alone, so no stray space appears; if both are empty, the result is empty.
GS::UniString DatabaseRecord::title() const {
    if (ref.IsEmpty()) {
        return name;
    }
    if (name.IsEmpty()) {
        return ref;
    }
    return ref + " " + name;
}

Project Project::fresh() {
    Project project;
    project.stories.push_back({0, 0.0, "Ground Floor"});
    project.stories.push_back({1, 3.0, "First Floor"});
    project.currentStory = 0;
    // Layer attribute indices are position + 1, so this default layer is index 1.
    project.layers.push_back({"Archicad Layer", false});

    DatabaseRecord floorPlan;
    // The floor plan takes guidCounter 1 and seq 1 here, and the 3D model takes 2 for both below.
    floorPlan.id = project.newDatabaseId();
    floorPlan.type = APIWind_FloorPlanID;
    floorPlan.name = "Floor Plan";
    floorPlan.seq = project.nextSeq++;
    project.floorPlanId = floorPlan.id;
    project.databases[floorPlan.id] = floorPlan;

    DatabaseRecord model3D;
    model3D.id = project.newDatabaseId();
    model3D.type = APIWind_3DModelID;
    model3D.name = "3D Window";
    model3D.seq = project.nextSeq++;
    project.model3DId = model3D.id;
    project.databases[model3D.id] = model3D;

    project.currentDatabase = project.floorPlanId;
    project.currentWindow = {APIWind_FloorPlanID, project.floorPlanId};

    project.projection.isPersp = false;
    project.projection.axono.projMod = 1;
    project.projection.axono.azimuth = 225.0;
    project.projection.axono.elevation = 30.0;
    project.projection.persp.viewCone = 60.0;
    project.projection.persp.pos = {-10.0, -10.0};
    project.projection.persp.cameraZ = 1.7;
    project.projection.persp.targetZ = 1.7;
    // Equals √(10² + 10²), the horizontal length from pos (-10, -10) to the origin.
    project.projection.persp.distance = 14.142135623730951;

    API_Element object{};
    object.header.typeID = API_ObjectID;
    object.header.layer = APIDefaultLayerIndex;
    object.object.libInd = 1;
    project.defaults[API_ObjectID] = object;

    // The defaults of sections and elevations limit their depth with a distance line of their own.
    API_Element cutPlane{};
    cutPlane.header.typeID = API_CutPlaneID;
    cutPlane.header.layer = APIDefaultLayerIndex;
    cutPlane.cutPlane.horizontalRange = 10.0;
    // These counts must match the coordinate vectors stored below: two main, two distance and one
    // depth coordinate.
    cutPlane.cutPlane.nMainCoord = 2;
    cutPlane.cutPlane.nDistCoord = 2;
    cutPlane.cutPlane.nDepthCoord = 1;
    project.defaults[API_CutPlaneID] = cutPlane;
    project.defaultMainCoords[API_CutPlaneID] = {{0.0, 0.0}, {1.0, 0.0}};
    project.defaultDistCoords[API_CutPlaneID] = {{0.0, 10.0}, {1.0, 10.0}};
    project.defaultDepthCoords[API_CutPlaneID] = {{0.0, 5.0}};

    // Starts as a copy of the cut plane, moves its cut-plane fields into the elevation member and
    // empties the cut plane member. nDistCoord becomes 3 to match the three distance coordinates
    // set below.
    API_Element elevation = cutPlane;
    elevation.header.typeID = API_ElevationID;
    elevation.elevation = cutPlane.cutPlane;
    elevation.cutPlane = {};
    elevation.elevation.nDistCoord = 3;
    project.defaults[API_ElevationID] = elevation;
    project.defaultMainCoords[API_ElevationID] = {{0.0, 0.0}, {1.0, 0.0}};
    project.defaultDistCoords[API_ElevationID] = {{0.0, 20.0}, {1.0, 20.0}, {2.0, 20.0}};
    project.defaultDepthCoords[API_ElevationID] = {{0.0, 8.0}};

    API_Element picture{};
    picture.header.typeID = API_PictureID;
    picture.header.layer = APIDefaultLayerIndex;
    picture.picture.field128 = 1;
    picture.picture.field212 = 1;
    picture.picture.field216 = 1;
    project.defaults[API_PictureID] = picture;
    return project;
}

API_Guid Project::newGuid() {
    // Pre-incremented, so the first id minted uses counter 1, and a counter of 0 never appears in
    // a minted id.
    return guidFromCounter(0x4B000001, ++guidCounter);
}

API_DatabaseUnId Project::newDatabaseId() {
    return API_DatabaseUnId{guidFromCounter(0x4B0000DB, ++guidCounter)};
}

// Matches on the stored index rather than on position in the vector; returns null for an index no
// story has.
const StoryRecord* Project::story(Int16 index) const {
    for (const StoryRecord& s : stories) {
        if (s.index == index) {
            return &s;
        }
    }
    return nullptr;
}

DatabaseRecord* Project::database(const API_DatabaseUnId& id) {
    const auto it = databases.find(id);
    return it == databases.end() ? nullptr : &it->second;
}

const DatabaseRecord* Project::database(const API_DatabaseUnId& id) const {
    const auto it = databases.find(id);
    return it == databases.end() ? nullptr : &it->second;
}

ElementRecord* Project::element(const API_Guid& guid) {
    const auto it = elements.find(guid);
    return it == elements.end() ? nullptr : &it->second;
}

const ElementRecord* Project::element(const API_Guid& guid) const {
    const auto it = elements.find(guid);
    return it == elements.end() ? nullptr : &it->second;
}

// An empty group never counts as locked. Neither does a group with a member guid that has no
// element record.
bool Project::groupLocked(const GroupRecord& group) const {
    return !group.members.empty() &&
           std::all_of(group.members.begin(), group.members.end(), [this](const API_Guid& guid) {
               const ElementRecord* member = element(guid);
               return member != nullptr && member->element.header.locked;
           });
}

GroupRecord* Project::group(const API_Guid& guid) {
    const auto it = groups.find(guid);
    return it == groups.end() ? nullptr : &it->second;
}

std::vector<API_DatabaseUnId> Project::databasesOfType(API_DatabaseTypeID type) const {
    std::vector<const DatabaseRecord*> found;
    for (const auto& entry : databases) {
        if (entry.second.type == type) {
            found.push_back(&entry.second);
        }
    }
    // Sorting by seq restores creation order, which iteration over the map keyed by database id
    // does not give.
    std::sort(found.begin(), found.end(), [](auto* a, auto* b) { return a->seq < b->seq; });
    std::vector<API_DatabaseUnId> ids;
    for (const DatabaseRecord* record : found) {
        ids.push_back(record->id);
    }
    return ids;
}

std::vector<API_Guid> Project::elementsOf(API_ElemTypeID type, const API_DatabaseUnId& db) const {
    std::vector<const ElementRecord*> found;
    for (const auto& entry : elements) {
        if (entry.second.element.header.typeID == type && entry.second.database == db) {
            found.push_back(&entry.second);
        }
    }
    std::sort(found.begin(), found.end(), [](auto* a, auto* b) { return a->seq < b->seq; });
    std::vector<API_Guid> guids;
    for (const ElementRecord* record : found) {
        guids.push_back(record->element.header.guid);
    }
    return guids;
}

}  // namespace krx::sim
