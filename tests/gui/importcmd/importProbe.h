// A main window that records the steps the import commands take (the view
// set-up around the import and the dispatcher's redraw) and exposes the state
// they change. The close handler is replaced so that a test never ends the
// process.
#ifndef ORVO_TEST_IMPORT_PROBE_H
#define ORVO_TEST_IMPORT_PROBE_H

#include <string>
#include <vector>

#include "ORVOMainWindow.h"
#include "orvoImport.h"

class ImportProbe : public ORVOMainWindow {
public:
    ImportProbe() : ORVOMainWindow(nullptr) {}

    std::vector<std::string> steps;
    Import* importWhenCleared = nullptr;      // the importer that existed when the views were taken down
    DCMDataType* recordWhenBuilt = nullptr;   // the record the pipeline was built for

    // Runs a command as its menu item or button would.
    void command(int id)
    {
        wxCommandEvent event(wxEVT_MENU, id);
        event.SetEventObject(this);
        OnButtonClick(event);
    }

    Import* importer() const { return import; }
    Enhance* enhancer() const { return enhance; }
    DCMDataType* record() const { return data; }
    void setRecord(DCMDataType* record) { data = record; }
    int noise() const { return noiseValue; }
    void setNoise(int value) { noiseValue = value; }
    wxString status() const { return GetStatusBar()->GetStatusText(0); }
    const std::string& startupDirectory() const { return pathcwd; }

    void clearCanvas() override
    {
        steps.push_back("clearCanvas");
        importWhenCleared = import;
        ORVOMainWindow::clearCanvas();
    }
    void initPipeline() override
    {
        steps.push_back("initPipeline");
        recordWhenBuilt = data;
        ORVOMainWindow::initPipeline();
    }
    void initCanvas() override
    {
        steps.push_back("initCanvas");
        ORVOMainWindow::initCanvas();
    }
    void EnableDependentControls(bool state) override
    {
        steps.push_back(state ? "EnableDependentControls(true)" : "EnableDependentControls(false)");
        ORVOMainWindow::EnableDependentControls(state);
    }

protected:
    void RefreshViews() override
    {
        steps.push_back("RefreshViews");
        ORVOMainWindow::RefreshViews();
    }
    void CloseWindow(wxCloseEvent& event) override
    {
        steps.push_back(event.CanVeto() ? "CloseWindow(may veto)" : "CloseWindow(forced)");
    }
};

#endif
