#pragma once

class QWidget;

namespace voxlinga {

// Tells an X11 window manager that a top-level window of fixed size can be neither resized nor
// maximised. Qt always offers resizing in the window's Motif hints, so a window manager that
// reads them (openbox among others) offers to maximise a window that cannot grow. Elsewhere
// (Wayland, offscreen) it does nothing.
void forbidResizing(QWidget* window);

} // namespace voxlinga
