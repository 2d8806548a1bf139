/*
 * Turns the state of a main window, and the dialogs it opens, into values the data-set tests can
 * check. A test takes a VolumeSnapshot before a command and calls expectSameAs after it, which
 * takes a second snapshot the same way and compares the two. The expected boxes and choosers come
 * from small factories; each checks its dialog when it would be shown and returns the button id
 * that stands for the user's answer. The series folders are made once and shared by later callers,
 * so a test must not alter them.
 */
#include "dataSetProbe.h"

#include <filesystem>
#include <fstream>
#include <iterator>

#include "syntheticDicom.h"
#include "testData.h"

std::string readBytes(const std::string& path, bool* exists)
{
    std::ifstream in(path, std::ios::binary);
    // Tells an empty file from one that could not be opened, as both come back as an empty string.
    if (exists)
        *exists = static_cast<bool>(in);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void writeBytes(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // A fatal assertion leaves only this function; the caller goes on after a failed write unless
    // it checks for the failure itself.
    ASSERT_TRUE(out.good()) << path;
}

std::string phantomFolder()
{
    static const std::string folder = writePhantomFolder(makeScratchDir("dataset-phantom"));
    return folder;
}

std::string smallSeriesFolder()
{
    static const std::string folder = [] {
        const std::string dir = makeScratchDir("dataset-small") + "/series";
        std::filesystem::create_directories(dir);
        synthetic::writeSliceSeries(dir, synthetic::SeriesOptions());
        return dir;
    }();
    return folder;
}

std::string controlVolumeBytes(const DCMDataType* data)
{
    if (!data || !data->controlVolume)
        return std::string();
    // The cast comes first so that the whole product is computed in size_t. An 8 x 6 x 4 volume
    // has 192 voxels, hence 768 bytes below.
    const size_t voxels = static_cast<size_t>(data->dim[0]) * data->dim[1] * data->dim[2];
    return std::string(reinterpret_cast<const char*>(data->controlVolume), 4 * voxels);
}

VolumeSnapshot VolumeSnapshot::of(const DataSetProbe& window)
{
    VolumeSnapshot s;
    s.record = window.record();
    if (s.record) {
        // Address and contents are both kept: the address reveals a buffer swapped for an equal
        // one, the copy reveals voxels changed in place.
        s.rawPointer = s.record->rawData;
        s.ctrPointer = s.record->controlVolume;
        if (s.record->rawData)
            s.raw.assign(s.record->rawData, s.record->buffer_length);
        s.ctr = controlVolumeBytes(s.record);
        for (int i = 0; i < 3; ++i)
            s.dim[i] = s.record->dim[i];
        s.bufferLength = s.record->buffer_length;
        s.dtype = s.record->dtype;
    }
    s.view = window.view();
    s.canvas3D = window.canvas(VOLUME3D);
    s.mode = s.view ? s.view->getInteractionMode() : NONE;
    s.noise = window.noise();
    return s;
}

void VolumeSnapshot::expectSameAs(const DataSetProbe& window) const
{
    const VolumeSnapshot now = of(window);
    EXPECT_EQ(now.record, record) << "the record was replaced";
    EXPECT_EQ(now.rawPointer, rawPointer) << "the voxel buffer was replaced";
    EXPECT_EQ(now.ctrPointer, ctrPointer) << "the control volume was replaced";
    // Compared inside EXPECT_TRUE so that a failure does not print two whole volumes.
    EXPECT_TRUE(now.raw == raw) << "the voxels changed";
    EXPECT_TRUE(now.ctr == ctr) << "the control volume changed";
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(now.dim[i], dim[i]) << "dim[" << i << "]";
    EXPECT_EQ(now.bufferLength, bufferLength);
    EXPECT_EQ(now.dtype, dtype);
    EXPECT_EQ(now.view, view) << "the views were rebuilt";
    EXPECT_EQ(now.canvas3D, canvas3D) << "the views were rebuilt";
    EXPECT_EQ(now.mode, mode);
    EXPECT_EQ(now.noise, noise);
}

int ExpectBox::OnInvoked(wxMessageDialog* box) const
{
    const std::string text = box->GetMessage().utf8_string();
    EXPECT_EQ(box->GetCaption().utf8_string(), caption);
    if (exact) {
        // An exact match looks at the first fragment only; an empty list expects an empty text.
        EXPECT_EQ(text, fragments.empty() ? std::string() : fragments.front());
    } else {
        for (const std::string& fragment : fragments)
            EXPECT_NE(text.find(fragment), std::string::npos) << "\"" << fragment << "\" not in: " << text;
    }
    EXPECT_TRUE(box->GetMessageDialogStyle() & icon) << "style " << box->GetMessageDialogStyle();
    return answer;
}

ExpectBox saveQuestion(int answer)
{
    // The final true asks for an exact match, so the spelling, the trailing space and the newline
    // all count.
    ExpectBox box("Saving data",
                  {"This operation will destroy all measurments already performed. Are you sure? \n"},
                  wxICON_QUESTION, answer, true);
    return box;
}

ExpectBox openRefused(const std::string& file)
{
    return ExpectBox("Opening ORVO data", {"could not be opened", file, "current volume is kept"}, wxICON_ERROR,
                     wxID_OK, false);
}

ExpectBox saveFailed(const std::string& file)
{
    return ExpectBox("Saving data", {"could not be saved", file}, wxICON_ERROR, wxID_OK, false);
}

int CancelChooser::OnInvoked(wxFileDialog* chooser) const
{
    EXPECT_EQ(chooser->GetMessage().utf8_string(), message);
    EXPECT_EQ(chooser->GetWildcard().utf8_string(), wildcard);
    for (long style : styles)
        EXPECT_TRUE(chooser->HasFlag(style)) << "style " << style << " missing";
    for (long style : absentStyles)
        EXPECT_FALSE(chooser->HasFlag(style)) << "style " << style << " present";
    EXPECT_EQ(chooser->GetName().utf8_string(), "filedlg");
    EXPECT_NE(chooser->GetParent(), nullptr);
    // Answers as if the user had cancelled, so the command under test gets no chosen file.
    return wxID_CANCEL;
}

CancelChooser saveChooserCancelled()
{
    return CancelChooser("Save Volume RAW data to directory (*.raw, *.ctr, *.grd *.tf)", "*",
                         {wxFD_SAVE, wxFD_CHANGE_DIR}, {wxFD_OVERWRITE_PROMPT});
}

CancelChooser openChooserCancelled()
{
    // The empty last list means that no style is ruled out here.
    return CancelChooser("Open ORVO data (*.dat files)", "*.dat", {wxFD_OPEN, wxFD_FILE_MUST_EXIST, wxFD_CHANGE_DIR},
                         {});
}
