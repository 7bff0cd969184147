// The registrar: applies registration scripts to the registry store, as
// component libraries ship them.
//
//     HKCR
//     {
//         NoRemove CLSID
//         {
//             ForceRemove {...} = s 'Name'
//             {
//                 InprocServer32 = s '%MODULE%'
//                 {
//                     val ThreadingModel = s 'Apartment'
//                 }
//             }
//         }
//     }
//
// Roots HKCR, HKCU, HKLM, HKU (or their long names); key flags NoRemove
// (never removed), ForceRemove (replaced whole, removed whole) and Delete
// (removed when registering); values of type s (text) and d (32-bit number,
// decimal or 0x hex). %NAME% stands for a replacement, %% for a percent
// sign. Replacements are put into the names and texts after the script is
// read, so a replacement's text is never read as script.
//
// Registering stops at the first failing change, takes back what it did
// and answers that change's error; a script that does not read answers
// DISP_E_EXCEPTION and changes nothing. Unregistering removes the script's
// values, its keys that are left without sub-keys, and ForceRemove keys
// whole; keys that are not there are passed over.
// Tests: tests/test_runtime_registrar.cpp.
#pragma once

#include <platform/com/Unknown.h>

#include <QString>

#include <map>

class CRegObject
{
public:
    HRESULT AddReplacement(LPCOLESTR lpszKey, LPCOLESTR lpszItem);
    HRESULT ClearReplacements();
    HRESULT StringRegister(LPCOLESTR bstrData);
    HRESULT StringUnregister(LPCOLESTR bstrData);

private:
    HRESULT Apply(LPCOLESTR script, bool doRegister);

    std::map<QString, QString> m_replacements; // by upper-cased name
};
