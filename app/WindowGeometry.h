#pragma once

#include <QRect>
#include <QSize>

// The main window's layout in pixels, each place following from the sizes it depends on:
// the tool bar on top, the text boxes beside the pronunciation list, the status bar below.
namespace voxlinga::windowGeometry {

// The client area, below the menu bar; the window is fixed at this size.
inline constexpr int clientWidth = 577;
inline constexpr int clientHeight = 479;

// The tool bar: one row of buttons, icon beside caption, and one pixel below them.
inline constexpr int toolIconSize = 32;
inline constexpr QSize toolButtonSize{91, 38};
inline constexpr int toolBarBottomMargin = 1;
inline constexpr int toolBarHeight = toolButtonSize.height() + toolBarBottomMargin;

// The status bar, along the bottom.
inline constexpr int statusBarHeight = 19;
inline constexpr int statusPanelWidths[] = {235, 155, 50}; // the web site, progress, the mail address

// The panels fill what lies between the tool bar and the status bar: the text boxes on the
// left, the pronunciation list's column on the right.
inline constexpr int panelTop = toolBarHeight;
inline constexpr int panelHeight = clientHeight - toolBarHeight - statusBarHeight;
inline constexpr int listPanelWidth = 128;
inline constexpr int textPanelWidth = clientWidth - listPanelWidth;
inline constexpr int listHeaderHeight = 25;

// The text boxes share their panel through a splitter: the input above, the annotated text below.
inline constexpr int splitterHandleWidth = 6;
inline constexpr int inputBoxHeight = 204;
inline constexpr int annotatedBoxHeight = panelHeight - splitterHandleWidth - inputBoxHeight;
// The least height of either box; the input box snaps shut below it.
inline constexpr int leastBoxHeight = 30;

inline constexpr QRect toolBar{0, 0, clientWidth, toolBarHeight};
inline constexpr QRect textPanel{0, panelTop, textPanelWidth, panelHeight};
inline constexpr QRect listPanel{textPanelWidth, panelTop, listPanelWidth, panelHeight};
// Within the list's panel:
inline constexpr QRect listHeader{0, 0, listPanelWidth, listHeaderHeight};
inline constexpr QRect list{0, listHeaderHeight, listPanelWidth, panelHeight - listHeaderHeight};
inline constexpr QRect statusBar{0, panelTop + panelHeight, clientWidth, statusBarHeight};

} // namespace voxlinga::windowGeometry
