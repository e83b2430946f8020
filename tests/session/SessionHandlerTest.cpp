// The live session end to end: interface files land in ~/.Korvex, the watcher queues their elements,
// the listener posts module commands from its own thread, and the host runs them on the main thread.
#include <atomic>
#include <thread>

#include "settings/SettingKeys.hpp"
#include "tests/session/SessionFixture.hpp"

namespace krx::session::test {
namespace {

namespace keys = krx::settingkeys;
using krx::sim::MDCLParameterValue;

// Collects the parameter names in the order the command carries them, so a test can check the
// whole sequence against one vector.
std::vector<std::string> names(const PostedCommandRecord& command) {
    std::vector<std::string> found;
    for (const MDCLParameterValue& parameter : command.parameters) {
        found.push_back(parameter.name);
    }
    return found;
}

// Reads a float parameter by name. A missing parameter or one of another type fails the test
// through EXPECT. The missing case returns -999.0, so the caller's own comparison fails too
// instead of dereferencing null.
double floatOf(const PostedCommandRecord& command, const std::string& name) {
    const MDCLParameterValue* parameter = command.parameter(name);
    EXPECT_NE(parameter, nullptr) << name;
    if (parameter == nullptr) {
        return -999.0;
    }
    EXPECT_EQ(parameter->type, MDCLPar_float) << name;
    return parameter->floatValue;
}

// kSectionA is the section the tests deliver processed so that the palette lists it. kSectionB is
// never delivered processed here, so it stands for an unlisted row or just a second merger parent.
const char* kSectionA = "{5A1E0000-0000-4000-8000-00000000000A}";
const char* kSectionB = "{5A1E0000-0000-4000-8000-00000000000B}";

using SessionHandlerTest = SessionTest;

// Height points are always logged; they become objects only while the user listens for them.
TEST_F(SessionHandlerTest, HeightPointsPostOnlyWhileTheSwitchIsOn) {
    // A fresh session starts with the height-point switch off, so the first point is only logged.
    SessionHandler& session = startSession();
    EXPECT_FALSE(session.listensForHeightPoints());
    deliverAndSettle({xml::point("P1", 3, 1.0, 2.5, -3.0)});
    // The log shows the coordinates with six decimals: 1.0, 2.5 and -3.0 appear as 1.000000
    // 2.500000 -3.000000.
    EXPECT_EQ(loggedCount("Received height point in thread: P1 3 1.000000 2.500000 -3.000000"), 1u);
    // postedCodes leaves out the marker's KLYO, so an empty list means the point itself posted
    // nothing.
    EXPECT_TRUE(postedCodes().empty());

    session.toggleListen4HeightPoints();
    EXPECT_TRUE(session.listensForHeightPoints());
    deliverAndSettle({xml::point("P2", 4, 4.0, 5.0, 6.5)});
    EXPECT_EQ(loggedCount("Received height point in thread: P2 4 4.000000 5.000000 6.500000"), 1u);
    const auto posted = postedWithoutMarkers();
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].code, "KOBJ");
    EXPECT_EQ(posted[0].cmdVersion, 1);
    // The point goes out with a completion callback and not in silent mode.
    EXPECT_TRUE(posted[0].withCallback);
    EXPECT_FALSE(posted[0].silentMode);
    EXPECT_EQ(names(posted[0]), (std::vector<std::string>{"origoPosX", "origoPosY", "origoPosZ"}));
    EXPECT_EQ(floatOf(posted[0], "origoPosX"), 4.0);
    EXPECT_EQ(floatOf(posted[0], "origoPosY"), 5.0);
    EXPECT_EQ(floatOf(posted[0], "origoPosZ"), 6.5);
    EXPECT_EQ(posted[0].result, NoError);

    // The handler ran on the main thread: the object stands in the model.
    const auto objects = host().project().elementsOf(API_ObjectID, host().project().floorPlanId);
    ASSERT_EQ(objects.size(), 1u);
    const API_Element& object = host().project().element(objects[0])->element;
    EXPECT_EQ(object.object.pos.x, 4.0);
    EXPECT_EQ(object.object.pos.y, 5.0);
    EXPECT_EQ(object.object.level, 6.5);
    EXPECT_EQ(host().undoNames(), std::vector<std::string>{"CreateObject"});

    // With the switch off again and the posts cleared, P3 must post nothing.
    session.toggleListen4HeightPoints();
    clearPosts();
    deliverAndSettle({xml::point("P3", 5, 0.0, 0.0, 0.0)});
    EXPECT_TRUE(postedCodes().empty());
}

// A processed section becomes a row through KLYO with a copy of the section; announced again
// unprocessed it is removed through KREM, but only while the palette lists it.
TEST_F(SessionHandlerTest, ASectionIsAddedThenRemovedByItsUuid) {
    startSession();
    deliverAndSettle({xml::section("North", kSectionA, true)});
    ASSERT_EQ(rowCommands().added.size(), 2u);  // the section and the marker
    EXPECT_EQ(rowCommands().added[0].UUID(), kSectionA);
    EXPECT_EQ(rowCommands().added[0].name(), "North");
    EXPECT_TRUE(rowCommands().added[0].isProcessed());
    const auto posted = postedWithoutMarkers();
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].code, "KLYO");
    EXPECT_EQ(names(posted[0]), std::vector<std::string>{"section"});
    EXPECT_EQ(posted[0].parameters[0].type, MDCLPar_pointer);
    ASSERT_TRUE(KorvexPalette::GetInstance()->containsRow(kSectionA));

    // clearPosts also empties rowCommands(), so the removed list is compared against this batch
    // alone.
    clearPosts();
    // A is listed, B never was, and the vectorizer group has no command, so only A may produce a
    // post.
    deliverAndSettle({xml::section("North", kSectionA, false), xml::section("South", kSectionB, false),
                      xml::vectorizer()});
    const auto removals = postedWithoutMarkers();
    ASSERT_EQ(removals.size(), 1u) << "only the listed section is removed; the vectorizer is dropped";
    EXPECT_EQ(removals[0].code, "KREM");
    EXPECT_EQ(names(removals[0]), std::vector<std::string>{"sectionUUID"});
    EXPECT_EQ(removals[0].parameters[0].type, MDCLPar_string);
    EXPECT_EQ(removals[0].parameters[0].stringValue, kSectionA);
    EXPECT_EQ(rowCommands().removed, std::vector<std::string>{kSectionA});
}

// With the palette's own row commands: the row appears with the section's copy, and goes again when
// the section is announced unprocessed.
TEST_F(SessionHandlerTest, ThePalettesRowCommandsTakeTheSectionCopyAndTheUuid) {
    // This must be set before any command makes the host initialise the add-on;
    // initializeSessionTestAddOn reads it once to pick the handlers.
    realRowCommands() = true;
    startSession();
    KorvexPalette* palette = KorvexPalette::GetInstance();
    // This uses plain deliver because the real row commands do not fill rowCommands(), so a
    // marker's arrival could never be seen. Instead the loop runs until the palette shows the row.
    deliver({xml::section("North", kSectionA, true)});
    ASSERT_TRUE(host().runUntil([&] { return palette->containsRow(kSectionA); }, std::chrono::seconds(30)));
    ASSERT_EQ(palette->rows().GetSize(), 1u);
    ASSERT_TRUE(palette->sectionNamed("North").has_value());
    EXPECT_EQ(palette->sectionNamed("North")->UUID(), kSectionA);

    // deliver first waits until the previous file was consumed, so the two batches cannot
    // overwrite each other.
    deliver({xml::section("North", kSectionA, false)});
    ASSERT_TRUE(host().runUntil([&] { return !palette->containsRow(kSectionA); }, std::chrono::seconds(30)));
    EXPECT_EQ(palette->rows().GetSize(), 0u);
    // No markers were sent, so the host's record holds exactly the two posts, in order.
    const auto posted = host().postedCommands();
    ASSERT_EQ(posted.size(), 2u);
    EXPECT_EQ(posted[0].code, "KLYO");
    EXPECT_EQ(posted[1].code, "KREM");
    for (const PostedCommandRecord& command : posted) {
        EXPECT_EQ(command.status, PostedCommandRecord::Status::Ran);
        EXPECT_EQ(command.result, NoError);
    }
}

// Sorvane's removal ticket reaches the palette only when the user asked for it with a true value.
TEST_F(SessionHandlerTest, ARemovalTicketPostsOnlyWhenTheSettingIsTrueAndTheRowIsListed) {
    struct Case {
        const char* name;
        const char* settingsFile;  // null: the setting as set below
        std::optional<bool> value;
        bool listed;
        bool removed;
    };
    // The file cases show that only a JSON boolean true enables removal; the string "true" and the
    // number 1 do not.
    const Case cases[] = {
        {"default (false), listed", nullptr, std::nullopt, true, false},
        {"true, listed", nullptr, true, true, true},
        {"true, not listed", nullptr, true, false, false},
        {"false, listed", nullptr, false, true, false},
        {"a text from the file", "{\"deleteOrthophotoOnSorvaneDelete\": \"true\"}", std::nullopt, true,
         false},
        {"a number from the file", "{\"deleteOrthophotoOnSorvaneDelete\": 1}", std::nullopt, true, false},
        {"true from the file", "{\"deleteOrthophotoOnSorvaneDelete\": true}", std::nullopt, true, true},
    };
    // Creates ~/.Korvex/KorvexLumivo before any case writes the settings file with a plain
    // ofstream.
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(korvexFolder() + "/KorvexLumivo")));
    startSession();
    deliverAndSettle({xml::section("North", kSectionA, true)});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from standard values, so an earlier case's setting or file value does
        // not carry over.
        _krxsettings_.standardValues();
        if (c.settingsFile != nullptr) {
            std::ofstream(_krxsettings_.filePath()) << c.settingsFile;
            ASSERT_TRUE(_krxsettings_.readSettingsFromFile());
        }
        if (c.value) {
            ASSERT_TRUE(_krxsettings_.setValue(keys::kDeleteOrthophotoOnSorvaneDelete, *c.value));
        }
        clearPosts();
        // An unlisted case names B, which the palette never received.
        deliverAndSettle({xml::ticket(c.listed ? kSectionA : kSectionB)});
        EXPECT_EQ(postedCodes(), c.removed ? std::vector<std::string>{"KREM"} : std::vector<std::string>{});
        EXPECT_EQ(rowCommands().removed,
                  c.removed ? std::vector<std::string>{kSectionA} : std::vector<std::string>{});
    }
}

// A camera goes out with 25 parameters in a fixed order; the view point is the camera's (0, 0, 1).
TEST_F(SessionHandlerTest, ACameraPostsItsTwentyFiveParametersWhileTheSwitchIsOn) {
    SessionHandler& session = startSession();
    // With the viewport switch still off, a camera posts nothing.
    deliverAndSettle({xml::viewport("orthographic", 0.5, xml::kIdentity)});
    EXPECT_TRUE(postedCodes().empty());

    session.toggleListen4Viewport();
    // Both cameras arrive in one batch, and posts keep delivery order: posted[0] is the
    // orthographic one.
    deliverAndSettle({xml::viewport("orthographic", 0.5, xml::kIdentity, "-2 -1 24 10"),
                      xml::viewport("projective", 0.75, "1 0 0 10 0 0 -1 2.5 0 1 0 1.6 0 0 0 1")});
    const auto posted = postedWithoutMarkers();
    ASSERT_EQ(posted.size(), 2u);
    std::vector<std::string> expectedNames;
    // The 16 World_rc names run row by row, followed by the nine other names, 25 in all.
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < 4; ++column) {
            expectedNames.push_back("World_" + std::to_string(row) + std::to_string(column));
        }
    }
    for (const char* name : {"isPerspectiveCam", "viewPosX", "viewPosY", "viewPosZ", "visRectXMin",
                             "visRectXMax", "visRectYMin", "visRectYMax", "fieldOfView"}) {
        expectedNames.push_back(name);
    }
    for (const PostedCommandRecord& command : posted) {
        EXPECT_EQ(command.code, "KVIE");
        EXPECT_EQ(names(command), expectedNames);
        EXPECT_EQ(command.result, NoError);
    }

    const PostedCommandRecord& orthographic = posted[0];
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < 4; ++column) {
            EXPECT_EQ(floatOf(orthographic, "World_" + std::to_string(row) + std::to_string(column)),
                      row == column ? 1.0 : 0.0);
        }
    }
    // An orthographic camera goes out as 2.0 and a projective one as 1.0.
    EXPECT_EQ(floatOf(orthographic, "isPerspectiveCam"), 2.0);
    EXPECT_EQ(floatOf(orthographic, "viewPosX"), 0.0);
    EXPECT_EQ(floatOf(orthographic, "viewPosY"), 0.0);
    EXPECT_EQ(floatOf(orthographic, "viewPosZ"), 1.0);
    EXPECT_EQ(floatOf(orthographic, "visRectXMin"), -2.0);
    // The rectangle "-2 -1 24 10" is a corner plus a size: xMax = -2 + 24 = 22 and yMax = -1 + 10
    // = 9.
    EXPECT_EQ(floatOf(orthographic, "visRectXMax"), 22.0);
    EXPECT_EQ(floatOf(orthographic, "visRectYMin"), -1.0);
    EXPECT_EQ(floatOf(orthographic, "visRectYMax"), 9.0);
    EXPECT_EQ(floatOf(orthographic, "fieldOfView"), 0.5);

    const PostedCommandRecord& projective = posted[1];
    // World_03 is row 0, column 3 of "1 0 0 10 …", which is 10. World_12 is row 1, column 2, which
    // is -1.
    EXPECT_EQ(floatOf(projective, "World_03"), 10.0);
    EXPECT_EQ(floatOf(projective, "World_12"), -1.0);
    EXPECT_EQ(floatOf(projective, "isPerspectiveCam"), 1.0);
    // The view point is the motion applied to (0, 0, 1): x = 10, y = -1·1 + 2.5 = 1.5, z = 0 + 1.6
    // = 1.6.
    EXPECT_EQ(floatOf(projective, "viewPosX"), 10.0);
    EXPECT_EQ(floatOf(projective, "viewPosY"), 1.5);
    EXPECT_EQ(floatOf(projective, "viewPosZ"), 1.6);
    EXPECT_EQ(floatOf(projective, "fieldOfView"), 0.75);

    // The floor plan looked at from straight above follows the orthographic camera.
    const std::optional<API_Box> zoom = host().project().database(host().project().floorPlanId)->zoom;
    ASSERT_TRUE(zoom.has_value());
    EXPECT_EQ(zoom->xMin, -2.0);
    EXPECT_EQ(zoom->yMin, -1.0);
    EXPECT_EQ(zoom->xMax, 22.0);
    EXPECT_EQ(zoom->yMax, 9.0);
    EXPECT_EQ(host().undoNames(), std::vector<std::string>{"ChangeView"});
}

// Mergers go straight into the palette, the later one of a parent replacing the earlier; nothing is
// posted for them.
TEST_F(SessionHandlerTest, TheLaterMergerOfAParentIsKept) {
    startSession();
    // "first" and "second" share parent A. The later, unprocessed one must replace the earlier,
    // processed one.
    deliverAndSettle({xml::merger("first", "{3E000000-0000-4000-8000-000000000001}", kSectionA, true),
                      xml::merger("other parent", "{3E000000-0000-4000-8000-000000000002}", kSectionB, true),
                      xml::merger("second", "{3E000000-0000-4000-8000-000000000003}", kSectionA, false)});
    EXPECT_TRUE(postedCodes().empty());
    // mergerOf looks up a merger by its parent's UUID.
    const std::optional<krx::Merger> kept = KorvexPalette::GetInstance()->mergerOf(kSectionA);
    ASSERT_TRUE(kept.has_value());
    EXPECT_EQ(kept->name(), "second");
    EXPECT_FALSE(kept->isProcessed());
    ASSERT_TRUE(KorvexPalette::GetInstance()->mergerOf(kSectionB).has_value());
    EXPECT_EQ(KorvexPalette::GetInstance()->mergerOf(kSectionB)->name(), "other parent");
}

// A session whose listener can be held after its first element until a stop is requested.
class HeldSession : public SessionHandler {
public:
    using SessionHandler::SessionHandler;
    // Set on the listener thread and read by the test thread, hence atomic.
    std::atomic<bool> holding{false};

protected:
    // The first call blocks the listener inside the hook until a stop is requested, so element one
    // stays in hand while the rest wait in the queue.
    void elementHandled() override {
        if (handled_++ == 0) {
            holding = true;
            while (!stopIsRequested()) {
                std::this_thread::yield();
            }
        }
    }

private:
    // Touched only from elementHandled, on the listener thread.
    int handled_ = 0;
};

// A stop ends the listener after the element in hand: the rest of the queue is discarded, and both
// switches are off.
TEST_F(SessionHandlerTest, AStopWithElementsQueuedEndsAfterTheElementInHand) {
    // The held session is handed to session_, so TearDown destroys it just like one from
    // startSession.
    auto held = std::make_unique<HeldSession>(surface_);
    HeldSession& session = *held;
    session_ = std::move(held);
    // The switches are turned on before the first activation. Q0's KOBJ at the end shows they were
    // in effect.
    session.toggleListen4HeightPoints();
    session.toggleListen4Viewport();
    session.setSessionIsActive(true);
    // The queue the listener reads. The test fills it directly, bypassing the interface file.
    krx::Elements* queue = session.elements();
    ASSERT_NE(queue, nullptr);
    for (int i = 0; i < 5; ++i) {
        krx::HPoint point;
        point.setId("Q" + std::to_string(i));
        point.setNumber(i);
        queue->appendElement(krx::Element(point));
    }
    // Waits until the listener is spinning in the hook with Q0.
    ASSERT_TRUE(krx::test::waitUntil([&] { return session.holding.load(); }));
    // The stop request ends the spin; the listener must return without taking Q1.
    session.stopGuiUpdaterThread();

    EXPECT_EQ(session.elements(), nullptr);
    EXPECT_FALSE(session.listensForHeightPoints());
    EXPECT_FALSE(session.listensForViewport());
    EXPECT_EQ(loggedCount("Exit running thread: true"), 1u);
    EXPECT_EQ(loggedCount("Received height point in thread: Q0 0 0.000000 0.000000 0.000000"), 1u);
    EXPECT_EQ(loggedCount("Received height point in thread: Q1 1 0.000000 0.000000 0.000000"), 0u);
    // Q0's KOBJ was posted from the listener; processPending runs exactly that one pending command
    // on the main thread.
    EXPECT_EQ(host().processPending(), 1u);
    EXPECT_EQ(postedCodes(), std::vector<std::string>{"KOBJ"});
}

TEST_F(SessionHandlerTest, StoppingAHandlerThatNeverRanOnlyLogs) {
    // Never activated, so no listener thread was started.
    session_ = std::make_unique<SessionHandler>(surface_);
    session_->stopGuiUpdaterThread();
    session_.reset();
    // These are the last seven log lines: the constructor, then a stop and the destructor, each
    // finding no joinable thread.
    const std::vector<std::string> expected = {
        "SessionHandler",        "Stop thread - sleep 100ms", "Thread was not joinable",
        "~SessionHandler Start", "Stop thread - sleep 100ms", "Thread was not joinable",
        "~SessionHandler End"};
    const std::vector<std::string> lines = logLines();
    ASSERT_GE(lines.size(), expected.size());
    // Only the tail is compared, because other lines may be logged before the handler's own.
    EXPECT_EQ(std::vector<std::string>(lines.end() - static_cast<long>(expected.size()), lines.end()),
              expected);
    EXPECT_TRUE(host().postedCommands().empty());
}

// A missing menu item counts as enabled.
bool menuDisabled() {
    const std::optional<krx::sim::MenuItemState> item =
        Host::instance().menuItem(ID_MENU_RECEIVE_3D_POINTS, 1);
    return item.has_value() && (item->flags & API_MenuItemDisabled) != 0;
}

// Activating starts everything and enables the menu; activating again replaces the running session;
// deactivating only disables the menu; the stop ends both threads.
TEST_F(SessionHandlerTest, ActivationStartsReplacesAndOnlyTheStopEndsTheThreads) {
    SessionHandler& session = startSession();
    EXPECT_TRUE(session.sessionIsActive());
    EXPECT_TRUE(KorvexPalette::HasInstance());
    EXPECT_FALSE(menuDisabled());
    KorvexPalette* palette = KorvexPalette::GetInstance();

    session.toggleListen4HeightPoints();
    // Activating again stops the running listener first and starts a fresh one.
    session.setSessionIsActive(true);
    EXPECT_EQ(loggedCount("Exit running thread: true"), 1u) << "the running listener is stopped first";
    EXPECT_FALSE(session.listensForHeightPoints()) << "a new session starts with the switches off";
    EXPECT_EQ(KorvexPalette::GetInstance(), palette) << "the palette is kept";
    deliverAndSettle({xml::point("P1", 1, 1.0, 1.0, 1.0)});
    EXPECT_TRUE(postedCodes().empty());

    // Deactivating only disables the menu. The listener keeps running, so the section below still
    // posts its KLYO.
    session.setSessionIsActive(false);
    EXPECT_FALSE(session.sessionIsActive());
    EXPECT_TRUE(menuDisabled());
    deliverAndSettle({xml::section("North", kSectionA, true)});  // still running
    EXPECT_EQ(postedCodes(), std::vector<std::string>{"KLYO"});

    // The stop ends the listener, which logs the second exit line and drops the queue.
    session.stopGuiUpdaterThread();
    EXPECT_EQ(loggedCount("Exit running thread: true"), 2u);
    EXPECT_EQ(session.elements(), nullptr);
    // A second stop finds no thread and logs "not joinable" once.
    session.stopGuiUpdaterThread();
    EXPECT_EQ(loggedCount("Thread was not joinable"), 1u);
}

}  // namespace
}  // namespace krx::session::test
