// The site of every graph a timeline builds: vetoes filters whose module file
// is listed in "BlockedFilters.ini" beside the program, and with its
// "WriteFilters" flag logs the accepted ones to "QVX_Filters_Used.txt" in the
// temporary folder. Not reference counted; lives in its timeline.
// Tests: tests/test_graph_builder_cb.cpp.
#pragma once

#include <platform/dshow/GraphInterfaces.h>
#include <platform/win/CString.h>
#include <platform/win/Collections.h>

class CGraphBuilderCB : public IAMGraphBuilderCallback
{
public:
    STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override;
    STDMETHODIMP_(ULONG) AddRef() override { return 1; }
    STDMETHODIMP_(ULONG) Release() override { return 0; }
    STDMETHODIMP SelectedFilter(IMoniker* moniker) override;
    STDMETHODIMP CreatedFilter(IBaseFilter*) override { return S_OK; }

    // From "BlockedFilters.ini" beside the program.
    void LoadBlockedFilters();
    void LoadBlockedFilters(const CString& iniFile);
    // The class's InprocServer32 default value under HKLM; a registry code.
    static LONG GetInprocServerPath(const CString& clsid, CString* path);

    const CArray<CString>& BlockedFilters() const { return m_arrBlockedFilters; }
    int WriteFilters() const { return m_nWriteFilters; }

private:
    CArray<CString> m_arrBlockedFilters;
    int m_nWriteFilters = 0;
};
