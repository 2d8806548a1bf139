#include "measureSupport.h"

#include <wx/filename.h>

#include "guiSupport.h"
#include "syntheticDicom.h"
#include "testData.h"

MeasureProbe* openWindow()
{
    MeasureProbe* window = new MeasureProbe;
    window->SetSize(1000, 760);
    window->Show();
    pumpEvents(100);
    return window;
}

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
    const std::string dir = makeScratchDir("measure-ruler") + "/series";
    wxFileName::Mkdir(dir, wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
    synthetic::SeriesOptions options;
    options.columns = 256;
    options.rows = 16;
    options.slices = 8;
    options.pixelSpacing[0] = options.pixelSpacing[1] = 0.9375;
    options.sliceThickness = 1.5;
    options.sliceStep[2] = 1.5;
    // A uniform slab, so every ray meets tissue at once.
    options.value = [](unsigned, unsigned, unsigned) { return int64_t(2000); };
    if (synthetic::writeSliceSeries(dir, options).size() == options.slices)
        folder = dir;
    return folder;
}

std::string phantomFolder()
{
    static std::string folder;
    if (folder.empty())
        folder = writePhantomFolder(makeScratchDir("measure-phantom"));
    return folder;
}

bool importFolder(MeasureProbe* window, const std::string& folder)
{
    if (folder.empty() || !window->ImportDICOMDirectory(wxString::FromUTF8(folder)))
        return false;
    pumpEvents(200);
    // The editor's first repaint uploads the colour table; the 3D canvas's
    // first frame sets up GL and the textures.
    window->editor()->Refresh();
    window->editor()->Update();
    grabFrame(window->canvas(VOLUME3D));
    return window->controlVolume() != nullptr;
}

Point3D at(float vx, float vy, float vz)
{
    Point3D p;
    p.vx = vx;
    p.vy = vy;
    p.vz = vz;
    return p;
}

size_t countMarks(const DCMDataType* data, UINT8 tag)
{
    const size_t voxels = size_t(data->dim[0]) * data->dim[1] * data->dim[2];
    size_t n = 0;
    for (size_t i = 0; i < voxels; ++i)
        n += data->controlVolume[4 * i + MARKUP] == tag;
    return n;
}

UINT8 markAt(const DCMDataType* data, UINT32 x, UINT32 y, UINT32 z)
{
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
    for (int c = 0; c < grid->GetNumberCols(); ++c)
        t.colLabels.push_back(grid->GetColLabelValue(c).utf8_string());
    return t;
}

std::vector<std::string> childLabels(wxTreeCtrl* tree, const wxTreeItemId& group)
{
    std::vector<std::string> labels;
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
    if (!root.IsOk())
        return groups;
    wxTreeItemIdValue cookie;
    for (wxTreeItemId child = tree->GetFirstChild(root, cookie); child.IsOk();
         child = tree->GetNextChild(root, cookie))
        groups.push_back(child);
    return groups;
}
