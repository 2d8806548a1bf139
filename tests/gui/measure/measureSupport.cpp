/*
 * Supplies the measurement tests with a window, volumes to import and plain-data readers for the
 * results. A test opens a window, imports a folder and waits until the 3D view can be picked, then
 * inspects marks, table or tree. The volume folders are written on first use and their paths kept
 * in function statics, so later tests in the process reuse them.
 */
#include "measureSupport.h"

#include <cstdio>
#include <cstdlib>

#include <wx/filename.h>

#include "guiSupport.h"
#include "syntheticDicom.h"
#include "testData.h"

MeasureProbe* openWindow()
{
    MeasureProbe* window = new MeasureProbe;
    window->SetSize(1000, 760);
    showAndSettle(window, window->editorPanel());
    return window;
}

// Takes the pointer by reference to null it, so a second call, or one after a failed open, does
// nothing.
void closeWindow(MeasureProbe*& window)
{
    if (!window)
        return;
    window->tableDialog()->Hide();
    window->Destroy();
    pumpEvents();
    window = nullptr;
}

std::string rulerFolder()
{
    static std::string folder;
    if (!folder.empty())
        return folder;
    // The step between slices equals their thickness, so the slices abut: 8 slices of 1.5 mm span
    // 12 mm.
    synthetic::SeriesOptions options = synthetic::seriesOf(256, 16, 8);
    options.pixelSpacing[0] = options.pixelSpacing[1] = 0.9375;
    options.sliceThickness = 1.5;
    options.sliceStep[2] = 1.5;
    folder = synthetic::writeSeriesFolder(makeScratchDir("measure-ruler") + "/series", options);
    return folder;
}

std::string phantomFolder()
{
    // An empty path doubles as "not written yet", so a write that returned one is tried again on
    // the next call.
    static std::string folder;
    if (folder.empty())
        folder = writePhantomFolder(makeScratchDir("measure-phantom"));
    return folder;
}

bool importFolder(MeasureProbe* window, const std::string& folder)
{
    // These sizes, and editorAtInit below, serve only the message printed when the views do not
    // become ready.
    const wxSize editorBefore = window->editorPanel()->GetClientSize();
    const wxSize frameBefore = window->GetClientSize();
    if (folder.empty() || !window->ImportDICOMDirectory(wxString::FromUTF8(folder)))
        return false;
    const wxSize editorAtInit = window->editor()->GetClientSize();
    pumpEvents(200);
    // The editor's first repaint uploads the colour table, and until it has
    // run the 3D view shows nothing; both volumes fill the middle of the view,
    // so a surface picked there says the views are ready.
    const bool ready = waitUntil([window] {
        // Runs on every poll: Refresh marks the editor dirty and Update paints it at once, and the
        // grabbed 3D frame then supplies the depth that the pick reads.
        window->editor()->Refresh();
        window->editor()->Update();
        grabFrame(window->canvas(VOLUME3D));
        // Entries 2 and 3 are the viewport's width and height, so halving them picks the centre
        // pixel. The width test keeps the pick from running on a viewport not yet sized.
        const int* vp = window->view()->getViewport(VOLUME3D);
        float picked[3];
        return window->controlVolume() && vp[2] > 0 &&
               window->view()->getFragment3DPosition(vp[2] / 2, vp[3] / 2, picked);
    });
    if (!ready) {
        const TransferCanvas* editor = window->editor();
        long table = 0;
        // Sums the table's four values per entry; a sum of 0 in the message suggests the colours
        // were never filled in.
        for (int i = 0; i < 4 * editor->getTFSize(); ++i)
            table += editor->getColorTable()[i];
        const wxSize frameNow = window->GetClientSize(), editorNow = editor->GetClientSize();
        std::printf("views not ready: frame %dx%d then %dx%d, editor panel %dx%d, editor at set-up %dx%d, now "
                    "%dx%d, colour table sum %ld\n",
                    frameBefore.x, frameBefore.y, frameNow.x, frameNow.y, editorBefore.x, editorBefore.y,
                    editorAtInit.x, editorAtInit.y, editorNow.x, editorNow.y, table);
    }
    return ready;
}

size_t countMarks(const DCMDataType* data, UINT8 tag)
{
    // Widening the first factor makes the whole product size_t, so large volumes do not overflow
    // 32 bits. Each voxel takes four bytes, with its mark at offset MARKUP.
    const size_t voxels = size_t(data->dim[0]) * data->dim[1] * data->dim[2];
    size_t n = 0;
    for (size_t i = 0; i < voxels; ++i)
        n += data->controlVolume[4 * i + MARKUP] == tag;
    return n;
}

UINT8 markAt(const DCMDataType* data, UINT32 x, UINT32 y, UINT32 z)
{
    // x runs fastest, then y, then z. In the 256 x 16 x 8 volume, voxel (128, 8, 4) has index 128
    // + (8 + 4 * 16) * 256 = 18560, so its bytes start at 74240. Coordinates are not checked and
    // must lie below dim.
    return data->controlVolume[4 * (x + (y + size_t(z) * data->dim[1]) * data->dim[0]) + MARKUP];
}

Table readTable(wxGrid* grid)
{
    Table t;
    for (int r = 0; r < grid->GetNumberRows(); ++r) {
        t.rowLabels.push_back(grid->GetRowLabelValue(r).utf8_string());
        t.cells.emplace_back();
        for (int c = 0; c < grid->GetNumberCols(); ++c)
            t.cells.back().push_back(grid->GetCellValue(r, c).utf8_string());
    }
    // Read outside the row loop, so a grid without rows still reports its column labels.
    for (int c = 0; c < grid->GetNumberCols(); ++c)
        t.colLabels.push_back(grid->GetColLabelValue(c).utf8_string());
    return t;
}

std::vector<std::string> childLabels(wxTreeCtrl* tree, const wxTreeItemId& group)
{
    std::vector<std::string> labels;
    // The cookie holds the iteration state, so the same one must go from GetFirstChild to each
    // GetNextChild. Only direct children are visited; a group without any gives an empty list.
    wxTreeItemIdValue cookie;
    for (wxTreeItemId child = tree->GetFirstChild(group, cookie); child.IsOk();
         child = tree->GetNextChild(group, cookie))
        labels.push_back(tree->GetItemText(child).utf8_string());
    return labels;
}

std::vector<wxTreeItemId> groupItems(wxTreeCtrl* tree)
{
    std::vector<wxTreeItemId> groups;
    const wxTreeItemId root = tree->GetRootItem();
    // An empty tree has no valid root to ask for children, so it yields no groups.
    if (!root.IsOk())
        return groups;
    wxTreeItemIdValue cookie;
    for (wxTreeItemId child = tree->GetFirstChild(root, cookie); child.IsOk();
         child = tree->GetNextChild(root, cookie))
        groups.push_back(child);
    return groups;
}
