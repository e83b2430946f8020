/*
 * Tests of the simulated toolkit's context menus and alerts, run through the driver that plays the
 * person. MenuObserver attaches to the palette's list and, when that list asks for a context menu,
 * shows a three-command menu and records the row asked about and the command chosen. The fixture
 * gives every test a shown palette whose list holds three rows with item 2 selected, and a
 * recorder of the palette's own events. Alert answers are queued on the driver before the alerts
 * appear and are taken in order; the toolkit keeps a record of every menu and alert shown.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "tests/host/toolkit/ToolkitFixture.hpp"

namespace krx::sim::toolkit::test {
namespace {

using Events = std::vector<std::string>;

// Shows a context menu of three commands when the list asks for one, as a palette's observer does.
class MenuObserver : public DG::ListBoxObserver {
public:
    // The descriptors give each command the text "Command N", which chooseText and renderMenus
    // match against, and they exist only as long as this observer does.
    explicit MenuObserver(DG::ListBox& list) : menu_("-"), list_(list) {
        for (Int32 id = 1; id <= 3; ++id) {
            menu_.AddItem(DG::MenuSimpleItem(DG::Command(id)));
            descriptors_.push_back(std::make_unique<DG::CommandDescriptor>(
                DG::Command(id), GS::UniString(std::string("Command ") + std::to_string(id)), GS::UniString(),
                true));
        }
        list_.Attach(*this);
    }

    // A request from another list leaves processed unset, so it goes on to the panel. The row is
    // recorded before the menu is shown, so requests grows even when nothing is chosen. When
    // Display returns null (nothing chosen, or a disabled entry as the test shows), processed
    // stays false and the panel is asked too.
    void ListBoxContextMenuRequested(const DG::ListBoxContextMenuEvent& event, bool* processed) override {
        if (event.GetSource() != &list_) {
            return;
        }
        requests.push_back(event.GetListItem());
        const DG::ContextMenu contextMenu(menu_);
        std::unique_ptr<DG::CommandEvent> chosen = contextMenu.Display(event.GetPosition());
        if (chosen == nullptr) {
            return;
        }
        commands.push_back(chosen->GetCommand().GetId());
        *processed = true;
    }

    // Ids run from 1 to 3, so descriptor(3) is descriptors_[2]; any other id is out of range.
    DG::CommandDescriptor& descriptor(int id) { return *descriptors_[static_cast<std::size_t>(id - 1)]; }

    // Row numbers as the event reports them; a click below the rows gives 0.
    std::vector<short> requests;
    std::vector<Int32> commands;

private:
    DG::Menu menu_;
    DG::ListBox& list_;
    // Held through unique_ptr so each descriptor keeps its address as the vector grows; the
    // toolkit looks a descriptor up by that address while it lives.
    std::vector<std::unique_ptr<DG::CommandDescriptor>> descriptors_;
};

class MenuAndAlertTest : public ToolkitTest {
protected:
    std::unique_ptr<TestPalette> palette;
    Recorder panelRecorder;
    short id = 0;

    void SetUp() override {
        ToolkitTest::SetUp();
        palette = std::make_unique<TestPalette>();
        id = palette->GetId();
        palette->Attach(panelRecorder);
        palette->Show();
        fill(palette->list, {"a", "b", "c"});
        palette->list.SelectItem(2);
    }

    void TearDown() override {
        palette.reset();
        ToolkitTest::TearDown();
    }
};

TEST_F(MenuAndAlertTest, TheContextMenuReportsTheChosenCommand) {
    MenuObserver observer(palette->list);
    // With command 3 disabled, choosing its text yields no command, and the panel gets the
    // request.
    observer.descriptor(3).Disable();
    struct Case {
        const char* name;
        MenuChoice choice;
        std::vector<Int32> commands;
        bool panelAsked;
    };
    const Case cases[] = {
        {"by text", Driver::chooseText("Command 2"), {2}, false},
        {"by place", Driver::choosePosition(1), {1}, false},
        {"nothing", Driver::chooseNothing(), {}, true},
        {"a disabled entry", Driver::chooseText("Command 3"), {}, true},
    };
    // Clearing the commands and draining the recorder first compares only what this case produced.
    for (const Case& c : cases) {
        observer.commands.clear();
        panelRecorder.take();
        // Rows count from 1 here, so 1 is the first row; 0 means below the last row.
        EXPECT_TRUE(driver.openListContextMenu(id, RowList, 1, c.choice)) << c.name;
        EXPECT_EQ(observer.commands, c.commands) << c.name;
        EXPECT_EQ(panelRecorder.take(), c.panelAsked ? Events{"PanelContextMenuRequested"} : Events{})
            << c.name << ": an unprocessed request goes on to the panel";
    }
    EXPECT_EQ(palette->list.GetSelectedItems(), GS::Array<short>{2}) << "a right-click keeps the selection";
    // One line per menu shown so far, in the order the four cases opened them.
    EXPECT_EQ(driver.renderMenus(),
              "Menu \"-\": [Command 1] [Command 2] [Command 3 (disabled)] -> \"Command 2\"\n"
              "Menu \"-\": [Command 1] [Command 2] [Command 3 (disabled)] -> \"Command 1\"\n"
              "Menu \"-\": [Command 1] [Command 2] [Command 3 (disabled)] -> nothing\n"
              "Menu \"-\": [Command 1] [Command 2] [Command 3 (disabled)] -> nothing\n");

    EXPECT_TRUE(driver.openListContextMenu(id, RowList, 0, Driver::choosePosition(2)));
    EXPECT_EQ(observer.requests.back(), 0) << "below the rows";
}

TEST_F(MenuAndAlertTest, TheMenuOpensWhereThePersonClicked) {
    MenuObserver observer(palette->list);
    // The list of the test palette: 350 wide at (10, 40), a header of 20, rows of 24, three rows.
    EXPECT_TRUE(driver.openListContextMenu(id, RowList, 2, Driver::chooseNothing()));
    EXPECT_TRUE(driver.openListContextMenu(id, RowList, 0, Driver::chooseNothing()));
    // Worked numbers: x = 10 + 175 = 185; row 2 gives y = 40 + 20 + 24 + 12 = 96; row 0 gives 40 +
    // 20 + 72 + 12 = 144, half a row past the third row.
    const auto& menus = Toolkit::instance().menus();
    ASSERT_EQ(menus.size(), 2u);
    EXPECT_EQ(menus[0].x, 10 + 350 / 2);
    EXPECT_EQ(menus[0].y, 40 + 20 + 24 + 24 / 2) << "in the middle of the second row";
    EXPECT_EQ(menus[1].y, 40 + 20 + 3 * 24 + 24 / 2) << "below the last row";
}

TEST_F(MenuAndAlertTest, AMenuEntryThatIsNotThereIsAFault) {
    // Lets the fixture accept the fault this test provokes, which faults() then returns.
    expectFaults = true;
    MenuObserver observer(palette->list);
    EXPECT_TRUE(driver.openListContextMenu(id, RowList, 1, Driver::chooseText("Command 9")));
    EXPECT_TRUE(observer.commands.empty());
    ASSERT_EQ(faults().size(), 1u);
    EXPECT_NE(faults().front().find("Command 9"), std::string::npos);
}

TEST_F(MenuAndAlertTest, AChoiceNobodyAskedForDoesNotLinger) {
    // No observer is attached yet, so this choice goes unused; it must not carry over to the later
    // menu, where nothing is chosen.
    EXPECT_TRUE(driver.openListContextMenu(id, RowList, 1, Driver::chooseText("Command 1")));
    MenuObserver observer(palette->list);
    EXPECT_TRUE(driver.openListContextMenu(id, RowList, 1, Driver::chooseNothing()));
    EXPECT_TRUE(observer.commands.empty());
}

TEST_F(MenuAndAlertTest, CommandsAreKnownWhileTheirDescriptorLives) {
    {
        // Constructing the descriptor makes command 7 known, and leaving the block forgets it.
        DG::CommandDescriptor descriptor(DG::Command(7), "Seven");
        EXPECT_EQ(Toolkit::instance().commandDescriptor(7), &descriptor);
    }
    EXPECT_EQ(Toolkit::instance().commandDescriptor(7), nullptr);
    GS::HashTable<DG::Command, int> table;
    // A second Add with an equal command is refused.
    EXPECT_TRUE(table.Add(DG::Command(1), 10));
    EXPECT_FALSE(table.Add(DG::Command(1), 11));
}

TEST_F(MenuAndAlertTest, AlertsReturnTheButtonThePersonPresses) {
    // The answers are taken in order by the three alerts below: by button text, by button number
    // counted from 1, then by text.
    driver.answerNextAlert("Abort");
    driver.answerNextAlert(1);
    driver.answerNextAlert("OK");
    // "Abort" is the second button, so the result is AlertButton2.
    EXPECT_EQ(DG::WarningAlert("Duplicate element found", "An element with that name already exist.",
                               "Create anyway", "Abort"),
              DG::AlertButton2);
    EXPECT_EQ(DG::WarningAlert("Again", "", "Create anyway", "Abort"), DG::AlertButton1);
    EXPECT_EQ(DG::InformationAlert("Version: 1.1.0.0213", "", "OK"), DG::AlertButton1);
    EXPECT_EQ(
        driver.renderAlerts(),
        "Warning \"Duplicate element found\" \"An element with that name already exist.\" [Create anyway] "
        "[Abort] -> Abort\n"
        "Warning \"Again\" [Create anyway] [Abort] -> Create anyway\n"
        "Information \"Version: 1.1.0.0213\" [OK] -> OK\n");
    const auto& alerts = Toolkit::instance().alerts();
    ASSERT_EQ(alerts.size(), 3u);
    EXPECT_EQ(alerts[2].kind, AlertRecord::Kind::Information);
    EXPECT_EQ(alerts[2].buttons, std::vector<std::string>{"OK"});
}

TEST_F(MenuAndAlertTest, AnAlertNobodyAnswersOrWithAButtonItLacksIsAFaultAndPressesNoButton) {
    struct Case {
        const char* what;
        std::function<void(Driver&)> answer;
        std::string fault;
        std::string rendered;
        bool scripted;
    };
    const Case cases[] = {
        {"no answer", [](Driver&) {}, "alert 'Two buttons' shown but nobody answered it",
         "Warning \"Two buttons\" [Yes] [No] -> ? (unanswered: no button)\n", false},
        {"a third button", [](Driver& d) { d.answerNextAlert(3); },
         "alert 'Two buttons' has no button 3; no button was pressed",
         "Warning \"Two buttons\" [Yes] [No] -> ? (no such button 3: no button)\n", true},
        {"a text not shown", [](Driver& d) { d.answerNextAlert("Maybe"); },
         "alert 'Two buttons' has no button 'Maybe'; no button was pressed",
         "Warning \"Two buttons\" [Yes] [No] -> ? (no such button 'Maybe': no button)\n", true},
    };
    expectFaults = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The reset clears the previous case's alert, so each case sees exactly one.
        Toolkit::instance().reset();
        c.answer(driver);
        // 0 is what a press of no button returns.
        EXPECT_EQ(DG::WarningAlert("Two buttons", "", "Yes", "No"), 0);
        EXPECT_EQ(faults(), std::vector<std::string>{c.fault});
        EXPECT_EQ(driver.renderAlerts(), c.rendered);
        ASSERT_EQ(Toolkit::instance().alerts().size(), 1u);
        // A queued answer counts as taken even when it names no button, so it is not left over for
        // a later alert.
        EXPECT_EQ(Toolkit::instance().alerts()[0].scripted, c.scripted)
            << "an answer given is an answer taken";
    }
}

}  // namespace
}  // namespace krx::sim::toolkit::test
