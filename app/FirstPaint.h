#pragma once

class QWidget;

namespace voxlinga {

// Draws the texts a window shows, in their widgets' fonts, into a scratch picture. Called
// between the window's mapping and its first exposure, while the window manager frames it:
// the fonts are opened and the glyphs drawn then, and the first paint finds them ready.
// Does nothing once the window is exposed, when the work would come too late to help.
void prepareFirstPaint(const QWidget& window);

} // namespace voxlinga
