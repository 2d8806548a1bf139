// The data-set header text: exact lines written, and how lines are read back.
#include <algorithm>
#include <cfloat>
#include <clocale>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "orvoDataSet.h"
#include "sentinelHeader.h"
#include "seriesRecord.h"

namespace {

// Uses EXPECT checks throughout, so one run reports each field that differs rather than stopping
// at the first. Floats are compared for exact equality: an expected value must be the very float
// the reader produces, and infinity equals infinity. Including keysRead catches a reader that
// stores a value without flagging its key, or flags a key without storing the value.
void expectSameHeader(const DataSetHeader& actual, const DataSetHeader& expected)
{
    EXPECT_EQ(actual.patient, expected.patient);
    EXPECT_EQ(actual.series_description, expected.series_description);
    EXPECT_EQ(actual.series_UID, expected.series_UID);
    for (int a = 0; a < 3; ++a) {
        EXPECT_EQ(actual.dim[a], expected.dim[a]) << "dim[" << a << "]";
        EXPECT_EQ(actual.space[a], expected.space[a]) << "space[" << a << "]";
    }
    EXPECT_EQ(actual.intercept, expected.intercept);
    EXPECT_EQ(actual.slope, expected.slope);
    EXPECT_EQ(actual.bits_allocated, expected.bits_allocated);
    EXPECT_EQ(actual.bits_stored, expected.bits_stored);
    EXPECT_EQ(actual.highbit, expected.highbit);
    EXPECT_EQ(actual.buffer_length, expected.buffer_length);
    EXPECT_EQ(actual.dataType, expected.dataType);
    EXPECT_EQ(actual.noiseThreshold, expected.noiseThreshold);
    EXPECT_EQ(actual.keysRead, expected.keysRead);
}

// The record of the 256 x 256 x 180 16-bit head saved in the examples.
DCMDataType headRecord()
{
    // The x spacing 0.48828125 is exact in binary but needs eight decimal digits, so it shows the
    // rounding to six digits on writing. The other two spacings are written in full.
    DCMDataType data = seriesRecord(256, 256, 180, {0.48828125f, 0.9375f, 1.5f}, DATRAW_USHORT);
    data.intercept = -1024;
    data.slope = 1.5e-05f;
    // 65536 voxels per slice times 180 slices times 2 bytes gives 23592960, the number that the
    // tests below expect in the text and in the record.
    data.buffer_length = 256u * 256u * 180u * 2u;
    return data;
}

}  // namespace

// ---------------------------------------------------------------------------
// Writing
// ---------------------------------------------------------------------------

TEST(DataSetHeaderFormat, HeadVolumeWritesThirteenLinesInOrder)
{
    // The whole text is compared, so key spelling, order, the missing blank after each colon and
    // the final line feed are all part of the format. The 30 passed beside the record becomes the
    // last line, and no orientation line appears because this record has none set.
    const std::string expected =
        "PatientName:Doe^John\n"
        "SerieDescription:T1_MPRAGE\n"
        "SerieUID:1.2.840.1\n"
        "Dim:256 256 180\n"
        "Space:0.488281 0.9375 1.5\n"
        "Intercept:-1024\n"
        "Slope:1.5e-05\n"
        "BitsAllocated:16\n"
        "BitsStored:12\n"
        "HighBit:11\n"
        "BufferLength:23592960\n"
        "DataType:1\n"
        "NoiseThreshold:30\n";
    EXPECT_EQ(formatDataSetHeader(makeDataSetHeader(headRecord(), 30)), expected);
}

struct NumberFormatCase {
    const char* name;
    float value;
    const char* text;
};

// Slope stands in for the decimal fields: each case formats one float and looks for its exact
// text.
class NumberFormatTest : public testing::TestWithParam<NumberFormatCase> {};

// Six significant digits, the stream's default notation.
TEST_P(NumberFormatTest, SlopeLine)
{
    // Only the slope is set; the other fields keep their defaults, and the check below does not
    // depend on them.
    DataSetHeader header;
    header.slope = GetParam().value;
    std::string text = formatDataSetHeader(header);
    // The line feeds on both sides pin the whole line. Without the closing one, an expected "3"
    // would also match "3.5" or "30".
    EXPECT_NE(text.find(std::string("\nSlope:") + GetParam().text + "\n"), std::string::npos) << text;
}

// The default notation switches to an exponent when the decimal exponent is below -4 or reaches
// the precision of six. So 123456 (exponent 5) stays fixed, 1234567 (exponent 6) is rounded to
// 1.23457e+06, and 1.5e-05 (exponent -5) is written with an exponent.
INSTANTIATE_TEST_SUITE_P(
    Numbers, NumberFormatTest,
    testing::ValuesIn(std::vector<NumberFormatCase>{
        {"Zero", 0.0f, "0"},
        {"Whole", 3.0f, "3"},
        {"ExactBinaryFraction", 0.9375f, "0.9375"},
        {"RoundedToSixDigits", 0.48828125f, "0.488281"},
        {"SmallUsesExponent", 1.5e-05f, "1.5e-05"},
        {"LargeUsesExponent", 1234567.0f, "1.23457e+06"},
        {"SixDigitsStayFixed", 123456.0f, "123456"},
        {"Negative", -0.5f, "-0.5"},
    }),
    [](const testing::TestParamInfo<NumberFormatCase>& info) { return info.param.name; });

TEST(DataSetHeaderFormat, ReadsBackWhatItWrites)
{
    // The rounding may happen once only: the first write turns 0.48828125 into 0.488281, and
    // writing the value read back must give that same text, so repeated saving does not drift.
    DCMDataType data = headRecord();
    DataSetHeader written = makeDataSetHeader(data, 42);
    DataSetHeader read;
    parseDataSetHeader(formatDataSetHeader(written), &read);

    DataSetHeader expected = written;
    expected.space[0] = 0.488281f;  // six digits survive, not the full value
    // Flags are the reader's record of which keys it met. The text holds all thirteen basic lines,
    // so all of their flags are expected.
    expected.keysRead = HEADER_ALL_KEYS;
    expectSameHeader(read, expected);
    // Writing what was read gives the same text again.
    EXPECT_EQ(formatDataSetHeader(read), formatDataSetHeader(written));
}

// A volume whose orientation is known (an import) carries it on one more
// line, so that an opened data set shows each plane under its title again; a
// header without the line (every file written before it existed, and every
// volume of unknown orientation) reads as before and leaves the orientation
// unknown, also in a record that held another series' orientation.
TEST(DataSetHeaderFormat, OrientationLineIsOptional)
{
    DCMDataType data = headRecord();
    // Each row has its single 1 in a different column, so a transposed or reordered matrix would
    // not compare equal after the round trip.
    const float sagittal[3][3] = {{0, 1, 0}, {0, 0, 1}, {1, 0, 0}};
    // The nine floats of a 3 x 3 array lie in one contiguous run, row after row, which is also the
    // order of the numbers on the orientation line.
    std::copy(&sagittal[0][0], &sagittal[0][0] + 9, &data.orientation[0][0]);
    const std::string text = formatDataSetHeader(makeDataSetHeader(data, 0));
    // Thirteen basic lines plus the orientation line.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 14);
    EXPECT_NE(text.find("\nOrientation:0 1 0 0 0 1 1 0 0\n"), std::string::npos) << text;

    DataSetHeader read;
    parseDataSetHeader(text, &read);
    // The orientation has a flag of its own outside HEADER_ALL_KEYS, so a header without that line
    // still counts as complete.
    EXPECT_EQ(read.keysRead, HEADER_ALL_KEYS | HEADER_ORIENTATION);
    DCMDataType opened;
    // The null pointer says that the caller does not want the noise threshold, although the header
    // does hold that key. Applying must then skip it and still fill the record.
    applyDataSetHeader(read, &opened, nullptr);
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(opened.orientation[i / 3][i % 3], sagittal[i / 3][i % 3]) << i;

    // Without the line: the thirteen keys only, and the orientation cleared.
    const std::string older = formatDataSetHeader(makeDataSetHeader(headRecord(), 0));
    EXPECT_EQ(older.find("Orientation"), std::string::npos);
    DataSetHeader readOlder;
    parseDataSetHeader(older, &readOlder);
    EXPECT_EQ(readOlder.keysRead, HEADER_ALL_KEYS);
    // Reuses the record that still holds the sagittal matrix. A missing orientation line must
    // overwrite it with zeros, whereas for other missing keys the record keeps its old value.
    applyDataSetHeader(readOlder, &opened, nullptr);
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(opened.orientation[i / 3][i % 3], 0.f) << i;
}

// Text fields come from the DICOM files as they are: a NUL of the value's
// padding must not reach the text file, and a line break in a name must not
// make a line the reader would take for another key.
struct TextFieldCase {
    const char* name;
    // A std::string rather than a char pointer, because some values hold a NUL that would end a C
    // string early.
    std::string value;
    std::string readBack;  // the reader keeps a text field's first word
};

class TextFieldTest : public testing::TestWithParam<TextFieldCase> {};

// The same awkward value goes into all three text fields, so each of them must be cleaned on
// writing, not just the patient name.
TEST_P(TextFieldTest, WrittenOnOneLineAndReadBack)
{
    const TextFieldCase& c = GetParam();
    DataSetHeader header = makeDataSetHeader(headRecord(), 0);
    header.patient = c.value;
    header.series_description = c.value;
    header.series_UID = c.value;
    const std::string text = formatDataSetHeader(header);
    EXPECT_EQ(text.find('\0'), std::string::npos);
    // Thirteen line feeds means that none came from a value: a raw break inside a name would add a
    // fourteenth.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 13);

    DataSetHeader read;
    parseDataSetHeader(text, &read);
    EXPECT_EQ(read.patient, c.readBack);
    EXPECT_EQ(read.series_description, c.readBack);
    EXPECT_EQ(read.series_UID, c.readBack);
    // The head's 256 must survive, which shows that the numbers embedded in a text value did not
    // end up in the dimensions.
    EXPECT_EQ(read.dim[0], header.dim[0]);
    EXPECT_EQ(read.keysRead, HEADER_ALL_KEYS);
}

// The explicit lengths 13 and 5 count the NUL as part of the string; without them the constructor
// would stop in front of it. For "ab", NUL, "cd" only "ab" is read back, since the reader keeps
// the first word.
INSTANTIATE_TEST_SUITE_P(
    DataSetHeaderFormat, TextFieldTest,
    testing::ValuesIn(std::vector<TextFieldCase>{
        {"Plain", "1.2.840.99", "1.2.840.99"},
        {"OddUidPaddedWithNul", std::string("1.2.840.99.1\0", 13), "1.2.840.99.1"},
        {"NulInTheMiddle", std::string("ab\0cd", 5), "ab"},
        {"NameWithLineBreakAndKey", "Doe\nDIM:1 1 1", "Doe"},
        {"CarriageReturn", "Doe\r\n", "Doe"},
    }),
    [](const testing::TestParamInfo<TextFieldCase>& info) { return info.param.name; });

// Decimal points must not follow the process locale, which the toolkit sets
// from the environment; a comma would make every spacing read back as whole mm.
TEST(DataSetHeaderFormat, DecimalPointWhateverTheProcessLocale)
{
    // Each locale is listed under two spellings because systems name the UTF-8 variant
    // differently.
    const char* commaLocales[] = {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "fr_FR.utf8"};
    // A null name only queries the current locale. The result is copied because a later setlocale
    // call may overwrite the string it points to.
    std::string previous = std::setlocale(LC_NUMERIC, nullptr);
    const char* found = nullptr;
    for (const char* name : commaLocales)
        if (std::setlocale(LC_NUMERIC, name)) {
            // The successful call has already switched the process to this locale; failed attempts
            // leave the locale unchanged, so skipping below needs no restore.
            found = name;
            break;
        }
    if (!found)
        GTEST_SKIP() << "no locale with a decimal comma installed";

    // Both directions run while the comma locale is active. A reader that followed it would stop
    // at the point and read 0.9375 as 0.
    DataSetHeader read;
    parseDataSetHeader("Space:0.9375 0.9375 1.5\n", &read);
    std::string text = formatDataSetHeader(makeDataSetHeader(headRecord(), 0));
    // Restored before the checks, so later tests run under the locale they started with whether or
    // not these pass.
    std::setlocale(LC_NUMERIC, previous.c_str());

    EXPECT_EQ(read.space[0], 0.9375f);
    EXPECT_EQ(read.space[2], 1.5f);
    EXPECT_NE(text.find("Space:0.488281 0.9375 1.5\n"), std::string::npos) << text;
}

// ---------------------------------------------------------------------------
// Reading
// ---------------------------------------------------------------------------

struct ParseCase {
    const char* name;
    std::string text;
    // Describes the full expected effect of the text. Whatever it does not change must still hold
    // the sentinel value afterwards.
    std::function<void(DataSetHeader&)> change;  // applied to the sentinel header
};

class HeaderParseTest : public testing::TestWithParam<ParseCase> {};

TEST_P(HeaderParseTest, Fields)
{
    // Reader and expectation start from identical sentinel headers, so a field that the reader
    // resets or touches without being told to shows up as a difference.
    DataSetHeader actual = sentinelHeader();
    parseDataSetHeader(GetParam().text, &actual);
    DataSetHeader expected = sentinelHeader();
    GetParam().change(expected);
    expectSameHeader(actual, expected);
}

void setDim(DataSetHeader& h, UINT32 x, UINT32 y, UINT32 z)
{
    h.dim[0] = x;
    h.dim[1] = y;
    h.dim[2] = z;
    // Adds its flag to those already there, unlike the single-key cases below, which assign
    // theirs.
    h.keysRead |= HEADER_DIM;
}

// The lines carry no line end, so the same content can be joined with either convention. The
// decimals are exact in binary and compare equal without rounding.
const std::string FULL_HEADER_LINES[] = {
    "PatientName:Doe^John", "SerieDescription:T1", "SerieUID:1.2.3", "Dim:256 256 180",
    "Space:0.9375 0.9375 1.5", "Intercept:-1024", "Slope:2.5", "BitsAllocated:16",
    "BitsStored:12", "HighBit:11", "BufferLength:23592960", "DataType:1", "NoiseThreshold:30"};

// Every line gets the ending, the last one included; text without a final line end has its own
// case below.
std::string joinLines(const char* lineEnd)
{
    std::string text;
    for (const std::string& line : FULL_HEADER_LINES)
        text += line + lineEnd;
    return text;
}

// Shared by the line feed and the carriage return cases, so a carriage return must leave no trace,
// least of all at the end of a text value such as the patient name.
void expectFullHeader(DataSetHeader& h)
{
    h.patient = "Doe^John";
    h.series_description = "T1";
    h.series_UID = "1.2.3";
    setDim(h, 256, 256, 180);
    h.space[0] = 0.9375f;
    h.space[1] = 0.9375f;
    h.space[2] = 1.5f;
    h.intercept = -1024;
    h.slope = 2.5f;
    h.bits_allocated = 16;
    h.bits_stored = 12;
    h.highbit = 11;
    h.buffer_length = 23592960;
    h.dataType = 1;
    h.noiseThreshold = 30;
    h.keysRead = HEADER_ALL_KEYS;
}

// Numbers are split at each single blank, and missing or empty pieces count as 0. "Dim: 256 256
// 180" therefore splits into "", 256, 256, 180 and gives 0, 256, 256 with the fourth piece
// dropped, while "Dim:4  5 6" gives 4, 0, 5. A tab does not split; the number conversion skips it.
INSTANTIATE_TEST_SUITE_P(
    Lines, HeaderParseTest,
    testing::ValuesIn(std::vector<ParseCase>{
        {"FullHeaderLineFeeds", joinLines("\n"), expectFullHeader},
        {"FullHeaderCarriageReturnLineFeeds", joinLines("\r\n"), expectFullHeader},
        {"LastLineWithoutLineEnd", "BitsAllocated:8\r",
         [](DataSetHeader& h) {
             h.bits_allocated = 8;
             h.keysRead = HEADER_BITSALLOCATED;
         }},
        {"EmptyTextChangesNothing", "", [](DataSetHeader&) {}},
        {"DimThreeCounts", "Dim:256 256 180", [](DataSetHeader& h) { setDim(h, 256, 256, 180); }},
        {"DimBlankAfterColonShiftsCounts", "Dim: 256 256 180",
         [](DataSetHeader& h) { setDim(h, 0, 256, 256); }},
        {"DimMissingCountsReadAsZero", "Dim:256", [](DataSetHeader& h) { setDim(h, 256, 0, 0); }},
        {"DimDoubleBlankGivesEmptyToken", "Dim:4  5 6", [](DataSetHeader& h) { setDim(h, 4, 0, 5); }},
        {"DimNegativeWrapsUnsigned", "Dim:-1 2 3",
         [](DataSetHeader& h) { setDim(h, 4294967295u, 2, 3); }},
        {"IntegerSkipsLeadingTab", "Dim:\t5 6 7", [](DataSetHeader& h) { setDim(h, 5, 6, 7); }},
        {"IntegerLeadingDigitsOnly", "BitsStored:12bits",
         [](DataSetHeader& h) {
             // Conversion stops at the first character that is not a digit, so the trailing
             // letters are dropped without rejecting the line.
             h.bits_stored = 12;
             h.keysRead = HEADER_BITSSTORED;
         }},
        {"IntegerWithoutDigitsIsZero", "HighBit:high",
         [](DataSetHeader& h) {
             // A value without digits still counts as read: the field becomes 0 and its flag is
             // set, so the sentinel value is lost.
             h.highbit = 0;
             h.keysRead = HEADER_HIGHBIT;
         }},
        {"LargestUnsignedBufferLengthReadsBack", "BufferLength:4294967295",
         [](DataSetHeader& h) {
             // The largest 32-bit unsigned value, above 2147483647, so reading through a signed
             // 32-bit integer would not return it.
             h.buffer_length = 4294967295u;
             h.keysRead = HEADER_BUFFERLENGTH;
         }},
        {"DecimalWithExponent", "Slope:1.5e-05",
         [](DataSetHeader& h) {
             h.slope = 1.5e-05f;
             h.keysRead = HEADER_SLOPE;
         }},
        {"DecimalBeyondFloatIsInfinite", "Slope:1e39",
         [](DataSetHeader& h) {
             // The largest float is about 3.4e38, so 1e39 overflows to infinity; it is neither
             // clamped nor rejected.
             h.slope = INFINITY;
             h.keysRead = HEADER_SLOPE;
         }},
        {"LargestFloatStaysFinite", "Slope:-3.4028235e38",
         [](DataSetHeader& h) {
             // The decimal text lies slightly beyond the largest float but rounds to it, so the
             // overflow decision must come after rounding.
             h.slope = -FLT_MAX;
             h.keysRead = HEADER_SLOPE;
         }},
        {"DecimalWithoutDigitsIsZero", "Intercept:x1",
         [](DataSetHeader& h) {
             h.intercept = 0;
             h.keysRead = HEADER_INTERCEPT;
         }},
        {"SpacingSixDigits", "Space:0.488281 0.488281 1.5",
         [](DataSetHeader& h) {
             h.space[0] = 0.488281f;
             h.space[1] = 0.488281f;
             h.space[2] = 1.5f;
             h.keysRead = HEADER_SPACE;
         }},
        {"TwoWordPatientKeepsFirstWord", "PatientName:John Smith",
         [](DataSetHeader& h) {
             h.patient = "John";
             h.keysRead = HEADER_PATIENTNAME;
         }},
        {"TextValueKeepsColons", "SerieUID:1.2:3 4",
         [](DataSetHeader& h) {
             // Once a known key is found, later colons belong to its value; only the blank ends
             // it, leaving "1.2:3".
             h.series_UID = "1.2:3";
             h.keysRead = HEADER_SERIEUID;
         }},
        {"EmptyTextValue", "SerieDescription:",
         [](DataSetHeader& h) {
             // An empty value is still a value: it replaces the sentinel text and sets the flag.
             h.series_description = "";
             h.keysRead = HEADER_SERIEDESCRIPTION;
         }},
        {"KeyAfterUnknownPiece", "junk:Dim:1 2 3", [](DataSetHeader& h) { setDim(h, 1, 2, 3); }},
        {"KeyAfterSeveralUnknownPieces", "a:b::Slope:2.5",
         [](DataSetHeader& h) {
             // The pieces "a", "b" and an empty one are passed over until Slope is recognised; the
             // piece after it is the value.
             h.slope = 2.5f;
             h.keysRead = HEADER_SLOPE;
         }},
        {"KeyNeedsItsColon", "Dim", [](DataSetHeader&) {}},
        {"KeyWithoutColonAfterUnknownPiece", "junk:Dim", [](DataSetHeader&) {}},
        {"KeysAreCaseSensitive", "dim:1 2 3", [](DataSetHeader&) {}},
        {"BlankBeforeColonIsNoKey", "Dim :1 2 3", [](DataSetHeader&) {}},
        {"LaterLineOverrides", "Slope:1\nSlope:2\n",
         [](DataSetHeader& h) {
             h.slope = 2;
             h.keysRead = HEADER_SLOPE;
         }},
        {"AnyOrder", "NoiseThreshold:12\nPatientName:Roe\n",
         [](DataSetHeader& h) {
             h.noiseThreshold = 12;
             h.patient = "Roe";
             h.keysRead = HEADER_NOISETHRESHOLD | HEADER_PATIENTNAME;
         }},
        {"DataTypeKeptAsRead", "DataType:9",
         [](DataSetHeader& h) {
             // The reader does not check the range; an unknown number is turned into
             // DATRAW_UNKNOWN only when the header is applied.
             h.dataType = 9;
             h.keysRead = HEADER_DTYPE;
         }},
        {"BlankLinesAndGarbageIgnored", "\n\n\x01\x02\xff\nBitsAllocated:8\n\n",
         [](DataSetHeader& h) {
             h.bits_allocated = 8;
             h.keysRead = HEADER_BITSALLOCATED;
         }},
        {"BareCarriageReturnsDoNotEndLines", "Slope:3\rDim:1 2 3\n",
         [](DataSetHeader& h) {
             // The text up to the line feed is a single line. The slope conversion stops at the
             // carriage return, and the Dim behind it is part of that line's value, so the
             // dimensions stay untouched.
             h.slope = 3;
             h.keysRead = HEADER_SLOPE;
         }},
    }),
    [](const testing::TestParamInfo<ParseCase>& info) { return info.param.name; });

// ---------------------------------------------------------------------------
// Applying a header to the volume record
// ---------------------------------------------------------------------------

TEST(DataSetHeaderApply, OnlyKeysReadReachTheRecord)
{
    DCMDataType data = headRecord();
    // The location has no line in the header, so applying one must leave it alone.
    data.location = 12.5f;
    int noise = 5;
    DataSetHeader header;
    parseDataSetHeader("Slope:2\nDim:1 2 3\n", &header);
    applyDataSetHeader(header, &data, &noise);

    EXPECT_EQ(data.slope, 2.0f);
    EXPECT_EQ(data.dim[0], 1u);
    EXPECT_EQ(data.dim[2], 3u);
    // These fields have no key in the text. Copying them without looking at the flags would
    // replace the record's values with the header's defaults.
    EXPECT_EQ(data.patient, "Doe^John");
    // The buffer length is not recomputed from the new 1 x 2 x 3 dimensions; it changes only
    // through its own key.
    EXPECT_EQ(data.buffer_length, 23592960u);
    EXPECT_EQ(data.dtype, DATRAW_USHORT);
    EXPECT_EQ(data.location, 12.5f);
    EXPECT_EQ(noise, 5);
}

struct DataTypeApplyCase {
    const char* name;
    const char* text;
    DataType stored;
};

class DataTypeApplyTest : public testing::TestWithParam<DataTypeApplyCase> {};

// The record's enumeration cannot hold arbitrary numbers.
TEST_P(DataTypeApplyTest, Stored)
{
    // Parsing and applying run together, because the number passes unchanged through the header
    // and is mapped only on its way into the record.
    DCMDataType data;
    int noise = 0;
    DataSetHeader header;
    parseDataSetHeader(GetParam().text, &header);
    applyDataSetHeader(header, &data, &noise);
    EXPECT_EQ(data.dtype, GetParam().stored);
}

// 0, 1 and 4 map to known types, while 5, anything above it and negatives end as DATRAW_UNKNOWN.
// The last case does not fit in 32 bits and must not come out as a known type.
INSTANTIATE_TEST_SUITE_P(
    Values, DataTypeApplyTest,
    testing::ValuesIn(std::vector<DataTypeApplyCase>{
        {"UnsignedChar", "DataType:0", DATRAW_UCHAR},
        {"UnsignedShort", "DataType:1", DATRAW_USHORT},
        {"Double", "DataType:4", DATRAW_DOUBLE},
        {"Unknown", "DataType:5", DATRAW_UNKNOWN},
        {"BeyondTheEnumeration", "DataType:6", DATRAW_UNKNOWN},
        {"Negative", "DataType:-1", DATRAW_UNKNOWN},
        {"Huge", "DataType:99999999999", DATRAW_UNKNOWN},
    }),
    [](const testing::TestParamInfo<DataTypeApplyCase>& info) { return info.param.name; });
