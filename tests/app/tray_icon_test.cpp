/*
 * Checks which calls a tray icon makes to the notification area and how it reacts to the mouse.
 * Each test builds a CTrayIcon around a callback from the fixture, which logs the request and
 * returns an answer the test chooses, so no real tray is touched. Mouse cases feed OnIconMessage
 * directly and watch two outlets: the menu callback and the messages that reach the notify target.
 */
#include "app/shell/TrayIcon.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "res/command_ids.h"

namespace {

struct AreaCall {
    DWORD action;
    UINT icon;
    UINT flags;
};

class Receiver : public MessageTarget {
public:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM) override
    {
        messages.emplace_back(message, wParam);
        return 0;
    }
    std::vector<std::pair<UINT, WPARAM>> messages;
};

class TrayIconTest : public ::testing::Test {
protected:
    NotifyArea RecordingArea()
    {
        // The lambda holds the fixture, not a copy of its fields, so a test can change the answer
        // after the icon is built. The icon must not outlive the fixture.
        return [this](DWORD action, const NotifyIconData& data) {
            calls.push_back({action, data.icon, data.flags});
            return answer;
        };
    }

    std::vector<AreaCall> calls;
    BOOL answer = TRUE;
};

TEST_F(TrayIconTest, ShowingAddsOnceThenModifiesAndRemovingCallsOnlyForAShownIcon)
{
    CTrayIcon icon(RecordingArea());
    EXPECT_TRUE(icon.ShowIconFromResource(0));
    EXPECT_TRUE(calls.empty()) << "removing no icon asks nothing";

    Receiver frame;
    icon.SetNotifyTarget(&frame, WM_TRAY_NOTIFY);
    EXPECT_TRUE(icon.ShowIconFromResource(CTrayIcon::kIconId));
    EXPECT_TRUE(icon.ShowIconFromResource(CTrayIcon::kIconId));
    EXPECT_TRUE(icon.ShowIconFromResource(0));
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0].action, NIM_ADD);
    // Masked because the add may carry further flags; only these two are required.
    EXPECT_EQ(calls[0].flags & (NIF_ICON | NIF_MESSAGE), NIF_ICON | NIF_MESSAGE);
    EXPECT_EQ(calls[1].action, NIM_MODIFY) << "a second show must not add a second icon";
    EXPECT_EQ(calls[2].action, NIM_DELETE);
    EXPECT_FALSE(icon.IsShown());
}

TEST_F(TrayIconTest, FailedAddIsForgottenSoTheNextShowAddsAgain)
{
    CTrayIcon icon(RecordingArea());
    answer = FALSE;
    EXPECT_FALSE(icon.ShowIconFromResource(CTrayIcon::kIconId));
    EXPECT_FALSE(icon.IsShown());
    answer = TRUE;
    EXPECT_TRUE(icon.ShowIconFromResource(CTrayIcon::kIconId));
    // Counted while the icon is still alive, since its destruction logs a removal as well.
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[1].action, NIM_ADD);
}

TEST_F(TrayIconTest, DestructionRemovesTheShownIcon)
{
    {
        // The inner block ends the icon's life before the calls are counted.
        CTrayIcon icon(RecordingArea());
        icon.ShowIconFromResource(CTrayIcon::kIconId);
    }
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls.back().action, NIM_DELETE);
}

TEST_F(TrayIconTest, OnlyARightReleaseAndALeftDoubleClickOnTheIconAct)
{
    struct Case {
        const char* name;
        WPARAM id;
        LPARAM mouse;
        LRESULT handled;
        bool menuShown;
        bool commandSent;
    };
    const Case cases[] = {
        {"right release", CTrayIcon::kIconId, WM_RBUTTONUP, 1, true, false},
        {"left double click", CTrayIcon::kIconId, WM_LBUTTONDBLCLK, 1, false, true},
        {"left single click", CTrayIcon::kIconId, WM_LBUTTONUP, 0, false, false},
        {"right press", CTrayIcon::kIconId, WM_RBUTTONDOWN, 0, false, false},
        {"another icon", CTrayIcon::kIconId + 1, WM_LBUTTONDBLCLK, 0, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // New for each case, so a message from an earlier row can't satisfy or spoil a later one.
        Receiver frame;
        std::optional<MenuItem> shown;
        CTrayIcon icon(RecordingArea());
        icon.SetNotifyTarget(&frame, WM_TRAY_NOTIFY);
        icon.SetMenuShower([&shown](const MenuItem& popup) { shown = popup; });

        EXPECT_EQ(icon.OnIconMessage(c.id, c.mouse), c.handled);
        EXPECT_EQ(shown.has_value(), c.menuShown);
        if (shown) {
            ASSERT_EQ(shown->items.size(), 5u);
            EXPECT_EQ(shown->items.front().id, ID_TRAY_RESTORE);
            EXPECT_EQ(shown->items.back().id, ID_APP_REAL_EXIT);
        }
        using Sent = std::vector<std::pair<UINT, WPARAM>>;
        const Sent expected = c.commandSent ? Sent{{WM_COMMAND, ID_TRAY_RESTORE}} : Sent{};
        // Compares the whole list: a right release must open the menu without also sending a
        // command.
        EXPECT_EQ(frame.messages, expected);
    }
}

} // namespace
