// Definitions shared by the whole program: fixed-width type names, limits,
// file names, enumerations and the keys of the data-set header.
#ifndef ORVO_DEFS_H
#define ORVO_DEFS_H

#include <cstdint>

typedef uint8_t UINT8;
typedef uint16_t UINT16;
typedef uint32_t UINT32;
typedef float FLOAT32;
typedef double FLOAT64;

// Smallest magnitude a vector or distance may have and still count as non-zero.
const double EPS = 1.e-20;

// Largest 3D view (width x height, in pixels) whose depth buffer can be kept.
const int MAX_VIEWPORT_SIZE = 2000000;

// Products made before a quaternion is renormalised (see Quaternion_product).
const int RENORMCOUNT = 97;

// Shader sources, relative to the working directory at start-up.
#define FRAGMENT3D_SRC "shaders/fragmentShader3D.glsl"
#define FRAGMENTPLAIN_SRC "shaders/fragmentShaderPlain.glsl"
#define FRAGMENT_HEADER "shaders/glslDefs.h"

// Curvilinear reformatting.
const float MAX_DEPTH_MM = 40.f;  // deepest slicing depth, mm below the painted surface
const int MIN_VERTICES = 10;      // a surface needs more vertices than this to be sliced
const int INITIAL_DISPLACE = 5;   // slicing steps the new surface is pushed out

// Axis index names of the volume record.
enum { ROW = 0, COLUMN = 1, SLICE = 2 };

// Storage type of one voxel of DCMDataType::rawData.
typedef enum _DataType {
    DATRAW_UCHAR = 0,
    DATRAW_USHORT = 1,
    DATRAW_UINT = 2,
    DATRAW_FLOAT = 3,
    DATRAW_DOUBLE = 4,
    DATRAW_UNKNOWN = 5
} DataType;

typedef enum _InteractionMode {
    NONE = 0,          // navigation only
    PAINTING = 1,      // one painting stroke
    REFORMATTING = 2,  // curvilinear slicing and an opened data set
    MEASURING = 3,
    ERASER = 4
} InteractionMode;

// Texture names, indexed by purpose; the value is also the texture unit.
typedef enum _TextureType {
    TRANSFERFUNCTION = 0,
    IMAGE3D = 1,
    CONTROLVOLUME = 2,
    GRADIENT3D = 3,    // the 3D view's normals and smoothed values
    EMPTYSPACE3D = 4,  // the 3D view's empty-space grid
    TEXTURE_COUNT = 5
} TextureType;

typedef enum _ColorComponent {
    OPACITY_C = 0,
    GRAYSCALE_C = 1,
    RED_C = 2,
    GREEN_C = 3,
    BLUE_C = 4
} ColorComponent;

typedef enum _RegionType {
    REGION_Y = 0,
    REGION_YY = 1,
    REGION_XY = 2,
    REGION_NO_VALID = 3
} RegionType;

// Keys of the data-set header file (".dat").
#define PATIENTNAME_STRING "PatientName"
#define SERIEDESCRIPTION_STRING "SerieDescription"
#define SERIEUID_STRING "SerieUID"
#define DIM_STRING "Dim"
#define SPACE_STRING "Space"
#define INTERCEPT_STRING "Intercept"
#define SLOPE_STRING "Slope"
#define BITSALLOCATED_STRING "BitsAllocated"
#define BITSSTORED_STRING "BitsStored"
#define HIGHBIT_STRING "HighBit"
#define BUFFERLENGTH_STRING "BufferLength"
#define DTYPE_STRING "DataType"
#define NOISE_THRESHOLD "NoiseThreshold"
#define ORIENTATION_STRING "Orientation"

#endif
