/*
 * Writes a section's UUID into an element's user data and reads it back. injectUuidIntoElement
 * copies the string with its NUL into a cleared handle and stores it inside one undo entry.
 * readSectionTag takes the text up to the first NUL within the handle's size.
 */
#include "model-operations/SectionTag.hpp"

#include <cstring>

#include "diagnostics/DebugSingleton.hpp"
#include "host/api/Memory.hpp"
#include "model-operations/UndoableCommand.hpp"

namespace {

constexpr Int16 kTagDataVersion = 1;
constexpr GSFlags kTagFlags = 12;

}  // namespace

bool injectUuidIntoElement(API_Elem_Head& head, const std::string& uuid) {
    API_ElementUserData userData{};
    userData.dataVersion = kTagDataVersion;
    userData.platformSign = GS_ACT_PLATFORM_SIGN;
    userData.flags = kTagFlags;
    // One byte more than the string, for the terminating NUL: a 36-character UUID takes 37 bytes.
    const GSSize size = static_cast<GSSize>(uuid.size() + 1);
    userData.dataHdl = BMAllocateHandle(size, ALLOCATE_CLEAR, 0);
    if (userData.dataHdl == nullptr) {
        krx::DebugSingleton::instance().log() << "We got a nullptr in user data" << std::endl;
        return false;
    }
    std::memcpy(*userData.dataHdl, uuid.c_str(), uuid.size() + 1);

    const GSErrCode err =
        callUndoable("Set Uuid data to section", [&] { return ACAPI_Element_SetUserData(&head, &userData); });
    // Freed right after the host call, before its result is checked, so neither path keeps the
    // handle.
    BMKillHandle(&userData.dataHdl);
    if (err != NoError) {
        krx::DebugSingleton::instance().log() << "Custom data to Element Error: " << err << std::endl;
        return false;
    }
    return true;
}

namespace krx {

std::string readSectionTag(const API_Elem_Head& head, UInt32 mask) {
    API_ElementUserData userData{};
    const GSErrCode err = ACAPI_Element_GetUserData(&head, &userData, mask);
    std::string tag;
    if (err == NoError && userData.dataHdl != nullptr && userData.platformSign == GS_MAC_PLATFORM_SIGN) {
        const GSSize size = BMGetHandleSize(userData.dataHdl);
        const char* data = *userData.dataHdl;
        if (data != nullptr && size > 0) {
            // strnlen stops at the handle's size, so data without a NUL still ends inside the
            // handle.
            tag.assign(data, strnlen(data, static_cast<std::size_t>(size)));
        }
    }
    // Whatever the host handed over is ours to release, also after a refusal.
    BMKillHandle(&userData.dataHdl);
    return tag;
}

}  // namespace krx
