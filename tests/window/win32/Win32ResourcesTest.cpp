// The window's resources as the program carries them: dialog templates 100
// and 102 read back from the resource section and compared, control by
// control and in tab order, with the portable templates; the icon.
#include <windows.h>

#include <commctrl.h>

#include <gtest/gtest.h>

#include "DialogResource.h"
#include "app/AboutDialog.h"
#include "app/DialogTemplate.h"
#include "app/MainDialog.h"
#include "txt/AsciiCase.h"

namespace quillet::app {
namespace {

using quillet::test::DialogResource;
using quillet::test::DialogResourceItem;
using quillet::test::ReadDialogResource;

// Push buttons, default push buttons and check boxes all fall to the default case as BUTTON.
std::string ClassOf(ControlKind kind) {
  switch (kind) {
    case ControlKind::kStatic:
      return "STATIC";
    case ControlKind::kComboBox:
      return "COMBOBOX";
    case ControlKind::kListView:
      return WC_LISTVIEWA;
    default:
      return "BUTTON";
  }
}

// The style bits a portable control must have as a window, and those it
// must not have.
void ExpectStyleOf(const DialogItem& want, const DialogResourceItem& got) {
  SCOPED_TRACE(want.text);
  const DWORD style = got.style;
  // Every control must be a visible child, whatever its kind.
  EXPECT_EQ(style & (WS_CHILD | WS_VISIBLE), DWORD{WS_CHILD | WS_VISIBLE});
  // Tab stop and border must match both ways: present when the portable style asks for them and
  // absent when it does not.
  EXPECT_EQ((style & WS_TABSTOP) != 0, (want.style & kStyleTabStop) != 0);
  EXPECT_EQ((style & WS_BORDER) != 0, (want.style & kStyleBorder) != 0);
  switch (want.kind) {
    case ControlKind::kStatic: {
      // An icon style wins over right alignment; a static with neither is SS_LEFT.
      const DWORD type = style & SS_TYPEMASK;
      const DWORD wanted = (want.style & kStyleIcon)         ? SS_ICON
                           : (want.style & kStyleAlignRight) ? SS_RIGHT
                                                             : SS_LEFT;
      EXPECT_EQ(type, wanted);
      EXPECT_EQ((style & SS_NOPREFIX) != 0, (want.style & kStyleNoPrefix) != 0);
      break;
    }
    case ControlKind::kComboBox:
      // The low two bits of a combo box's style choose among simple, drop-down and drop-down list.
      EXPECT_EQ(style & 0x3, DWORD{CBS_DROPDOWN});
      EXPECT_EQ((style & CBS_SORT) != 0, (want.style & kStyleSorted) != 0);
      // A vertical scroll bar is required even though the portable style does not mention it.
      EXPECT_NE(style & WS_VSCROLL, 0u);
      break;
    case ControlKind::kPushButton:
      EXPECT_EQ(style & BS_TYPEMASK, DWORD{BS_PUSHBUTTON});
      break;
    case ControlKind::kDefPushButton:
      EXPECT_EQ(style & BS_TYPEMASK, DWORD{BS_DEFPUSHBUTTON});
      break;
    case ControlKind::kCheckBox:
      EXPECT_EQ(style & BS_TYPEMASK, DWORD{BS_AUTOCHECKBOX});
      EXPECT_EQ((style & BS_MULTILINE) != 0, (want.style & kStyleMultiLine) != 0);
      break;
    case ControlKind::kListView:
      // The list view must be a report view with single selection.
      EXPECT_EQ(style & LVS_TYPEMASK, DWORD{LVS_REPORT});
      EXPECT_NE(style & LVS_SINGLESEL, 0u);
      break;
  }
}

struct TemplateCase {
  const char* name;
  const DialogTemplate* portable;
};

class DialogResourceTest : public ::testing::TestWithParam<TemplateCase> {};

TEST_P(DialogResourceTest, MatchesThePortableTemplate) {
  const DialogTemplate& want = *GetParam().portable;
  // The resource is looked up by the portable template's own id, so both sides describe the same
  // dialog.
  const DialogResource got = ReadDialogResource(want.id);
  ASSERT_TRUE(got.found) << "dialog resource " << want.id;
  EXPECT_EQ(got.caption, want.caption);
  EXPECT_EQ(got.cx, want.cx);
  EXPECT_EQ(got.cy, want.cy);
  EXPECT_EQ(got.fontName, want.fontName);
  EXPECT_EQ(got.fontPoints, want.fontPoints);
  // This is an ASSERT so the loop below never indexes past got.items.
  ASSERT_EQ(got.items.size(), want.itemCount);
  for (std::size_t i = 0; i < want.itemCount; ++i) {
    const DialogItem& item = want.items[i];
    const DialogResourceItem& control = got.items[i];
    SCOPED_TRACE("control " + std::to_string(i));
    // A control without id is -1 in a 32-bit id field of the template.
    EXPECT_EQ(control.id == 0xFFFF ? kIdcStatic : control.id, item.id);
    // Window classes are named without regard to case (windres writes capitals).
    const std::string windowClass = ClassOf(item.kind);
    // Sizes are compared first, so AsciiEqualFolded reads exactly windowClass.size() characters of
    // each name.
    EXPECT_TRUE(
        control.windowClass.size() == windowClass.size() &&
        AsciiEqualFolded(control.windowClass.data(), windowClass.data(), windowClass.size()))
        << control.windowClass << " is not " << windowClass;
    EXPECT_EQ(control.text, item.text);
    EXPECT_EQ(control.x, item.rect.x);
    EXPECT_EQ(control.y, item.rect.y);
    EXPECT_EQ(control.cx, item.rect.cx);
    EXPECT_EQ(control.cy, item.rect.cy);
    ExpectStyleOf(item, control);
  }
}

// The name function turns each case into the test name About or Main.
INSTANTIATE_TEST_SUITE_P(Templates, DialogResourceTest,
                         ::testing::Values(TemplateCase{"About", &kAboutDialogTemplate},
                                           TemplateCase{"Main", &kMainDialogTemplate}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(DialogResourceFrame, MainWindowIsAFixedVisiblePopupInTheTaskBar) {
  const DialogResource main = ReadDialogResource(kMainDialogId);
  ASSERT_TRUE(main.found);
  const DWORD wanted = WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
  EXPECT_EQ(main.style & wanted, wanted);
  // Neither a maximize box nor a sizing frame is allowed, so the window cannot be resized.
  EXPECT_EQ(main.style & (WS_MAXIMIZEBOX | WS_THICKFRAME), 0u);
  // WS_EX_APPWINDOW gives the popup a task bar button.
  EXPECT_NE(main.exStyle & WS_EX_APPWINDOW, 0u);
}

TEST(DialogResourceFrame, AboutBoxHasAModalFrameWithWindowMenu) {
  const DialogResource about = ReadDialogResource(kAboutDialogId);
  ASSERT_TRUE(about.found);
  const DWORD wanted = DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU;
  EXPECT_EQ(about.style & wanted, wanted);
  // A minimize box is forbidden here as well, unlike on the main window.
  EXPECT_EQ(about.style & (WS_MAXIMIZEBOX | WS_MINIMIZEBOX | WS_THICKFRAME), 0u);
}

TEST(DialogResourceFrame, ProgramIconIsResource128) {
  EXPECT_NE(FindResourceA(nullptr, MAKEINTRESOURCEA(128), MAKEINTRESOURCEA(14) /* RT_GROUP_ICON */),
            nullptr);
  HICON icon = static_cast<HICON>(
      LoadImageA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(128), IMAGE_ICON, 32, 32, 0));
  EXPECT_NE(icon, nullptr);
  if (icon != nullptr) DestroyIcon(icon);
}

}  // namespace
}  // namespace quillet::app
