/*
 * Creates the pictures of an orthophoto import. Do_CreatePicture takes the picture defaults and
 * checks the image file with the image library. It sets the destination box from the tile's
 * projected corners, reads the whole file into the memo's picture handle and creates the element
 * as one undo step. groupElements and lockElements then act on the GUIDs that were created, and
 * pictureNameOf gives each element its name from the path.
 */
#include "model-operations/Pictures.hpp"

#include <cinttypes>

#include "diagnostics/DebugSingleton.hpp"
#include "host/api/DebugOutput.hpp"
#include "host/api/Elements.hpp"
#include "host/api/File.hpp"
#include "host/api/ImageBase.hpp"
#include "host/api/Memory.hpp"
#include "model-operations/ElementMemo.hpp"
#include "model-operations/HostText.hpp"
#include "model-operations/UndoableCommand.hpp"

namespace {

// The file's whole content in a new handle, or null (nothing logged) when its length cannot be had,
// no memory is left or fewer bytes than its length could be read. The file is closed on every path.
GSHandle readWholeFile(const IO::Location& location) {
    IO::File file(location);
    UInt64 length = 0;
    // A file that cannot be opened returns here, without the Close that the later paths need.
    if (file.GetStatus() != NoError || file.Open(IO::File::ReadMode) != NoError) {
        return nullptr;
    }
    if (file.GetDataLength(&length) != NoError) {
        file.Close();
        return nullptr;
    }
    GSHandle data = BMAllocateHandle(static_cast<GSSize>(length), 0, 0);
    if (data == nullptr) {
        file.Close();
        return nullptr;
    }
    DBPrintf("Tiff file size: %" PRIu64, length);
    USize read = 0;
    // A zero-length file skips the read and keeps an empty handle; otherwise the length is
    // narrowed to USize for ReadBin.
    const GSErrCode err = length == 0 ? NoError : file.ReadBin(*data, static_cast<USize>(length), &read);
    file.Close();
    // A short read counts as a failure: if 4096 bytes are asked for and 4000 arrive, the handle is
    // freed and null is returned.
    if (err != NoError || read < length) {
        BMKillHandle(&data);
        return nullptr;
    }
    return data;
}

}  // namespace

namespace krx {

std::string pictureNameOf(const std::string& filePath) {
    // Only '/' splits folders; for "/t/a.b/c.tif" the name starts after "/t/a.b/" and comes out as
    // "c".
    const std::size_t slash = filePath.rfind('/');
    const std::size_t start = slash == std::string::npos ? 0 : slash + 1;
    const std::size_t dot = filePath.rfind('.');
    // A dot that sits before the last slash belongs to a folder, so "/t/a.b/c" keeps "c" whole;
    // ".hidden" gives an empty name, because its dot is at the start.
    if (dot == std::string::npos || dot < start) {
        return filePath.substr(start);
    }
    return filePath.substr(start, dot - start);
}

}  // namespace krx

API_Guid Do_CreatePicture(const krx::Tile& tile, int layer) {
    API_Element element{};
    element.header.typeID = API_PictureID;
    // No memo is asked for here, because the only memo content the picture gets is the file's
    // bytes, set below.
    GSErrCode err = ACAPI_Element_GetDefaults(&element, nullptr);
    if (err != NoError) {
        krx::DebugSingleton::instance().log() << "ACAPI_Element_GetDefaults error: " << err << std::endl;
        return APINULLGuid;
    }
    element.header.layer = layer;

    const IO::Location location(krx::fromUtf8(tile.filePath));
    UInt32 width = 0;
    UInt32 height = 0;
    // A file the image library cannot read ends the call before any of its bytes are loaded.
    err = GX::ImageBase::GetFileInfo(location, &width, &height);
    if (err != NoError) {
        krx::DebugSingleton::instance().log()
            << "GetFileInfo error: " << err << " " << tile.filePath << std::endl;
        return APINULLGuid;
    }

    API_PictureType& picture = element.picture;
    picture.field128 = 0;
    picture.field134 = 0;
    picture.field136 = 0;
    // The box runs from the left-bottom corner to the right-upper corner in projected coordinates,
    // so the image is stretched over the tile's extent.
    picture.destBox.xMin = tile.projectedLeftBottom.x();
    picture.destBox.yMin = tile.projectedLeftBottom.y();
    picture.destBox.xMax = tile.projectedRightUpper.x();
    picture.destBox.yMax = tile.projectedRightUpper.y();
    picture.field212 = 6;
    picture.field216 = 5;
    krx::copyToTextField(picture.pictName, krx::fromUtf8(krx::pictureNameOf(tile.filePath)));

    API_ElementMemo memo{};
    memo.pictHdl = readWholeFile(location);
    // readWholeFile logs nothing, so an unreadable file gives the all-zero GUID with no log entry.
    if (memo.pictHdl == nullptr) {
        return APINULLGuid;
    }
    err = callUndoable("Create Image", [&] { return ACAPI_Element_Create(&element, &memo); });
    if (err != NoError) {
        krx::DebugSingleton::instance().log() << "ACAPI_Element_Create error: " << err << std::endl;
    }
    // The file's bytes go right away: an import holds one tile's file at a time.
    krx::releaseMemo(memo);
    // The GUID in the header is the one the host gave the new element; on failure the all-zero
    // GUID is returned instead.
    return err == NoError ? element.header.guid : APINULLGuid;
}

API_Guid groupElements(const GS::Array<API_Guid>& elements) {
    API_Guid groupGuid = APINULLGuid;
    // groupGuid stays APINULLGuid unless the host creates the group.
    const GSErrCode err = callUndoable(
        "CreateGrouping", [&] { return ACAPI_ElementGroup_Create(elements, &groupGuid, nullptr); });
    if (err != NoError) {
        krx::DebugSingleton::instance().log()
            << "ACAPI_ElementGroup_Create (group, groupGuid): " << err << std::endl;
        return APINULLGuid;
    }
    return groupGuid;
}

bool lockElements(const GS::Array<API_Guid>& elements) {
    // The host applies a tool command without elements to the person's selection.
    if (elements.IsEmpty()) {
        return true;
    }
    // The whole list is locked in one undo step.
    const GSErrCode err =
        callUndoable("Lock Image", [&] { return ACAPI_Element_Tool(elements, APITool_Lock, nullptr); });
    if (err != NoError) {
        krx::DebugSingleton::instance().log() << "Locking elem success error: " << err << std::endl;
        return false;
    }
    return true;
}
