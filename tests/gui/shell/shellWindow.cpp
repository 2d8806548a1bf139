/*
 * Writes each test input to a scratch directory on the first call and returns the same path
 * afterwards, because a function-local static is initialised only once.
 */
#include "shellWindow.h"

#include "syntheticDicom.h"
#include "testData.h"

const std::string& shellPhantomFolder()
{
    static const std::string folder = writePhantomFolder(makeScratchDir("shell-phantom"));
    return folder;
}

const std::string& multiFrameFile()
{
    static const std::string path = [] {
        const std::string file = makeScratchDir("shell-multiframe") + "/volume.dcm";
        synthetic::SeriesOptions options;
        options.columns = 12;
        options.rows = 10;
        options.slices = 6;
        options.numberOfFramesPresent = true;
        // Equals slices, giving the 12 * 10 * 6 voxels openPathTest expects.
        options.numberOfFrames = 6;
        synthetic::writeMultiFrameFile(file, options);
        return file;
    }();
    return path;
}
