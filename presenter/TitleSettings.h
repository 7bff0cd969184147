// The look of the last title edited, kept under "TitleSettings" in the
// program's key: the next new title starts from it. Construction loads the
// record, destruction saves it. Tests: tests/test_title_dlg.cpp.
#pragma once

#include <presenter/clips/TitleClip.h>

class CTitleDlg;

class CTitleSettings : public CTitleClip
{
public:
    static constexpr const WCHAR* kSection = u"1.0\\Tavex Manager\\TitleSettings";
    static constexpr LONGLONG kMinimumDuration = 5000000;  // 0.5 s
    static constexpr LONGLONG kDefaultDuration = 40000000; // 4 s

    explicit CTitleSettings(CTitleDlg* dialog = nullptr);
    ~CTitleSettings() override;
    CTitleSettings(const CTitleSettings&) = delete;
    CTitleSettings& operator=(const CTitleSettings&) = delete;
    // Takes another clip's look (the picture part and the six fields).
    void TakeLook(const CTitleClip& clip) { CTitleClip::operator=(clip); }

    void Load();
    void Save();

    LONGLONG m_minimumDuration = kMinimumDuration;
    LONGLONG m_defaultDuration = kDefaultDuration;
    COLORREF m_customColors[16] = {};
    CString m_imageFolder;
    CString m_lastUsedImage;
    CTitleDlg* m_dialog;
};
