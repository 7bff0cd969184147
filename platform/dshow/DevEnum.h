// The system device enumerator: one moniker per entry of a category, each
// with a property bag and an object to bind to.
// - The filter category: the filter mapper's registrations and the built-in
//   filters ("FriendlyName", "CLSID" as braced text, "FilterData"); binding
//   creates the filter by class identifier.
// - The video and audio compressor categories: the installed compressors of
//   platform/vfw ("FriendlyName"; "FccHandler" or "AcmId" for the codecs of
//   the two compression managers), with display names ending in their
//   four-character code or format tag; binding goes to the compressor filter
//   factory that the codec layer installs.
// - Any category: entries of a provider (audio input devices from the sound
//   layer, for instance) and the filter mapper's registrations in it.
// Tests: tests/test_device_enum.cpp.
#pragma once

#include <platform/dshow/DeviceInterfaces.h>
#include <platform/dshow/FilterMapper.h>

#include <platform/vfw/Compressors.h>

#include <QByteArray>
#include <QString>

#include <functional>
#include <vector>

namespace tavex::dshow {

struct DeviceProperty {
    enum Kind { Text, Number, Binary };
    QString name;
    Kind kind = Text;
    QString text;
    DWORD number = 0;
    QByteArray bytes;

    static DeviceProperty MakeText(const QString& name, const QString& text);
    static DeviceProperty MakeNumber(const QString& name, DWORD number);
    static DeviceProperty MakeBinary(const QString& name, const QByteArray& bytes);
};

struct DeviceEntry {
    QString displayName;
    std::vector<DeviceProperty> properties;
    // Binds the entry's object; null: REGDB_E_CLASSNOTREG.
    std::function<HRESULT(REFIID riid, void** ppv)> bind;
};

using DeviceCategoryProvider = std::function<std::vector<DeviceEntry>()>;
// Replaces the provider of a category; a null provider removes it.
void SetDeviceCategoryProvider(REFCLSID category, DeviceCategoryProvider provider);

// Creates the filter behind a compressor entry of either compressor category.
using CompressorFilterFactory =
    std::function<HRESULT(REFCLSID category, const vfw::CompressorEntry& entry, REFIID riid, void** ppv)>;
void SetCompressorFilterFactory(CompressorFilterFactory factory);

// Entries of a category in enumeration order.
std::vector<DeviceEntry> ListDeviceEntries(REFCLSID category);
// The entry for a registered filter ("@device:sw:{category}\{instance}").
DeviceEntry FilterDeviceEntry(REFCLSID category, const RegisteredFilter& filter);

// AddRef'd, or null when memory runs out.
IMoniker* CreateDeviceMoniker(DeviceEntry entry);
IMoniker* CreateFilterMoniker(REFCLSID category, const RegisteredFilter& filter);
IEnumMoniker* CreateMonikerEnumerator(std::vector<DeviceEntry> entries);

CUnknown* CreateSystemDeviceEnumInstance(LPUNKNOWN pUnkOuter, HRESULT* phr);

} // namespace tavex::dshow
