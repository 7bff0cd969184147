// Class and interface identifiers of the filter library: one family
// {D832F2xx-E90B-11DB-B5E7-005056C00008}, told apart by the byte xx. The
// other deliverables create and drive the filters by these values, so they
// never change.
#pragma once

#include <platform/com/Guid.h>

namespace tavex::filters {

// Computes the GUIDs of the filter library's COM classes and interfaces from one template at
// compile time. FilterFamilyGuid takes the byte in which they differ, and the CLSID and IID
// constants below each call it once. Classes and interfaces draw on the same pool of bytes: the
// classes hold AD to C5 and C8, the interfaces 9E to AC without A2, then C6 and C7. A new constant
// therefore needs a byte that is in neither list, as the compiler accepts a duplicate silently.
constexpr GUID FilterFamilyGuid(unsigned char xx)
{
    // The base ends in a zero byte, so the OR drops xx into the lowest eight bits and leaves the
    // rest alone: 0xAD gives 0xD832F2AD. The parameter is an unsigned char, so a larger number
    // would lose its upper bits and repeat another member's value.
    return GUID{0xD832F200u | xx, 0xE90B, 0x11DB, {0xB5, 0xE7, 0x00, 0x50, 0x56, 0xC0, 0x00, 0x08}};
}

} // namespace tavex::filters

// Classes.
inline constexpr GUID CLSID_QVXFileSource = tavex::filters::FilterFamilyGuid(0xAD);
inline constexpr GUID CLSID_SWFWriter = tavex::filters::FilterFamilyGuid(0xAE);
inline constexpr GUID CLSID_WMFSDKWriterFilter = tavex::filters::FilterFamilyGuid(0xAF);
inline constexpr GUID CLSID_SimplePIP = tavex::filters::FilterFamilyGuid(0xB0);
inline constexpr GUID CLSID_ImageSource = tavex::filters::FilterFamilyGuid(0xB1);
inline constexpr GUID CLSID_TitleSource = tavex::filters::FilterFamilyGuid(0xB2);
inline constexpr GUID CLSID_TimeAdjust = tavex::filters::FilterFamilyGuid(0xB3);
inline constexpr GUID CLSID_SplitterFilter = tavex::filters::FilterFamilyGuid(0xB4);
inline constexpr GUID CLSID_FrameSkipFilter = tavex::filters::FilterFamilyGuid(0xB5);
inline constexpr GUID CLSID_PerfSkipFilter = tavex::filters::FilterFamilyGuid(0xB6);
// LibraryInterfaces.h gives this value a second name, CLSID_ZoomFilter, as it does for
// CLSID_ImageSource and CLSID_OverlayFilter. Both names mean the same class, so comparing against
// either one is enough.
inline constexpr GUID CLSID_ZoomPIPFilter = tavex::filters::FilterFamilyGuid(0xB7);
inline constexpr GUID CLSID_PushVMR = tavex::filters::FilterFamilyGuid(0xB8);
inline constexpr GUID CLSID_PushBitmap = tavex::filters::FilterFamilyGuid(0xB9);
inline constexpr GUID CLSID_AsyncPushBitmap = tavex::filters::FilterFamilyGuid(0xBA);
inline constexpr GUID CLSID_SimplePushBitmap = tavex::filters::FilterFamilyGuid(0xBB);
inline constexpr GUID CLSID_WaveDest = tavex::filters::FilterFamilyGuid(0xBC);
inline constexpr GUID CLSID_OverlayFilter = tavex::filters::FilterFamilyGuid(0xBD);
inline constexpr GUID CLSID_WaveBuffer = tavex::filters::FilterFamilyGuid(0xBE);
inline constexpr GUID CLSID_ForceColor8 = tavex::filters::FilterFamilyGuid(0xBF);
inline constexpr GUID CLSID_ForceColor555 = tavex::filters::FilterFamilyGuid(0xC0);
inline constexpr GUID CLSID_ForceColor565 = tavex::filters::FilterFamilyGuid(0xC1);
inline constexpr GUID CLSID_ForceColor24 = tavex::filters::FilterFamilyGuid(0xC2);
inline constexpr GUID CLSID_ForceColor32 = tavex::filters::FilterFamilyGuid(0xC3);
inline constexpr GUID CLSID_ForceColor32a = tavex::filters::FilterFamilyGuid(0xC4);
inline constexpr GUID CLSID_SeekingMultiPassThru = tavex::filters::FilterFamilyGuid(0xC5);
// Skips C6 and C7 because two interfaces, IID_IPerfSkip and IID_ISSFileWriter, hold them.
inline constexpr GUID CLSID_SSFileWriter = tavex::filters::FilterFamilyGuid(0xC8);

// Interfaces (there is no member with xx = A2).
inline constexpr GUID IID_ITitleSource = tavex::filters::FilterFamilyGuid(0x9E);
inline constexpr GUID IID_IWMFSDKWriterFilter = tavex::filters::FilterFamilyGuid(0x9F);
inline constexpr GUID IID_ISimplePIP = tavex::filters::FilterFamilyGuid(0xA0);
inline constexpr GUID IID_IWaveBuffer = tavex::filters::FilterFamilyGuid(0xA1);
inline constexpr GUID IID_IPushBitmap = tavex::filters::FilterFamilyGuid(0xA3);
inline constexpr GUID IID_ISimplePushBitmap = tavex::filters::FilterFamilyGuid(0xA4);
inline constexpr GUID IID_IZoomPIPFilter = tavex::filters::FilterFamilyGuid(0xA5);
inline constexpr GUID IID_IOverlayFilter = tavex::filters::FilterFamilyGuid(0xA6);
inline constexpr GUID IID_ISWFWriter = tavex::filters::FilterFamilyGuid(0xA7);
inline constexpr GUID IID_ISetStart = tavex::filters::FilterFamilyGuid(0xA8);
inline constexpr GUID IID_IFrameSkip = tavex::filters::FilterFamilyGuid(0xA9);
inline constexpr GUID IID_ITimeAdjust = tavex::filters::FilterFamilyGuid(0xAA);
inline constexpr GUID IID_IWaveDestPosition = tavex::filters::FilterFamilyGuid(0xAB);
inline constexpr GUID IID_ISeekingMultiPassThru = tavex::filters::FilterFamilyGuid(0xAC);
// Continues after the class range: the next bytes after AC, from AD to C5, are taken by classes.
inline constexpr GUID IID_IPerfSkip = tavex::filters::FilterFamilyGuid(0xC6);
inline constexpr GUID IID_ISSFileWriter = tavex::filters::FilterFamilyGuid(0xC7);
