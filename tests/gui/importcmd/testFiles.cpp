/*
 * Builds input for the import tests: image files get their dimensions through the synthetic DICOM
 * writer, a minimal data set is put together element by element with GDCM, and text is written as
 * it stands. The functions join `dir` and `name` with a slash and return the result. The DICOM
 * writers report failure through EXPECT, which marks the running test as failed but still lets the
 * path be returned.
 */
#include "testFiles.h"

#include <filesystem>
#include <fstream>

#include <gdcmAttribute.h>
#include <gdcmWriter.h>
#include <gtest/gtest.h>

#include "syntheticDicom.h"

std::string writeImageFile(const std::string& dir, const std::string& name, unsigned columns, unsigned rows,
                           unsigned frames, int numberOfFrames)
{
    synthetic::SeriesOptions options;
    options.columns = columns;
    options.rows = rows;
    options.slices = frames;
    // Zero counts as present, so only a negative value drops the element. The declared count is
    // independent of `frames`: 5 slices can go with a declared 3.
    options.numberOfFramesPresent = numberOfFrames >= 0;
    options.numberOfFrames = numberOfFrames;
    const std::string path = dir + "/" + name;
    EXPECT_TRUE(synthetic::writeMultiFrameFile(path, options)) << path;
    return path;
}

std::string writeSliceFolder(const std::string& dir, const std::string& name, unsigned columns, unsigned rows,
                             unsigned slices)
{
    const std::string folder = dir + "/" + name;
    std::filesystem::create_directories(folder);
    synthetic::SeriesOptions options;
    options.columns = columns;
    options.rows = rows;
    options.slices = slices;
    EXPECT_EQ(synthetic::writeSliceSeries(folder, options).size(), slices) << folder;
    return folder;
}

std::string writeUnknownStorageFile(const std::string& dir, const std::string& name)
{
    gdcm::Writer writer;
    gdcm::DataSet& ds = writer.GetFile().GetDataSet();
    gdcm::Attribute<0x0008, 0x0016> sopClass;  // SOP Class UID
    sopClass.SetValue("1.2.3.4");
    ds.Insert(sopClass.GetAsDataElement());
    gdcm::Attribute<0x0008, 0x0018> sopInstance;  // SOP Instance UID
    sopInstance.SetValue("1.2.3.4.5");
    ds.Insert(sopInstance.GetAsDataElement());
    // Rows, columns and frames describe a 4 x 4 x 3 image, but no Pixel Data element is inserted.
    gdcm::Attribute<0x0028, 0x0010> rows = {4};  // Rows
    ds.Insert(rows.GetAsDataElement());
    gdcm::Attribute<0x0028, 0x0011> columns = {4};  // Columns
    ds.Insert(columns.GetAsDataElement());
    gdcm::Attribute<0x0028, 0x0008> frames = {3};  // Number of Frames
    ds.Insert(frames.GetAsDataElement());
    writer.GetFile().GetHeader().SetDataSetTransferSyntax(gdcm::TransferSyntax::ExplicitVRLittleEndian);
    const std::string path = dir + "/" + name;
    writer.SetFileName(path.c_str());
    EXPECT_TRUE(writer.Write()) << path;
    return path;
}

std::string writeTextFile(const std::string& dir, const std::string& name, const std::string& contents)
{
    const std::string path = dir + "/" + name;
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before the path is returned.
    std::ofstream(path) << contents;
    return path;
}
