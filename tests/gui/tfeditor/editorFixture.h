// A transfer-function editor alone in a frame, at a known size: a canvas of
// 400 x 300 pixels for a volume with 8 bits stored (256 table entries).
//
// Its plot, in canvas pixels: corners (12, 12) top left, (12, 288) bottom left,
// (388, 12) top right, (388, 288) bottom right; offset = trunc(0.07 * 300) = 21.
// Hit regions: left band x -9..33, interior x 33..367, right band x 367..409,
// all y -9..309. A point's handle is the 9 x 9 square around it.
#ifndef ORVO_TEST_TFEDITOR_EDITOR_FIXTURE_H
#define ORVO_TEST_TFEDITOR_EDITOR_FIXTURE_H

#include <vector>

#include <gtest/gtest.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>

#include "guiSupport.h"
#include "orvoInteractions.h"
#include "orvoTransferCanvas.h"
#include "syntheticEvents.h"

namespace editor_geometry {
const int WIDTH = 400, HEIGHT = 300;
const int LEFT = 12, RIGHT = 388, TOP = 12, BOTTOM = 288;
const int OFFSET = 21;
const int TF_SIZE = 256;
}  // namespace editor_geometry

// The editor with its point deletion reachable, as a Control-click runs it.
class EditorProbe : public TransferCanvas {
public:
    using TransferCanvas::TransferCanvas;
    using TransferCanvas::DeletePoint;
};

class EditorFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        record.dim[0] = record.dim[1] = record.dim[2] = 4;
        record.space[0] = record.space[1] = record.space[2] = 1;
        record.bits_stored = 8;
        interactions = new Interactions(&record);
        frame = new wxFrame(nullptr, wxID_ANY, "editor");
        static int attributes[] = {WX_GL_RGBA, WX_GL_DOUBLEBUFFER, WX_GL_DEPTH_SIZE, 16, 0};
        editor = new EditorProbe(frame, attributes, &record, interactions, 0);
        // The read-out fields take no room: the editor fills the frame.
        textX = new wxTextCtrl(frame, wxID_ANY);
        textY = new wxTextCtrl(frame, wxID_ANY);
        textX->Hide();
        textY->Hide();
        wxBoxSizer* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(editor, 1, wxEXPAND);
        frame->SetSizer(sizer);
        frame->SetClientSize(editor_geometry::WIDTH, editor_geometry::HEIGHT);
        frame->Show();
        pumpEvents(100);
        ASSERT_EQ(editor->GetClientSize(), wxSize(editor_geometry::WIDTH, editor_geometry::HEIGHT));
        editor->Init();
        editor->SetPointerToTextCtrl(textX, textY);
    }
    void TearDown() override
    {
        frame->Destroy();
        pumpEvents();
        delete interactions;
    }

    // Gestures as the user makes them, left button only.
    void press(int x, int y) { synthetic::sendMouse(editor, wxEVT_LEFT_DOWN, x, y, synthetic::LEFT); }
    void dragTo(int x, int y) { synthetic::sendMouse(editor, wxEVT_MOTION, x, y, synthetic::LEFT); }
    void moveTo(int x, int y) { synthetic::sendMouse(editor, wxEVT_MOTION, x, y); }
    void release(int x, int y) { synthetic::sendMouse(editor, wxEVT_LEFT_UP, x, y); }
    void click(int x, int y)
    {
        press(x, y);
        release(x, y);
    }
    // A click with `key` (WXK_SHIFT or WXK_CONTROL) held: the key goes down
    // over the editor, the button events carry it, then the key comes up.
    void clickWith(int key, int x, int y)
    {
        const int modifier = key == WXK_SHIFT ? wxMOD_SHIFT : key == WXK_CONTROL ? wxMOD_CONTROL : wxMOD_NONE;
        synthetic::sendKey(editor, wxEVT_KEY_DOWN, key);
        synthetic::sendMouse(editor, wxEVT_LEFT_DOWN, x, y, synthetic::LEFT, 0, modifier);
        synthetic::sendMouse(editor, wxEVT_LEFT_UP, x, y, synthetic::NO_BUTTON, 0, modifier);
        synthetic::sendKey(editor, wxEVT_KEY_UP, key);
    }
    void drag(wxPoint from, wxPoint to)
    {
        press(from.x, from.y);
        dragTo((from.x + to.x) / 2, (from.y + to.y) / 2);
        dragTo(to.x, to.y);
        release(to.x, to.y);
    }
    // Interior points (y = 150) added with Shift-clicks.
    void addPoints(const std::vector<int>& xs)
    {
        for (int x : xs)
            clickWith(WXK_SHIFT, x, 150);
    }
    std::vector<wxPoint> curve(ColorComponent c = OPACITY_C) const { return editor->getCurve(c); }
    // Paints the editor now: its repaint recomputes the colour table.
    void repaint()
    {
        editor->Refresh();
        editor->Update();
        pumpEvents(20);
    }

    // What the editor's repaint draws, rendered into a bitmap of the canvas's
    // size with the same drawing code its paint handler runs. (Reading the
    // screen instead is not reliable: a new frame may not be where the window
    // manager will put it yet, and the screen there still shows the last one.)
    wxImage grabEditor()
    {
        const wxSize size = editor->GetClientSize();
        wxBitmap bitmap(size);
        {
            wxMemoryDC memory(bitmap);
            memory.SetBackground(*wxWHITE_BRUSH);
            editor->Render(memory);
        }
        return bitmap.ConvertToImage();
    }

    DCMDataType record;
    Interactions* interactions = nullptr;
    wxFrame* frame = nullptr;
    EditorProbe* editor = nullptr;
    wxTextCtrl* textX = nullptr;
    wxTextCtrl* textY = nullptr;
};

#endif
