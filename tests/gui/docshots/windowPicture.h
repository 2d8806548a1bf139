// Pictures of the main window for the user documentation: what the screen
// shows over the window, with the image views' own frames laid over it, and
// where the pictures are written.
#ifndef ORVO_TEST_WINDOW_PICTURE_H
#define ORVO_TEST_WINDOW_PICTURE_H

#include <string>
#include <vector>

#include <wx/frame.h>
#include <wx/gdicmn.h>
#include <wx/image.h>

#include "viewsProbe.h"

// The screen rectangle of `frame` from the top of its menu bar to the bottom
// of its status bar: the window as the program draws it, without the window
// manager's title bar and borders.
wxRect frameArea(wxFrame* frame);

// Lays `frame` (a canvas's own read-back, see grabFrame) into `picture`, whose
// top left corner is at screen point `origin`, where `canvas` lies on screen.
// GL frames read back are exact, whatever the X server kept of them.
void layFrame(wxImage& picture, const wxPoint& origin, wxWindow* canvas, const Frame& frame);

// The picture of `frame` with the four image views laid over it from their
// own read-back; `skip3D` keeps the screen's pixels of the 3D view (where
// drawing over the GL frame, such as the painting trail, only exists).
wxImage windowPicture(ViewsProbe* frame, bool skip3D = false);

// The part of `picture` (whose top left corner is screen point `origin`)
// covered by `windows`.
wxImage cropTo(const wxImage& picture, const wxPoint& origin, const std::vector<wxWindow*>& windows);

// The folder the pictures go to: $ORVO_DOCSHOTS_DIR when set, else the folder
// "docshots" beside this test program (in the build folder, never in the
// sources). Created when missing; empty when it cannot be made.
std::string docShotsDir();

// Writes `picture` as a PNG of at most 256 colours (a palette image, small
// enough to keep in the repository), scaled down first when wider than
// `maxWidth` pixels. True when the file was written.
bool savePicture(const wxImage& picture, const std::string& path, int maxWidth);

#endif
