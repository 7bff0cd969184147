// URLDownloadToFileW over QtNetwork, for the files the program fetches
// itself (the upgrade manifest). Outside input reaches it, so it is held
// tight: plain http only to a loopback address, otherwise https with the
// system's certificate checks, redirects under the same rule, at most
// 1 MiB, at most 15 seconds, and no user input while it waits.
// Tests: tests/test_url_download.cpp.
#pragma once

#include <platform/win/CString.h>
#include <platform/win/WinTypes.h>

#include <QUrl>

struct IUnknown;

constexpr HRESULT INET_E_INVALID_URL = static_cast<HRESULT>(0x800C0002u);
constexpr HRESULT INET_E_CANNOT_CONNECT = static_cast<HRESULT>(0x800C0004u);
constexpr HRESULT INET_E_OBJECT_NOT_FOUND = static_cast<HRESULT>(0x800C0006u);
constexpr HRESULT INET_E_DATA_NOT_AVAILABLE = static_cast<HRESULT>(0x800C0007u);
constexpr HRESULT INET_E_DOWNLOAD_TOO_LARGE = static_cast<HRESULT>(0x800C0009u);

// The callback of the original is not supported and must be null. The file
// is written beside its place and renamed over it: a failed download leaves
// an older file as it was.
HRESULT URLDownloadToFileW(IUnknown* caller, LPCWSTR url, LPCWSTR fileName, DWORD reserved, void* callback);

namespace tavex::web {

// Whether a download may go to this address: https anywhere, http only to
// a loopback host.
bool IsAllowedDownloadUrl(const QUrl& url);

struct DownloadLimits {
    qint64 maxBytes = 1024 * 1024;
    int timeoutMs = 15000;
};
// Tests shorten them; returns the old ones.
DownloadLimits SetDownloadLimits(const DownloadLimits& limits);

} // namespace tavex::web
