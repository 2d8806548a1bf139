// The transfer-function model: table size from the stored bits, the default
// ramps, and the reset.
#include <cmath>
#include <cstdlib>

#include <gtest/gtest.h>
#include <wx/frame.h>
#include <wx/sizer.h>

#include "guiSupport.h"
#include "orvoInteractions.h"
#include "orvoTransferCanvas.h"

namespace {

// The expected ramp is computed in double and truncated, so a slope rounded in single precision
// can land on the neighbouring byte.
const int RAMP_TOLERANCE = 1;  // table bytes: single-precision slope rounding

struct TableCase {
    const char* name;
    UINT16 bitsStored;
    int tfSize;
};

// Each case builds a real editor on a 4 x 4 x 4 record that differs only in its stored bits. The
// record, the interactions and the frame must all outlive the canvas, which is given pointers to
// them.
class ColourTable : public ::testing::TestWithParam<TableCase> {
protected:
    void SetUp() override
    {
        record.dim[0] = record.dim[1] = record.dim[2] = 4;
        record.space[0] = record.space[1] = record.space[2] = 1;
        record.bits_stored = GetParam().bitsStored;
        interactions = new Interactions(&record);
        frame = new wxFrame(nullptr, wxID_ANY, "table");
        static int attributes[] = {WX_GL_RGBA, WX_GL_DOUBLEBUFFER, WX_GL_DEPTH_SIZE, 16, 0};
        editor = new TransferCanvas(frame, attributes, &record, interactions, 0);
        wxBoxSizer* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(editor, 1, wxEXPAND);
        frame->SetSizer(sizer);
        frame->SetClientSize(420, 160);
        frame->Show();
        pumpEvents(100);
        // Init runs only after the frame is shown and its events are processed, when the canvas
        // has a real window and size.
        editor->Init();
    }
    void TearDown() override
    {
        // Destroying a frame is deferred, so events are pumped before the interactions its canvas
        // was given are deleted.
        frame->Destroy();
        pumpEvents();
        delete interactions;
    }
    // Paints the editor now: its repaint recomputes the table.
    void repaint()
    {
        editor->Refresh();
        editor->Update();
        pumpEvents(20);
    }
    // Entry k of n should be k / n * 255, truncated, in all four channels. With 256 entries, entry
    // 128 gives 127 and the last gives 254, so 255 is not expected.
    void expectRamp()
    {
        const int n = editor->getTFSize();
        const unsigned char* rgba = editor->getColorTable();
        for (int k = 0; k < n; ++k) {
            const int expected = static_cast<int>(double(k) / n * 255);
            for (int c = 0; c < 4; ++c)
                ASSERT_LE(std::abs(rgba[4 * k + c] - expected), RAMP_TOLERANCE) << "entry " << k << " channel " << c;
        }
    }

    DCMDataType record;
    Interactions* interactions = nullptr;
    wxFrame* frame = nullptr;
    TransferCanvas* editor = nullptr;
};

TEST_P(ColourTable, SizeFollowsTheStoredBitsUpToTheCap)
{
    EXPECT_EQ(editor->getTFSize(), GetParam().tfSize);
}

TEST_P(ColourTable, DefaultCurvesAreRampsInEveryChannel)
{
    repaint();
    expectRamp();
    EXPECT_EQ(editor->getColorComponent(), OPACITY_C);
}

TEST_P(ColourTable, ResetSelectsOpacityAndKeepsTheRamps)
{
    // Moves the selection away from opacity first, so the check after the reset can tell a change
    // from the default.
    editor->SelectColorComponent(GRAYSCALE_C);
    EXPECT_TRUE(editor->ResetTransfer());
    EXPECT_EQ(editor->getColorComponent(), OPACITY_C);
    repaint();
    expectRamp();
}

// Eight and eleven bits give 2^8 = 256 and 2^11 = 2048 entries; twelve would give 4096, which
// exceeds the cap of 3381.
const TableCase tableCases[] = {
    {"EightBits", 8, 256},
    {"ElevenBits", 11, 2048},
    {"TwelveBitsCapped", 12, 3381},
    {"SixteenBitsCapped", 16, 3381},
};

INSTANTIATE_TEST_SUITE_P(TransferCanvas, ColourTable, ::testing::ValuesIn(tableCases),
                         [](const ::testing::TestParamInfo<TableCase>& info) { return info.param.name; });

}  // namespace
