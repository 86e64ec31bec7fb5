/*
 * Runs the commands of the main and About windows and checks what reaches the user, the shell and
 * the message queue. CommandsTest builds both windows, links them through SetAboutForm and swaps
 * the shell call for a recorder, so a link ends up as an entry in Shell.Calls. Answers to message
 * boxes are set before the command that asks, and QuitPosted then looks for the quit message. The
 * tests on MainFormTest make their own About window, because the moment it is made or the work
 * area at that time matters to them.
 */
#include "AppFixture.h"

#include "app/AboutForm.h"
#include "app/VersionInfo.h"
#include "ui/MessageDialog.h"

#include <optional>

namespace {

// Records what the shell is asked to open instead of starting a browser.
class TShellRecorder {
public:
    struct TCall {
        HWND Parent;
        std::wstring Verb, File, Params, Folder;
        int Show;
    };
    // Setting the executor hands back the one before it, which the destructor reinstalls. The
    // lambda holds this object's address, so the recorder must not be copied and must live as long
    // as its executor is in place.
    TShellRecorder()
        : FPrevious(TLib::SetShellExecutor([this](HWND AParent, const std::wstring& AVerb,
                                                  const std::wstring& AFile, const std::wstring& AParams,
                                                  const std::wstring& AFolder, int AShow) {
              Calls.push_back({AParent, AVerb, AFile, AParams, AFolder, AShow});
              // ShellExecuteW reports errors as values up to 32, so 42 reads as success.
              return NativeUInt{42};
          })) {}
    TShellRecorder(const TShellRecorder&) = delete;
    TShellRecorder& operator=(const TShellRecorder&) = delete;
    ~TShellRecorder() { TLib::SetShellExecutor(std::move(FPrevious)); }

    std::vector<TCall> Calls;

private:
    // Declared after Calls because its initializer installs the executor, which must find Calls
    // already constructed.
    TLib::TShellExecutor FPrevious;
};

// Looks for WM_QUIT alone and leaves other messages queued. The message is removed when found, so
// one quit can't satisfy two checks.
bool QuitPosted() {
    MSG message;
    return PeekMessageW(&message, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE) != FALSE;
}

class CommandsTest : public MainFormTest {
protected:
    void SetUp() override {
        Create();
        About = std::make_unique<TAboutForm>(Settings, RunningExecutablePath());
        Form().SetAboutForm(About.get());
    }
    // About is a member of the derived fixture and is destroyed before the base's FForm, so the
    // main window has to let go of it while both still exist.
    void TearDown() override { Form().SetAboutForm(nullptr); }

    std::unique_ptr<TAboutForm> About;
    TShellRecorder Shell;
};

TEST_F(CommandsTest, QuitAnsweredYesPostsTheQuitMessage) {
    Messages.Answers = {mrYes};

    Form().actQuitExecute();

    ASSERT_EQ(Messages.Count(), 1);
    EXPECT_EQ(Messages.Shown[0].Caption, L"Confirm");
    EXPECT_EQ(Messages.LastText(), L"Are you sure you want to quit?");
    EXPECT_TRUE(QuitPosted());
}

TEST_F(CommandsTest, QuitAnsweredNoEscapeOrClosedChangesNothing) {
    // No; Escape (the box's Escape result, No); the close button (Cancel).
    for (int answer : {mrNo, -1, mrCancel}) {
        // -1 is never handed to the recorder; it marks the pass in which no answer is set.
        if (answer != -1)
            Messages.Answers = {answer};
        Form().actQuitExecute();
        EXPECT_FALSE(QuitPosted()) << answer;
    }
    EXPECT_TRUE(IsWindow(Form().Handle()));
}

TEST_F(CommandsTest, QuitFromTheMenuAsksToo) {
    Form().popAudioDevicesPopup();
    Messages.Answers = {mrYes};

    // The Quit entry is expected last in the menu, whatever number of devices comes before it.
    Form().popAudioDevices.Click(Form().popAudioDevices.Count() - 1);

    EXPECT_EQ(Messages.LastText(), L"Are you sure you want to quit?");
    EXPECT_TRUE(QuitPosted());
}

TEST_F(CommandsTest, DonateHandsTheDonationPageToTheShell) {
    // Three ways to the same page, in an order the parent checks rely on: entries 0 and 1 come
    // from the main window, entry 2 from the About window.
    Form().actDonateExecute();
    Form().cxImage1Click();
    About->cxImage3Click();

    ASSERT_EQ(Shell.Calls.size(), 3u);
    for (const auto& call : Shell.Calls) {
        EXPECT_EQ(call.Verb, L"open");
        EXPECT_EQ(call.File,
                  L"https://www.paypal.com/cgi-bin/webscr?cmd=_s-xclick&hosted_button_id=PLACEHOLDER00");
        EXPECT_EQ(call.Params, L"");
        EXPECT_EQ(call.Folder, L"");
        EXPECT_EQ(call.Show, SW_SHOWNORMAL);
    }
    EXPECT_EQ(Shell.Calls[0].Parent, Form().Handle());
    EXPECT_EQ(Shell.Calls[2].Parent, About->Handle());
}

TEST_F(CommandsTest, TheLinkLabelsOpenTheMakersSite) {
    Form().RzURLLabel1().Click();
    About->RzURLLabel1.Click();

    ASSERT_EQ(Shell.Calls.size(), 2u);
    EXPECT_EQ(Shell.Calls[0].File, Settings.MakerWebAddress);
    EXPECT_EQ(Shell.Calls[1].File, Settings.MakerWebAddress);
    EXPECT_EQ(Shell.Calls[1].Verb, L"open");
}

TEST_F(CommandsTest, AboutTwiceShowsOneAboutWindow) {
    ASSERT_FALSE(IsWindowVisible(About->Handle())) << "created hidden";

    Form().actAboutExecute();
    Form().btnAboutClick();

    EXPECT_TRUE(IsWindowVisible(About->Handle()));
    int windows = 0;
    // Each search goes on after the window found last and ends at null, so a second top-level
    // window of the class would be counted too.
    for (HWND w = FindWindowExW(nullptr, nullptr, L"TonelatchAboutForm", nullptr); w;
         w = FindWindowExW(nullptr, w, L"TonelatchAboutForm", nullptr))
        ++windows;
    EXPECT_EQ(windows, 1);

    SendMessageW(About->Handle(), WM_CLOSE, 0, 0);
    EXPECT_FALSE(IsWindowVisible(About->Handle()));
    EXPECT_TRUE(IsWindow(About->Handle())) << "closing only hides";
}

TEST_F(MainFormTest, TheAboutWindowIsMadeWhenFirstAskedForAndThenKept) {
    TMainForm& form = Create();
    std::optional<TAboutForm> about;
    int made = 0;
    // The maker fills a local that dies before the fixture's window does, which is why the link is
    // cleared at the end of the test.
    form.SetAboutFormMaker([&]() -> TAboutForm& {
        ++made;
        return about.emplace(Settings, RunningExecutablePath());
    });
    EXPECT_EQ(FindWindowW(L"TonelatchAboutForm", nullptr), nullptr) << "nothing made before it is asked for";

    form.btnAboutClick();
    ASSERT_TRUE(about);
    EXPECT_TRUE(IsWindowVisible(about->Handle()));
    EXPECT_EQ(GetWindow(about->Handle(), GW_OWNER), form.Handle());
    SendMessageW(about->Handle(), WM_CLOSE, 0, 0);
    // The window was only hidden by the close, so asking again must show the same one and leave
    // the count at 1.
    form.actAboutExecute();

    EXPECT_EQ(made, 1);
    EXPECT_TRUE(IsWindowVisible(about->Handle()));
    form.SetAboutForm(nullptr);
}

TEST_F(CommandsTest, TheAboutWindowShowsTitleVersionAndDescription) {
    EXPECT_EQ(About->Caption(), L"About Quillmere Tonelatch");
    EXPECT_EQ(About->lblTitle.Text(), L"Quillmere Tonelatch");
    EXPECT_EQ(About->RzLabel3.Text(), L"Version:");
    EXPECT_EQ(About->lblVersion.Text(), L"1.0.0.1"); // this program carries the release's resource

    // Four paragraphs, each break one carriage return, shown as line breaks.
    const std::wstring& text = TAboutForm::Description();
    EXPECT_EQ(text.find(L'\n'), std::wstring::npos);
    size_t paragraphs = 1;
    // Counts separators, starting from 1 for the first paragraph, so three breaks make four.
    // Stepping by 2 keeps a run of three carriage returns from counting twice.
    for (size_t at = text.find(L"\r\r"); at != std::wstring::npos; at = text.find(L"\r\r", at + 2))
        ++paragraphs;
    EXPECT_EQ(paragraphs, 4u);
    // The expected sentence has 29 characters, so the two numbers must change together.
    EXPECT_EQ(text.substr(text.size() - 29), L"It will speed up development.");
    // The label holds a line feed after each carriage return here, unlike the source text checked
    // above.
    EXPECT_NE(About->RzLabel4.Text().find(L"use it a \r\nlot, please consider a donation. \r\nIt will"),
              std::wstring::npos);

    RECT client{};
    GetClientRect(About->Handle(), &client);
    EXPECT_EQ(client.right, 301);
    EXPECT_GE(client.bottom, 463) << "the designed height, taller when the text needs it";
    RECT workArea{}, window{};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &workArea, 0);
    GetWindowRect(About->Handle(), &window);
    // The expected place comes from the work area's width and height, less the window's size and a
    // margin of 5.
    EXPECT_EQ(window.left, (workArea.right - workArea.left) - (window.right - window.left) - 5);
    EXPECT_EQ(window.top, (workArea.bottom - workArea.top) - (window.bottom - window.top) - 5);
}

TEST(VersionInfoTest, ReadsTheFileVersionThroughTheFirstTranslation) {
    wchar_t folder[MAX_PATH];
    GetTempPathW(MAX_PATH, folder);
    const std::wstring noResource = std::wstring(folder) + L"tonelatch-no-version.bin";
    {
        // The block closes the handle before the file is read, since it is opened without sharing.
        // The 13 bytes are the text without its terminator.
        const TUniqueHandle file(
            CreateFileW(noResource.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
        DWORD written = 0;
        WriteFile(file.get(), "not a program", 13, &written, nullptr);
    }

    EXPECT_EQ(ReadFileVersion(RunningExecutablePath()), L"1.0.0.1");
    EXPECT_EQ(ReadFileVersion(noResource), L"Value Not Available");
    EXPECT_EQ(ReadFileVersion(L"C:\\no such folder\\x.exe"), L"Value Not Available");
    // A resource whose string table has no FileVersion entry.
    const std::wstring self = RunningExecutablePath();
    // Needs no_file_version.exe beside the test program. A file that can't be read gives "Value
    // Not Available", so the empty string shows that the resource was found and only the entry is
    // missing.
    EXPECT_EQ(ReadFileVersion(self.substr(0, self.find_last_of(L'\\') + 1) + L"no_file_version.exe"), L"");
    DeleteFileW(noResource.c_str());
}

TEST_F(CommandsTest, TheAboutWindowBelongsToTheMainWindowSoItHasNoTaskbarButton) {
    Form().actAboutExecute();
    ASSERT_TRUE(IsWindowVisible(About->Handle()));

    // Both checks are needed: an owned window gets no taskbar button by default, but
    // WS_EX_APPWINDOW would force one.
    EXPECT_EQ(GetWindow(About->Handle(), GW_OWNER), Form().Handle());
    EXPECT_EQ(GetWindowLongPtrW(About->Handle(), GWL_EXSTYLE) & WS_EX_APPWINDOW, 0);
}

// Screen coordinates, so controls can be compared with each other and with the mapped client area
// whatever their parents are.
RECT RectOf(const TControl& AControl) {
    RECT r{};
    GetWindowRect(AControl.Handle(), &r);
    return r;
}

TEST_F(CommandsTest, NothingInTheAboutWindowCoversAnything) {
    const std::vector<const TControl*> parts{&About->cxImage1, &About->lblTitle,   &About->RzLabel2,
                                             &About->RzLabel3, &About->lblVersion, &About->RzLabel4,
                                             &About->cxImage2, &About->cxImage3,   &About->RzURLLabel1};
    // Starting b after a compares each pair once and no part with itself: nine parts make 36
    // pairs. Rectangles that only touch at an edge do not intersect.
    for (size_t a = 0; a < parts.size(); ++a)
        for (size_t b = a + 1; b < parts.size(); ++b) {
            RECT overlap{}, first = RectOf(*parts[a]), second = RectOf(*parts[b]);
            EXPECT_FALSE(IntersectRect(&overlap, &first, &second))
                << "parts " << a << " and " << b << " overlap";
        }
    // The description's box holds its whole text.
    const HWND description = About->RzLabel4.Handle();
    const HDC dc = GetDC(description);
    // Without the label's own font the text would be measured in the device context's default one.
    const HGDIOBJ old = SelectObject(dc, About->RzLabel4.FontHandle());
    const std::wstring text = About->RzLabel4.Text();
    RECT box{}, needed{};
    GetClientRect(description, &box);
    needed = box;
    // DT_CALCRECT draws nothing; it wraps the text at the box's width and moves the bottom edge to
    // the height needed.
    DrawTextW(dc, text.c_str(), -1, &needed, DT_LEFT | DT_WORDBREAK | DT_NOPREFIX | DT_CALCRECT);
    SelectObject(dc, old);
    ReleaseDC(description, dc);
    EXPECT_LE(needed.bottom, box.bottom) << "the last lines of the description are cut off";
    RECT client{};
    GetClientRect(About->Handle(), &client);
    // A RECT is mapped as two points, which puts the client area in the screen coordinates that
    // RectOf gives.
    MapWindowPoints(About->Handle(), nullptr, reinterpret_cast<POINT*>(&client), 2);
    RECT link = RectOf(About->RzURLLabel1), inside{};
    // The intersection equals the link's rectangle only when no part of it lies outside the client
    // area.
    EXPECT_TRUE(IntersectRect(&inside, &link, &client) && EqualRect(&inside, &link))
        << "the link is in the window";
}

TEST_F(MainFormTest, TheAboutWindowIsPlacedFromTheWorkAreasWidthAndHeightToo) {
    // The taskbar at the left: the window ends 60 pixels short of the screen's right edge.
    const TWorkArea area({60, 0, 1024, 768});
    ASSERT_TRUE(area.Set());
    Create();
    TAboutForm about(Settings, RunningExecutablePath());

    RECT window{};
    GetWindowRect(about.Handle(), &window);
    // The width is 1024 - 60 = 964, so the right edge falls at 959; measured from the work area's
    // right edge it would be 1019.
    EXPECT_EQ(window.right, 1024 - 60 - 5);
    EXPECT_EQ(window.bottom, 768 - 5);
}

// A work area shorter than the About window: its caption stays on the screen.
TEST_F(MainFormTest, AWindowTallerThanTheWorkAreaKeepsItsCaptionOnTheScreen) {
    const TWorkArea area({0, 40, 1024, 300});
    ASSERT_TRUE(area.Set());
    Create();
    TAboutForm about(Settings, RunningExecutablePath());

    RECT window{};
    GetWindowRect(about.Handle(), &window);
    ASSERT_GT(window.bottom - window.top, 260) << "taller than the work area";
    // The work area is 260 high. For a window 500 high the usual sum gives 260 - 500 - 5 = -245,
    // above the screen, so the top is held at the work area's own top, 40.
    EXPECT_EQ(window.top, 40);
    EXPECT_EQ(window.right, 1024 - 5);
}

// Escape as the user presses it, through the message loop's dialog navigation: it closes the
// About window, and the keyboard goes back to the control of the main window that had it; in the
// main window it hides the window as its close button does.
TEST_F(CommandsTest, EscapeClosesTheAboutWindowAndHidesTheMainWindow) {
    // The main window has to be visible before one of its controls can be given the focus that the
    // test expects back.
    Form().RzTrayIconLButtonDown();
    ASSERT_TRUE(IsWindowVisible(Form().Handle()));
    SetFocus(Form().cbStartWithWindows().Handle());
    Form().btnAboutClick();
    RunQueuedMessages();
    ASSERT_TRUE(IsWindowVisible(About->Handle()));
    SetFocus(About->RzURLLabel1.Handle());

    PressKey(VK_ESCAPE);
    RunQueuedMessages();

    EXPECT_FALSE(IsWindowVisible(About->Handle()));
    EXPECT_TRUE(IsWindowVisible(Form().Handle()));
    EXPECT_EQ(GetFocus(), Form().cbStartWithWindows().Handle()) << "the main window's last control";

    // PressKey posts to the focused control, so this second Escape reaches the main window only
    // because the focus went back there.
    PressKey(VK_ESCAPE);
    RunQueuedMessages();
    EXPECT_FALSE(IsWindowVisible(Form().Handle()));
    EXPECT_FALSE(Form().IsVisible);
    EXPECT_FALSE(QuitPosted()) << "hidden, not ended";
}

} // namespace
