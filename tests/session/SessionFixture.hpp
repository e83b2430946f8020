#pragma once

// A live session inside a fresh simulated host: the add-on's real resources and menus, the height
// point and camera handlers, and recording stand-ins for the row commands that also keep the
// palette's rows as the real ones would. Interface files go into the test's own ~/.Korvex; the test
// runs the host's event loop. Each test ends with no host call from another thread, nothing leaked
// and no toolkit fault.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <algorithm>
#include <fstream>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "Sources/AddOn/OrthoPhotoGui/KorvexPalette.hpp"
#include "Sources/AddOn/OrthoPhotoGui/PaletteSessionSurface.hpp"
#include "Sources/AddOn/OrthoPhotoGui/RowCommands.hpp"
#include "diagnostics/DebugSingleton.hpp"
#include "host/api/ACAPinc.hpp"
#include "host/sim/Host.hpp"
#include "host/sim/toolkit/Toolkit.hpp"
#include "model-operations/CommandParameters.hpp"
#include "model-operations/HeightPointObjects.hpp"
#include "model-operations/ViewportSync.hpp"
#include "resources/ResourceIds.hpp"
#include "session/SessionHandler.hpp"
#include "settings/Settings.hpp"
#include "tests/support/IsolatedEnvironment.hpp"
#include "tests/support/WaitUntil.hpp"

namespace krx::session::test {

using krx::sim::Host;
using krx::sim::PostedCommandRecord;

// What the stand-in row commands received, on the main thread.
struct RowCommandLog {
    std::vector<krx::Section> added;
    std::vector<std::string> removed;
};

inline RowCommandLog& rowCommands() {
    static RowCommandLog log;
    return log;
}

// KLYO: owns the section copy from the post on, lists it in the palette and deletes it.
inline GSErrCode newRowStandIn(GSHandle params, GSPtr /*resultData*/, bool /*silentMode*/) {
    char* pointer = nullptr;
    if (!GetPtrMDCLParameter(params, "section", pointer)) {
        return APIERR_BADPARS;
    }
    std::unique_ptr<krx::Section> section(reinterpret_cast<krx::Section*>(pointer));
    rowCommands().added.push_back(*section);
    if (KorvexPalette* palette = KorvexPalette::GetInstance()) {
        palette->addNewRow(*section, false);
    }
    return NoError;
}

// KREM: records the UUID; the row stays, so that a test can remove the same section twice.
inline GSErrCode removeRowStandIn(GSHandle params, GSPtr /*resultData*/, bool /*silentMode*/) {
    std::string uuid;
    if (!GetStringMDCLParameter(params, "sectionUUID", uuid)) {
        return APIERR_BADPARS;
    }
    rowCommands().removed.push_back(uuid);
    return NoError;
}

inline GSErrCode registerSessionTestInterface() {
    for (Int16 menu : {ID_MENU_RECEIVE_3D_POINTS, ID_MENU_ORTHOPHOTOS_WINDOW, ID_MENU_RECEIVE_VIEWPORT,
                       ID_MENU_SETTINGS, ID_MENU_INFO}) {
        ACAPI_Register_Menu(menu, ID_MENU_PROMPTS, MenuCode_UserDef,
                            menu == ID_MENU_RECEIVE_3D_POINTS ? Menu_Flag_None : MenuFlag_InsertIntoSame);
    }
    for (const char* code : {"KOBJ", "KVIE", "KLYO", "KREM"}) {
        const char four[5] = {code[0], code[1], code[2], code[3], '\0'};
        ACAPI_Register_SupportedService(FourCC(four), 1);
    }
    return NoError;
}

// Whether the add-on installs the palette's own row commands instead of the stand-ins; chosen before
// the first command makes the host initialise the add-on.
inline bool& realRowCommands() {
    static bool real = false;
    return real;
}

inline GSErrCode initializeSessionTestAddOn() {
    ACAPI_Install_ModulCommandHandler(FourCC("KOBJ"), 1, Create_Object_CommandHandler);
    ACAPI_Install_ModulCommandHandler(FourCC("KVIE"), 1, Change_Viewport_CommandHandler);
    const bool real = realRowCommands();
    ACAPI_Install_ModulCommandHandler(FourCC("KLYO"), 1, real ? Create_NewRow_CommandHandler : newRowStandIn);
    return ACAPI_Install_ModulCommandHandler(FourCC("KREM"), 1,
                                             real ? Remove_Row_CommandHandler : removeRowStandIn);
}

// Element texts of an interface file, as Sorvane writes them.
namespace xml {

inline std::string point(const std::string& name, int number, double x, double y, double z) {
    std::ostringstream out;
    out.precision(17);
    out << "<Element type=\"point\" name=\"" << name << "\"><Geometry number=\"" << number
        << "\"><Shape><Point3d>" << x << " " << y << " " << z
        << "</Point3d></Shape><Origin3d>0 0 0</Origin3d></Geometry></Element>";
    return out.str();
}

inline std::string section(const std::string& name, const std::string& uuid, bool processed) {
    return "<Element type=\"section\" name=\"" + name + "\" uuid=\"" + uuid + "\"><Process status=\"" +
           (processed ? "done" : "processing") +
           "\"/><Geometry><Controls><Point3d type=\"PX\">10 0 1</Point3d><Point3d type=\"NX\">0 0 1</Point3d>"
           "<Point3d type=\"PY\">5 1 2</Point3d><Point3d type=\"NY\">5 -1 0</Point3d>"
           "<Point3d type=\"PZ\">5 0 3</Point3d><Point3d type=\"NZ\">5 0 -1</Point3d></Controls></Geometry>"
           "</Element>";
}

inline std::string merger(const std::string& name, const std::string& uuid, const std::string& parent,
                          bool processed) {
    return "<Element type=\"merger\" name=\"" + name + "\" uuid=\"" + uuid + "\" parents=\"" + parent +
           "\"><Process status=\"" + (processed ? "done" : "processing") +
           "\"/><Geometry><Shape><Point3d u=\"0\" v=\"0\">0 0 0</Point3d>"
           "<Point3d u=\"4\" v=\"2\">4 2 0</Point3d></Shape></Geometry></Element>";
}

inline std::string ticket(const std::string& uuid) {
    return "<Element type=\"ticket\"><Remove>" + uuid + "</Remove></Element>";
}

// `motion` is the world matrix row by row; the rectangle is given as corner and size.
inline std::string viewport(const std::string& cameraType, double fov, const std::string& motion,
                            const std::string& visibleRect = "-2 -1 24 10") {
    std::ostringstream out;
    out.precision(17);
    out << "<Element type=\"viewport\"><Geometry><Camera cameratype=\"" << cameraType << "\" fov=\"" << fov
        << "\"><Motion>" << motion << "</Motion><VisibleRect>" << visibleRect
        << "</VisibleRect></Camera></Geometry></Element>";
    return out.str();
}

inline std::string vectorizer() {
    return "<Element type=\"vectorizergroup\" name=\"frame\"><Process status=\"done\"/><Geometry>"
           "<Point3d id=\"1\">0 0 0</Point3d><Point3d id=\"2\">1 0 0</Point3d>"
           "<Group><Line pref1=\"1\" pref2=\"2\"/></Group></Geometry></Element>";
}

inline const char* kIdentity = "1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1";

}  // namespace xml

class SessionTest : public krx::test::IsolatedEnvironment {
protected:
    void SetUp() override {
        IsolatedEnvironment::SetUp();
        log_ = std::make_unique<krx::DebugSingleton::ScopedInstance>(tmp());
        host().reset();
        krx::sim::toolkit::Toolkit::instance().reset();
        _krxsettings_.standardValues();
        rowCommands() = {};
        realRowCommands() = false;
        krx::sim::InProcessAddOn addOn;
        addOn.bundlePath = KRX_SESSION_TEST_BUNDLE;
        addOn.registerInterface = &registerSessionTestInterface;
        addOn.initialize = &initializeSessionTestAddOn;
        std::string error;
        ASSERT_GT(host().attachAddOn(addOn, &error), 0) << error;
        ASSERT_TRUE(QDir().mkpath(QString::fromStdString(korvexFolder())));
    }

    void TearDown() override {
        session_.reset();
        KorvexPalette::DeleteInstance();
        host().processPending();
        EXPECT_TRUE(host().offMainThreadCalls().empty());
        host().clearFaults();
        const krx::sim::LeakReport leaks = host().quit();
        EXPECT_TRUE(leaks.empty()) << (leaks.lines.empty() ? "" : leaks.lines.front());
        const std::vector<std::string> faults = krx::sim::toolkit::Toolkit::instance().faults();
        EXPECT_TRUE(faults.empty()) << (faults.empty() ? "" : faults.front());
        krx::sim::toolkit::Toolkit::instance().reset();
        host().reset();
        _krxsettings_.standardValues();
        rowCommands() = {};
        realRowCommands() = false;
        log_.reset();
        IsolatedEnvironment::TearDown();
    }

    static Host& host() { return Host::instance(); }

    std::string korvexFolder() const { return home() + "/.Korvex"; }
    std::string interfaceFile() const { return korvexFolder() + "/korvexplexa.vsq"; }

    SessionHandler& startSession() {
        if (!session_) {
            session_ = std::make_unique<SessionHandler>(surface_);
        }
        session_->setSessionIsActive(true);
        return *session_;
    }

    // Hands Sorvane's next batch over as Sorvane does: once the last one was consumed, written beside
    // the interface file and renamed into place.
    void deliver(const std::vector<std::string>& elements) {
        ASSERT_TRUE(krx::test::waitUntil([&] {
            return !QFile::exists(QString::fromStdString(interfaceFile()));
        })) << "the previous batch was never consumed";
        std::string text =
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<SorvaneInterface version=\"2.1\"><Elements>";
        for (const std::string& element : elements) {
            text += element;
        }
        text += "</Elements></SorvaneInterface>\n";
        const std::string partial = korvexFolder() + "/batch.partial";
        {
            std::ofstream out(partial, std::ios::binary);
            out << text;
        }
        ASSERT_EQ(std::rename(partial.c_str(), interfaceFile().c_str()), 0);
    }

    // A processed section whose KLYO tells that everything delivered before it was handled.
    std::string marker() {
        ++markers_;
        return xml::section("marker " + std::to_string(markers_), markerUuid(markers_), true);
    }
    static constexpr const char* kMarkerPrefix = "{00000000-0000-0000-0000-1";
    static std::string markerUuid(int n) {
        return "{00000000-0000-0000-0000-" + std::to_string(100000000000 + n) + "}";
    }

    // Runs the host's event loop until the newest marker's KLYO has run.
    void runUntilMarker() {
        const std::string uuid = markerUuid(markers_);
        ASSERT_TRUE(host().runUntil(
            [&] {
                const auto& added = rowCommands().added;
                return std::any_of(added.begin(), added.end(),
                                   [&](const krx::Section& section) { return section.UUID() == uuid; });
            },
            std::chrono::seconds(30)))
            << "the marker never arrived";
    }

    // Delivers the elements followed by a marker and waits until all were handled.
    void deliverAndSettle(std::vector<std::string> elements) {
        elements.push_back(marker());
        deliver(elements);
        runUntilMarker();
    }

    // The codes of the commands posted since the last clear, without the markers' KLYO.
    static std::vector<std::string> postedCodes() {
        std::vector<std::string> codes;
        for (const PostedCommandRecord& command : postedWithoutMarkers()) {
            codes.push_back(command.code);
        }
        return codes;
    }

    // Every KLYO that ran without error reached the stand-in, in the same order: the n-th of them
    // carried the n-th section it received, which tells a marker's post from others.
    static std::vector<PostedCommandRecord> postedWithoutMarkers() {
        std::vector<PostedCommandRecord> kept;
        std::size_t received = 0;
        for (const PostedCommandRecord& command : host().postedCommands()) {
            if (command.code == "KLYO" && command.status == PostedCommandRecord::Status::Ran &&
                command.result == NoError && received < rowCommands().added.size() &&
                isMarkerUuid(rowCommands().added[received++].UUID())) {
                continue;
            }
            kept.push_back(command);
        }
        return kept;
    }

    // Forgets the posts and what the row commands received so far.
    static void clearPosts() {
        host().clearPostedCommands();
        rowCommands() = {};
    }

    static bool isMarkerUuid(const std::string& uuid) { return uuid.rfind(kMarkerPrefix, 0) == 0; }

    std::vector<std::string> logLines() const {
        std::ifstream file(log_->log().getFilePath());
        std::vector<std::string> lines;
        for (std::string line; std::getline(file, line);) {
            lines.push_back(line);
        }
        return lines;
    }

    std::size_t loggedCount(const std::string& line) const {
        const std::vector<std::string> lines = logLines();
        return static_cast<std::size_t>(std::count(lines.begin(), lines.end(), line));
    }

    // From here on, loggedSinceMark() counts only what is logged afterwards.
    void markLog() { logMark_ = logLines().size(); }
    std::size_t loggedSinceMark(const std::string& line) const {
        const std::vector<std::string> lines = logLines();
        const auto from = lines.begin() + static_cast<std::ptrdiff_t>(std::min(logMark_, lines.size()));
        return static_cast<std::size_t>(std::count(from, lines.end(), line));
    }

    PaletteSessionSurface surface_;
    std::unique_ptr<SessionHandler> session_;
    std::unique_ptr<krx::DebugSingleton::ScopedInstance> log_;
    int markers_ = 0;
    std::size_t logMark_ = 0;
};

}  // namespace krx::session::test
