// A main window that records the view set-up steps and the dispatcher's
// redraw, and exposes what the data-set commands change; plus helpers shared
// by the data-set tests (files as bytes, a snapshot of the shown volume, the
// boxes the commands show, standard error captured).
#ifndef ORVO_TEST_DATA_SET_PROBE_H
#define ORVO_TEST_DATA_SET_PROBE_H

#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/filedlg.h>
#include <wx/msgdlg.h>
#include <wx/testing.h>

#include "orvoImport.h"
#include "viewsProbe.h"

class DataSetProbe : public ViewsProbe {
public:
    std::vector<std::string> steps;

    Import* importer() const { return import; }
    int noise() const { return noiseValue; }
    wxString status() const { return GetStatusBar()->GetStatusText(0); }
    std::string datName() const { return DATfilename; }
    std::string rawName() const { return RAWfilename; }
    std::string ctrName() const { return CTRfilename; }
    bool saveMenuEnabled() const { return m_menuFileSaveAs->IsEnabled(); }

    void clearCanvas() override
    {
        steps.push_back("clearCanvas");
        ViewsProbe::clearCanvas();
    }
    void initPipeline() override
    {
        steps.push_back("initPipeline");
        ViewsProbe::initPipeline();
    }
    void initCanvas() override
    {
        steps.push_back("initCanvas");
        ViewsProbe::initCanvas();
    }
    void EnableDependentControls(bool state) override
    {
        steps.push_back("EnableDependentControls");
        ViewsProbe::EnableDependentControls(state);
    }

protected:
    void RefreshViews() override
    {
        steps.push_back("RefreshViews");
        ViewsProbe::RefreshViews();
    }
};

// ---------------------------------------------------------------------------
// Files
// ---------------------------------------------------------------------------

// The whole file as bytes; `exists` (if given) says whether it could be read.
std::string readBytes(const std::string& path, bool* exists = nullptr);
void writeBytes(const std::string& path, const std::string& bytes);
// The phantom folder of this test program, written once.
std::string phantomFolder();
// A folder of a small synthetic series (8 x 6 x 4) written once.
std::string smallSeriesFolder();

// ---------------------------------------------------------------------------
// What the window shows
// ---------------------------------------------------------------------------

// The volume a window shows: record, buffers, pipeline objects and mode.
struct VolumeSnapshot {
    DCMDataType* record = nullptr;
    char* rawPointer = nullptr;
    UINT8* ctrPointer = nullptr;
    std::string raw, ctr;  // buffer contents
    UINT32 dim[3] = {0, 0, 0};
    UINT32 bufferLength = 0;
    DataType dtype = DATRAW_UCHAR;
    Interactions* view = nullptr;
    wxGLVolumeRender* canvas3D = nullptr;
    InteractionMode mode = NONE;
    int noise = 0;

    static VolumeSnapshot of(const DataSetProbe& window);
    // Adds a failure for every difference from `window`.
    void expectSameAs(const DataSetProbe& window) const;
};

// Control-volume bytes of a record (4 per voxel).
std::string controlVolumeBytes(const DCMDataType* data);

// ---------------------------------------------------------------------------
// Boxes and choosers
// ---------------------------------------------------------------------------

// A message box with this caption and icon whose text is `message` exactly
// or, when `exact` is false, contains each of `fragments`; answered `answer`.
class ExpectBox : public wxExpectModalBase<wxMessageDialog, ExpectBox> {
public:
    ExpectBox(const std::string& caption, const std::vector<std::string>& fragments, long icon, int answer,
              bool exact)
        : caption(caption), fragments(fragments), icon(icon), answer(answer), exact(exact)
    {
    }

protected:
    int OnInvoked(wxMessageDialog* box) const override;

private:
    std::string caption;
    std::vector<std::string> fragments;
    long icon;
    int answer;
    bool exact;
};

// The save command's question, answered `answer`.
ExpectBox saveQuestion(int answer);
// The error box of a refused open naming `file`.
ExpectBox openRefused(const std::string& file);
// The error box of a failed save naming `file`.
ExpectBox saveFailed(const std::string& file);

// A file chooser with the given message, wildcard and styles, cancelled.
class CancelChooser : public wxExpectModalBase<wxFileDialog, CancelChooser> {
public:
    CancelChooser(const std::string& message, const std::string& wildcard, std::vector<long> styles,
                  std::vector<long> absentStyles)
        : message(message), wildcard(wildcard), styles(styles), absentStyles(absentStyles)
    {
    }

protected:
    int OnInvoked(wxFileDialog* chooser) const override;

private:
    std::string message, wildcard;
    std::vector<long> styles, absentStyles;
};

CancelChooser saveChooserCancelled();
CancelChooser openChooserCancelled();

// Standard error collected while an object of this type lives.
class CaptureStderr {
public:
    CaptureStderr() : previous(std::cerr.rdbuf(text.rdbuf())) {}
    ~CaptureStderr() { std::cerr.rdbuf(previous); }
    std::string str() const { return text.str(); }

private:
    std::stringstream text;
    std::streambuf* previous;
};

#endif
