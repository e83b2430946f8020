// Stories, the 3D projection, ghost records, libraries and layers.
#include <cstring>
#include <filesystem>

#include "host/sim/HostState.hpp"

using krx::sim::HostState;
using krx::sim::Project;

namespace {

// Handles one environment request against the simulated project. Each branch checks its pointer
// arguments before touching state, and any code not handled here falls through to
// APIERR_NOTSUPPORTED.
GSErrCode environment(HostState& s, API_EnvironmentID code, void* par1, void* par2) {
    Project& project = s.project;
    switch (code) {
        case APIEnv_GetStorySettingsID: {
            auto* info = static_cast<API_StoryInfo*>(par1);
            // An empty story list is refused as bad parameters, because the first and last story
            // indices below come from front() and back(), which need at least one story.
            if (info == nullptr || project.stories.empty()) {
                return APIERR_BADPARS;
            }
            *info = {};
            // firstStory and lastStory take the indices of the first and last stored stories, so
            // the range follows the order of project.stories rather than a computed minimum and
            // maximum.
            info->firstStory = project.stories.front().index;
            info->lastStory = project.stories.back().index;
            info->actStory = project.currentStory;
            const std::size_t count = project.stories.size();
            // The story array is a fresh handle sized count times sizeof(API_StoryType); for three
            // stories it holds three records. It reaches the caller through info->data, and
            // nothing here keeps or releases it.
            GSHandle data = krx::sim::allocateHandle(static_cast<GSSize>(count * sizeof(API_StoryType)),
                                                     krx::sim::Allocation::Kind::Handle);
            auto* stories = reinterpret_cast<API_StoryType*>(*data);
            for (std::size_t i = 0; i < count; ++i) {
                stories[i] = {};
                stories[i].index = project.stories[i].index;
                stories[i].level = project.stories[i].level;
                // Names are copied into the fixed uName field with 256 as the field limit.
                GS::CopyToField(stories[i].uName, 256, project.stories[i].name);
            }
            info->data = reinterpret_cast<API_StoryType**>(data);
            return NoError;
        }
        case APIEnv_ChangeStorySettingsID: {
            const auto* command = static_cast<const API_StoryCmdType*>(par1);
            // Only the GoTo action is accepted; any other story command returns APIERR_BADPARS
            // even with a valid index.
            if (command == nullptr || command->action != APIStory_GoTo) {
                return APIERR_BADPARS;
            }
            // The index is resolved through the project's story lookup rather than used as an
            // array position. An index with no matching story returns APIERR_BADINDEX and leaves
            // currentStory unchanged.
            if (project.story(command->index) == nullptr) {
                return APIERR_BADINDEX;
            }
            project.currentStory = command->index;
            return NoError;
        }
        case APIEnv_Get3DProjectionSetsID: {
            auto* info = static_cast<API_3DProjectionInfo*>(par1);
            if (info == nullptr) {
                return APIERR_BADPARS;
            }
            *info = project.projection;
            return NoError;
        }
        case APIEnv_Change3DProjectionSetsID: {
            const auto* given = static_cast<const API_3DProjectionInfo*>(par1);
            if (given == nullptr) {
                return APIERR_BADPARS;
            }
            // par2 is optional. When it points to true, only the perspective flag is taken from
            // the given settings; every other projection field stays as it was, and no camera or
            // view-cone check runs.
            const auto* onlySwitch = static_cast<const bool*>(par2);
            if (onlySwitch != nullptr && *onlySwitch) {
                project.projection.isPersp = given->isPersp;
                return NoError;
            }
            // The checks run on a working copy, so a refusal leaves project.projection untouched;
            // only after all checks pass is the copy stored whole.
            API_3DProjectionInfo info = *given;
            if (info.isPersp && (info.camGuid != APINULLGuid || info.actCamSet != APINULLGuid)) {
                // A named camera, or else the first of the named set, gives the perspective.
                const krx::sim::CameraRecord* camera = nullptr;
                // First pass: an exact camera GUID match wins and ends the search.
                for (const krx::sim::CameraRecord& c : project.cameras) {
                    if (c.guid == info.camGuid) {
                        camera = &c;
                        break;
                    }
                }
                // Second pass: the camera == nullptr test means it acts only when no GUID matched,
                // and then the first camera whose set equals actCamSet is taken and later ones are
                // ignored.
                for (const krx::sim::CameraRecord& c : project.cameras) {
                    if (camera == nullptr && info.actCamSet != APINULLGuid && c.set == info.actCamSet) {
                        camera = &c;
                    }
                }
                if (camera == nullptr) {
                    return APIERR_BADPARS;
                }
                // The chosen camera's stored perspective replaces whatever perspective the caller
                // passed.
                info.persp = camera->persp;
            }
            if (info.isPersp) {
                const API_PerspPars& p = info.persp;
                // The view cone must lie in 1 to 120 inclusive. The test is a negated range, so
                // NaN also fails: 0.5 or 121 returns APIERR_BADPARS, while 60 passes.
                if (!(p.viewCone >= 1.0 && p.viewCone <= 120.0)) {
                    return APIERR_BADPARS;
                }
                // Position and target are compared exactly in x, y and height. A camera at (0, 0,
                // 1.7) aimed at (0, 0, 1.7) is refused, but a difference in any one coordinate is
                // accepted.
                if (p.pos.x == p.target.x && p.pos.y == p.target.y && p.cameraZ == p.targetZ) {
                    return APIERR_REFUSEDPAR;  // a camera looking at itself
                }
            }
            project.projection = info;
            return NoError;
        }
        case APIEnv_CreateGhostRecordID: {
            const auto* ghost = static_cast<const API_GhostRecord*>(par1);
            if (ghost == nullptr) {
                return APIERR_BADPARS;
            }
            // Both databases are resolved through the project; an unknown id on either side gives
            // APIERR_BADDATABASE.
            const krx::sim::DatabaseRecord* parent = project.database(ghost->parentDatabase);
            const krx::sim::DatabaseRecord* shown = project.database(ghost->ghostDatabase);
            // A record that ghosts a database onto itself, or involves the 3D model window on
            // either side, is refused with the same error.
            if (parent == nullptr || shown == nullptr || parent->id == shown->id ||
                parent->type == APIWind_3DModelID || shown->type == APIWind_3DModelID) {
                return APIERR_BADDATABASE;
            }
            // touchGhosts runs only on the accepted path, before the append. Records are not
            // checked against existing ghosts, so the same record can be appended more than once.
            s.touchGhosts();
            project.ghosts.push_back(*ghost);
            return NoError;
        }
        case APIEnv_GetLibrariesID: {
            auto* list = static_cast<GS::Array<API_LibraryInfo>*>(par1);
            if (list == nullptr) {
                return APIERR_BADPARS;
            }
            // The caller's array is cleared first, so it ends up holding exactly the project's
            // libraries in stored order, one entry per path.
            list->Clear();
            for (const GS::UniString& path : project.libraries) {
                API_LibraryInfo info;
                info.location = IO::Location(path);
                // The listed name is the last component of the path; for example, a library at
                // /libs/Furniture is listed as Furniture.
                info.name = info.location.GetLastLocalName();
                list->Push(info);
            }
            return NoError;
        }
        case APIEnv_AddLibrariesID: {
            const auto* location = static_cast<const IO::Location*>(par1);
            GS::UniString path;
            // The location must convert to a non-empty path; a failed conversion or an empty path
            // returns APIERR_BADPARS.
            if (location == nullptr || location->ToPath(&path) != NoError || path.IsEmpty()) {
                return APIERR_BADPARS;
            }
            std::error_code ec;
            // The error_code overload keeps a filesystem failure from throwing; such a failure
            // simply counts as not a directory.
            if (!std::filesystem::is_directory(path.ToCStr(GS::CC_UTF8).str(), ec)) {
                return APIERR_BADPARS;  // a library is a folder that exists
            }
            // Paths are appended without a duplicate check, so adding the same folder twice lists
            // it twice.
            project.libraries.push_back(path);
            return NoError;
        }
    }
    return APIERR_NOTSUPPORTED;
}

}  // namespace

// Routes the call through hostCall, tagged with the environment code, where the lambda runs
// environment on the host state. par3 is accepted but never read.
GSErrCode ACAPI_Environment(API_EnvironmentID code, void* par1, void* par2, void* /*par3*/) {
    return krx::sim::hostCall("ACAPI_Environment", code,
                              [&](HostState& s) -> GSErrCode { return environment(s, code, par1, par2); });
}

GSErrCode ACAPI_Attribute_GetNum(API_AttrTypeID typeID, API_AttributeIndex* count) {
    // Only layers are counted; every other attribute type is refused as bad parameters.
    return krx::sim::hostCall("ACAPI_Attribute_GetNum", 0, [&](HostState& s) -> GSErrCode {
        if (typeID != API_LayerID || count == nullptr) {
            return APIERR_BADPARS;
        }
        *count = static_cast<API_AttributeIndex>(s.project.layers.size());
        return NoError;
    });
}

GSErrCode ACAPI_Attribute_Get(API_Attribute* attribute) {
    return krx::sim::hostCall("ACAPI_Attribute_Get", 0, [&](HostState& s) -> GSErrCode {
        if (attribute == nullptr || attribute->header.typeID != API_LayerID) {
            return APIERR_BADPARS;
        }
        const auto& layers = s.project.layers;
        const API_AttributeIndex index = attribute->header.index;
        // Attribute indices are one-based. With three layers, 1 to 3 are valid and 0 or 4 return
        // APIERR_BADINDEX; index 1 maps to layers[0].
        if (index < 1 || index > static_cast<API_AttributeIndex>(layers.size())) {
            return APIERR_BADINDEX;
        }
        const krx::sim::LayerRecord& layer = layers[static_cast<std::size_t>(index - 1)];
        if (layer.deleted) {
            return APIERR_DELETED;
        }
        // The name buffer is zeroed and strncpy is limited to one less than its size, so the
        // stored name is always terminated and a long name is cut to fit.
        std::memset(attribute->header.name, 0, sizeof attribute->header.name);
        std::strncpy(attribute->header.name, layer.name.c_str(), sizeof attribute->header.name - 1);
        // Only the header name is filled; the layer-specific part is reset to its default value.
        attribute->layer = {};
        return NoError;
    });
}
