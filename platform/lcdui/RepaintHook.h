// The repaint service as the canvas classes reach it. The host plugs its own in at
// start-up (the one that paints the current displayable into the screen Graphics and
// presents the back buffer); until then, and after it is taken away with null, a
// repaint does nothing.
#pragma once

namespace lcdui {

using RepaintService = void (*)();

// Any thread; the service is called on the thread that asks for a repaint.
void setRepaintService(RepaintService service);
// Runs the installed service once, if there is one.
void repaintService();

}  // namespace lcdui
