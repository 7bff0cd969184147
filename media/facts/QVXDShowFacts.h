// What a media file holds, with a process-wide cache: stream lengths, video
// dimensions and sound formats, the file properties report. The timeline and
// the player engine (QVXDShow, which inherits these) both ask here.
// Tests: media/tests/test_media_facts.cpp.
#pragma once

#include <platform/dshow/MediaTypes.h>
#include <platform/win/CString.h>

class QVXDShowFacts
{
public:
    // One cache record; the name is the key, compared without regard to case.
    struct tagMediaInformation {
        CString fileName;
        int hasVideo = 0;
        int hasAudio = 0;
        LONGLONG videoLength = 0; // 100-ns units, whole milliseconds
        LONGLONG audioLength = 0;
        int width = 0;
        int height = 0;
        double frameRate = 0.0;
        int bitDepth = 0;
        WAVEFORMATEX pcmFormat;    // every field -1 when there was no usable sound format
        WAVEFORMATEX sourceFormat; // every field -1 when there was none
    };

    // The longest stream; from the cache when the name is there. 0 on failure.
    static LONGLONG GetStreamLength(LPCWSTR name);
    // The first stream of the major type; 0 when there is none.
    static LONGLONG GetMajorTypeLength(LPCWSTR name, REFGUID majorType);
    static bool HasVideoStream(LPCWSTR name);
    static bool HasAudioStream(LPCWSTR name);
    static HRESULT GetVideoDimensions(LPCWSTR name, int* width, int* height, double* frameRate, int* bitDepth);
    static HRESULT GetVideoFCCHandler(LPCWSTR name, DWORD* fourcc);
    // The seven plain outputs are required (E_FAIL); the two formats may be
    // null. Without skipCacheLookup a cached record answers.
    static HRESULT GetMediaInformation(LPCWSTR name, int* hasVideo, int* hasAudio, LONGLONG* length, int* width,
                                       int* height, double* frameRate, int* bitDepth, WAVEFORMATEX* pcmFormat,
                                       BOOL skipCacheLookup, WAVEFORMATEX* sourceFormat);
    // A missing file shows message 10905 and leaves the report alone (E_FAIL).
    static HRESULT GetFileProperties(LPCWSTR name, CString* report, BOOL noVideo, BOOL noAudio);

    // The PCM rate nearest a source rate, by the layer's bands.
    static DWORD SnapRate(DWORD rate);
    // Seconds as the detector gives them to 100-ns units of whole milliseconds.
    static LONGLONG SecondsToLength(double seconds);
};
