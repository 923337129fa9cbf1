#pragma once

#include "base/Export.h"

#include <cstdint>

// Result codes of the device layer (graphics, image loading and input), with
// the numeric values of the 32-bit HRESULTs they stand for, and their
// symbolic names for error texts.
namespace DX
{
constexpr int32_t code(uint32_t value) { return static_cast<int32_t>(value); }

constexpr int32_t S_OK = 0;
constexpr int32_t S_FALSE = 1;

constexpr int32_t E_NOTIMPL = code(0x80004001u);
constexpr int32_t E_NOINTERFACE = code(0x80004002u);
constexpr int32_t E_POINTER = code(0x80004003u);
constexpr int32_t E_ABORT = code(0x80004004u);
constexpr int32_t E_FAIL = code(0x80004005u);
constexpr int32_t E_UNEXPECTED = code(0x8000FFFFu);
constexpr int32_t E_OUTOFMEMORY = code(0x8007000Eu);
constexpr int32_t E_INVALIDARG = code(0x80070057u);

// Graphics device (facility 0x876).
constexpr int32_t D3DERR_OUTOFVIDEOMEMORY = code(0x8876017Cu);
constexpr int32_t D3DERR_WRONGTEXTUREFORMAT = code(0x88760818u);
constexpr int32_t D3DERR_UNSUPPORTEDCOLOROPERATION = code(0x88760819u);
constexpr int32_t D3DERR_UNSUPPORTEDCOLORARG = code(0x8876081Au);
constexpr int32_t D3DERR_UNSUPPORTEDALPHAOPERATION = code(0x8876081Bu);
constexpr int32_t D3DERR_UNSUPPORTEDALPHAARG = code(0x8876081Cu);
constexpr int32_t D3DERR_TOOMANYOPERATIONS = code(0x8876081Du);
constexpr int32_t D3DERR_CONFLICTINGTEXTUREFILTER = code(0x8876081Eu);
constexpr int32_t D3DERR_UNSUPPORTEDFACTORVALUE = code(0x8876081Fu);
constexpr int32_t D3DERR_CONFLICTINGRENDERSTATE = code(0x88760821u);
constexpr int32_t D3DERR_UNSUPPORTEDTEXTUREFILTER = code(0x88760822u);
constexpr int32_t D3DERR_CONFLICTINGTEXTUREPALETTE = code(0x88760826u);
constexpr int32_t D3DERR_DRIVERINTERNALERROR = code(0x88760827u);
constexpr int32_t D3DERR_NOTFOUND = code(0x88760866u);
constexpr int32_t D3DERR_MOREDATA = code(0x88760867u);
constexpr int32_t D3DERR_DEVICELOST = code(0x88760868u);
constexpr int32_t D3DERR_DEVICENOTRESET = code(0x88760869u);
constexpr int32_t D3DERR_NOTAVAILABLE = code(0x8876086Au);
constexpr int32_t D3DERR_INVALIDDEVICE = code(0x8876086Bu);
constexpr int32_t D3DERR_INVALIDCALL = code(0x8876086Cu);
constexpr int32_t D3DERR_DRIVERINVALIDCALL = code(0x8876086Du);

// Image and model loading (same facility).
constexpr int32_t D3DXERR_CANNOTMODIFYINDEXBUFFER = code(0x88760B54u);
constexpr int32_t D3DXERR_INVALIDMESH = code(0x88760B55u);
constexpr int32_t D3DXERR_CANNOTATTRSORT = code(0x88760B56u);
constexpr int32_t D3DXERR_SKINNINGNOTSUPPORTED = code(0x88760B57u);
constexpr int32_t D3DXERR_TOOMANYINFLUENCES = code(0x88760B58u);
constexpr int32_t D3DXERR_INVALIDDATA = code(0x88760B59u);
constexpr int32_t D3DXERR_LOADEDMESHASNODATA = code(0x88760B5Au);

// Input devices (Win32 facility).
constexpr int32_t DIERR_NOTFOUND = code(0x80070002u);
constexpr int32_t DIERR_OTHERAPPHASPRIO = code(0x80070005u); // same value as E_ACCESSDENIED
constexpr int32_t DIERR_NOTACQUIRED = code(0x8007000Cu);
constexpr int32_t DIERR_NOTINITIALIZED = code(0x80070015u);
constexpr int32_t DIERR_INPUTLOST = code(0x8007001Eu);
constexpr int32_t DIERR_ACQUIRED = code(0x800700AAu);
constexpr int32_t DIERR_DEVICENOTREG = code(0x80040154u);

constexpr bool failed(int32_t result) { return result < 0; }
constexpr bool succeeded(int32_t result) { return result >= 0; }

// The symbolic name of a result code ("D3DERR_DEVICELOST"), or "Unknown" for
// a code the table does not hold. Where input and generic codes share a value
// the generic name is given (0x80004005 is "E_FAIL"), except 0x80070005, which
// only the input layer returns here ("DIERR_OTHERAPPHASPRIO").
TK_API const char* errorName(int32_t result);
} // namespace DX
