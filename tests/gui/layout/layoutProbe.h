// A main window whose protected controls the layout tests can reach, and which
// records the handlers its events reach instead of running the commands.
#ifndef ORVO_TEST_LAYOUT_PROBE_H
#define ORVO_TEST_LAYOUT_PROBE_H

#include <functional>
#include <string>
#include <vector>

#include "ORVOMainWindow.h"

class LayoutProbe : public ORVOMainWindow {
public:
    LayoutProbe() : ORVOMainWindow(nullptr) {}

    // One handler call: which handler, with which window identifier and event type.
    struct Call {
        std::string handler;
        int id;
        wxEventType type;
    };
    std::vector<Call> calls;
    // When true, size and paint events also reach the controller's own
    // handlers, so that a shown frame lays itself out as the program's does.
    bool layOutOnSize = false;

    using Control = std::function<wxWindow*(LayoutProbe&)>;

    // The window member named `member`; the tables below name controls by member.
    static Control control(const std::string& member);
    // Every control member, in declaration order.
    static const std::vector<std::string>& controlMembers();

    wxMenuBar* menuBar() { return m_menuBar; }
    wxMenu* dicomMenu() { return m_menu51; }
    wxMenu* helpMenu() { return m_menuHelp; }
    wxStatusBar* statusBar() { return m_statusBar; }
    wxChoicebook* toolBook() { return m_choicebook; }
    DialogMeasurements* measurementsDialog() { return measurements_dialog; }
    DialogGauge* gaugeDialog() { return gauge_dialog; }
    const std::string& startupDirectory() const { return pathcwd; }
    bool fullScreen(int view) const { return isFullScreen[view]; }
    bool hasVolume() const { return data != nullptr || import != nullptr || enhance != nullptr; }
    bool hasPipeline() const
    {
        return interactions || image3DCanvas || axialCanvas || sagittalCanvas || coronalCanvas || transferCanvas;
    }
    int noise() const { return noiseValue; }
    int glCanvasesBuilt() const { return initializedGL; }
    const wxPoint& restorePosition() const { return lastPosition; }
    const wxSize& restoreSize() const { return lastSize; }

protected:
    void record(const char* handler, wxEvent& event) { calls.push_back({handler, event.GetId(), event.GetEventType()}); }

    void CloseWindow(wxCloseEvent& event) override { record("CloseWindow", event); }
    void OnPaintFrame(wxPaintEvent& event) override
    {
        record("OnPaintFrame", event);
        if (layOutOnSize)
            ORVOMainWindow::OnPaintFrame(event);
    }
    void OnSized(wxSizeEvent& event) override
    {
        record("OnSized", event);
        if (layOutOnSize)
            ORVOMainWindow::OnSized(event);
    }
    void OnButtonClick(wxCommandEvent& event) override { record("OnButtonClick", event); }
    void OnClickAbout(wxCommandEvent& event) override { record("OnClickAbout", event); }
    void OnScroll(wxScrollEvent& event) override { record("OnScroll", event); }
    void OnTreeClick(wxTreeEvent& event) override { record("OnTreeClick", event); }
    void OnCheckbox(wxCommandEvent& event) override { record("OnCheckbox", event); }
    void OnChkShowTF(wxCommandEvent& event) override { record("OnChkShowTF", event); }
};

// The window the read-only tests share; built on first use with a help
// provider installed (so context help texts can be read back) and destroyed
// when the test program ends.
LayoutProbe& sharedWindow();

// Destroys a test window the way the toolkit does (never through a close
// event, whose handler ends the process) and lets the deletion happen.
void destroyWindow(wxWindow* window);

#endif
