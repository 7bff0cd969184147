// URLOpenBlockingStreamW: the bytes behind a file path, a "file:" URL or an
// "http:"/"https:" URL as a read-only IStream. Files are read in place;
// web resources are downloaded whole before the call returns.
// Tests: filters/tests/test_file_source.cpp.
#pragma once

#include <platform/com/Storage.h>

#include <QIODevice>

#include <memory>

// The callback of the original is not supported and must be null.
STDAPI URLOpenBlockingStreamW(LPUNKNOWN pCaller, LPCWSTR szURL, IStream** ppStream, DWORD dwReserved, void* lpfnCB);

constexpr HRESULT INET_E_RESOURCE_NOT_FOUND = static_cast<HRESULT>(0x800C0005u);
constexpr HRESULT INET_E_DOWNLOAD_FAILURE = static_cast<HRESULT>(0x800C0008u);

namespace tavex::com {

// A read-only IStream over an open device (a file or a buffer); the stream
// owns it. Writes give STG_E_ACCESSDENIED.
HRESULT CreateReadOnlyStream(std::unique_ptr<QIODevice> device, IStream** ppStream);

// How long a download may take before it counts as failed (milliseconds).
void SetUrlDownloadTimeout(int milliseconds);

} // namespace tavex::com
